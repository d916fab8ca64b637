// Whole headless races with the built-in driver and the opponents: where opponents appear, who
// finishes, and the player's places, checked against an independent count of the cars ahead.
#include "game/ai/ranking_manager.h"
#include "game/harness/race_runner.h"
#include "game/harness/autopilot.h"
#include "tests/game/track/field_manager_fixture.h"

#include <map>
#include <set>

namespace tr::test {
namespace {

// What one race looked like from outside the ranking.
struct FieldStats {
  int created = 0;            // opponents made after the start grid
  int createdBehind = 0;      // ... of which any behind the player (there must be none)
  int crashed = 0;            // opponents wrecked during the race
  int crossedGoal = 0;        // opponents that drove over the goal line (not made beyond it)
  int madeFinished = 0;       // opponents made beyond the goal
  int unlisted = 0;           // opponents the ranking never saw
  int independentPlace = 0;   // the player's place counted from positions when the end ran
  int reportedPlace = 0;
};

class RaceField : public RaceWorld {
 protected:
  struct Seen {
    Weak<Vehicles> car;
    long long clearFrame = -1;  // frame the car was first seen past the goal
    bool madeFinished = false;
    bool wrecked = false;
  };

  void Watch() {
    ++frame_;
    RankingManager* r = RankingManager::Instance;
    VehiclesManager* vm = VehiclesManager::Instance;
    Vehicles* mine = car();
    if (!r || !vm || !mine) return;
    // A new race's cars are seen from its prepare on; the ended race's stay seen until then.
    if (GameManager::isOutOfGame && !wasOut_) {
      seen_.clear();
      mineClear_ = -1;
    }
    wasOut_ = GameManager::isOutOfGame;
    const bool racing = !GameManager::isOutOfGame;
    for (Vehicles* v : vm->Opponents()) {
      // A new car may take the place in memory of a wrecked one.
      if (auto it = seen_.find(v); it != seen_.end() && it->second.car.get()) continue;
      Seen s{v};
      s.madeFinished = v->isClearGoal;
      if (racing) {
        ++stats_.created;
        stats_.madeFinished += s.madeFinished;
        if (v->posistion().z <= mine->posistion().z) ++stats_.createdBehind;
      }
      seen_[v] = s;
    }
    mineClear_ = mineClear_ >= 0 ? mineClear_ : (mine->isClearGoal ? frame_ : -1);
    for (auto& [key, s] : seen_) {
      Vehicles* v = s.car.get();
      if (!v || v->gameObject()->destroyed()) {
        if (!s.wrecked && GameManager::isGaming) ++stats_.crashed;
        s.wrecked = true;
        continue;
      }
      if (s.clearFrame < 0 && v->isClearGoal) {
        s.clearFrame = frame_;
        if (!s.madeFinished) ++stats_.crossedGoal;
      }
    }
    // The frame the end ran: the ranking has just stopped.
    if (wasRanking_ && !r->isRanking && !GameManager::isOutOfGame) {
      int ahead = r->totalCar - int(r->runningCar->size());
      for (const Weak<Vehicles>& w : *r->runningCar) {
        Vehicles* v = w.get();
        if (!v || v->gameObject()->destroyed() || v == mine) continue;
        const Seen& s = seen_[v];
        const bool before = mineClear_ >= 0 ? (s.clearFrame >= 0 && s.clearFrame < mineClear_) ||
                                                  (s.clearFrame == mineClear_ && v->posistion().z > mine->posistion().z)
                                            : s.clearFrame >= 0 || v->posistion().z > mine->posistion().z;
        ahead += before;
      }
      stats_.independentPlace = ahead + 1;
      for (Vehicles* v : vm->Opponents()) {
        bool listed = false;
        for (const Weak<Vehicles>& w : *r->runningCar) listed = listed || w == v;
        stats_.unlisted += !listed;
      }
    }
    wasRanking_ = r->isRanking;
  }

  std::vector<FieldStats> Run(int races, uint64_t seed) {
    std::vector<FieldStats> out;
    RaceRunOptions o;
    o.races = races;
    o.seed = seed;
    o.report = "";
    // Every other race the driver does no flips, so it gets no boosts and the field stays ahead
    // of it: the places then spread, not only first.
    o.frame = [this, &out](float) {
      if (Vehicles* mine = car())
        if (auto* driver = mine->gameObject()->GetComponent<Autopilot>()) driver->doFlips = out.size() % 2 == 0;
      Frame();
      Watch();
    };
    o.onRace = [&](const RaceOutcome& r) {
      stats_.reportedPlace = r.place;
      out.push_back(stats_);
      stats_ = {};
    };
    EXPECT_EQ(RunHeadlessRaces(o), 0);
    return out;
  }

  long long frame_ = 0, mineClear_ = -1;
  bool wasRanking_ = false, wasOut_ = true;
  std::map<const Vehicles*, Seen> seen_;
  FieldStats stats_;
};

TEST_F(RaceField, OpponentsAppearAheadFinishAndThePlacesSpreadFromFirstDown) {
  const std::vector<FieldStats> races = Run(16, 77);
  ASSERT_EQ(races.size(), 16u);
  std::set<int> places;
  int crossed = 0, created = 0;
  for (size_t i = 0; i < races.size(); ++i) {
    const FieldStats& s = races[i];
    SCOPED_TRACE("race " + std::to_string(i) + ": place " + std::to_string(s.reportedPlace) + ", " +
                 std::to_string(s.created) + " opponents made (" + std::to_string(s.madeFinished) +
                 " beyond the goal), " + std::to_string(s.crashed) + " wrecked, " + std::to_string(s.crossedGoal) +
                 " over the goal line");
    EXPECT_EQ(s.createdBehind, 0);
    EXPECT_EQ(s.unlisted, 0);
    EXPECT_EQ(s.reportedPlace, s.independentPlace);
    places.insert(s.reportedPlace);
    crossed += s.crossedGoal;
    created += s.created;
  }
  EXPECT_GT(created, 0);
  EXPECT_GT(crossed, 0) << "no opponent drove over the goal line";
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(*places.begin(), 1) << "the player never led at the end";
  EXPECT_GT(*places.rbegin(), 1) << "the player always led";
}

}  // namespace
}  // namespace tr::test
