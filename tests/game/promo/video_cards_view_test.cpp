// The page of video cards: cards placed in the layout and from the remote layout, a page played
// and stopped, a card's frame and title, its tap opening the store; a remote layout that
// cannot be read adds nothing and names what is wrong.
#include "engine/core/data_error.h"
#include "engine/net/crypto.h"
#include "engine/render/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/promo/register.h"
#include "game/promo/video_cards.h"
#include "tests/game/promo/promo_world.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace tr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

// Each test fills `cloud` and, where it needs a clip, calls OneCachedCard() before Open(). The
// page has already taken its remote layout by the time Open() returns, so a value set later would
// not show in the checks.
class CardPage : public PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterPromoComponents();
    StartHost();
  }
  // One cached video promoted by the library (its bytes need not decode for these tests).
  void OneCachedCard() {
    std::string bytes = "clip bytes";
    // The digest of the bytes is both the file name and the part after '&' in video_url. All three
    // have to agree for the cached copy to count as intact, so a change to the bytes must go
    // through this line.
    key = net::Md5Hex(bytes);
    fs::create_directories(dir.File("Videos"));
    std::ofstream(dir.File("Videos/" + key + ".mp4"), std::ios::binary) << bytes;
    nlohmann::json card{{"video_url", "https://example.com/a.mp4&" + key},
                        {"pkg_url", "market://details?id=com.other.game"},
                        {"text_title", "Other Game"},
                        {"package_name", "com.other.game"}};
    // One entry is enough for a page of two cards: the tests below expect its title and link on
    // both.
    nlohmann::json j{{"enable", 1}, {"intervalTimes", 0}, {"label", "cards"}, {"cards", {card}}};
    std::ofstream(dir.File("sqcard.json")) << j.dump();
  }
  // The page this test made (not whatever an earlier one may have left registered), which then
  // answers as the instance.
  VideoCanvasController* Open() {
    // If the template yields no object, page stays null. The checks here do not stop a test, so
    // every caller asserts on the returned pointer before using it.
    GameObject* go = Templates::Instantiate(*SceneManager::current(), "UI/VideoCards");
    SceneManager::RunFrame(0.02f);
    auto* page = go ? go->GetComponentInChildren<VideoCanvasController>(true) : nullptr;
    EXPECT_EQ(VideoCanvasController::Instance, page);
    return page;
  }
  int Count(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 or 0, so this gives an exact number over the whole test, and an event
    // sent twice is caught.
    for (auto& e : events) n += e.name == name;
    return n;
  }
  // Empty until OneCachedCard() sets it.
  std::string key;
};

TEST_F(CardPage, CardsFromTheLayoutAndFromTheRemoteLayout) {
  // The expected scale is the size divided by 450 on each axis: 225 / 450 = 0.5 across and 450 /
  // 450 = 1 up. The position is taken over unchanged as the anchored position.
  cloud[VideoCanvasController::kLayoutKey] =
      R"([{"page": 2, "size": {"width": 225, "height": 450}, "position": {"x": 10, "y": 20}}])";
  auto* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->VideoPlayers[1].size(), 2u);
  ASSERT_EQ(page->VideoPlayers[2].size(), 1u);
  EXPECT_EQ(SceneManager::current()->FindObjectsOfType<VideoCanvasController>(true).size(), 1u);
  // Two cards on page 1 and the clone on page 2 make three; one more component exists outside
  // those two lists.
  EXPECT_EQ(SceneManager::current()->FindObjectsOfType<VideoCardPlayerController>(true).size(), 4u);
  auto* clone = page->VideoPlayers[2][0]->gameObject();
  EXPECT_TRUE(clone->activeSelf());
  EXPECT_EQ(clone->transform()->parent(), page->Panel->transform());
  EXPECT_FLOAT_EQ(clone->transform()->localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(clone->transform()->localScale().y, 1.0f);
  EXPECT_EQ(clone->GetComponent<ui::RectTransform>()->anchoredPosition(), Vec2(10, 20));
  EXPECT_EQ(page->Panel->anchoredPosition(), Vec2(0, 5000));  // off screen until a page plays
}

