// The race result panel in the real game scene: its texts and formats, the reveal (first place,
// other places, crashes), the extra offer draw with and without a video, and every payout.
#include "engine/net/crypto.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/native_video.h"
#include "game/promo/promo_reset.h"
#include "game/rating/rate_panel.h"
#include "tests/game/ui/result_world.h"
#include "tests/support/gl_window.h"

#include <filesystem>
#include <map>

namespace tr::test {
namespace {

// Amounts below 1000 are printed as they are; from 1000 up they are divided by 1000 and given two
// decimals and a small k. The decimals are rounded, not cut: 25999 is 25.999 and reads "26.00k".
TEST(ResultTexts, RewardAmountsAndEndTips) {
  const std::pair<int, const char*> amounts[] = {
      {0, "0"}, {10, "10"}, {999, "999"}, {1000, "1.00k"}, {1234, "1.23k"}, {1500, "1.50k"}, {25999, "26.00k"}};
  for (auto& [coins, text] : amounts) EXPECT_EQ(SettlementPanel::RewardText(coins), text) << coins;

  struct Tip {
    bool clear;
    int place;
    float x;
    const char* text;
  };
  // Wins are told apart by place: 1, then 2 to 4, while 5 and 9 get no tip. Losses in the table
  // turn on x, with either sign: 10.5 and -12 give the drag tip, 10 and -3 the release tip, so 10
  // itself still belongs to the release side.
  const Tip tips[] = {
      {true, 1, 0, "NEW TRACK UNLOCKED!"},          {true, 2, 0, "MORE FLIPS GIVE HIGHER SPEED!"},
      {true, 4, 15, "MORE FLIPS GIVE HIGHER SPEED!"}, {true, 5, 0, ""},
      {true, 9, 0, ""},                              {false, 3, 10.5f, "DRAG TO CONTROL CAR IN AIR"},
      {false, 3, -12, "DRAG TO CONTROL CAR IN AIR"},   {false, 1, 10, "RELEASE TO STOP FLIPPING"},
      {false, 1, -3, "RELEASE TO STOP FLIPPING"}};
  for (const Tip& t : tips)
    EXPECT_EQ(SettlementPanel::EndTipFor(t.clear, t.place, t.x), t.text) << t.clear << " " << t.place << " " << t.x;
}

class ResultPanel : public ResultWorld {
 protected:
  // The race's end with a given place, ranking reward and purse.
  // `offered`, when set, stands for the vehicle the race start drew for the trial offer.
  void EndRace(bool clear, int place, int bonus, int purse, float x = 0, int offered = -1) {
    CurrencyManager::rankingReward = [bonus] { return bonus; };
    if (offered >= 0) {
      gm().OnGameStart();
      vehicles().canTryCarId = offered;
      Frame();
      if (Vehicles* v = car()) {
        v->transform()->SetPosition(Vec3(x, 2, field().zReborn - 1));
        Frame();
      }
      gm().OnGameEnd(clear);
    } else {
      RaceAndEnd(clear, x, /*pastReviveLine=*/false);
    }
    EndInPlace(place);
    CurrencyManager::Instance->gamingTempCoin = purse;
    ThroughEndDelay();
    UntilResult();
    ASSERT_TRUE(result->is_active);
  }
  // Collects plainly and waits for the next race to be prepared.
  void CollectAndOver() {
    result->OnCollectBtnClick();
    FramesUntil([] { return GameManager::isOutOfGame; }, 600);
  }
  static std::string Text(ui::Text* t) { return t ? t->text : "<none>"; }
};

TEST_F(ResultPanel, AFirstPlaceGrowsTheIconTextShowsTheRibbonAndCountsTheRankingRewardIn) {
  // With all three weights at 0 the draw yields no offer, so the reveal runs straight on to the
  // collect button and no video is involved.
  result->exteraRewardWeight = {0, 0, 0};
  ASSERT_NO_FATAL_FAILURE(EndRace(true, 1, 300, 1500));
  EXPECT_TRUE(Shown(result->rankingWithIcon));
  EXPECT_FALSE(Shown(result->rankingWithOutIcon));
  EXPECT_EQ(Text(result->rankingWithIcon), "1st");
  EXPECT_EQ(Text(result->endTip), "NEW TRACK UNLOCKED!");
  EXPECT_EQ(Text(result->reward), "1.50k");
  // UntilResult stops as soon as the panel is active, so these first checks see the very start of
  // the reveal. Running frames before them would miss the small scale.
  EXPECT_LT(result->rankingWithIcon->transform()->localScale().x, 0.2f);  // grows from nothing
  EXPECT_FALSE(Shown(result->caidDai));
  Frames(10);  // 0.17 s
  EXPECT_FALSE(Shown(result->caidDai));
  Frames(3);  // past 0.2 s
  EXPECT_TRUE(Shown(result->caidDai));
  EXPECT_FLOAT_EQ(result->rankingWithIcon->transform()->localScale().x, 1);
  // The place pulses (1 s), then the amount counts up over 1 s, never past the final amount.
  Frames(60 + 30);
  // 103 frames have passed, about 1.72 s. Less 0.2 s for the icon and 1 s for the pulse, the
  // count-up is about halfway from 1500 to 1800, so the text must equal neither end.
  const std::string mid = Text(result->reward);
  EXPECT_NE(mid, "1.50k");
  EXPECT_NE(mid, "1.80k");
  UntilCollect();
  // 70 frames are about 1.17 s, longer than the whole one-second count-up, so the text is final
  // even if the collect button came in while it was still counting.
  Frames(70);
  EXPECT_EQ(Text(result->reward), "1.80k");
  EXPECT_FLOAT_EQ(result->reward->transform()->localScale().x, 1);
  const int before = CurrencyManager::coinCount();
  CollectAndOver();
  EXPECT_EQ(CurrencyManager::coinCount(), before + 1800);
  EXPECT_FALSE(result->is_active);
}

TEST_F(ResultPanel, OtherPlacesSlideInAndACrashShowsAnExclamationButStillPaysTheReward) {
  result->exteraRewardWeight = {0, 0, 0};
  ASSERT_NO_FATAL_FAILURE(EndRace(true, 3, 50, 200));
  EXPECT_EQ(Text(result->rankingWithOutIcon), "3rd");
  EXPECT_FALSE(Shown(result->rankingWithIcon));
  EXPECT_EQ(Text(result->endTip), "MORE FLIPS GIVE HIGHER SPEED!");
  EXPECT_GT(result->rankingWithOutIcon->transform()->localPosition().x, 600);  // coming in from the right
  Frames(13);
  EXPECT_FLOAT_EQ(result->rankingWithOutIcon->transform()->localPosition().x, 0);
  EXPECT_FLOAT_EQ(result->endTip->transform()->localPosition().x, 0);
  UntilCollect();
  Frames(130);
  EXPECT_EQ(Text(result->reward), "250");
  CollectAndOver();

  // The second race runs in the same scene, so it also shows that the panel drops what the win
  // left behind, such as the place text and the counted-up amount.
  ASSERT_NO_FATAL_FAILURE(EndRace(false, 4, 50, 120, /*x=*/12));
  // Either word is accepted for a crash, so the test does not depend on which one the panel picks.
  const std::string word = Text(result->rankingWithOutIcon);
  EXPECT_TRUE(word == "Ouch!" || word == "Oops!") << word;
  EXPECT_FALSE(Shown(result->caidDai));
  EXPECT_EQ(Text(result->endTip), "DRAG TO CONTROL CAR IN AIR");
  UntilCollect();
  Frames(130);
  EXPECT_EQ(Text(result->reward), "120");  // no count-up after a crash
  const int before = CurrencyManager::coinCount();
  CollectAndOver();
  EXPECT_EQ(CurrencyManager::coinCount(), before + 170);  // the purse and the reward of the place held
}

// The result screen covers the race: neither the HUD (its place would sit under the title) nor
// the opponents' labels show through its shade; the next home screen has the level back, and
// the place only once the race starts.
TEST_F(ResultPanel, NothingOfTheRaceShowsThroughItAndHomeShowsNoPlaceBeforeTheStart) {
  EXPECT_EQ(HudShown(), (std::vector<std::string>{"level", "progress"}));
  gm().OnGameStart();
  Frames(30);
  EXPECT_EQ(HudShown(), (std::vector<std::string>{"place", "level", "progress"}));
  ASSERT_GT(PlaceLabelsShown(), 0) << "the grid's opponents are near the player";
  gm().OnGameEnd(false);
  ThroughEndDelay();
  UntilResult();
  ASSERT_TRUE(result->is_active);
  EXPECT_EQ(HudShown(), std::vector<std::string>{});
  EXPECT_EQ(PlaceLabelsShown(), 0);
  EXPECT_TRUE(Shown(bar->coin)) << "the coin bar belongs to the result screen";
  UntilCollect();
  EXPECT_EQ(HudShown(), std::vector<std::string>{});
  EXPECT_EQ(PlaceLabelsShown(), 0);
  CollectAndOver();
  Frames(2);
  EXPECT_EQ(HudShown(), (std::vector<std::string>{"level", "progress"}));
  EXPECT_GT(PlaceLabelsShown(), 0);
}

// The third first place makes the rating due: it is not put over the result, whose buttons
// stay the player's, but offered once the home panel is back; it is not offered again.
TEST_F(ResultPanel, TheRatingIsOfferedBackHomeAfterTheThirdWinNotOverTheResult) {
  result->exteraRewardWeight = {0, 0, 0};
  for (int win = 1; win <= 4; ++win) {
    SCOPED_TRACE(win);
    ASSERT_NO_FATAL_FAILURE(EndRace(true, 1, 0, 10));
    UntilCollect();
    EXPECT_FALSE(RatePanelController::isShowing());
    CollectAndOver();
    Frames(2);
    EXPECT_TRUE(UIManager::GetPanel("MainPanel")->is_active);
    EXPECT_EQ(RatePanelController::isShowing(), win == 3);
    if (RatePanelController::isShowing()) {
      SceneManager::current()->FindObjectOfType<RatePanelController>()->Close();
      FramesUntil([] { return !RatePanelController::isShowing(); }, 120);
    }
  }
}

TEST_F(ResultPanel, TheExtraOfferFollowsTheDrawAndWhetherAVideoIsReady) {
  struct Case {
    const char* name;
    std::vector<int> weights;
    bool video;
    int type;
  };
  const Case cases[] = {
      {"coins multiplied", {1, 0, 0}, true, SettlementPanel::kAdCoin},
      {"coins and diamonds", {0, 1, 0}, true, SettlementPanel::kAdDiamon},
      {"vehicle trial", {0, 0, 1}, true, SettlementPanel::kAdTryCar},
      {"all weights 0", {0, 0, 0}, true, SettlementPanel::kNoOffer},
      {"no video, nothing to buy", {1, 1, 1}, false, SettlementPanel::kNoOffer},
  };
  // Frames from the opened panel to the collect button, with the coin offer and with no offer.
  // Place and reward are the same in both, so the difference is the offer's own time: 0.3 s + 1 s
  // = 1.3 s, or 78 frames at 60 a second.
  int framesWithOffer = 0, framesWithout = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The video has to be ready, or used up, before the race ends, because the offer type is
    // already fixed when the panel opens. NoVideo leaves the simulated ads in no-fill mode, and
    // its case stands last in the table.
    if (c.video)
      LoadedRewardedVideo();
    else
      NoVideo();
    result->exteraRewardWeight = c.weights;
    ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 10, 100));
    EXPECT_EQ(result->extraRewardType, c.type);
    const int frames = UntilCollect();
    EXPECT_EQ(Shown(result->extraRewardBtn), c.type >= 0);
    EXPECT_EQ(Shown(result->adToCoin), c.type == SettlementPanel::kAdCoin);
    EXPECT_EQ(Shown(result->adToDiamon), c.type == SettlementPanel::kAdDiamon);
    EXPECT_EQ(Shown(result->adToTryCar), c.type == SettlementPanel::kAdTryCar);
    EXPECT_FALSE(Shown(result->buyDiamonCar));
    auto shows = Events("Revive_End_Show");
    ASSERT_FALSE(shows.empty());
    // Earlier cases leave their events in the log, so the last one is this case's. The field says
    // whether a video was ready, not whether an offer was drawn: with all weights 0 it is still 1.
    EXPECT_EQ(shows.back()["bundle"]["position_x_l"], c.video ? 1 : 2);
    if (c.type == SettlementPanel::kAdCoin) {
      EXPECT_EQ(Text(result->adToCoin->transform()->Find("Multiple")->gameObject()->GetComponent<ui::Text>()), "x3");
      framesWithOffer = frames;
    }
    if (c.type == SettlementPanel::kAdTryCar) {
      VehiclesData::Ptr offered = vehicles().GetTryCarMsg();
      ASSERT_TRUE(offered);
      Transform* b = result->adToTryCar->transform();
      EXPECT_EQ(Text(b->Find("Text")->gameObject()->GetComponent<ui::Text>()), offered->name);
      EXPECT_EQ(b->Find("Icon")->gameObject()->GetComponent<ui::RawImage>()->picture,
                vehicles().tryCarImg.at(offered->id));
    }
    if (c.weights == std::vector<int>{0, 0, 0}) framesWithout = frames;
    CollectAndOver();
  }
  // Without an offer the collect button comes in without the offer's 0.3 s pop and the 1 s wait.
  EXPECT_NEAR(framesWithOffer - framesWithout, 78, 3);
}

