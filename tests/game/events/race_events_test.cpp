// The race-event channel on the real game scene: who hears each phase and in which order, a
// scene that lacks a manager the race tells, and whole races driven by the built-in driver.
#include "game/events/race_events.h"

#include "engine/core/paths.h"
#include "engine/scene/prefab.h"
#include "game/flow/game_manager.h"
#include "game/harness/race_runner.h"
#include "tests/game/track/field_manager_fixture.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace tr::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<Listener>& ls) {
  std::vector<std::string> out;
  for (Listener l : ls) out.push_back(ToString(l));
  return out;
}

class RaceEventsOnTheGameScene : public RaceWorld {
 protected:
  RaceEvents& events() { return *RaceEvents::Find(*SceneManager::current()); }
};

// The order of the race life cycle: prepare, start, the end (at once, then after its delay),
// the revive's continue and over; then what the car's events reach.
TEST_F(RaceEventsOnTheGameScene, EachEventReachesTheScenesManagersInTheRaceOrder) {
  LoadGame();
  struct Case {
    RaceEvent event;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {RaceEvent::Prepared,
       {"CameraMove", "RenderHideManager", "FieldManager", "DevelopManager", "AIManager", "RankingManager",
        "VehiclesManager", "UIManager", "GameADManager", "GamingPanel", "RaceLoop"}},
      {RaceEvent::Started,
       {"GameManager", "SkidlarkGuideManager", "RenderHideManager", "FieldManager", "AIManager", "UIManager",
        "RankingManager", "LuckyBoxManager", "VehiclesManager", "MissionManager", "CurrencyManager", "RaceLoop"}},
      {RaceEvent::EndPending, {"MissionManager", "GameADManager", "RaceLoop"}},
      {RaceEvent::ReviveOffered, {"RankingManager", "UIManager", "RaceLoop"}},
      {RaceEvent::ReviveDeclined, {"RaceLoop", "GameManager"}},
      {RaceEvent::Ended,
       {"RankingManager", "VehiclesManager", "CameraMove", "GameManager", "GameADManager", "AudioManager",
        "AIManager", "UIManager", "MissionManager", "RaceLoop"}},
      {RaceEvent::Continued, {"GamingPanel", "RaceLoop"}},
      {RaceEvent::Over,
       {"FieldManager", "VehiclesManager", "RankingManager", "GameADManager", "SkidlarkGuideManager",
        "RenderHideManager", "DevelopManager", "RaceLoop"}},
      {RaceEvent::FlipCounted, {"CurrencyManager", "MissionManager", "RaceLoop"}},
      {RaceEvent::JumpCounted, {"MissionManager", "RaceLoop"}},
      {RaceEvent::CoinPicked, {"CurrencyManager", "RaceLoop"}},
      {RaceEvent::LuckyBoxPicked, {"LuckyBoxManager", "GameLogManager", "RaceLoop"}},
      {RaceEvent::BoostGiven, {"GamingPanel", "RaceLoop"}},
      {RaceEvent::BoostEffect, {"GameManager", "CameraMove"}},
      {RaceEvent::WallHit, {"RaceLoop"}},
      {RaceEvent::Landed, {"RaceLoop"}},
      // No sandbox here: the game scene's race ends through its manager.
      // The tutorial hears the end first (its race takes a crash back); the race loop's time
      // limit gives a race up, and nothing else does.
      {RaceEvent::Crashed, {"SkidlarkGuideManager", "GameManager", "SettingManager", "RaceLoop"}},
      {RaceEvent::Goal, {"SkidlarkGuideManager", "GameManager", "RaceLoop"}},
      {RaceEvent::GivenUp, {"SkidlarkGuideManager", "GameManager"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.event));
    EXPECT_EQ(Names(events().Subscribed(c.event)), c.order);
  }
}

struct Missing {
  const char* type;  // the component taken out
  const char* says;  // what the load's error says
};

// Assets with one component type taken out of the game scene and its panels.
class SceneWithout : public RaceWorld, public ::testing::WithParamInterface<Missing> {
 protected:
  void SetUp() override {
    RaceWorld::SetUp();
    fs::copy(paths::Assets(), dir.path() + "/assets", fs::copy_options::recursive);
    for (const char* file : {"scenes/Game.json", "ui/GameCanvas.json", "ui/GamingPanel.json"}) {
      const std::string path = dir.path() + "/assets/" + file;
      nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(path));
      Strip(j, GetParam().type);
      std::ofstream(path) << j.dump(1);
    }
    paths::SetAssets(dir.path() + "/assets");
    Templates::ClearCache();
  }
  void TearDown() override {
    paths::SetAssets("");
    Templates::ClearCache();
    RaceWorld::TearDown();
  }
  static void Strip(nlohmann::ordered_json& node, const std::string& type) {
    if (!node.is_object()) return;
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
      auto& cs = *it;
      for (size_t i = cs.size(); i-- > 0;)
        if (cs[i].value("type", "") == type) cs.erase(i);
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array())
      for (auto& c : *it) Strip(c, type);
  }
  TempDir dir;
};

