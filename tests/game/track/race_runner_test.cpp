// Headless races through the real life cycle with the built-in driver.
#include "game/flow/race_runner.h"
#include "engine/render/particle_system.h"
#include "game/flow/game_manager.h"
#include "game/vehicles/camera_move.h"
#include "tests/game/track/field_manager_fixture.h"

#include <fstream>
#include <set>
#include <sstream>

namespace tr::test {
namespace {

class HeadlessRaces : public RaceWorld {
 protected:
  std::string Run(RaceRunOptions o, std::vector<RaceOutcome>* races = nullptr) {
    o.report = dir.File("report.jsonl");
    if (!o.frame) o.frame = [this](float) { Frame(); };
    if (races)
      o.onRace = [races, also = o.onRace](const RaceOutcome& r) {
        if (also) also(r);
        races->push_back(r);
      };
    EXPECT_EQ(RunHeadlessRaces(o), 0);
    std::ifstream in(o.report);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(HeadlessRaces, TheSameSeedGivesTheSameReportByteForByte) {
  RaceRunOptions o;
  o.races = 3;
  o.seed = 5;
  const std::string a = Run(o);
  // A fresh world, as a second run of the program would have.
  TearDown();
  SetUp();
  const std::string b = Run(o);
  EXPECT_EQ(a, b);
  // Three race lines and the summary.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 4);
  for (const char* key : {"\"trackId\"", "\"level\"", "\"result\"", "\"place\"", "\"racers\"", "\"raceTime\"",
                          "\"flips\"", "\"boosts\"", "\"coins\"", "\"reviveOffered\"", "\"reviveTaken\"", "\"payout\"",
                          "\"summary\"",
                          "\"coinsEarned\"", "\"coinsSpent\"", "\"diamondsEarned\"", "\"coinCount\"",
                          "\"coinValueLevel\"", "\"filpBoostLevel\"", "\"missionsCompleted\"", "\"luckyBoxes\""})
    EXPECT_NE(a.find(key), std::string::npos) << key;
  o.seed = 6;
  EXPECT_NE(Run(o), a);
}

TEST_F(HeadlessRaces, EachRaceRunsTheWholeLifeCycleAndAWinMovesTheTrackOn) {
  RaceRunOptions o;
  o.races = 4;
  o.seed = 3;
  std::vector<RaceOutcome> races;
  Run(o, &races);
  ASSERT_EQ(races.size(), 4u);
  for (size_t i = 1; i < races.size(); ++i) {
    const bool won = races[i - 1].result == "finished" && races[i - 1].place == 1;
    EXPECT_EQ(races[i].trackId, races[i - 1].trackId + (won ? 1 : 0)) << i;
    EXPECT_GT(races[i].raceTime, 0) << i;
    EXPECT_GT(races[i].racers, 1) << i;
  }
}

// Headless nothing is drawn, so the picture's work is skipped; the races must not notice: the
// same seed plays the same races, to the last digit of where each one ended.
TEST_F(HeadlessRaces, SkippingThePicturesWorkPlaysTheSameRaces) {
  struct Run_ {
    std::string report;
    std::vector<RaceOutcome> races;
    float cameraFurthest = 0;  // the camera's furthest z while racing
    int particles = 0;         // the most particles alive in one frame
  };
  auto play = [&](bool drawing) {
    Drawable::drawing = drawing;
    Run_ r;
    RaceRunOptions o;
    o.races = 3;
    o.seed = 7;
    o.frame = [&](float) {
      Frame();
      if (CameraMove* camera = GameManager::Instance ? GameManager::Instance->cameraComp : nullptr)
        r.cameraFurthest = std::max(r.cameraFurthest, camera->transform()->position().z);
      int alive = 0;
      for (Drawable* d : Drawable::Live())
        if (auto* ps = dynamic_cast<ParticleSystem*>(d)) alive += ps->particleCount();
      r.particles = std::max(r.particles, alive);
    };
    r.report = Run(o, &r.races);
    Drawable::drawing = true;
    TearDown();
    SetUp();
    return r;
  };
  const Run_ drawn = play(true), headless = play(false);
  EXPECT_EQ(drawn.report, headless.report);
  // The camera and the particles only moved when the races were drawn.
  EXPECT_GT(drawn.cameraFurthest, 100);
  EXPECT_EQ(headless.cameraFurthest, 0);
  EXPECT_GT(drawn.particles, 0);
  EXPECT_EQ(headless.particles, 0);
  ASSERT_EQ(drawn.races.size(), headless.races.size());
  for (size_t i = 0; i < drawn.races.size(); ++i) {
    EXPECT_EQ(drawn.races[i].endZ, headless.races[i].endZ) << i;
    EXPECT_EQ(drawn.races[i].raceTime, headless.races[i].raceTime) << i;
  }
}

// The built-in driver goes through the end panels by their buttons: every race is collected
// through the result panel, and only an offered revive can have been taken.
TEST_F(HeadlessRaces, TheDriverAnswersTheReviveOfferAndCollectsEveryRace) {
  RaceRunOptions o;
  o.races = 4;
  o.seed = 11;
  std::vector<RaceOutcome> races;
  Run(o, &races);
  ASSERT_EQ(races.size(), 4u);
  const std::set<std::string> payouts = {"plain", "coinVideo", "diamondVideo", "tryCar", "buyCar"};
  for (const RaceOutcome& r : races) {
    EXPECT_TRUE(payouts.count(r.payout)) << "'" << r.payout << "'";
    if (r.reviveTaken) EXPECT_TRUE(r.reviveOffered);
    if (r.result == "finished") EXPECT_EQ(r.endReason, "goal");
  }
}

TEST_F(HeadlessRaces, ABadReportFileOrAdModeIsRefused) {
  RaceRunOptions o;
  o.report = dir.File("no/such/folder/report");
  EXPECT_EQ(RunHeadlessRaces(o), 1);
  o.report = "";
  o.adMode = "sometimes";
  EXPECT_EQ(RunHeadlessRaces(o), 1);
}

// Every track can be won by the built-in driver: each gets up to three seeded races. The
// driver finishes about 94 % of its races (the next test holds it to nine in ten), so one race a
// track would fail on some track most times; a track nobody can finish fails all three.
TEST_F(HeadlessRaces, TheDriverFinishesEveryTrack) {
  for (size_t track = 0; track < FieldDate::FieldList.size() || track == 0; ++track) {
    std::vector<std::string> ends;
    for (int attempt = 0; attempt < 3 && ends.size() == size_t(attempt); ++attempt) {
      RaceRunOptions o;
      o.races = 1;
      o.seed = 100 * (attempt + 1) + int(track);
      o.startTrack = int(track);
      std::vector<RaceOutcome> races;
      Run(o, &races);
      SceneManager::Unload();
      ASSERT_EQ(races.size(), 1u);
      if (races[0].result != "finished") ends.push_back(races[0].endPiece);
    }
    EXPECT_LT(ends.size(), 3u) << "track " << track << " lost three times, on " << ends[0] << ", " << ends[1]
                               << " and " << ends[2];
    if (FieldDate::FieldList.empty()) break;
  }
}

// Fifty races in a row, as the player's progress takes them: nine in ten finished, every one
// with flips and a flip boost.
TEST_F(HeadlessRaces, FiftyRacesFinishNineInTenWithFlipsAndBoostsInEach) {
  RaceRunOptions o;
  o.races = 50;
  o.seed = 2024;
  std::vector<RaceOutcome> races;
  Run(o, &races);
  int finished = 0;
  for (const RaceOutcome& r : races) {
    finished += r.result == "finished";
    EXPECT_GT(r.flips, 0);
    EXPECT_GT(r.boosts, 0);
  }
  EXPECT_GE(finished, 45);
}

}  // namespace
}  // namespace tr::test