// Without a video the offered vehicle is sold at its own price: the tag on the button names the
// amount and the currency, and the tap takes exactly that (and pays the purse as a plain collect).
TEST_F(ResultPanel, WithoutAVideoTheOfferedVehicleIsSoldForWhatItsTagShows) {
  struct Case {
    const char* name;
    int id;
    bool coins;  // the committed price is in coins (else diamonds)
  };
  const Case cases[] = {{"Dirt Flyer, coins", 7, true}, {"Springer, diamonds", 3, false}};
  NoVideo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrencyManager::SetCoinCount(100000);
    CurrencyManager::SetDiamondCount(1000);
    result->exteraRewardWeight = {1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 10, 100, 0, c.id));
    ASSERT_TRUE(vehicles().CanBuyCar(c.id));
    EXPECT_EQ(result->extraRewardType, SettlementPanel::kBuyCar);
    UntilCollect();
    ASSERT_TRUE(Shown(result->buyDiamonCar));
    Transform* b = result->buyDiamonCar->transform();
    EXPECT_EQ(Text(b->Find("CarName")->gameObject()->GetComponent<ui::Text>()), vehicles().GetTryCarMsg()->name);
    EXPECT_EQ(b->Find("Icon")->gameObject()->GetComponent<ui::RawImage>()->picture, vehicles().tryCarImg.at(c.id));
    const std::string tag = Text(b->Find("diamonCount")->gameObject()->GetComponent<ui::Text>());
    const std::string currency = b->Find("Diamond")->gameObject()->GetComponent<ui::Image>()->spriteName();
    const int coins = CurrencyManager::coinCount(), diamonds = CurrencyManager::diamondCount();
    result->buyDiamonCar->Click();
    EXPECT_FALSE(Shown(result->buyDiamonCar));
    FramesUntil([] { return GameManager::isOutOfGame; }, 600);
    EXPECT_TRUE(VehiclesData::IsOwned(c.id));
    const int coinsPaid = coins + 110 - CurrencyManager::coinCount();
    const int diamondsPaid = diamonds - CurrencyManager::diamondCount();
    EXPECT_EQ(currency, c.coins ? "coin" : "diamond");
    EXPECT_EQ(c.coins ? diamondsPaid : coinsPaid, 0);
    EXPECT_GT(c.coins ? coinsPaid : diamondsPaid, 0);
    EXPECT_EQ(tag, GlobalUtil::AmountText(c.coins ? coinsPaid : diamondsPaid));
  }
}

