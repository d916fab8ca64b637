// Input recordings: every frame's input state and frame time in a small text file, so a session
// can be played again exactly (`--record FILE`, `--replay FILE`).
//
//   TRINPUT 1
//   meta seed 42                     any number of key/value lines (the run's settings)
//   frames
//   f <dt> <w> <h> <mx> <my> <mouse held down up> <keys held down up> <n> {<id> <phase> <x> <y> <dx> <dy>}* *<check>
//   r <count> *<check>               the previous frame again, count more times
//   end <frames>
//
// Floats are written in their shortest exact form, so a replay is bit for bit the recorded run.
// Every line carries a check of its own, so damage is reported with the frame it hit.
#pragma once
#include "engine/input/input.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tr {

struct InputFrame {
  float frameSeconds = 0;
  InputState state;
  bool operator==(const InputFrame&) const = default;
};

class InputRecorder {
 public:
  static constexpr int kVersion = 1;
  // Creates (or replaces) `path`; throws std::runtime_error naming the file when it cannot.
  explicit InputRecorder(const std::string& path, const std::map<std::string, std::string>& meta = {});
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void Write(const InputFrame& f);
  // Writes the end marker; a recording without one reads as truncated.
  void Close();
  size_t frameCount() const { return frames_; }
  // A write failed (disk full...): logged once, the rest of the session is not recorded.
  bool failed() const { return failed_; }

 private:
  void Line(const std::string& payload);
  void FlushRepeats();
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string last_;
  size_t repeats_ = 0;
  size_t frames_ = 0;
  bool failed_ = false;
};

class InputReplayer {
 public:
  // Reads and checks the whole recording; a damaged or truncated file throws a DataError that
  // names the file, the line and the frame.
  explicit InputReplayer(const std::string& path);
  // The same from text in memory; `name` stands for the file in errors.
  static InputReplayer FromText(const std::string& text, const std::string& name);
  // Detaches itself from Input if attached. Do not move a replayer while it is attached.
  ~InputReplayer();
  InputReplayer(InputReplayer&&) = default;

  const std::map<std::string, std::string>& meta() const { return meta_; }
  uint64_t frameCount() const { return frames_; }
  uint64_t position() const { return next_; }
  bool finished() const { return next_ >= frames_; }
  // The next recorded frame; false once all have been played.
  bool Next(InputFrame& out);

 private:
  struct Run {
    InputFrame frame;
    uint64_t count;
  };
  InputReplayer() = default;
  void Parse(const std::string& text, const std::string& name);
  std::map<std::string, std::string> meta_;
  std::vector<Run> runs_;  // repeated frames stay one entry
  uint64_t frames_ = 0, next_ = 0;
  size_t run_ = 0;
  uint64_t inRun_ = 0;
};

// One frame as a line payload and back (exposed for the fuzz target and tests).
std::string EncodeInputFrame(const InputFrame& f);

}  // namespace tr
