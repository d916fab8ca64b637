// The race-event channel: one scene system that carries what happens in a race, the phases
// (prepared, started, the end on its way, the revive offer and its refusal, ended with its
// result, continued, over), what the player's vehicle does (flips, jumps, coins, boxes, boosts,
// walls, landings, crash, goal) and a race given up.
// Every listener hears an event in the one order kept in race_events.cpp, so a race end reads
// top to bottom in one table, and a scene that lacks a listener it needs fails at load, naming it.
#pragma once
#include "engine/scene/scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tr {

class Vehicles;
class GameObject;
struct JumpRecord;
class RaceEvents;

enum class RaceEvent : uint8_t {
  Prepared, Started, EndPending, ReviveOffered, ReviveDeclined, Ended, Continued, Over,
  FlipCounted, JumpCounted, CoinPicked, LuckyBoxPicked, BoostGiven, BoostEffect, WallHit, Landed, Crashed, Goal,
  GivenUp,
  Count
};
const char* ToString(RaceEvent e);

// Who listens, by the manager that does the listening.
enum class Listener : uint8_t {
  Game,        // GameManager: the race's own bookkeeping (counters, level, analytics, the end)
  Camera,      // CameraMove
  RenderHide,  // RenderHideManager
  Field,       // FieldManager
  Develop,     // DevelopManager
  AI,          // AIManager
  Ranking,     // RankingManager
  Vehicles,    // VehiclesManager
  UI,          // UIManager
  Ads,         // GameADManager
  Hud,         // GamingPanel
  Tutorial,    // SkidlarkGuideManager
  LuckyBoxes,  // LuckyBoxManager
  Missions,    // MissionManager
  Currency,    // CurrencyManager
  Audio,       // AudioManager
  Analytics,   // GameLogManager
  Settings,    // SettingManager
  Harness,     // RaceLoop: the headless driver's report
  Sandbox,     // PlaygroundDirector: a sandbox's race
  Count
};
// The class name of the listener ("RankingManager").
const char* ToString(Listener l);

namespace race {

// The next race is built and waits on the home panel.
struct Prepared { static constexpr RaceEvent kEvent = RaceEvent::Prepared; };
// The player pressed start.
struct Started { static constexpr RaceEvent kEvent = RaceEvent::Started; };
// The player's vehicle crossed the goal or crashed; the end runs after its delay. Heard while
// the race flags still say racing.
struct EndPending {
  static constexpr RaceEvent kEvent = RaceEvent::EndPending;
  bool clear = false;
};
// The delayed end ran and the crash may be revived: the ranking freezes and the offer opens.
// The race goes on (Continued) or the offer is declined (ReviveDeclined, then Ended).
struct ReviveOffered { static constexpr RaceEvent kEvent = RaceEvent::ReviveOffered; };
// The player declined the offer, let it run out, or its video paid nothing: the race ends as a
// crash. Raised by the revive panel; the game manager ends the race.
struct ReviveDeclined { static constexpr RaceEvent kEvent = RaceEvent::ReviveDeclined; };
// The race is over, cleared or crashed, and its result flow starts. Raised once per race.
struct Ended {
  static constexpr RaceEvent kEvent = RaceEvent::Ended;
  bool clear = false;
};
// The race goes on after a revive.
struct Continued { static constexpr RaceEvent kEvent = RaceEvent::Continued; };
// The result has been collected; the race's objects go and the next prepare follows.
struct Over { static constexpr RaceEvent kEvent = RaceEvent::Over; };

// What the player's vehicle did (an opponent's only for landings, walls and the boost effect).
struct FlipCounted {
  static constexpr RaceEvent kEvent = RaceEvent::FlipCounted;
  Vehicles& car;
  int flips;  // consecutive flips of this jump, at most 3
};
struct JumpCounted {
  static constexpr RaceEvent kEvent = RaceEvent::JumpCounted;
  enum Kind : uint8_t { FromSlope, FromPlatform };
  Vehicles& car;
  Kind kind;
};
struct CoinPicked {
  static constexpr RaceEvent kEvent = RaceEvent::CoinPicked;
  Vehicles& car;
};
struct LuckyBoxPicked {
  static constexpr RaceEvent kEvent = RaceEvent::LuckyBoxPicked;
  Vehicles& car;
};
// A clean landing after flips threw the vehicle forward.
struct BoostGiven {
  static constexpr RaceEvent kEvent = RaceEvent::BoostGiven;
  Vehicles& car;
  int flips;
};
// The boost effect went on or off (any vehicle; the camera frames only the player's).
struct BoostEffect {
  static constexpr RaceEvent kEvent = RaceEvent::BoostEffect;
  Vehicles& car;
  bool on;
};
// A hit from the front stopped the vehicle and pushed it back (any vehicle).
struct WallHit {
  static constexpr RaceEvent kEvent = RaceEvent::WallHit;
  Vehicles& car;
};
// A landing was judged (any vehicle): whether the boost was given and, if not, why.
struct Landed {
  static constexpr RaceEvent kEvent = RaceEvent::Landed;
  const Vehicles& car;
  const JumpRecord& jump;
};
struct Crashed {
  static constexpr RaceEvent kEvent = RaceEvent::Crashed;
  Vehicles& car;
};
struct Goal {
  static constexpr RaceEvent kEvent = RaceEvent::Goal;
  Vehicles& car;
};
// Someone gave the race up (the headless driver past its time limit): it ends as a crash would.
struct GivenUp { static constexpr RaceEvent kEvent = RaceEvent::GivenUp; };

}  // namespace race