// Drawn by the real renderer: the buy offer of a coin-priced car carries the gold coin beside its
// price, not the diamond; a diamond-priced car keeps the diamond. TR_UI_DUMP=dir keeps the pictures.
TEST_F(ResultPanel, TheBuyOfferIsDrawnWithThePicturesOfItsCurrency) {
  TestWindow t = OpenTestWindow(540, 960);
  if (!t.window) GTEST_SKIP() << t.skipReason;
  Renderer renderer;
  const int w = t.window->width(), h = t.window->height();
  ui::UiSystem::Get(*SceneManager::current()).SetScreenSize(w, h);
  // The coin's bright yellow (the orange button behind it is redder) and the diamond's cyan.
  auto coin = [](const uint8_t* p) { return p[0] > 220 && p[1] > 185 && p[2] < 110; };
  auto diamond = [](const uint8_t* p) { return p[2] > 200 && p[1] > 170 && p[0] < 170; };
  NoVideo();
  std::map<int, std::pair<int, int>> seen;  // vehicle -> (yellow, cyan) pixels at the price's picture
  for (int id : {7, 3}) {
    SCOPED_TRACE(id);
    CurrencyManager::SetCoinCount(100000);
    CurrencyManager::SetDiamondCount(1000);
    result->exteraRewardWeight = {1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 10, 100, 0, id));
    UntilCollect();
    UiDrawList list;
    ui::UiSystem::Get(*SceneManager::current()).BuildDrawList(list);
    renderer.Render(*SceneManager::current(), w, h);
    renderer.DrawUi(list, w, h);
    tr::Image pic = t.window->ReadPixels();
    if (const char* dir = std::getenv("TR_UI_DUMP"))
      WritePng(pic, std::string(dir) + "/result_buy_" + std::to_string(id) + ".png");
    ui::Rect r = result->buyCarCostIcon->rectTransform()->ScreenBounds();
    auto& [yellow, cyan] = seen[id];
    for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.y + r.height)); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.x + r.width)); ++x) {
        const uint8_t* p = &pic.pixels[(size_t(y) * w + x) * 4];
        yellow += coin(p);
        cyan += diamond(p);
      }
    result->collectBtn->Click();
    FramesUntil([] { return GameManager::isOutOfGame; }, 600);
  }
  // Dirt Flyer (coins) shows the coin, Springer (diamonds) the diamond.
  EXPECT_GT(seen[7].first, 4 * std::max(1, seen[3].first));
  EXPECT_GT(seen[3].second, 4 * std::max(1, seen[7].second));
  EXPECT_GT(seen[7].first, 100);
  EXPECT_GT(seen[3].second, 100);
}

