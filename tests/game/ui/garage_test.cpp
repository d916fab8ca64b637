// The garage and the shop from their layouts in the real game scene: the carousel's wrap,
// centring and sizes, the button status of every kind of vehicle, buying, selecting, trying and
// watching towards a vehicle through the buttons, the free gifts and the shop without an offer.
#include "engine/net/crypto.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/shared/global_util.h"
#include "game/flow/loading_manager.h"
#include "game/ui/main_panel.h"
#include "game/ui/setting_panel.h"
#include "game/progression/economy_clock.h"
#include "game/promo/download.h"
#include "game/promo/utils.h"
#include "game/promo/video_cards.h"
#include "game/promo/video_manager.h"
#include "game/ui/currency_panel.h"
#include "game/ui/main_panel.h"
#include "tests/game/ui/garage_world.h"
#include "tests/support/gl_window.h"
#include "tests/support/http_server.h"
#include "tests/support_video/test_clip.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace tr::test {
namespace {

// Reads a whole file through its stream buffer, line breaks kept. A file that can't be opened
// gives an empty string, so a search in the result then fails the test instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A vehicle of the catalogue in table order.
std::vector<int> CatalogueIds() {
  // The position of an id in this list is also the place of its card in the carousel, which the
  // swipe test counts on.
  std::vector<int> ids;
  for (const auto& r : VehiclesData::VehiclesDictionary->InOrder()) ids.push_back(r->id);
  return ids;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Garage : public GarageWorld {};

TEST_F(Garage, CarouselHasOneCardPerVehicleAndOpensOnTheCarInUse) {
  // Chosen before the panel opens, because the garage centres the car in use when it comes up. Id
  // 0 is also first in the catalogue, hence "1/" in the text and 0 on the bar below.
  GameManager::SetPlayerVehicles(0);
  Open("CaragePanel");
  ASSERT_TRUE(garage->is_active);
  EXPECT_EQ(carousel().objCount(), int(CatalogueIds().size()));
  EXPECT_EQ(garage->SelectedId(), 0);
  EXPECT_LT(OffCentre(), 1e-3f);
  EXPECT_EQ(TextOf(garage->processText), "1/" + std::to_string(carousel().objCount()));
  EXPECT_FLOAT_EQ(garage->processBar->value(), 0.0f);
  // The card's name is the vehicle's.
  auto* name = carousel().select->transform()->Find("Name")->gameObject()->GetComponent<ui::Text>();
  EXPECT_EQ(name->text, VehiclesData::GetDataById(0)->name);
}

// A new player's garage opens on the first car, with the last one as its left neighbour; then
// every car in turn, swiping both ways round the wrap. A card on the screen without its model
// would be an empty pedestal.
TEST_F(Garage, EveryCardOnTheScreenShowsItsCar) {
  ASSERT_EQ(vehicles().usingCar(), 0);
  auto* home = dynamic_cast<MainPanel*>(UIManager::GetPanel("MainPanel"));
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->carageBtn->Click());
  Seconds(1.2);
  ASSERT_TRUE(garage->is_active);
  ASSERT_EQ(garage->SelectedId(), 0);
  Model3DObj& models = *garage->modelObjs;
  auto cardsWithoutModels = [&] {
    std::vector<std::string> missing;
    for (GameObject* card : carousel().objs) {
      ui::Rect r = card->GetComponent<ui::RectTransform>()->ScreenBounds();
      if (r.x + r.width <= 0 || r.x >= 1080) continue;
      auto m = models.models.find(std::stoi(card->name));
      if (m == models.models.end() || !m->second->activeSelf()) missing.push_back(card->name);
    }
    return missing;
  };
  // Left, centre and right are on the screen.
  int onScreen = 0;
  for (GameObject* card : carousel().objs) {
    ui::Rect r = card->GetComponent<ui::RectTransform>()->ScreenBounds();
    onScreen += r.x + r.width > 0 && r.x < 1080;
  }
  EXPECT_EQ(onScreen, 3);
  EXPECT_EQ(cardsWithoutModels(), std::vector<std::string>{});
  for (float dx : {-UIDragComp::kSpacing * 0.6f, UIDragComp::kSpacing * 0.6f})
    for (int i = 0; i < carousel().objCount() + 1; ++i) {
      Swipe(dx);
      Frame();
      EXPECT_EQ(cardsWithoutModels(), std::vector<std::string>{}) << "centred " << garage->SelectedId();
    }
}

TEST_F(Garage, CarouselNeverEndsAndKeepsItsCardsFourHundredApart) {
  Open("CaragePanel");
  const std::vector<int> ids = CatalogueIds();
  const int n = int(ids.size());
  // Round the whole list and two cards further, to the left; then back to the right.
  for (int step = 1; step <= n + 2; ++step) {
    // 240 is more than half of the 400 between cards: the old card ends 240 from the centre and
    // the next one only 160, so the next one is pulled in.
    Swipe(-240);
    // The walk starts at index 0, so after n swipes the remainder is 0 again and the first card
    // must be back. The two further swipes prove that the list goes on after the wrap.
    ASSERT_EQ(garage->SelectedId(), ids[size_t(step % n)]) << "step " << step;
    EXPECT_LT(OffCentre(), UIDragComp::kCentreDone + 1e-4f);
    Frame();
    EXPECT_EQ(TextOf(garage->processText), std::to_string(step % n + 1) + "/" + std::to_string(n));
    // A card on either side of the centred one, one spacing away.
    const float x = carousel().select->transform()->localPosition().x;
    int left = 0, right = 0;
    for (GameObject* o : carousel().objs) {
      float dx = o->transform()->localPosition().x - x;
      // A bool adds 0 or 1, so these sums count the cards exactly one spacing away. A count of 0
      // would be a gap beside the centred card, and 2 would be two cards on one spot.
      left += std::fabs(dx + UIDragComp::kSpacing) < 0.01f;
      right += std::fabs(dx - UIDragComp::kSpacing) < 0.01f;
    }
    EXPECT_EQ(left, 1) << step;
    EXPECT_EQ(right, 1) << step;
  }
  // The first loop ended at step n + 2, so one swipe back lands on n + 1. Going down to -1 also
  // crosses the start of the list.
  for (int step = n + 1; step >= -1; --step) {
    Swipe(240);
    // In C++ the remainder of a negative number is negative: -1 % n is -1. Adding n and taking the
    // remainder again gives n - 1, the last card.
    ASSERT_EQ(garage->SelectedId(), ids[size_t(((step % n) + n) % n)]) << "back, step " << step;
  }
}

TEST_F(Garage, LiftingTheFingerCentresInStepsOfThirtyPercent) {
  Open("CaragePanel");
  // DragBy only moves the cards and doesn't centre them. At 100 off the centre the neighbour is
  // still 300 away, so the same card stays selected.
  carousel().DragBy(100);
  ASSERT_EQ(garage->SelectedId(), 0);
  ASSERT_NEAR(OffCentre(), 100, 1e-3);
  ui::PointerEventData e;
  // Lifting the finger is what starts the centring, so the steps are recorded from here.
  carousel().OnEndDrag(e);
  std::vector<float> seen{100};
  for (int i = 0; i < 60 && carousel().centring.IsRunning(); ++i) {
    // Only a changed distance is recorded. A frame without a centring step would otherwise add a
    // ratio of 1 and break the check of the steps.
    if (std::fabs(OffCentre() - seen.back()) > 1e-6f) seen.push_back(OffCentre());
    Frame();
  }
  // The loop ends as soon as the centring stops, so the distance left by its last step may not
  // have been recorded yet.
  if (std::fabs(OffCentre() - seen.back()) > 1e-6f) seen.push_back(OffCentre());
  ASSERT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(seen[i] / seen[i - 1], 0.7f, 1e-3f) << i;
  EXPECT_LE(seen.back(), UIDragComp::kCentreDone);
  // Together with the line above, this shows that the centring stops at the first step that is
  // close enough: 22 steps leave about 0.039 and 23 leave about 0.027, on either side of 0.03.
  EXPECT_GT(seen[seen.size() - 2], UIDragComp::kCentreDone);
  EXPECT_EQ(seen.size() - 1, 23u);  // 100 * 0.7^23 is the first step within 0.03
  EXPECT_FALSE(carousel().centring.IsRunning());
}

TEST_F(Garage, CardsShrinkWithTheirDistanceFromTheCentre) {
  Open("CaragePanel");
  const float w = 1080, half = w / 2;
  for (GameObject* o : carousel().objs) {
    float d = std::fabs(o->transform()->position().x - carousel().center->position().x);
    // The size falls in a straight line from 1 at the centre to kMinSize at half the screen width.
    // A card 270 pixels away is halfway between the two, and the clamp keeps cards beyond 540
    // pixels at kMinSize.
    float expect = 1 + (UIDragComp::kMinSize - 1) * std::clamp(d / half, 0.0f, 1.0f);
    EXPECT_NEAR(o->transform()->localScale().x, expect, 1e-4f) << o->name << " at " << d;
  }
  EXPECT_FLOAT_EQ(carousel().select->transform()->localScale().x, 1.0f);
}

TEST_F(Garage, DraggingFarStopsTheEdgeCardsAQuarterScreenFromTheCentre) {
  Open("CaragePanel");
  // Far longer than any real swipe, so the limit decides where the cards stop and not the length
  // of the drag. The limit is 1080 / 4 = 270 pixels to the right of the centre for leftObj, and
  // the same to the left for rightObj.
  carousel().DragBy(5000);
  const float cx = carousel().center->position().x;
  EXPECT_LE(carousel().leftObj->transform()->position().x, cx + 1080 / 4 + 1e-3f);
  // Twice as long as the first drag, because it has to undo that one before it can push against
  // the other limit.
  carousel().DragBy(-10000);
  EXPECT_GE(carousel().rightObj->transform()->position().x, cx - 1080 / 4 - 1e-3f);
}

TEST_F(Garage, MovingToAnUnknownIdMovesNothing) {
  Open("CaragePanel");
  // Positions are copied by value before the call and compared exactly afterwards, so even a small
  // shift of one card fails the test.
  std::vector<Vec3> before;
  for (GameObject* o : carousel().objs) before.push_back(o->transform()->position());
  carousel().MoveToTarget(999);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(carousel().objs[i]->transform()->position(), before[i]);
}

// One row of the status table: how the world is set, what the centred vehicle then shows.
struct StatusCase {
  const char* what;
  int id;
  // Runs after the common reset and before the card is centred, so a row states only what differs
  // from no money and no trial.
  std::function<void(VehiclesManager&)> set;
  // The number GetButtonStatus must return for this vehicle.
  int status;
  // Which of the three buttons may be visible. All three false means that the vehicle can be
  // neither bought nor selected, as with the one got by videos only.
  bool buy, cannotBuy, select;
  const char* sprite;  // the price's picture, "" when no price is shown
  const char* price;
};

TEST_F(Garage, EveryStatusShowsItsOwnButtons) {
  auto own = [](int id) {
    auto r = VehiclesData::GetVehiclesBuyData(id);
    r->coinCount = r->diamonCount = 0;
  };
  auto money = [](int coins, int diamonds) {
    CurrencyManager::SetCoinCount(coins);
    CurrencyManager::SetDiamondCount(diamonds);
  };
  const StatusCase cases[] = {
      {"owned", 4, [&](VehiclesManager&) { own(4); }, 0, false, false, true, "", ""},
      {"in use", 0, [](VehiclesManager&) { GameManager::SetPlayerVehicles(0); }, 2, false, false, true, "", ""},
      {"trial not in use", 7,
       [](VehiclesManager& vm) {
         vm.tryingId = 7;
         vm.isTryingCar = false;
       },
       1, false, false, true, "", ""},
      {"videos only", 9, [&](VehiclesManager&) { money(0, 100000); }, 8, false, false, false, "", ""},
      {"diamonds, affordable", 6, [&](VehiclesManager&) { money(0, 120); }, 4, true, false, false, "diamond", "120"},
      {"diamonds, short", 6, [&](VehiclesManager&) { money(99999, 119); }, 5, false, true, false, "diamond_gray",
       "120"},
      {"coins, affordable", 1, [&](VehiclesManager&) { money(1500, 0); }, 6, true, false, false, "coin", "1.50k"},
      {"coins, short", 1, [&](VehiclesManager&) { money(1499, 9999); }, 7, false, true, false, "coin_gray", "1.50k"},
  };
  Open("CaragePanel");
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    vehicles().tryingId = -1;
    vehicles().isTryingCar = false;
    money(0, 0);
    c.set(vehicles());
    carousel().MoveToTarget(c.id);
    Frame();
    ASSERT_EQ(garage->SelectedId(), c.id);
    EXPECT_EQ(CaragePanel::GetButtonStatus(c.id), c.status);
    EXPECT_EQ(Shown(garage->buyBtn), c.buy);
    EXPECT_EQ(Shown(garage->CannotBuy), c.cannotBuy);
    EXPECT_EQ(Shown(garage->SelectBtn), c.select);
    if (c.buy) {
      EXPECT_EQ(garage->icon->spriteName(), c.sprite);
      EXPECT_EQ(TextOf(garage->currency), c.price);
    }
    if (c.cannotBuy) {
      EXPECT_EQ(garage->CannnotBuyIcon->spriteName(), c.sprite);
      EXPECT_EQ(TextOf(garage->CannotBuyCurreny), c.price);
    }
    if (c.select) {
      EXPECT_FALSE(Shown(garage->ADtry));
      EXPECT_FALSE(Shown(garage->ADwatch));
    }
  }
}

