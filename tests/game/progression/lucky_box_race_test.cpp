// A lucky box in a real race, taken by the player's car driving through it: the whole box leaves
// the track (crate and band too) and its pick effect plays.
#include "engine/render/mesh_renderer.h"
#include "game/media/lucky_box_pick_effect.h"
#include "game/progression/lucky_box.h"
#include "tests/game/track/field_manager_fixture.h"

namespace tr::test {
namespace {

// Held down the whole time, never slid: the car keeps to the middle of the road.
struct HeldFinger : FingerSource {
  FingerState ReadFinger() override { return {true, {540, 1200}, 1080}; }
};

class LuckyBoxRace : public RaceWorld {};

TEST_F(LuckyBoxRace, DrivingThroughTheBoxTakesAllOfItWithItsEffect) {
  // Long straights whose box markers lie in the middle of the road; the first race always has a box.
  UseTracks("[" + Track(3, R"(["Straight_Long"])", "[1]", R"(["Straight_Start"])") + "]");
  LoadGame(false);
  HeldFinger finger;
  Player::GetPlayer()->SetFingerSource(&finger);
  gm().OnGameStart();
  LuckyBoxManager* boxes = LuckyBoxManager::Instance;
  ASSERT_NE(boxes, nullptr);
  GameObject* box = boxes->box.get();
  ASSERT_NE(box, nullptr) << "the first race places a box";
  ASSERT_FLOAT_EQ(box->transform()->position().x, 0);
  ASSERT_FALSE(box->GetComponentsInChildren<MeshRenderer>().empty());
  Weak<GameObject> whole(box);
  std::vector<Weak<GameObject>> parts;
  for (MeshRenderer* r : box->GetComponentsInChildren<MeshRenderer>()) parts.emplace_back(r->gameObject());

  for (int i = 0; i < 60 * 30 && !boxes->hasPick && GameManager::isGaming; ++i) Frame();
  ASSERT_TRUE(boxes->hasPick) << "the car drove through the box";
  Frame();
  EXPECT_EQ(whole.get(), nullptr) << "the box is still on the track";
  for (const Weak<GameObject>& part : parts) EXPECT_EQ(part.get(), nullptr) << "a part of the box is still drawn";
  EXPECT_NE(SceneManager::current()->FindObjectOfType<LuckyBoxPickEffect>(), nullptr) << "no pick effect";
}

}  // namespace
}  // namespace tr::test