TEST_F(ResultPanel, EveryPayoutWithAndWithoutTheVideo) {
  struct Case {
    const char* name;
    std::vector<int> weights;
    bool watch;  // the video is watched to its end (else closed before it pays)
    int coins, diamonds;
  };
  // Purse 100, ranking reward 40, adCoinMultiple 3, adDiamon 5: the panel counts up to 140, and
  // each video pays that and its promise on top.
  const Case cases[] = {
      {"coins multiplied", {1, 0, 0}, true, 420, 0},
      {"coins and diamonds", {0, 1, 0}, true, 140, 5},
      {"vehicle trial", {0, 0, 1}, true, 140, 0},
      {"coins video closed early, then collected plainly", {1, 0, 0}, false, 140, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedRewardedVideo();
    result->exteraRewardWeight = c.weights;
    ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 40, 100));
    UntilCollect();
    ui::Button* offer = result->offerButton();
    ASSERT_NE(offer, nullptr);
    const int tried = vehicles().canTryCarId;
    const int coins = CurrencyManager::coinCount(), diamonds = CurrencyManager::diamondCount();
    offer->Click();
    EXPECT_TRUE(result->hasCollect);
    WatchVideo(c.watch);
    if (!c.watch) {
      EXPECT_TRUE(result->is_active);
      EXPECT_FALSE(result->hasCollect);  // usable again
      EXPECT_EQ(CurrencyManager::coinCount(), coins);
      result->collectBtn->Click();
    }
    FramesUntil([] { return GameManager::isOutOfGame; }, 600);
    EXPECT_FALSE(result->is_active);
    EXPECT_EQ(CurrencyManager::coinCount(), coins + c.coins);
    EXPECT_EQ(CurrencyManager::diamondCount(), diamonds + c.diamonds);
    if (c.weights[2] == 1) {
      EXPECT_EQ(vehicles().usingCar(), tried);  // the next race is driven in the tried vehicle
      EXPECT_EQ(Events("Revive_EndCar_open").back()["bundle"]["position_x_l"], tried);
      EXPECT_EQ(Events("Revive_End_finish").size(), 1u);
      RaceAndEnd(true, 0, false);  // the trial lasts one race
      ThroughEndDelay();
      EXPECT_NE(vehicles().usingCar(), tried);
      UntilResult();
      CollectAndOver();
    }
  }
  EXPECT_EQ(Events("Revive_EndGold_open").size(), 3u);  // shown twice, paid once
  EXPECT_EQ(Events("Revive_EndGems_open").size(), 2u);
}