// A tap on the grey price of a car the player cannot afford points at the bar's "+" of the
// currency it costs, and buys nothing.
TEST_F(Garage, TheGreyPricePointsAtThePlusOfItsCurrency) {
  CurrencyPanel* bar = CurrencyPanel::Get();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(MainPanel::Get()->carageBtn->Click());  // to the garage as a player goes
  Seconds(0.8);
  CurrencyManager::SetCoinCount(10);
  CurrencyManager::SetDiamondCount(5);
  for (auto [id, coins] : {std::pair{1, true}, std::pair{6, false}}) {
    SCOPED_TRACE(id);
    carousel().MoveToTarget(id);
    Frame();
    ASSERT_TRUE(Shown(garage->CannotBuy));
    ASSERT_TRUE(garage->CannotBuy->Click());
    Frame();
    EXPECT_EQ(bar->plusPulsing(CurrencyType::coin), coins);
    EXPECT_EQ(bar->plusPulsing(CurrencyType::diamon), !coins);
    EXPECT_FALSE(vehicles().HasCarBuy(id));
    Seconds(1.2);
  }
  EXPECT_EQ(CurrencyManager::coinCount(), 10);
  EXPECT_EQ(CurrencyManager::diamondCount(), 5);
}

TEST_F(Garage, SwipingFromAnUnaffordableCarToAnOwnedOneLeavesOnlySelect) {
  // Ten coins are far below the 1500 that vehicle 1 costs, so its card shows CannotBuy. After the
  // swipe, nothing of that card's buttons may remain.
  CurrencyManager::SetCoinCount(10);
  Open("CaragePanel");
  carousel().MoveToTarget(1);
  Frame();
  ASSERT_TRUE(Shown(garage->CannotBuy));
  Swipe(240);  // back to the starter car, owned
  Frame();
  ASSERT_EQ(garage->SelectedId(), 0);
  EXPECT_TRUE(Shown(garage->SelectBtn));
  EXPECT_FALSE(Shown(garage->CannotBuy));
  EXPECT_FALSE(Shown(garage->buyBtn));
  EXPECT_FALSE(Shown(garage->ADwatch));
  EXPECT_FALSE(Shown(garage->ADtry));
}

