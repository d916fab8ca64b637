// The coin magnet in whole races with the built-in driver and the opponents the race brings:
// only the player's car pulls coins, from the start to the goal; an opponent's pulls nothing.
#include "game/vehicles/coin_comp.h"
#include "game/progression/currency_manager.h"
#include "tests/game/track/field_manager_fixture.h"

#include <algorithm>
#include <map>
#include <set>

namespace tr::test {
namespace {

class MagnetRace : public RaceWorld {
 protected:
  struct Seen {
    int magnetOpponents = 0;    // opponents of a magnet vehicle the race brought
    int coinsMovedAway = 0;     // coins that left their place other than towards the player
    int coinsLeftBehind = 0;    // coins the player passed and never got
    int coinsPulled = 0;
    bool finished = false;
  };

  // How far `p` lies from the segment from `a` to `b`.
  static float FromSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return v3::Distance(p, a + ab * t);
  }

  static bool IsMagnetVehicle(const Vehicles& v) {
    for (const auto& [id, record] : VehiclesData::tableRecords)
      if (record->isMagnetism && v.gameObject()->name.ends_with("_" + std::to_string(id))) return true;
    return false;
  }

  // One race on `track` in vehicle `id`, driven by the built-in driver.
  Seen Race(int track, int id) {
    Seen s;
    Random::Seed(uint64_t(track) + 1);
    Prefs::SetInt("racingTrackId", track);
    LoadGame();
    {
      // Bought as a player buys it: only an owned car is driven.
      CurrencyManager::SetCoinCount(100000);
      CurrencyManager::SetDiamondCount(10000);
      vehicles().OnBuyCar(id, true);
    }
    Seconds(0.3);  // the grid fills
    struct Coin {
      Weak<CoinComp> coin;
      Vec3 home;
      bool pulled = false;
    };
    std::vector<Coin> coins;
    for (CoinComp* c : field().gameObject()->GetComponentsInChildren<CoinComp>())
      coins.push_back({Weak<CoinComp>(c), c->transform()->position()});
    EXPECT_GT(coins.size(), 20u);
    gm().OnGameStart();
    std::set<const Vehicles*> counted;
    const float zGoal = field().zGoal;
    for (int frame = 0; frame < 60 * 150 && GameManager::isGaming; ++frame) {
      Frame();
      Vehicles* mine = car();
      if (!mine) break;
      for (Vehicles* v : vehicles().Opponents())
        if (IsMagnetVehicle(*v) && counted.insert(v).second) ++s.magnetOpponents;
      for (Coin& c : coins) {
        CoinComp* k = c.coin.get();
        if (!k || k->hasPick) continue;
        const Vec3 at = k->transform()->position();
        if (v3::Distance(at, c.home) < 1e-4f) continue;
        c.pulled = true;
        // Whatever moves a coin moves it on the way from its place to the player's car.
        if (FromSegment(at, c.home, mine->posistion()) > 0.05f) ++s.coinsMovedAway;
      }
    }
    s.finished = car() && car()->isClearGoal;
    for (const Coin& c : coins) {
      s.coinsPulled += c.pulled;
      // Well before the goal: a coin the car passed there had time to reach it.
      if (c.coin.get() && !c.coin->hasPick && c.home.z < zGoal - 60) ++s.coinsLeftBehind;
    }
    return s;
  }
};

constexpr int kMagnetCar = 5;
constexpr int kTracks[] = {1, 3, 5, 7};

TEST_F(MagnetRace, ThePlayersMagnetPullsEveryCoinItPassesFromStartToGoal) {
  int withMagnetOpponent = 0, finished = 0;
  for (int track : kTracks) {
    TearDown();
    SetUp();
    const Seen s = Race(track, kMagnetCar);
    withMagnetOpponent += s.magnetOpponents > 0;
    if (!s.finished) continue;
    ++finished;  // crashed out: the coins beyond stayed where they were
    EXPECT_EQ(s.coinsLeftBehind, 0) << "track " << track << ", " << s.magnetOpponents << " magnet opponents";
    EXPECT_EQ(s.coinsMovedAway, 0) << "track " << track;
    EXPECT_GT(s.coinsPulled, 20) << "track " << track;
  }
  EXPECT_GE(finished, 2);
  EXPECT_GT(withMagnetOpponent, 0) << "no race brought a magnet opponent: nothing was tried";
}

TEST_F(MagnetRace, WithoutAMagnetOfItsOwnThePlayerSeesNoCoinMove) {
  int withMagnetOpponent = 0;
  for (int track : kTracks) {
    TearDown();
    SetUp();
    const Seen s = Race(track, 0);
    withMagnetOpponent += s.magnetOpponents > 0;
    EXPECT_EQ(s.coinsPulled, 0) << "track " << track << ", " << s.magnetOpponents << " magnet opponents";
  }
  EXPECT_GT(withMagnetOpponent, 0) << "no race brought a magnet opponent: nothing was tried";
}

}  // namespace
}  // namespace tr::test
