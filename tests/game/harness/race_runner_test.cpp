// Headless races through the real life cycle with the built-in driver.
#include "engine/audio/audio_clip.h"
#include "game/harness/race_runner.h"
#include "game/media/audio_clips.h"
#include "engine/render/particle_system.h"
#include "game/flow/game_manager.h"
#include "game/vehicles/camera_move.h"
#include "tests/game/track/field_manager_fixture.h"

#include <filesystem>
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

// Nobody hears a headless race: its sounds play by their lengths alone and are never made.
TEST_F(HeadlessRaces, ARaceMakesNoSound) {
  AudioClips::Clear();
  RegisterGameAudioClips();
  RaceRunOptions o;
  o.races = 2;
  o.seed = 5;
  std::vector<RaceOutcome> races;
  Run(o, &races);
  ASSERT_EQ(races.size(), 2u);
  EXPECT_GT(races[0].flips + races[1].flips, 0);  // the flip sound was played
  auto names = GameBgmClipNames();
  for (const auto& n : GameSoundClipNames()) names.push_back(n);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    AudioClipRef c = AudioClips::Find(name);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->samples(), 0);
    EXPECT_FALSE(c->ready());
  }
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
    if (r.reviveTaken) { EXPECT_TRUE(r.reviveOffered); }
    if (r.result == "finished") { EXPECT_EQ(r.endReason, "goal"); }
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

// An opponent's template that cannot be built stops the races with the file's name, as a broken
// table does; the race it was meant for must not run on without it.
TEST_F(HeadlessRaces, ABrokenOpponentTemplateStopsTheRacesNamingTheFile) {
  TempDir content;
  std::filesystem::copy(paths::Assets(), content.path(), std::filesystem::copy_options::recursive);
  // Every opponent but the starter car (the player's) is broken.
  for (const char* id : {"1", "2", "4", "5", "6", "7", "8", "10", "11"})
    std::ofstream(content.File(std::string("prefabs/Vehicles/") + id + ".json"))
        << R"({"children": [{"template": "Prefabs/Vehicles/Absent"}]})";
  paths::SetAssets(content.path());
  Templates::ClearCache();
  RaceRunOptions o;
  o.races = 1;
  o.frame = [this](float) { Frame(); };
  o.maxRaceSeconds = 5;  // without the fix the one race would run to this cap
  testing::internal::CaptureStderr();
  const int rc = RunHeadlessRaces(o);
  const std::string err = testing::internal::GetCapturedStderr();
  paths::SetAssets("");
  Templates::ClearCache();
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err.find("prefabs/Vehicles/"), std::string::npos) << err;
  EXPECT_NE(err.find("Absent"), std::string::npos) << err;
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

// A profile's noise comes from its own seeded generator: the same seed and profile repeat byte
// for byte, and a human profile plays otherwise than the perfect driver on that seed.
TEST_F(HeadlessRaces, TheSameSeedAndProfileRepeatAndEachJumpIsReported) {
  RaceRunOptions o;
  o.races = 3;
  o.seed = 5;
  o.driverProfile = "casual";
  const std::string a = Run(o);
  TearDown();
  SetUp();
  EXPECT_EQ(Run(o), a);
  for (const char* key : {"\"jumps\":[{", "\"takeOffSpeed\"", "\"takeOffSpin\"", "\"airTime\"", "\"countedFlips\"",
                          "\"landingTilt\"", "\"landingRoll\"", "\"boost\"", "\"speedAfter\"", "\"endPiece\"",
                          "\"revivesOffered\"", "\"revivesTaken\"", "\"videos\"", "\"missionsByType\"",
                          "\"trials\"", "\"purchases\"", "\"profile\":\"casual\""})
    EXPECT_NE(a.find(key), std::string::npos) << key;
  TearDown();
  SetUp();
  o.driverProfile = "perfect";
  EXPECT_NE(Run(o), a);
}

TEST_F(HeadlessRaces, AnUnknownProfileIsRefusedByName) {
  RaceRunOptions o;
  o.driverProfile = "expert";
  o.report = dir.File("report.jsonl");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunHeadlessRaces(o), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("'expert'"), std::string::npos);
}