// The bar's "+" leads to the shop, which would leave the race's payout behind: it is hidden while
// the race is settled and back once the home panel is in front.
TEST_F(ResultPanel, TheBarsPlusIsHiddenWhileTheRaceIsSettled) {
  result->exteraRewardWeight = {0, 0, 0};
  EXPECT_TRUE(Shown(bar->coinPlus) && Shown(bar->diamonPlus));
  ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 0, 50));
  UntilCollect();
  EXPECT_TRUE(bar->is_active);
  EXPECT_FALSE(Shown(bar->coinPlus));
  EXPECT_FALSE(Shown(bar->diamonPlus));
  CollectAndOver();
  Frames(2);
  EXPECT_TRUE(Shown(bar->coinPlus) && Shown(bar->diamonPlus));
}

TEST_F(ResultPanel, ASecondCollectTapCutsTheCoinFlightShortAndTheRaceStillEnds) {
  result->exteraRewardWeight = {0, 0, 0};
  ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 0, 600));
  UntilCollect();
  result->collectBtn->Click();
  Frame();
  ASSERT_TRUE(bar->isFlyingCoin());
  EXPECT_FALSE(Shown(result->collectBtn));
  // The first tap has hidden the button, so the second one goes to the handler directly. It ends
  // the coin flight at once, while the panel closes some frames later.
  result->OnCollectBtnClick();
  EXPECT_FALSE(bar->isFlyingCoin());
  EXPECT_TRUE(result->is_active);
  FramesUntil([] { return GameManager::isOutOfGame; }, 600);
  EXPECT_FALSE(result->is_active);
}

