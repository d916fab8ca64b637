/*
 * Covers how UiEvent keeps its listeners and how Button changes its look and answers clicks made
 * from code. Listeners append a letter to a string, so its text shows both which of them ran and
 * in what order. The sprite test calls the pointer handlers directly and reads the result from the
 * first drawn vertex.
 */
#include "ui_fixture.h"

namespace tr::ui::test {
namespace {

TEST(UiEvent, ListenersAreAddedAndRemovedByTheirIds) {
  UiEvent e;
  std::string log;
  int a = e.AddListener([&] { log += "a"; });
  int b = e.AddListener([&] { log += "b"; });
  e.AddPersistentListener([&] { log += "p"; });
  e.Invoke();
  EXPECT_EQ(log, "abp");
  EXPECT_TRUE(e.RemoveListener(a));
  EXPECT_FALSE(e.RemoveListener(a));
  log.clear();
  e.Invoke();
  EXPECT_EQ(log, "bp");
  // Dropping the run-time listeners keeps the one the layout bound.
  e.RemoveAllListeners();
  log.clear();
  e.Invoke();
  EXPECT_EQ(log, "p");
  EXPECT_NE(a, b);
}

TEST(UiEvent, ListenerMayRemoveItselfOrOthersWhileRunning) {
  UiEvent e;
  std::string log;
  int second = 0;
  int first = 0;
  // The ids are captured by reference because they are known only after AddListener returns; both
  // are set by the time Invoke runs.
  first = e.AddListener([&] {
    log += "1";
    e.RemoveListener(first);
    e.RemoveListener(second);
  });
  second = e.AddListener([&] { log += "2"; });
  e.AddListener([&] { log += "3"; });
  e.Invoke();
  e.Invoke();
  // The first round gives "13": listener 2 is skipped although it was registered when the round
  // began. The second round adds "3".
  EXPECT_EQ(log, "133");
}

class ButtonLook : public UiFixture {};

TEST_F(ButtonLook, SpriteSwapShowsThePressedSprite) {
  Image* img = ImageNode("btn");
  img->SetSprite("button_green");
  auto* b = img->gameObject()->AddComponent<Button>();
  b->transition = Transition::SpriteSwap;
  b->pressedSprite = "button_grey";
  auto uvOf = [&](const char* name) { return Sprites::Get(name)->uv.x; };
  b->OnPointerDown({});
  EXPECT_FLOAT_EQ(Draw()[0].uv.x, uvOf("button_grey"));
  b->OnPointerUp({});
  EXPECT_FLOAT_EQ(Draw()[0].uv.x, uvOf("button_green"));
  // The swap concerns what is drawn; the image keeps its own sprite name.
  EXPECT_EQ(img->spriteName(), "button_green");
}

TEST_F(ButtonLook, ClickInCodeHonoursInteractable) {
  auto* b = ImageNode("btn")->gameObject()->AddComponent<Button>();
  int n = 0;
  b->onClick.AddListener([&] { ++n; });
  EXPECT_TRUE(b->Click());
  b->interactable = false;
  EXPECT_FALSE(b->Click());
  b->interactable = true;
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(b->Click());
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace tr::ui::test