TEST_F(CardPage, AnUnreadableRemoteLayoutAddsNoCards) {
  // The entry has neither a height nor a position, so the whole value is refused while the cards
  // placed in the layout stay.
  cloud[VideoCanvasController::kLayoutKey] = R"([{"page": 2, "size": {"width": 1}}])";
  auto* page = Open();
  ASSERT_NE(page, nullptr);
  // count() is asked instead of [2], because the subscript would itself insert an empty list for
  // the page.
  EXPECT_EQ(page->VideoPlayers.count(2), 0u);
  EXPECT_EQ(page->VideoPlayers[1].size(), 2u);

  struct Case {
    const char* value;
    const char* path;
  };
  // The path names the first value that cannot be read, counted from "/data". Page is read before
  // size, so an empty size still reports page, and a missing position is reported at its first
  // number, x. 1e300 and -1e39 lie beyond a float's range of about 3.4e38; a negative or
  // fractional page is refused too.
  for (Case c : {Case{"{}", "/data"}, Case{"[3]", "/data/0"}, Case{R"([{"size": {}}])", "/data/0/page"},
                 Case{R"([{"page": 1, "size": {"width": 1, "height": 2}}])", "/data/0/position/x"},
                 // Numbers that do not fit what they are cast to are refused before the cast.
                 Case{R"([{"page": 1e300, "size": {"width": 1, "height": 2}, "position": {"x": 0, "y": 0}}])",
                      "/data/0/page"},
                 Case{R"([{"page": -1, "size": {"width": 1, "height": 2}, "position": {"x": 0, "y": 0}}])",
                      "/data/0/page"},
                 Case{R"([{"page": 1.5, "size": {"width": 1, "height": 2}, "position": {"x": 0, "y": 0}}])",
                      "/data/0/page"},
                 Case{R"([{"page": 1, "size": {"width": 1e300, "height": 2}, "position": {"x": 0, "y": 0}}])",
                      "/data/0/size/width"},
                 Case{R"([{"page": 1, "size": {"width": 1, "height": 2}, "position": {"x": -1e39, "y": 0}}])",
                      "/data/0/position/x"}}) {
    SCOPED_TRACE(c.value);
    try {
      VideoCanvasController::ParseLayout(c.value);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.path, c.path);
    }
  }
}

TEST_F(CardPage, APagePlaysItsCardsAndStops) {
  OneCachedCard();
  auto* page = Open();
  ASSERT_NE(page, nullptr);
  // Asking for a page without cards leaves the current page at -1, the value for no page playing.
  page->PlayVideo(7);  // no cards there
  EXPECT_EQ(page->currentPage(), -1);

  page->PlayVideo(1);
  EXPECT_EQ(page->currentPage(), 1);
  EXPECT_EQ(page->Panel->anchoredPosition(), Vec2(0, 0));
  // One event for each card started, and page 1 has two.
  EXPECT_EQ(Count("gc_20001"), 2);
  for (auto* card : page->VideoPlayers[1]) {
    EXPECT_TRUE(card->button->gameObject()->activeSelf());
    EXPECT_FALSE(card->stopped());
    ASSERT_NE(card->currentFrame(), nullptr);
    EXPECT_TRUE(card->currentFrame()->activeSelf());
    // Exactly one of the card's frames may be on; the title is then read from that frame, since
    // each lookup goes through currentFrame().
    int shown = 0;
    for (auto* f : card->UiFrames) shown += f->activeSelf();
    EXPECT_EQ(shown, 1);
    auto* title = card->currentFrame()->transform()->Find("Title")->gameObject()->GetComponent<ui::Text>();
    EXPECT_EQ(title->text, "Other Game");
    EXPECT_EQ(card->link(), "market://details?id=com.other.game");
  }
  page->StopPlay();
  EXPECT_EQ(page->currentPage(), -1);
  // Stopping parks the panel at 10000, not at the 5000 where it waits before the first page plays.
  EXPECT_EQ(page->Panel->anchoredPosition(), Vec2(0, 10000));
  for (auto* card : page->VideoPlayers[1]) {
    EXPECT_TRUE(card->stopped());
    EXPECT_FALSE(card->button->gameObject()->activeSelf());
    EXPECT_FALSE(card->VideoContent->activeSelf());
  }
}

TEST_F(CardPage, ATapOpensTheStorePageAndIsCounted) {
  OneCachedCard();
  auto* page = Open();
  ASSERT_NE(page, nullptr);
  // Playing comes first because it shows the button and gives the card its link.
  page->PlayVideo(1);
  auto* card = page->VideoPlayers[1][0];
  ASSERT_TRUE(card->button->Click());
  EXPECT_EQ(Count("gc_20005"), 1);
  ASSERT_EQ(Count("gc_20004"), 1);
  for (auto& e : events)
    if (e.name == "gc_20004") {
      // The subscript needs a non-const map, hence the non-const reference in the loop. For
      // if_gpstore_s only the presence is checked, not the value.
      EXPECT_EQ(e.params["target_pkg_name_s"], "com.other.game");
      EXPECT_EQ(e.params["page_name_s"], "1");
      EXPECT_EQ(e.params.count("if_gpstore_s"), 1u);
    }
  // Only part of the link is compared, so the test does not depend on the scheme in front or on
  // anything added behind.
  EXPECT_THAT(platform::Host::openedLinks(), Contains(HasSubstr("details?id=com.other.game")));
}

}  // namespace
}  // namespace tr::test