// The kinds of player in their order, on early and late tracks: the perfect driver finishes
// nearly all, and each step down finishes and wins no more than the one above it.
TEST_F(HeadlessRaces, TheProfilesFinishAndWinInTheirOrder) {
  const char* profiles[] = {"novice", "casual", "skilled", "perfect"};
  int finished[4] = {}, won[4] = {}, races = 0;
  for (int p = 0; p < 4; ++p) {
    races = 0;
    for (int track : {1, 3, 10, 12})
      for (int seed = 1; seed <= 10; ++seed) {
        RaceRunOptions o;
        o.races = 1;
        o.seed = uint64_t(1000 * (track + 1) + seed);
        o.startTrack = track;
        o.driverProfile = profiles[p];
        std::vector<RaceOutcome> out;
        Run(o, &out);
        // Each race as a run of its own program plays it: nothing of the last one carries over.
        TearDown();
        SetUp();
        ASSERT_EQ(out.size(), 1u);
        ++races;
        finished[p] += out[0].result == "finished";
        won[p] += out[0].result == "finished" && out[0].place == 1;
      }
  }
  EXPECT_GE(finished[3], races - 1);
  for (int p = 1; p < 4; ++p) {
    EXPECT_LE(finished[p - 1], finished[p]) << profiles[p - 1] << " finished more than " << profiles[p];
    EXPECT_LE(won[p - 1], won[p]) << profiles[p - 1] << " won more than " << profiles[p];
  }
  EXPECT_LT(finished[0], finished[3]);
  EXPECT_LT(won[0], won[3]);
  // A finish is not a win: the opponents race, and a casual player who gets to the goal is often
  // beaten to it, while the perfect driver still wins most of its races.
  EXPECT_LE(4 * won[1], 3 * finished[1]) << "casual won " << won[1] << " of " << finished[1] << " finishes";
  EXPECT_GE(2 * won[3], races) << "perfect won " << won[3] << " of " << races;
}

// A casual player's season goes where the perfect driver never does: crashes, revive offers and
// videos through the simulated ads, the result panel's offers as well as the plain collect, and
// the buy offer that shows when no video is to be had (an offline day). Its days roll over, and
// the libraries spread the kinds of mission over the tracks, so it completes every kind.
TEST_F(HeadlessRaces, ACasualSeasonCrashesRevivesAndGoesThroughEveryEndPanel) {
  RaceRunOptions o;
  o.races = 50;
  o.seed = 4;
  o.driverProfile = "casual";
  std::vector<RaceOutcome> races;
  const std::string report = Run(o, &races);
  ASSERT_EQ(races.size(), 50u);
  int crashed = 0, offered = 0, taken = 0, revivedFinish = 0;
  std::set<std::string> payouts;
  std::set<int> missionTypes;
  for (const RaceOutcome& r : races) {
    crashed += r.result == "crashed";
    offered += r.reviveOffered;
    taken += r.reviveTaken;
    revivedFinish += r.reviveTaken && r.result == "finished";
    payouts.insert(r.payout);
    missionTypes.insert(r.missionTypes.begin(), r.missionTypes.end());
    if (r.reviveTaken) { EXPECT_TRUE(r.reviveOffered); }
  }
  EXPECT_GE(crashed, 4);
  EXPECT_GE(offered, 10);  // one race in five
  EXPECT_GE(taken, 2);
  EXPECT_GE(revivedFinish, 1);
  for (const char* p : {"plain", "coinVideo", "diamondVideo", "tryCar", "buyCar"}) EXPECT_TRUE(payouts.count(p)) << p;
  EXPECT_EQ(missionTypes.size(), 12u);
  // The revive video and the result's video ran through the stand-in ad library to their reward.
  for (const char* placement : {"\"Revive_Reborn_open\":", "\"Revive_EndGold_open\":"})
    EXPECT_NE(report.find(placement), std::string::npos) << placement;
  EXPECT_NE(report.find("\"luckyBoxes\":1"), std::string::npos);
}

}  // namespace
}  // namespace tr::test
