// Input recordings: a scripted session recorded and replayed gives the same frames and the same
// final state bit for bit; damaged and truncated files fail naming the file and the frame.
#include "engine/core/data_error.h"
#include "engine/core/random.h"
#include "engine/input/input_recording.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tr {
namespace {

using test::ReadAll;

// A toy game that reads everything Input offers and draws random numbers, like the real one.
struct Toy {
  float x = 0, y = 0, speed = 0, steer = 0;
  double clock = 0;
  int taps = 0, backs = 0;
  void Frame(float dt) {
    clock += dt;
    if (Input::touchCount() > 0) {
      Touch t = Input::GetTouch(0);
      if (t.phase == TouchPhase::Began) ++taps;
      steer = t.deltaPosition.x * 0.01f + (t.position.x - Screen::width() * 0.5f) / float(Screen::width());
      speed += dt * (3 + Random::Range(-0.5f, 0.5f));
    } else {
      speed *= 1 - 0.5f * dt;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
    x += steer * speed * dt;
    y += speed * dt + (Input::GetMouseButton(1) ? 0.1f : 0);
  }
};

// A scripted session: a drag, a second finger, the back key, idle stretches, odd frame times.
InputSample Script(int frame) {
  InputSample s;
  s.screenWidth = 720;
  s.screenHeight = 1280;
  if (frame >= 10 && frame < 90) s.fingers.push_back({1, Vec2(360 + (frame - 10) * 3.25f, 900)});
  if (frame >= 40 && frame < 50) s.fingers.push_back({2, Vec2(100, 100)});
  if (frame == 95) s.Hold(KeyCode::Escape);
  if (frame >= 300 && frame < 330) s.mouseButtons = 2;
  s.mousePosition = Vec2(frame >= 300 && frame < 330 ? frame % 7 : 0, 3);
  return s;
}
float FrameTime(int frame) { return frame < 200 && frame % 13 == 0 ? 0.0213f : 1.0f / 60.0f; }

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  test::TempDir dir;
};

TEST_F(RecordingTest, ReplayGivesTheRecordedFramesAndTheSameFinalStateBitForBit) {
  const std::string file = dir.File("session.trinput");
  constexpr int kFrames = 1400;
  std::vector<InputFrame> seen;
  Toy recorded;
  {
    InputRecorder rec(file, {{"seed", "1234"}, {"note", "two words\nand a line"}});
    Input::AttachRecorder(&rec);
    Random::Seed(1234);
    for (int i = 0; i < kFrames; ++i) {
      Input::SetSimulated(Script(i));
      Input::BeginFrame(FrameTime(i));
      seen.push_back({Input::frameSeconds(), Input::state()});
      recorded.Frame(Input::frameSeconds());
      Input::EndFrame();
    }
    EXPECT_EQ(rec.frameCount(), size_t(kFrames));
  }  // closing writes the end line and detaches
  EXPECT_EQ(Input::recorder(), nullptr);
  EXPECT_EQ(recorded.taps, 1);  // the second finger is not the first touch
  EXPECT_EQ(recorded.backs, 1);
  // A thousand idle frames cost a line, not a thousand.
  EXPECT_LT(std::filesystem::file_size(file), 20000u);

  Input::Reset();
  InputReplayer rep(file);
  EXPECT_EQ(rep.frameCount(), uint64_t(kFrames));
  EXPECT_EQ(rep.meta().at("note"), "two words\nand a line");
  Random::Seed(std::stoull(rep.meta().at("seed")));
  Input::AttachReplayer(&rep);
  Toy replayed;
  for (int i = 0; i < kFrames; ++i) {
    Input::SetSimulated(InputSample{});  // whatever else arrives is ignored while replaying
    Input::BeginFrame(0.5f);
    ASSERT_EQ(Input::frameSeconds(), seen[size_t(i)].frameSeconds) << "frame " << i;
    ASSERT_EQ(Input::state(), seen[size_t(i)].state) << "frame " << i;
    replayed.Frame(Input::frameSeconds());
    Input::EndFrame();
  }
  EXPECT_EQ(std::memcmp(&recorded, &replayed, sizeof(Toy)), 0);
  EXPECT_TRUE(rep.finished());
  Input::BeginFrame();  // past the end: live input again
  EXPECT_FALSE(Input::replaying());
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(RecordingTest, FrameLineReadsBackExactly) {
  InputFrame f;
  f.frameSeconds = 0.1f + 1e-7f;
  f.state.mousePosition = Vec2(1.0f / 3.0f, -0.0f);
  f.state.touches = {Touch{3, Vec2(1e-8f, 12345.678f), Vec2(-0.1f, 7), TouchPhase::Moved}};
  f.state.keysDown = 5;
  const std::string file = dir.File("one.trinput");
  {
    InputRecorder rec(file);
    rec.Write(f);
    rec.Write(f);
  }
  InputReplayer rep(file);
  InputFrame a, b, c;
  ASSERT_TRUE(rep.Next(a));
  ASSERT_TRUE(rep.Next(b));
  EXPECT_FALSE(rep.Next(c));
  EXPECT_EQ(std::memcmp(&a.frameSeconds, &f.frameSeconds, sizeof(float)), 0);
  EXPECT_EQ(a, f);
  EXPECT_EQ(b, f);
  EXPECT_TRUE(std::signbit(a.state.mousePosition.y));
}

// A valid three-frame recording to damage in the cases below.
std::string SampleRecording(const std::string& file) {
  {
    InputRecorder rec(file, {{"seed", "7"}});
    Input::Reset();
    Input::AttachRecorder(&rec);
    for (int i = 0; i < 3; ++i) {
      InputSample s;
      s.fingers = {{1, Vec2(10 * i, 5)}};
      Input::SetSimulated(s);
      Input::BeginFrame();
      Input::EndFrame();
    }
  }
  Input::Reset();
  return ReadAll(file);
}

TEST_F(RecordingTest, DamagedOrTruncatedFilesFailNamingFileAndFrame) {
  const std::string good = SampleRecording(dir.File("good.trinput"));
  ASSERT_NO_THROW(InputReplayer::FromText(good, "good"));
  size_t frame2 = good.find("\nf ", good.find("\nf ", good.find("\nf ") + 1) + 1) + 1;  // third frame line
  ASSERT_NE(frame2, std::string::npos);
  std::string flipped = good;
  flipped[frame2 + 4] = flipped[frame2 + 4] == '5' ? '6' : '5';
  struct Case {
    const char* what;
    std::string text;
    std::string expect;  // part of the message
  };
  const Case cases[] = {
      {"cut at the end line", good.substr(0, good.rfind("end")), "stops after 3 frames without its end line (truncated)"},
      {"cut inside a frame line", good.substr(0, frame2 + 10), "cut off in the middle of a line after 2 frames"},
      {"a changed character", flipped, "frame 2: line does not match its check"},
      {"another version", "TRINPUT 2\nframes\nend 0 *0000\n", "unsupported recording version 2"},
      {"not a recording", "hello\n", "not an input recording"},
      {"empty", "", "empty file"},
      {"text after the end", good + "f 1\n", "text after the end line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      InputReplayer::FromText(c.text, "my.trinput");
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("my.trinput"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
}

TEST_F(RecordingTest, MissingFileIsADataError) {
  EXPECT_THROW(InputReplayer(dir.File("absent.trinput")), DataError);
}

}  // namespace
}  // namespace tr
