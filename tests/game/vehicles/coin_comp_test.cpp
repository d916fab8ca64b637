// Coins: spinning, the magnet's pull, and a picked coin that stops at once.
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "game/vehicles/coin_comp.h"
#include "game/vehicles/magnet_comp.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

// Puts one trigger coin at (3, 1, 50) in a fresh scene and lets the tests add magnet cars around
// it, stepping in frames of 0.02 s. The coin is read through a raw pointer that the load callback
// sets and the scene owns. Since a pull lasts about half a second, tests that need one in progress
// run only a few frames first.
class Coins : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register(5, {"coins", nullptr, [this](Scene& s) {
                                 GameObject* go = s.CreateObject("Coin");
                                 go->transform()->SetPosition({3, 1, 50});
                                 go->AddComponent<SphereCollider>()->isTrigger = true;
                                 coin = go->AddComponent<CoinComp>();
                               }});
    SceneManager::LoadScene(5);
  }
  void TearDown() override {
    SceneManager::Unload();
    SceneManager::ClearRegistry();
  }
  MagnetComp* Magnet(float z) {
    GameObject* car = SceneManager::current()->CreateObject("Car");
    car->transform()->SetPosition({0, 1, z});
    auto* m = car->AddComponent<MagnetComp>();
    m->Init();
    return m;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) SceneManager::RunFrame(1.0f / 50.0f);
  }
  CoinComp* coin = nullptr;
};

TEST_F(Coins, WithoutAMagnetTheyOnlySpin) {
  Frames(50);  // one second: a quarter turn
  EXPECT_EQ(coin->transform()->position(), Vec3(3, 1, 50));
  // A frame turns the coin 1.8 degrees, so a tolerance of 1 catches even one frame too many or too
  // few.
  EXPECT_NEAR(coin->transform()->eulerAngles().y, 90, 1.0f);
  EXPECT_FALSE(coin->pulling());
}

TEST_F(Coins, AMagnetPullsCoinsLessThanTwoAheadIntoItselfInHalfASecond) {
  MagnetComp* m = Magnet(40);  // 10 behind the coin: too far
  Frames(5);
  EXPECT_FALSE(coin->pulling());
  // Now 1.5 behind along z but still 3 to the side, about 3.35 in a straight line: the range of 2
  // counts z alone.
  m->transform()->SetPosition({0, 1, 48.5f});
  Frames(1);
  EXPECT_TRUE(coin->pulling());
  int frames = 1;
  for (; coin->pulling() && frames < 100; ++frames) Frames(1);
  EXPECT_NEAR(frames * 0.02f, 0.5f, 0.05f);
  EXPECT_LT(glm::distance(coin->transform()->position(), m->transform()->position()), 0.05f);
}

TEST_F(Coins, APickedCoinStopsMovingAtOnce) {
  MagnetComp* m = Magnet(49);
  Frames(5);
  ASSERT_TRUE(coin->pulling());
  coin->OnGetThis();
  const Vec3 at = coin->transform()->position();
  // Moved away so that a pull still running would shift the coin.
  m->transform()->SetPosition({0, 1, 60});
  Frames(10);
  EXPECT_EQ(coin->transform()->position(), at);
  EXPECT_TRUE(coin->hasPick);
  EXPECT_FALSE(coin->gameObject()->GetComponent<Collider>()->enabled());
}

TEST_F(Coins, TheMagnetCreatedLastPullsAndAGoneMagnetEndsThePull) {
  // 20 behind the coin, so this one is too far to pull it even after the second is gone.
  MagnetComp* first = Magnet(30);
  MagnetComp* second = Magnet(49);
  EXPECT_EQ(MagnetComp::Instance, second);
  Frames(3);
  ASSERT_TRUE(coin->pulling());
  SceneManager::current()->Destroy(second->gameObject());
  Frames(2);
  EXPECT_FALSE(coin->pulling());
  (void)first;
}

}  // namespace
}  // namespace tr