TEST_F(Garage, BuyingPaysSelectsSavesAndGoesHome) {
  CurrencyManager::SetCoinCount(1600);
  Open("CaragePanel");
  carousel().MoveToTarget(1);
  Frame();
  ASSERT_TRUE(Shown(garage->buyBtn));
  ASSERT_TRUE(garage->buyBtn->Click());
  // 1600 coins less the price of 1500.
  EXPECT_EQ(CurrencyManager::coinCount(), 100);
  EXPECT_TRUE(vehicles().HasCarBuy(1));
  EXPECT_EQ(GameManager::playerVehicles(), 1);
  EXPECT_FALSE(garage->is_active);
  // The zeros after the name are the purchase record with nothing left to pay, which is how the
  // file marks the car as owned.
  EXPECT_NE(ReadAll(dir.File("VehiclesSave")).find("1,Blue Bolt,0,0,0\n\n"), std::string::npos);
  // Once more from the garage: the car is now the one in use.
  Seconds(0.6);
  Open("CaragePanel");
  // The garage now opens on the second card, since it follows the car in use and not the start of
  // the list.
  EXPECT_EQ(garage->SelectedId(), 1);
  EXPECT_EQ(CaragePanel::GetButtonStatus(1), 2);
}

// A car bought in the garage, then the data wiped from the settings as a player does it: the game
// that starts over owns only the starter car, and the next save of the ownership file (a video
// watched towards another car) does not bring the bought one back.
TEST_F(Garage, AWipeFromTheSettingsForgetsTheBoughtCars) {
  RegisterLoadingScene();
  CurrencyManager::SetCoinCount(1600);
  Open("CaragePanel");
  carousel().MoveToTarget(1);
  Frame();
  ASSERT_TRUE(garage->buyBtn->Click());
  ASSERT_TRUE(vehicles().HasCarBuy(1));
  Seconds(0.6);
  ASSERT_TRUE(MainPanel::Get()->settingBtn->Click());
  Seconds(0.8);
  auto* settings = dynamic_cast<SettingPanel*>(UIManager::GetPanel("SettingPanel"));
  auto* wipe = dynamic_cast<CleanDataPanel*>(UIManager::GetPanel("CleanDataPanel"));
  ASSERT_TRUE(settings && wipe);
  ASSERT_TRUE(settings->emptyDataBtn->Click());
  Seconds(0.8);
  ASSERT_TRUE(wipe->OK->Click());
  // The loading scene, then the game scene again.
  for (int i = 0; i < 2000 && !(SceneManager::current()->index() == 1 && VehiclesManager::Instance); ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // lets the background load finish
  }
  ASSERT_EQ(SceneManager::current()->index(), 1);
  ASSERT_NE(VehiclesManager::Instance, nullptr);
  Frame();
  for (const auto& r : VehiclesData::VehiclesDictionary->InOrder())
    EXPECT_EQ(vehicles().HasCarBuy(r->id), r->id == 0) << "vehicle " << r->id;
  EXPECT_EQ(GameManager::playerVehicles(), 0);
  EXPECT_EQ(CurrencyManager::coinCount(), 0);

  garage = dynamic_cast<CaragePanel*>(UIManager::GetPanel("CaragePanel"));
  ASSERT_NE(garage, nullptr);
  LoadedRewardedVideo();
  vehicles().tryingId = 99;  // only watching is offered
  Open("CaragePanel");
  carousel().MoveToTarget(9);
  Frame();
  ASSERT_TRUE(Shown(garage->ADwatch));
  ASSERT_TRUE(garage->ADwatch->Click());
  Seconds(RewardedVideoSeconds() + SimulatedAds::timing().loadSeconds + 0.3);
  const std::string saved = ReadAll(dir.File("VehiclesSave"));
  EXPECT_NE(saved.find("9,Night Chopper,"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("1,Blue Bolt,"), std::string::npos) << saved;
  EXPECT_FALSE(vehicles().HasCarBuy(1));
}

TEST_F(Garage, SelectingAnOwnedCarDrivesIt) {
  // Makes the car owned without a purchase, so the test covers selecting alone.
  VehiclesData::GetVehiclesBuyData(4)->coinCount = 0;
  Open("CaragePanel");
  carousel().MoveToTarget(4);
  Frame();
  ASSERT_TRUE(garage->SelectBtn->Click());
  EXPECT_EQ(GameManager::playerVehicles(), 4);
  // Without a trial, the car driven and the stored choice are the same. The trial test further
  // down shows them apart.
  EXPECT_EQ(vehicles().usingCar(), 4);
  EXPECT_FALSE(garage->is_active);
}

TEST_F(Garage, WatchingTowardsAVideoCarOwnsItAfterTheLastVideo) {
  LoadedRewardedVideo();
  const int id = 9;
  const int needed = VehiclesData::VehiclesWatchCount.at(id);
  vehicles().tryingId = 99;  // the race's trial is used up: only watching is offered
  Open("CaragePanel");
  for (int watched = 0; watched < needed; ++watched) {
    // The panel may have closed since the last round. When it opens again it centres the car in
    // use, so the target has to be centred anew each time.
    if (!garage->is_active) Open("CaragePanel");
    carousel().MoveToTarget(id);
    Frame();
    ASSERT_TRUE(Shown(garage->ADwatch)) << watched;
    EXPECT_EQ(TextOf(garage->watchCount), std::to_string(watched) + "/" + std::to_string(needed));
    // Video-only: the watch button stands where the price would.
    EXPECT_EQ(garage->ADwatch->transform()->position(), garage->high->position());
    ASSERT_TRUE(garage->ADwatch->Click());
    // Waits for the video and for the next one to load, with a small margin. Without a loaded
    // video the next round would find no watch button.
    Seconds(RewardedVideoSeconds() + SimulatedAds::timing().loadSeconds + 0.3);
  }
  EXPECT_TRUE(vehicles().HasCarBuy(id));
  EXPECT_EQ(GameManager::playerVehicles(), id);
  EXPECT_FALSE(garage->is_active);
  // Only the start of the record is compared, so the numbers after the name are left open here.
  EXPECT_NE(ReadAll(dir.File("VehiclesSave")).find("9,Night Chopper,"), std::string::npos);
}

TEST_F(Garage, TryingACarForAVideoPutsItOnTheGrid) {
  LoadedRewardedVideo();
  const int id = 7;
  // The trial button depends on this, so a failure here points at the setup and not at the panel.
  ASSERT_TRUE(vehicles().CanTryCar(id));
  Open("CaragePanel");
  carousel().MoveToTarget(id);
  Frame();
  ASSERT_TRUE(Shown(garage->ADtry));
  ASSERT_TRUE(garage->ADtry->Click());
  Seconds(RewardedVideoSeconds());
  EXPECT_TRUE(vehicles().isTryingCar);
  EXPECT_EQ(vehicles().tryingId, id);
  // During a trial usingCar gives the tried car while playerVehicles keeps the stored one. Code
  // that needs the car on the grid has to ask usingCar.
  EXPECT_EQ(vehicles().usingCar(), id);
  EXPECT_EQ(GameManager::playerVehicles(), 0);  // the stored choice stays
  EXPECT_FALSE(garage->is_active);
  EXPECT_EQ(Events("Revive_Car_finish").size(), 1u);
}

TEST_F(Garage, BackKeyAndCloseGoHomeWithoutBuying) {
  // Enough for vehicle 1 many times over, so the car stays unowned because of the close button and
  // not for lack of money.
  CurrencyManager::SetCoinCount(100000);
  Open("CaragePanel");
  carousel().MoveToTarget(1);
  Frame();
  garage->close->Click();
  EXPECT_FALSE(garage->is_active);
  EXPECT_FALSE(vehicles().HasCarBuy(1));
  // Only the home panel is left on the back-key stack.
  ASSERT_EQ(UIManager::Instance->stack.size(), 1u);
  EXPECT_EQ(UIManager::Instance->stack.back(), UIManager::GetPanel("MainPanel"));
  EXPECT_TRUE(UIManager::GetPanel("MainPanel")->is_active);
}

class GarageWithoutVideos : public GarageWorld {
 protected:
  // Overridden as a hook because a test body runs only after SetUp has loaded the game, when a
  // video could already be ready.
  void BeforeHost() override { SimulatedAds::SetFillMode(platform::AdFillMode::NoFill); }
};

TEST_F(GarageWithoutVideos, ACarThatNeedsVideosShowsTheGreyCountInstead) {
  ASSERT_FALSE(GameADManager::IsRewardAdReady());
  struct Case {
    int id;
    bool high;
  };
  Open("CaragePanel");
  // Vehicle 9 is got by videos only, so its count takes the price's place at the high anchor.
  // Vehicle 11 has its count at the low one.
  for (Case c : {Case{9, true}, Case{11, false}}) {
    carousel().MoveToTarget(c.id);
    Frame();
    const int needed = VehiclesData::VehiclesWatchCount.at(c.id);
    EXPECT_FALSE(Shown(garage->ADwatch)) << c.id;
    EXPECT_FALSE(Shown(garage->ADtry)) << c.id;
    ASSERT_TRUE(Shown(garage->cannotWatch)) << c.id;
    EXPECT_EQ(TextOf(garage->cannotWatchText), "0/" + std::to_string(needed));
    EXPECT_EQ(garage->cannotWatch->transform()->position(), (c.high ? garage->high : garage->low)->position());
  }
}

TEST_F(GarageWithoutVideos, TheLargeGiftWaitsWithoutTimeWhileNoVideoIsReady) {
  Open("OffersPanel");
  ASSERT_FALSE(Prefs::HasKey(CurrencyManager::kFreeDiamonDateKey));  // its timer has run out
  EXPECT_FALSE(Shown(shop->FreeGems_20));
  EXPECT_TRUE(Shown(shop->freeGem_20_Wait));
  // The gift is held back by the missing video and not by its timer, so there is no time to count
  // down and the background stays invisible.
  EXPECT_FALSE(Shown(shop->freeGem_20_WaitTime));
  EXPECT_FLOAT_EQ(shop->freeGem_20_WaitBg->alpha(), 0.0f);
  // The small gift needs no video.
  EXPECT_TRUE(Shown(shop->FreeGems_5));
}

class Shop : public GarageWorld {
 protected:
  void SetUp() override {
    GarageWorld::SetUp();
    // The game is loaded before the clock is replaced. From here on time stands still until a test
    // moves it.
    clock = *GlobalUtil::ParseDateTime("2026-03-10 10:00:00");
    // Reads the member at each call, so adding to the clock in a test takes effect at once.
    EconomyClock::now = [this] { return clock; };
  }
  void TearDown() override {
    // The function holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    EconomyClock::now = nullptr;
    GarageWorld::TearDown();
  }
  DateTime clock;
};

TEST_F(Shop, GiftsShowTheirWaitTextsAndComeBackWhenTheTimeIsUp) {
  LoadedRewardedVideo();
  // Starting from zero, the balance after each gift equals what the gifts have paid.
  CurrencyManager::SetDiamondCount(0);
  // Both gifts on one cooldown, so one clock step shows both wait texts.
  CurrencyManager::Instance->freeDiamonMin = CurrencyManager::Instance->freeLittleDiamonMin = 240;
  Open("OffersPanel");
  ASSERT_TRUE(Shown(shop->FreeGems_5));
  ASSERT_TRUE(Shown(shop->FreeGems_20));
  shop->FreeGems_5->Click();
  EXPECT_EQ(CurrencyManager::diamondCount(), CurrencyManager::Instance->freeLittleDiamonCount);
  shop->FreeGems_20->Click();
  // Includes loading the next video, because the large gift shows its remaining time only while
  // one is ready. The replaced clock doesn't move meanwhile, so both cooldowns start at the same
  // moment.
  Seconds(RewardedVideoSeconds() + SimulatedAds::timing().loadSeconds + 0.3);
  EXPECT_EQ(CurrencyManager::diamondCount(),
            CurrencyManager::Instance->freeLittleDiamonCount + CurrencyManager::Instance->freeDiamonCount);
  // 240 minutes less 30 seconds have passed, which leaves the 00:00:30 expected in both texts.
  clock += std::chrono::minutes(CurrencyManager::Instance->freeLittleDiamonMin) - std::chrono::seconds(30);
  Frame();
  EXPECT_FALSE(Shown(shop->FreeGems_5));
  EXPECT_TRUE(Shown(shop->freeGem_5_Wait));
  EXPECT_EQ(TextOf(shop->freeGem_5_WaitTime), "00:00:30");
  ASSERT_TRUE(GameADManager::IsRewardAdReady());
  EXPECT_TRUE(Shown(shop->freeGem_20_Wait));
  EXPECT_TRUE(Shown(shop->freeGem_20_WaitTime));
  EXPECT_EQ(TextOf(shop->freeGem_20_WaitTime), "00:00:30");
  EXPECT_NEAR(shop->freeGem_20_WaitBg->alpha(), OfferPanel::kWaitBgAlpha, 1e-6f);
  // One second more than was left, so both cooldowns are over.
  clock += std::chrono::seconds(31);
  Frame();
  EXPECT_TRUE(Shown(shop->FreeGems_5));
  EXPECT_TRUE(Shown(shop->FreeGems_20));
}

TEST_F(Shop, WithoutACarOnOfferOnlyTheGiftsShowInTheCarsPlace) {
  LoadedRewardedVideo();
  Open("OffersPanel");
  ASSERT_TRUE(vehicles().CanTryCar(vehicles().canTryCarId));
  EXPECT_TRUE(Shown(shop->carContant));
  EXPECT_EQ(shop->freeContant->transform()->localPosition(), shop->freeContantPos);
  // No vehicle has this id, so nothing is on offer. The gifts must then move up into the car's
  // place and not leave a gap.
  vehicles().canTryCarId = -2;
  Frame();
  EXPECT_FALSE(Shown(shop->carContant));
  EXPECT_EQ(shop->freeContant->transform()->localPosition(), shop->carContantPos);
  // Draws a new car to offer, and both parts must return to their first places.
  vehicles().SetRadomCarToTry();
  Frame();
  EXPECT_TRUE(Shown(shop->carContant));
  EXPECT_EQ(shop->freeContant->transform()->localPosition(), shop->freeContantPos);
}

// The ad library swallows the first show of the free diamonds' video: nothing comes up, and a
// few seconds later the button plays the next video and pays, as it would have the first time.
TEST_F(Shop, AVideoThatNeverShowsDoesNotBlockTheNextOne) {
  LoadedRewardedVideo();
  CurrencyManager::SetDiamondCount(0);
  Open("OffersPanel");
  auto t = SimulatedAds::timing();
  t.swallowShows = true;
  SimulatedAds::SetTiming(t);
  ASSERT_TRUE(Shown(shop->FreeGems_20));
  shop->FreeGems_20->Click();
  Seconds(GameADManager::kShowTimeoutSeconds + 1);
  EXPECT_FALSE(SimulatedAds::FullScreen());
  EXPECT_EQ(CurrencyManager::diamondCount(), 0);

  t.swallowShows = false;
  SimulatedAds::SetTiming(t);
  Seconds(SimulatedAds::timing().loadSeconds + 0.5);  // the give-up loaded the next video
  ASSERT_TRUE(GameADManager::IsRewardAdReady());
  ASSERT_TRUE(Shown(shop->FreeGems_20));
  shop->FreeGems_20->Click();
  Seconds(RewardedVideoSeconds());
  EXPECT_EQ(CurrencyManager::diamondCount(), CurrencyManager::Instance->freeDiamonCount);
}

TEST_F(Shop, TheOfferedCarShowsItsNamePictureAndTheCurrencyItCosts) {
  LoadedRewardedVideo();
  struct Case {
    int id;
    const char* sprite;
    const char* price;
  };
  Open("OffersPanel");
  for (Case c : {Case{6, "diamond", "120"}, Case{1, "coin", "1.50k"}}) {
    vehicles().canTryCarId = c.id;
    Frame();
    ASSERT_TRUE(Shown(shop->carContant)) << c.id;
    EXPECT_EQ(TextOf(shop->carName), VehiclesData::GetDataById(c.id)->name);
    EXPECT_EQ(TextOf(shop->skillName), VehiclesData::GetDataById(c.id)->description);
    EXPECT_EQ(shop->carIcon->picture, vehicles().tryCarImg.at(c.id));
    EXPECT_EQ(shop->carCostIcon->spriteName(), c.sprite);
    EXPECT_EQ(TextOf(shop->carCost), c.price);
  }
  // Bought in the shop with diamonds.
  CurrencyManager::SetDiamondCount(130);
  vehicles().canTryCarId = 6;
  shop->BuyForCar->Click();
  EXPECT_TRUE(vehicles().HasCarBuy(6));
  EXPECT_EQ(CurrencyManager::diamondCount(), 10);
  EXPECT_EQ(Events("GetCarInShop").size(), 1u);
}

// A buy the player cannot pay says why: the price turns red and shakes, and the bar's "+" of the
// currency that is short pulses; nothing is bought or spent, and all is back as it was after.
TEST_F(Shop, ABuyThePlayerCannotPayShowsWhyAndTakesNothing) {
  LoadedRewardedVideo();
  struct Case {
    int id;
    int coins, diamonds;
    bool coinPlus, diamonPlus;
  };
  CurrencyPanel* bar = CurrencyPanel::Get();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(MainPanel::Get()->buyBtn->Click());  // to the shop as a player goes
  Seconds(0.8);
  ASSERT_TRUE(shop->is_active);
  const Color white = shop->carCost->color;
  const Vec2 at = shop->carCost->rectTransform()->anchoredPosition();
  for (Case c : {Case{6, 100000, 50, false, true}, Case{1, 100, 1000, true, false}}) {
    SCOPED_TRACE(c.id);
    CurrencyManager::SetCoinCount(c.coins);
    CurrencyManager::SetDiamondCount(c.diamonds);
    vehicles().canTryCarId = c.id;
    Frame();
    ASSERT_TRUE(shop->BuyForCar->Click());
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(vehicles().HasCarBuy(c.id));
    EXPECT_EQ(CurrencyManager::coinCount(), c.coins);
    EXPECT_EQ(CurrencyManager::diamondCount(), c.diamonds);
    EXPECT_TRUE(shop->showingCannotPay());
    EXPECT_EQ(shop->carCost->color, OfferPanel::kCannotPayColor);
    EXPECT_NE(shop->carCost->rectTransform()->anchoredPosition(), at) << "the price shakes";
    EXPECT_EQ(bar->plusPulsing(CurrencyType::coin), c.coinPlus);
    EXPECT_EQ(bar->plusPulsing(CurrencyType::diamon), c.diamonPlus);
    ui::Button* plus = c.coinPlus ? bar->coinPlus : bar->diamonPlus;
    EXPECT_GT(plus->transform()->localScale().x, 1.05f);
    Seconds(1.5);
    EXPECT_FALSE(shop->showingCannotPay());
    EXPECT_EQ(shop->carCost->color, white);
    EXPECT_EQ(shop->carCost->rectTransform()->anchoredPosition(), at);
    EXPECT_FALSE(bar->plusPulsing(CurrencyType::coin) || bar->plusPulsing(CurrencyType::diamon));
    EXPECT_FLOAT_EQ(plus->transform()->localScale().x, 1);
  }
}

// The green "+" on the bar leads to the shop from the home panel and the garage; in the shop it
// points at the free gifts. Leaving the shop returns home with the back stack as the shop button
// leaves it.
TEST_F(Shop, TheBarsPlusLeadsToTheShop) {
  CurrencyPanel* bar = CurrencyPanel::Get();
  MainPanel* home = MainPanel::Get();
  ASSERT_TRUE(bar && home && home->is_active);
  auto& stack = UIManager::Instance->stack;
  for (ui::Button* plus : {bar->coinPlus, bar->diamonPlus}) {
    ASSERT_NE(plus, nullptr);
    for (bool fromGarage : {false, true}) {
      SCOPED_TRACE(fromGarage ? "from the garage" : "from home");
      if (fromGarage) {
        ASSERT_TRUE(home->carageBtn->Click());
        Seconds(0.8);
        ASSERT_TRUE(garage->is_active);
      }
      EXPECT_TRUE(Shown(plus));
      ASSERT_TRUE(plus->Click());
      Seconds(0.8);
      EXPECT_TRUE(shop->is_active);
      EXPECT_FALSE(home->is_active);
      EXPECT_FALSE(garage->is_active);
      ASSERT_EQ(stack.size(), 1u);
      EXPECT_EQ(stack.back(), shop);
      ASSERT_TRUE(plus->Click());  // in the shop: the gifts are pointed out
      Frame();
      EXPECT_TRUE(shop->pointingAtGifts());
      shop->close->Click();
      Seconds(0.8);
      EXPECT_TRUE(home->is_active);
      ASSERT_EQ(stack.size(), 1u);
      EXPECT_EQ(stack.back(), home);
    }
  }
}

TEST_F(Shop, TheVideoCardPageShowsOnlyWithAVideoToPlayAndStopsOnClose) {
  ASSERT_NE(shop->videoCards, nullptr);
  // Nothing cached: no empty frames in the shop.
  VideoManager::VideoPath.clear();
  Open("OffersPanel");
  EXPECT_FALSE(Shown(shop->videoCards->gameObject()));
  EXPECT_EQ(shop->videoCards->currentPage(), -1);
  shop->close->Click();
  Seconds(0.8);
  // A promoted video in the cache: the page plays while the shop is open.
  VideoManager::VideoPath["0123456789abcdef0123456789abcdef"] = dir.File("missing.mp4");
  Open("OffersPanel");
  EXPECT_TRUE(Shown(shop->videoCards->gameObject()));
  EXPECT_EQ(shop->videoCards->currentPage(), OfferPanel::kVideoPage);
  shop->close->Click();
  EXPECT_FALSE(shop->is_active);
  // Checked without a frame in between: closing the shop stops the page at once.
  EXPECT_EQ(shop->videoCards->currentPage(), -1);
  VideoManager::VideoPath.clear();
}

// The shop with the cross-promotion library's card data on disk and its video on a local
// server, as a player's device has them: nothing cached yet, and an old video of a card that is
// no longer promoted left in the cache.
class ShopWithCards : public Shop {
 protected:
  void BeforeHost() override {
    TestClipSpec spec;
    spec.width = spec.height = 64;
    spec.frames = 10;
    spec.paint = [](int, YuvFrame& f) { f.FillRgb(220, 40, 40); };
    const std::string source = dir.File("served.mp4");
    clipEncoded = WriteTestClip(source, spec);
    if (!clipEncoded) return;
    clip = ReadAll(source);
    key = net::Md5Hex(clip);
    server.Serve("/promo.mp4", HttpServer::Response::Ok(clip));
    nlohmann::json card{{"video_url", server.Url("/promo.mp4") + "&" + key},
                        {"pkg_url", "market://details?id=com.other.game"},
                        {"text_title", "Other Game"},
                        {"package_name", "com.other.game"}};
    nlohmann::json j{{"enable", 1}, {"intervalTimes", 0}, {"label", "cards"}, {"cards", {card}}};
    std::ofstream(dir.File("sqcard.json")) << j.dump();
    std::filesystem::create_directories(dir.File("Videos"));
    std::ofstream(dir.File("Videos/" + stale + ".mp4")) << "an old promotion";
  }
  void SetUp() override {
    Shop::SetUp();
    if (!clipEncoded) GTEST_SKIP() << "this FFmpeg has no MPEG-4 encoder";
  }
  // Frames until the download has landed (the transfer runs on its own thread).
  bool DownloadLanded() {
    for (int i = 0; i < 600 && !VideoManager::VideoPath.count(key); ++i) {
      if (DownLoad::Instance) DownLoad::Instance->queue().WaitForWorker();
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return VideoManager::VideoPath.count(key) == 1;
  }
  VideoCardPlayerController* FirstCard() {
    auto& page = shop->videoCards->VideoPlayers[OfferPanel::kVideoPage];
    return page.empty() ? nullptr : page.front();
  }
  HttpServer server;
  bool clipEncoded = false;
  std::string clip, key;
  const std::string stale = std::string(32, 'a');
};

// Nothing is put in the cache by hand: the game asks for the cards when its scene starts,
// downloads the video (checked against its MD5), sweeps the old one, and the shop opened from
// the home panel plays it in its frame.
TEST_F(ShopWithCards, TheGameFetchesCachesAndPlaysThePromotedVideo) {
  ASSERT_TRUE(DownloadLanded()) << "the promoted video was never downloaded";
  EXPECT_EQ(server.Hits("/promo.mp4"), 1);
  EXPECT_EQ(Utils::CalculateMD5Hash(VideoManager::VideoPath[key]), key);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Videos/" + stale + ".mp4")));

  MainPanel* home = MainPanel::Get();
  ASSERT_NE(home, nullptr);
  home->buyBtn->Click();
  Seconds(0.8);
  ASSERT_TRUE(shop->is_active);
  EXPECT_TRUE(Shown(shop->videoCards->gameObject()));
  EXPECT_EQ(shop->videoCards->currentPage(), OfferPanel::kVideoPage);
  VideoCardPlayerController* card = FirstCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(Shown(card->VideoContent));
  ASSERT_NE(card->player, nullptr);
  EXPECT_TRUE(card->player->isPlaying());
  EXPECT_EQ(card->link(), "market://details?id=com.other.game");
  // The clip's own colour is in the card's picture.
  const auto& pic = *card->player->picture();
  ASSERT_EQ(pic.width, VideoPlayer::kSize);
  const uint8_t* px = &pic.pixels[(size_t(pic.height / 2) * size_t(pic.width) + size_t(pic.width / 2)) * 4];
  EXPECT_NEAR(px[0], 220, 12);
  EXPECT_NEAR(px[1], 40, 12);
}

// A shop already open when the download lands starts its cards then, without being reopened.
TEST_F(ShopWithCards, AnOpenShopStartsItsCardsWhenTheVideoLands) {
  MainPanel::Get()->buyBtn->Click();
  Frame();
  ASSERT_TRUE(shop->is_active);
  ASSERT_TRUE(DownloadLanded());
  Seconds(0.2);
  EXPECT_TRUE(Shown(shop->videoCards->gameObject()));
  EXPECT_EQ(shop->videoCards->currentPage(), OfferPanel::kVideoPage);
  ASSERT_NE(FirstCard(), nullptr);
  EXPECT_TRUE(Shown(FirstCard()->VideoContent));
}

// The same drawn by the real renderer: the card in the shop shows the clip's own red.
// Needs a display (run under Xvfb); TR_UI_DUMP=dir keeps the picture.
TEST_F(ShopWithCards, TheShopsCardIsDrawnPlayingTheVideo) {
  TestWindow t = OpenTestWindow();
  if (!t.window) GTEST_SKIP() << t.skipReason;
  std::unique_ptr<Window> window = std::move(t.window);
  Renderer renderer;
  const int w = window->width(), h = window->height();
  ui::UiSystem::Get(*SceneManager::current()).SetScreenSize(w, h);
  ASSERT_TRUE(DownloadLanded());
  MainPanel::Get()->buyBtn->Click();
  Seconds(0.8);
  VideoCardPlayerController* card = FirstCard();
  ASSERT_TRUE(card && Shown(card->VideoContent));
  UiDrawList list;
  ui::UiSystem::Get(*SceneManager::current()).BuildDrawList(list);
  renderer.Render(*SceneManager::current(), w, h);
  renderer.DrawUi(list, w, h);
  tr::Image pic = window->ReadPixels();
  if (const char* dump = std::getenv("TR_UI_DUMP")) WritePng(pic, std::string(dump) + "/shop_cards.png");
  ui::Rect r = card->VideoContent->GetComponent<ui::RectTransform>()->ScreenBounds();
  ASSERT_GT(r.width, 20);
  int red = 0, all = 0;
  for (int y = int(r.y + r.height * 0.2f); y < int(r.y + r.height * 0.8f); ++y)
    for (int x = int(r.x + r.width * 0.2f); x < int(r.x + r.width * 0.8f); ++x, ++all) {
      const uint8_t* p = &pic.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
      red += p[0] > 180 && p[1] < 90 && p[2] < 90;
    }
  EXPECT_GT(red, all * 3 / 4) << "the card's middle shows the clip";
}

TEST(Model3DObjShown, ModelsNearTheCentredCarAndTheSpecialOnes) {
  struct Case {
    int count, special, centred;
    bool dynamic;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {5, 0, 2, true, {1, 2, 3}},  {5, 0, 0, true, {0, 1, 4}},     {5, 0, 4, true, {0, 3, 4}},
      {5, 1, 2, true, {1, 2, 3, 4}}, {5, 2, 0, true, {0, 1, 3, 4}}, {5, 0, 2, false, {}},
  };
  for (const Case& c : cases) {
    Scene scene(-1, "models");
    GameObject* go = scene.CreateObject("Models");
    auto* m = go->AddComponent<Model3DObj>();
    m->isDynamic = c.dynamic;
    m->specialCarCount = c.special;
    for (int i = 0; i < c.count; ++i) {
      GameObject* o = scene.CreateObject(std::to_string(i * 10), go->transform());
      o->SetActive(false);
      m->objs.push_back(o);
      m->models[i * 10] = o;
    }
    m->hasMap = true;
    m->SetObjcetDisactive(c.centred * 10);
    std::vector<int> shown;
    for (int i = 0; i < c.count; ++i)
      if (m->objs[size_t(i)]->activeSelf()) shown.push_back(i);
    EXPECT_EQ(shown, c.shown) << c.count << " " << c.special << " " << c.centred;
    scene.Clear();
  }
}

}  // namespace
}  // namespace tr::test