TEST_P(SceneWithout, FailsAtLoadNamingTheManager) {
  try {
    LoadGame();
    FAIL() << "the scene loaded without " << GetParam().type;
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

// The managers the race tells; the race HUD is a panel, and the canvas's panel list already
// refuses an object without it.
INSTANTIATE_TEST_SUITE_P(
    EveryManagerTheRaceTells, SceneWithout,
    ::testing::Values(
        Missing{"GameManager", "scene \"Scenes/Game\": no GameManager to hear the race's started, revive "
                               "declined, ended, boost effect, crashed, goal, given up"},
        Missing{"CameraMove", "scene \"Scenes/Game\": no CameraMove to hear the race's prepared, ended, boost effect"},
        Missing{"RenderHideManager", "no RenderHideManager to hear the race's prepared, started, over"},
        Missing{"FieldManager", "no FieldManager to hear the race's prepared, started, over"},
        Missing{"DevelopManager", "no DevelopManager to hear the race's prepared, over"},
        Missing{"AIManager", "no AIManager to hear the race's prepared, started, ended"},
        Missing{"RankingManager", "no RankingManager to hear the race's prepared, started, revive offered, ended, over"},
        Missing{"VehiclesManager", "no VehiclesManager to hear the race's prepared, started, ended, over"},
        Missing{"UIManager", "no UIManager to hear the race's prepared, started, revive offered, ended"},
        Missing{"GameADManager", "no GameADManager to hear the race's prepared, end pending, ended, over"},
        Missing{"GamingPanel", "object 'GamingPanel' has no component"},
        Missing{"SkidlarkGuideManager",
                "no SkidlarkGuideManager to hear the race's started, over, crashed, goal, given up"},
        Missing{"LuckyBoxManager", "no LuckyBoxManager to hear the race's started, lucky box picked"},
        Missing{"MissionManager",
                "no MissionManager to hear the race's started, end pending, ended, flip counted, jump counted"},
        Missing{"CurrencyManager", "no CurrencyManager to hear the race's started, flip counted, coin picked"},
        Missing{"AudioManager", "no AudioManager to hear the race's ended"},
        Missing{"GameLogManager", "no GameLogManager to hear the race's lucky box picked"},
        Missing{"SettingManager", "no SettingManager to hear the race's crashed"}),
    [](const auto& info) { return std::string(info.param.type); });

// Whole races with the built-in driver and the pilot on the panels: every race tells its phases
// in the life cycle's order, and the car's events are what the car's own record says it did.
class RacesOnTheGameScene : public RaceWorld {};

TEST_F(RacesOnTheGameScene, PhasesComeInOrderWithTheEventsTheCarMade) {
  TempDir dir;
  RaceRunOptions o;
  // A novice player: crashes, revives taken and declined among the finishes.
  o.races = 16;
  o.seed = 2;
  o.driverProfile = "novice";
  o.report = dir.File("report.jsonl");
  o.frame = [this](float) { Frame(); };
  std::vector<RaceOutcome> races;
  o.onRace = [&](const RaceOutcome& r) { races.push_back(r); };
  ASSERT_EQ(RunHeadlessRaces(o), 0);
  ASSERT_EQ(races.size(), 16u);
  int flips = 0, coins = 0, revived = 0, declined = 0, crashed = 0;
  for (size_t i = 0; i < races.size(); ++i) {
    const RaceOutcome& r = races[i];
    SCOPED_TRACE("race " + std::to_string(i) + ", " + r.result);
    std::string letters;
    for (RaceEvent e : r.phases) letters += "PSERXDCO"[size_t(e)];
    // Start; the end pending, then a revive offer taken goes on, one declined ends the race as a
    // crash; the race ends once; over, and the next race is prepared.
    EXPECT_TRUE(std::regex_match(letters, std::regex("S(ERC)*E(RX)?DOP"))) << letters;
    EXPECT_EQ(r.reviveOffered, letters.find('R') != std::string::npos) << letters;
    const auto heard = [&](RaceEvent e) { return r.carEvents[size_t(e)]; };
    EXPECT_EQ(heard(RaceEvent::FlipCounted), r.flips);
    EXPECT_EQ(heard(RaceEvent::CoinPicked), r.coins);
    // A revived car comes down with a boost pending that its record has no jump for, so the
    // report counts one boost fewer for each revive whose first landing gave it.
    const int revives = int(std::count(letters.begin(), letters.end(), 'C'));
    EXPECT_GE(heard(RaceEvent::BoostGiven), r.boosts);
    EXPECT_LE(heard(RaceEvent::BoostGiven), r.boosts + revives);
    EXPECT_EQ(heard(RaceEvent::JumpCounted), r.slopeJumps + r.platformJumps);
    int judged = 0;
    for (const JumpRecord& j : r.jumps) judged += j.boost != BoostOutcome::Undecided;
    EXPECT_EQ(heard(RaceEvent::Landed), judged);
    // Every end came from the car: the goal once for a finish, a crash for each other end.
    const int ends = int(std::count(letters.begin(), letters.end(), 'E'));
    EXPECT_EQ(heard(RaceEvent::Goal), r.result == "finished" ? 1 : 0);
    EXPECT_EQ(heard(RaceEvent::Goal) + heard(RaceEvent::Crashed), ends);
    flips += r.flips;
    coins += r.coins;
    revived += letters.find("RC") != std::string::npos;
    declined += letters.find("RX") != std::string::npos;
    crashed += r.result == "crashed";
  }
  EXPECT_GT(flips, 0);
  EXPECT_GT(coins, 0);
  // The races went every way an end can go.
  EXPECT_GT(revived, 0);
  EXPECT_GT(declined, 0);
  EXPECT_GT(crashed, declined);
}

// A race past the loop's time limit is given up through the channel: the game manager ends it
// once, as a crash, though the car neither crashed nor reached the goal.
TEST_F(RacesOnTheGameScene, ARaceGivenUpAtTheTimeLimitEndsOnceAsACrash) {
  TempDir dir;
  RaceRunOptions o;
  o.races = 1;
  o.seed = 3;
  o.maxRaceSeconds = 2;  // short of the revive line
  o.report = dir.File("report.jsonl");
  o.frame = [this](float) { Frame(); };
  std::vector<RaceOutcome> races;
  o.onRace = [&](const RaceOutcome& r) { races.push_back(r); };
  ASSERT_EQ(RunHeadlessRaces(o), 0);
  ASSERT_EQ(races.size(), 1u);
  const RaceOutcome& r = races[0];
  EXPECT_EQ(r.result, "timeout");
  EXPECT_EQ(r.phases, (std::vector<RaceEvent>{RaceEvent::Started, RaceEvent::EndPending, RaceEvent::Ended,
                                              RaceEvent::Over, RaceEvent::Prepared}));
  EXPECT_EQ(r.carEvents[size_t(RaceEvent::Crashed)] + r.carEvents[size_t(RaceEvent::Goal)], 0);
  EXPECT_FALSE(r.reviveOffered);
  EXPECT_FALSE(GameManager::isClear);
}

// A listener that its own event deletes (the race's objects go at Over): its handler runs to the
// end, and nothing else hears the event in its place (the sanitizer build reads the freed closure).
struct SelfDeletingListener : Component, RaceListener {
  std::vector<std::string>* heard = nullptr;
  void ListenToRace(RaceEvents& ev) override {
    const std::string name(64, 'x');  // held by the closure on the heap
    ev.On<race::Over>(Listener::Harness, this, [this, name](const race::Over&) {
      std::vector<std::string>* log = heard;
      gameObject()->scene()->DestroyImmediate(gameObject());
      log->push_back(name);
    });
  }
};

TEST(RaceEventsChannel, AListenerDeletedByItsOwnEventFinishesHearingIt) {
  Scene scene{1, "events"};
  RaceEvents& events = RaceEvents::Of(scene);
  std::vector<std::string> heard;
  GameObject* go = scene.CreateObject("listener");
  go->AddComponent<SelfDeletingListener>()->heard = &heard;
  ASSERT_TRUE(events.Listens(RaceEvent::Over, Listener::Harness));
  events.Raise(race::Over{});
  EXPECT_EQ(heard, std::vector<std::string>{std::string(64, 'x')});
  EXPECT_FALSE(events.Listens(RaceEvent::Over, Listener::Harness));
  events.Raise(race::Over{});  // nobody left to hear it
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace tr::test