// A component that listens to the race: the channel asks it to subscribe when it is attached
// to an object of the scene (active or not), or when the channel is installed after it.
class RaceListener {
 public:
  virtual ~RaceListener() = default;
  virtual void ListenToRace(RaceEvents& events) = 0;
};

class RaceEvents : public SceneSystem {
 public:
  static constexpr size_t kMaxListeners = 16;

  explicit RaceEvents(Scene& scene);
  // The scene's channel, installed on first use (the game scene and the sandboxes install it
  // when they are built).
  static RaceEvents& Of(Scene& scene);
  static RaceEvents* Find(Scene& scene) { return scene.GetSystem<RaceEvents>(); }

  // The order in which `e` reaches its listeners: the one table.
  static std::span<const Listener> Order(RaceEvent e);

  // `owner` listens to E as `who`; its subscriptions go when it is deleted. Throws
  // std::logic_error when `who` has no place in E's order or already listens to it.
  template <class E, class F> void On(Listener who, Component* owner, F&& f) {
    Subscribe(E::kEvent, who, owner, [f = std::forward<F>(f)](const void* e) { f(*static_cast<const E*>(e)); });
  }
  template <class E> void Raise(const E& e) { Dispatch(E::kEvent, &e); }

  bool Listens(RaceEvent e, Listener who) const;
  // The listeners of `e` that subscribed, in the order they hear it.
  std::vector<Listener> Subscribed(RaceEvent e) const;
  // Throws a one-line std::runtime_error naming `sceneName` and the first listener of the table
  // (Harness and Sandbox aside) that did not subscribe to every event of its rows.
  void RequireAll(const std::string& sceneName) const;

  void ComponentAdded(Component* c) override;
  void ComponentRemoved(Component* c) override;

 private:
  struct Slot {
    Component* owner = nullptr;
    std::function<void(const void*)> fn;
  };
  void Subscribe(RaceEvent e, Listener who, Component* owner, std::function<void(const void*)> fn);
  void Dispatch(RaceEvent e, const void* event);
  static size_t PlaceOf(RaceEvent e, Listener who);

  std::array<std::array<Slot, kMaxListeners>, size_t(RaceEvent::Count)> slots_{};
  std::vector<Component*> owners_;
};

}  // namespace tr