// The result is the native video page's place: it asks each time it opens, and plays the cached
// video only when remote configuration names its page; closing stops it.
TEST_F(ResultPanel, OpensTheNativeVideoPageWhenRemoteConfigurationNamesItsPage) {
  ASSERT_NE(result->nativeVideo, nullptr);
  // The hash of the clip is both its file name in the cache and the part after & in the video
  // list, which ties the list entry to the file on disk.
  const std::string clip = "native clip", key = net::Md5Hex(clip);
  std::filesystem::create_directories(dir.File("Videos/Native"));
  std::ofstream(dir.File("Videos/Native/" + key + ".mp4"), std::ios::binary) << clip;
  std::map<std::string, std::string> cloud = {
      {VideoCloudAttributeMessage::Key::Switch, "1"},
      {VideoCloudAttributeMessage::Key::Page, std::to_string(SettlementPanel::kNativeVideoPage + 1)},
      {VideoCloudAttributeMessage::Key::VideoList, "https://example.com/a.mp4&" + key},
      {VideoCloudAttributeMessage::Key::Packages, "com.other.game"},
      {VideoCloudAttributeMessage::Key::Titles, "Other"},
      {VideoCloudAttributeMessage::Key::LinkTemplate, "market://details?id=&referrer=utm_source%3D"}};
  // The map is captured by reference, so the page changed inside the loop is seen by the next
  // read. The source must therefore be taken out again before the map goes out of scope.
  CloudHelper::SetSource([&cloud](const std::string& k, const std::string& def) {
    auto it = cloud.find(k);
    return it == cloud.end() ? def : it->second;
  });
  // Each matching event adds 1 to the count, as a bool turned into an int; events without name_s
  // read as an empty name and add 0.
  auto asked = [this] {
    int n = 0;
    for (auto& e : Analytics("LogEvent")) n += e["bundle"].value("name_s", "") == "gc_40001";
    return n;
  };
  result->exteraRewardWeight = {0, 0, 0};
  for (bool named : {false, true}) {
    SCOPED_TRACE(named);
    cloud[VideoCloudAttributeMessage::Key::Page] =
        std::to_string(SettlementPanel::kNativeVideoPage + (named ? 0 : 1));
    VideoCloudAttributeMessage::Reset();  // the page is read when the list is made
    const int before = asked();
    ASSERT_NO_FATAL_FAILURE(EndRace(true, 2, 0, 50));
    // The page asks once per opening in both rounds; the configured page decides only whether a
    // video path is set.
    EXPECT_EQ(asked(), before + 1);
    EXPECT_EQ(result->nativeVideo->current.VideoPath.empty(), !named);
    if (named) {
      EXPECT_EQ(result->nativeVideo->current.Package, "com.other.game");
      EXPECT_EQ(result->nativeVideo->videoPlayer->url, result->nativeVideo->current.VideoPath);
    }
    CollectAndOver();
    EXPECT_FALSE(Shown(result->nativeVideo->videoCanvas));  // stopped with the panel
  }
  CloudHelper::SetSource(nullptr);
  VideoCloudAttributeMessage::Reset();
}

}  // namespace
}  // namespace tr::test
