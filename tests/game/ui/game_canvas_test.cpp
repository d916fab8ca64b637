// The interface of the real game scene: every panel of the canvas is registered under its own
// name, the home panel's start control starts the race (pressed by a person or by the pilot),
// the pilot buys what it can afford first, and the HUD follows the race.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/currency_manager.h"
#include "game/progression/develop_manager.h"
#include "game/progression/economy_clock.h"
#include "game/progression/mission.h"
#include "game/ui/gaming_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/mission_panel.h"
#include "game/ui/setting_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/game/track/field_manager_fixture.h"

namespace tr::test {
namespace {

class GameCanvas : public RaceWorld {
 protected:
  void Load(bool autopilot) {
    HarnessOptions o;
    o.autopilot = autopilot;
    RegisterHarnessedGameScene(o);
    SceneManager::LoadScene(1);
    Frame();
    loop = SceneManager::current()->FindObjectOfType<RaceLoop>(true);
    home = MainPanel::Get();
    hud = GamingPanel::Get();
    ASSERT_TRUE(loop && home && hud);
    loop->startDelay = 0.3f;
  }
  RaceLoop* loop = nullptr;
  MainPanel* home = nullptr;
  GamingPanel* hud = nullptr;
};

TEST_F(GameCanvas, EveryPanelIsListedUnderItsOwnName) {
  Load(false);
  UIManager* ui = UIManager::Instance;
  ASSERT_NE(ui, nullptr);
  std::vector<UIPanelBase*> under = ui->gameObject()->GetComponentsInChildren<UIPanelBase>(true);
  ASSERT_GE(under.size(), 3u);
  for (UIPanelBase* p : under) {
    SCOPED_TRACE(p->gameObject()->name);
    EXPECT_EQ(UIManager::GetPanel(p->gameObject()->name), p) << "add the panel to the UIManager's panels";
  }
  EXPECT_EQ(ui->ui_panels.size(), under.size());
  for (const char* name : {"MainPanel", "GamingPanel", "CurrencyPanel"}) EXPECT_NE(UIManager::GetPanel(name), nullptr);
}

// The committed scene names no web page for the legal texts: the settings' buttons show the
// texts shipped with the game, over the settings, and OK goes back to them.
TEST_F(GameCanvas, TheSettingsShowTheShippedLegalTexts) {
  Load(false);
  auto* settings = dynamic_cast<SettingPanel*>(UIManager::GetPanel("SettingPanel"));
  auto* legal = dynamic_cast<LegalPanel*>(UIManager::GetPanel("LegalPanel"));
  ASSERT_TRUE(settings && legal);
  ASSERT_TRUE(home->settingBtn->Click());
  Seconds(0.6);
  ASSERT_TRUE(settings->is_active);
  struct Case {
    ui::Button* button;
    const char* title;
    const char* firstLine;
  };
  for (Case c : {Case{settings->VUABtn, "USER AGREEMENT", "Tumble Rally: User Agreement"},
                 Case{settings->PCPBtn, "PRIVACY POLICY", "Tumble Rally: Privacy Policy"}}) {
    ASSERT_TRUE(c.button->Click()) << c.title;
    Seconds(0.6);
    ASSERT_TRUE(legal->is_active) << c.title;
    EXPECT_EQ(legal->title->text, c.title);
    EXPECT_EQ(legal->body->text.rfind(c.firstLine, 0), 0u) << legal->body->text.substr(0, 60);
    EXPECT_GT(legal->body->text.size(), 400u);
    ASSERT_TRUE(legal->okBtn->Click());
    Seconds(0.6);
    EXPECT_FALSE(legal->is_active);
    EXPECT_TRUE(settings->is_active);
  }
  EXPECT_TRUE(platform::Host::openedLinks().empty());
}

TEST_F(GameCanvas, APersonStartsTheRaceWithTheStartButton) {
  Load(false);
  EXPECT_TRUE(home->is_active);
  EXPECT_EQ(hud->levelText->text, std::to_string(GameManager::level()));
  Seconds(1.5);
  EXPECT_TRUE(GameManager::isOutOfGame) << "without the pilot nobody presses start";
  while (VehiclesManager::Instance->creatingStartCars) Frame();
  ASSERT_TRUE(home->startBtn->Click());
  Frame();
  EXPECT_TRUE(GameManager::isGaming);
  EXPECT_EQ(loop->racesStarted, 1);
  EXPECT_FALSE(home->is_active);
}

TEST_F(GameCanvas, PilotBuysWhatItCanAffordThenPressesStart) {
  CurrencyManager::SetCoinCount(250);  // the first level of both tracks (100 each), not a second
  Load(true);
  // The shop and garage visit comes before the start (a free gift's video included).
  for (int i = 0; i < 3000 && !GameManager::isGaming; ++i) Frame();
  ASSERT_TRUE(GameManager::isGaming);
  EXPECT_EQ(DevelopManager::coinValueLevel(), 1);
  EXPECT_EQ(DevelopManager::filpBoostLevel(), 1);
  EXPECT_EQ(CurrencyManager::coinCount(), 50);
  EXPECT_EQ(loop->pilot.presses(), 5);  // missions and their OK, two upgrades, start
  // The driver is on the car and the HUD's bar follows the race.
  Seconds(2);
  EXPECT_GT(hud->processBar->fillAmount, 0.0f);
}

// Between races the pilot opens the missions by the home panel's button and closes them by OK,
// once a visit; it never goes near the settings, so nothing is wiped.
TEST_F(GameCanvas, PilotLooksAtTheMissionsOnceAndWipesNothing) {
  CurrencyManager::SetCoinCount(40);  // nothing to buy
  Load(true);
  auto* missions = dynamic_cast<MissionPanel*>(UIManager::GetPanel("MissionPanel"));
  ASSERT_NE(missions, nullptr);
  int framesShown = 0;
  bool settingsSeen = false;
  // The shop and garage visit comes before the start too.
  for (int i = 0; i < 3000 && !GameManager::isGaming; ++i) {
    Frame();
    framesShown += missions->is_active;
    if (UIPanelBase* s = UIManager::GetPanel("SettingPanel")) settingsSeen |= s->is_active;
  }
  ASSERT_TRUE(GameManager::isGaming);
  EXPECT_GT(framesShown, 10) << "the missions stayed in view a while";
  EXPECT_FALSE(missions->is_active);
  EXPECT_FALSE(settingsSeen);
  EXPECT_EQ(loop->pilot.presses(), 3);  // missions, OK, start
  EXPECT_EQ(CurrencyManager::coinCount(), 40);
  EXPECT_TRUE(Prefs::HasKey("missionData_1"));
}

// A mission completed and paid in a race, the missions drawn again at midnight, then the new
// mission of that slot finished with a video from the home panel's mission list: it pays.
TEST_F(GameCanvas, FinishingAMissionWithAVideoAfterAMidnightRefreshPaysIt) {
  DateTime clock = GlobalUtil::ParseDateTime("2026-03-10 10:00:00").value();
  EconomyClock::now = [&clock] { return clock; };
  struct ClockBack {
    ~ClockBack() { EconomyClock::now = nullptr; }
  } clockBack;
  // A returning player's missions of today: one flip short of the first.
  MissionManager::SetRefreshDay(GlobalUtil::DateText(clock));
  const int ids[3] = {101, 701, 1201};
  for (int slot = 1; slot <= 3; ++slot) {
    Prefs::SetInt("missionData_" + std::to_string(slot), ids[slot - 1]);
    Prefs::SetInt("missionStatus_" + std::to_string(slot), -1);
  }
  MissionCounter::SetJumpCount(4);
  Load(true);
  bool raced = false;
  loop->onRaceOver = [&](const RaceOutcome&) {
    raced = true;
    loop->autopilot = false;  // the player takes over between races
  };
  for (int i = 0; i < 60 * 240 && !raced; ++i) Frame();
  ASSERT_TRUE(raced);
  MissionManager* m = MissionManager::Instance;
  ASSERT_TRUE(MissionManager::SlotDone(1)) << "the race's flips finish the first mission";
  ASSERT_TRUE(m->finishToGiveReward[0]);
  Seconds(4);
  ASSERT_TRUE(GameManager::isOutOfGame);
  ASSERT_TRUE(home->is_active);

  clock = GlobalUtil::ParseDateTime("2026-03-11 00:30:00").value();
  Seconds(0.2);
  ASSERT_FALSE(MissionManager::SlotDone(1)) << "new missions at midnight";
  const MissionData fresh = *m->missions()[0];
  const int coins = CurrencyManager::coinCount(), diamonds = CurrencyManager::diamondCount();
  LoadedRewardedVideo();
  ASSERT_TRUE(home->missionBtn->Click());
  Seconds(0.8);
  auto* missions = dynamic_cast<MissionPanel*>(UIManager::GetPanel("MissionPanel"));
  ASSERT_TRUE(missions && missions->is_active);
  ui::Button* skip = missions->contant[0]->adToFinish;
  ASSERT_TRUE(skip && skip->gameObject()->activeInHierarchy());
  ASSERT_TRUE(skip->Click());
  Seconds(RewardedVideoSeconds() + 0.5);
  EXPECT_TRUE(MissionManager::SlotDone(1));
  EXPECT_EQ(CurrencyManager::coinCount(), coins + fresh.coin) << "mission " << fresh.id;
  EXPECT_EQ(CurrencyManager::diamondCount(), diamonds + fresh.diamon) << "mission " << fresh.id;
}

TEST_F(GameCanvas, PilotClosesAScreenLeftOverTheHomePanelBeforeStarting) {
  Load(true);
  // The first screen of the scene that opens with a close button showing.
  UIPanelBase* cover = nullptr;
  for (const char* name : {"OffersPanel", "CaragePanel", "SettingPanel"}) {
    UIPanelBase* p = UIManager::GetPanel(name);
    if (!p) continue;
    UIManager::OpenPanel(name);
    if (p->close && p->close->gameObject()->activeInHierarchy()) {
      cover = p;
      break;
    }
    UIManager::ClosePanel(name);
  }
  if (!cover) GTEST_SKIP() << "no screen with a close button";
  // The shop and garage visit comes before the start too.
  for (int i = 0; i < 3000 && !GameManager::isGaming; ++i) Frame();
  ASSERT_TRUE(GameManager::isGaming);
  EXPECT_FALSE(cover->is_active) << cover->gameObject()->name;
  EXPECT_EQ(loop->pilot.presses(), 4);  // close, missions and their OK, start
}

// First launch where the analytics consent is asked: the question stands alone over the race's
// scene, without the coin bar or the HUD; accepting brings the home screen with both.
class GameCanvasAskingConsent : public GameCanvas {
 protected:
  void BeforeHost() override { Prefs::SetInt(platform::kHostIsEuropeKey, 1); }
};

TEST_F(GameCanvasAskingConsent, TheConsentScreenStandsAlone) {
  Load(false);
  auto* gdpr = dynamic_cast<GDPRPanel*>(UIManager::GetPanel("GDPRPanel"));
  UIPanelBase* bar = UIManager::GetPanel("CurrencyPanel");
  ASSERT_TRUE(gdpr && bar);
  Frame();
  ASSERT_TRUE(gdpr->is_active);
  std::vector<std::string> shown;
  for (UIPanelBase* p : UIManager::Instance->panels)
    if (p && p->gameObject()->activeInHierarchy()) shown.push_back(p->gameObject()->name);
  EXPECT_EQ(shown, std::vector<std::string>{"GDPRPanel"});
  ASSERT_TRUE(gdpr->agree->Click());
  Frame();
  EXPECT_TRUE(home->is_active);
  EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
  EXPECT_TRUE(hud->levelText->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace tr::test
