/*
 * Checks the vibration setting and the full data wipe against a small two-scene world. Each test
 * starts in scene 1, whose one object carries the SettingManager, while scene 0 is empty, so a
 * restart shows as a change of scene index and a null Instance. Settings are read back through
 * Prefs to tell a stored value from a default.
 */
#include "game/settings/setting_manager.h"

#include "engine/scene/scene_manager.h"
#include "game/data/android_file_helper.h"
#include "platform/host.h"
#include "tests/game/flow/flow_fixture.h"

#include <stdexcept>

namespace tr {
namespace {

class Settings : public test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    SceneManager::Register(0, {"Loading", nullptr, [](Scene&) {}});
    SceneManager::Register(1, {"Game", nullptr, [](Scene& s) { s.CreateObject("Settings")->AddComponent<SettingManager>(); }});
    SceneManager::LoadScene(1);
  }
  void TearDown() override {
    // The listeners capture locals of the test body, so they must be gone before another test can
    // trigger a wipe.
    for (int id : listeners) SettingManager::RemoveWipeListener(id);
    SceneManager::Unload();
    SceneManager::ClearRegistry();
    FlowTest::TearDown();
  }
  std::vector<int> listeners;
};

// Reading the setting is what stores the default: the key is absent before isShake() and holds 1
// after it.
TEST_F(Settings, ShakeIsOnForAFreshInstallAndTheDefaultIsStored) {
  ASSERT_NE(SettingManager::Instance, nullptr);
  EXPECT_FALSE(Prefs::HasKey("ShakeActive"));
  EXPECT_TRUE(SettingManager::isShake());
  EXPECT_EQ(Prefs::GetInt("ShakeActive", -1), 1);
  SettingManager::SetIsShake(false);
  EXPECT_EQ(Prefs::GetInt("ShakeActive", -1), 0);
  EXPECT_FALSE(SettingManager::isShake());
}

TEST_F(Settings, ShakePhoneVibratesOnlyWhenShakeIsOn) {
  // Only the difference counts, so vibrations from earlier do not matter.
  const int before = platform::Host::vibrations();
  SettingManager::Instance->ShakePhone();
  SettingManager::SetIsShake(false);
  SettingManager::Instance->ShakePhone();
  EXPECT_EQ(platform::Host::vibrations() - before, 1);
}

TEST_F(Settings, WipeClearsKeysThenTheSaveFileThenTellsListenersThenRestarts) {
  Prefs::SetInt("coinCount", 900);
  Prefs::SetString("refreshDay", "2024-03-01");
  SettingManager::SetIsShake(false);
  ASSERT_TRUE(AndroidFileHelper::WriteFileLines("VehiclesSave", {"0", "4"}));

  std::vector<std::string> seen;
  listeners.push_back(SettingManager::AddWipeListener([&] {
    // The catalogue rebuilds from a store and a file that are already gone.
    seen.push_back(std::string("catalogue sees keys=") + (Prefs::HasKey("coinCount") ? "yes" : "no") +
                   " file=" + (Exists("VehiclesSave") ? "yes" : "no") +
                   " scene=" + std::to_string(SceneManager::current()->index()));
  }));
  // Throws after the recording listener has run; the wipe must still go on to load scene 0.
  listeners.push_back(SettingManager::AddWipeListener([] { throw std::runtime_error("broken listener"); }));
  int removed = SettingManager::AddWipeListener([&] { seen.push_back("removed listener ran"); });
  SettingManager::RemoveWipeListener(removed);

  SettingManager::EmptyAllDate();

  EXPECT_EQ(seen, std::vector<std::string>{"catalogue sees keys=no file=no scene=1"});
  EXPECT_FALSE(Prefs::HasKey("coinCount"));
  EXPECT_FALSE(Prefs::HasKey("refreshDay"));
  EXPECT_FALSE(Exists("VehiclesSave"));
  ASSERT_NE(SceneManager::current(), nullptr);
  EXPECT_EQ(SceneManager::current()->index(), 0);
  EXPECT_EQ(SettingManager::Instance, nullptr);  // the game scene is gone
  // False was stored before the wipe, so true here means the key itself was cleared.
  EXPECT_TRUE(SettingManager::isShake());        // back to first-run defaults
}

}  // namespace
}  // namespace tr
