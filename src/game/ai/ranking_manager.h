// RankingManager: ranks the cars of a race by how far along the track they are and gives the
// player's place to the HUD, the win rule and the missions. A race has totalCar racers, but only
// some exist as vehicles at a time: the missing ones count as ahead of every existing car. As the
// player overtakes, it asks for new opponents further ahead so that a set number of cars stays in
// front; near the goal the racers still missing are created beyond it, already finished.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/singleton.h"
#include "game/events/race_events.h"

#include <optional>
#include <vector>

namespace tr {

class Vehicles;

class RankingManager : public Component, public RaceListener {
 public:
  void ListenToRace(RaceEvents& events) override;
  // Set by every instance when it is created: the last one wins.
  static inline RankingManager* Instance = nullptr;

  bool isRanking = false;
  // The existing cars, leader first after each sort; none between over and the next prepare.
  std::optional<std::vector<Weak<Vehicles>>> runningCar;
  int playerRanking = 0;
  int totalCar = 0;
  bool createAll = false;

  // Index of the player's car in runningCar: -1 when it is not there, 0 without a player.
  int rankingInRunningCar() const;
  // Coins for the player's place from the current track's reward list; 0 outside a race.
  int rankingReward() const;
  // The place of the car at `index` of runningCar.
  int PlaceAt(size_t index) const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // --- race phases ----------------------------------------------------------------------------
  void OnGamePrepare();
  void OnGameStart() { BuidCarArray(); }
  void OnGameEnd() { isRanking = false; }
  void OnGameContinue();
  void OnGameOver();
  void AddCarIntoList(Vehicles* car);
  void RemoveCarFromList(Vehicles* car);

  // --- the steps ------------------------------------------------------------------------------
  void SetTotalCar();
  void BuidCarArray();
  // Selection sort by z, largest first; a car past the goal keeps its position against the cars
  // behind it, and a destroyed car sorts below every car.
  void SortRunningCar();
  // The player's place, never below 1; the debug line is written when asked or when it was.
  int GetPlayerRanking(bool diagnostic = false) const;

  // What the sort looks at for one entry.
  struct SortKey {
    float z = 0;
    bool finished = false;
    bool alive = true;
  };
  // The order the sort leaves: element k is the index of the entry that ends up at position k.
  static std::vector<size_t> SelectionOrder(const std::vector<SortKey>& keys);
  static void SelectionOrder(const std::vector<SortKey>& keys, std::vector<size_t>& order);

  static void ResetStatics() { Instance = nullptr; }

 private:
  // The sort's buffers, kept from frame to frame.
  std::vector<SortKey> keys_;
  std::vector<size_t> order_;
  std::vector<Weak<Vehicles>> sorted_;
};

}  // namespace tr
