// The game scene as shipped holds no part of the harness, from its first frame through a race a
// person starts; a run that asks for the built-in driver gets the race loop and the driver, so
// the same look finds them when they are there.
#include "game/harness/harness_scene.h"
#include "engine/ui/button.h"
#include "game/ui/main_panel.h"
#include "tests/game/track/field_manager_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tr::test {
namespace {

struct Case {
  const char* run;
  bool autopilot;  // the program's --autopilot: the harness is asked for
};

class ShippedScene : public RaceWorld, public ::testing::WithParamInterface<Case> {
 protected:
  // The names of the objects that carry a harness component, in the scene as it is now.
  static std::vector<std::string> HarnessCarriers() {
    std::vector<std::string> out;
    for (Component* c : SceneManager::current()->FindObjectsOfType<Component>(true))
      if (IsHarnessComponent(*c)) out.push_back(c->gameObject()->name);
    return out;
  }
};

TEST_P(ShippedScene, HoldsTheHarnessOnlyWhenARunAsksForIt) {
  const Case& c = GetParam();
  // The harness's types are known to the loader either way: a scene template naming one of them
  // would build it.
  RegisterHarnessComponents();
  if (c.autopilot) {
    HarnessOptions o;
    o.autopilot = true;
    RegisterHarnessedGameScene(o);
  } else {
    RegisterGameScene();
  }
  SceneManager::LoadScene(1);
  Frame();  // the first prepare: the player's car is on the grid
  ASSERT_NE(Player::GetPlayer(), nullptr);
  EXPECT_EQ(HarnessCarriers().empty(), !c.autopilot) << ::testing::PrintToString(HarnessCarriers());
  if (!c.autopilot) {
    // A person starts the race; the scene plays it as it is.
    while (VehiclesManager::Instance->creatingStartCars) Frame();
    ASSERT_TRUE(MainPanel::Get()->startBtn->Click());
    Seconds(3);
    EXPECT_TRUE(GameManager::isGaming);
    EXPECT_EQ(HarnessCarriers(), std::vector<std::string>{});
  } else {
    // The pilot looks into the shop and the garage, then presses start; the driver takes the car.
    for (int i = 0; i < 60 * 60 && !GameManager::isGaming; ++i) Frame();
    ASSERT_TRUE(GameManager::isGaming) << "the pilot never started the race";
    const std::vector<std::string> carriers = HarnessCarriers();
    EXPECT_EQ(std::count(carriers.begin(), carriers.end(), "RaceLoop"), 1) << ::testing::PrintToString(carriers);
    EXPECT_EQ(std::count(carriers.begin(), carriers.end(), Player::GetPlayer()->gameObject()->name), 1)
        << "the built-in driver is not on the player's car: " << ::testing::PrintToString(carriers);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ShippedScene,
                         ::testing::Values(Case{"shipped", false}, Case{"autopilot", true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.run); });

}  // namespace
}  // namespace tr::test
