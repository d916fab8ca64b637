#include "game/events/race_events.h"

#include <algorithm>
#include <stdexcept>

namespace tr {

namespace {

using L = Listener;

// Who hears each event, in the order they hear it. The phases follow the race life cycle: a
// manager's phase work runs at its place here and nowhere else. The end's steps, each raised once
// by the game manager: EndPending while the race flags still say racing (the goal counter counts
// only then); after the delay either ReviveOffered (the ranking freezes, the offer opens) or
// Ended (the ranking freezes, the rest is the result's work). An offer ends in Continued or in
// ReviveDeclined, which the game manager alone hears and answers with Ended.
constexpr L kPrepared[] = {L::Camera, L::RenderHide, L::Field,    L::Develop, L::AI, L::Ranking,
                           L::Vehicles, L::UI,       L::Ads,      L::Hud,     L::Harness};
constexpr L kStarted[] = {L::Game, L::Tutorial, L::RenderHide, L::Field,    L::AI,       L::UI,
                          L::Ranking, L::LuckyBoxes, L::Vehicles, L::Missions, L::Currency, L::Harness};
constexpr L kEndPending[] = {L::Missions, L::Ads, L::Harness};
constexpr L kReviveOffered[] = {L::Ranking, L::UI, L::Harness};
// The game manager answers with Ended from within this event: who notes the refusal goes first.
constexpr L kReviveDeclined[] = {L::Harness, L::Game};
constexpr L kEnded[] = {L::Ranking, L::Vehicles, L::Camera, L::Game, L::Ads,
                        L::Audio,   L::AI,       L::UI,     L::Missions, L::Harness};
constexpr L kContinued[] = {L::Hud, L::Harness};
constexpr L kOver[] = {L::Field, L::Vehicles, L::Ranking, L::Ads, L::Tutorial, L::RenderHide, L::Develop, L::Harness};
// What the player's vehicle did. Sounds and effects stay with the vehicle.
constexpr L kFlipCounted[] = {L::Currency, L::Missions, L::Harness};
constexpr L kJumpCounted[] = {L::Missions, L::Harness};
constexpr L kCoinPicked[] = {L::Currency, L::Harness};
constexpr L kLuckyBoxPicked[] = {L::LuckyBoxes, L::Analytics, L::Harness};
constexpr L kBoostGiven[] = {L::Hud, L::Harness};
constexpr L kBoostEffect[] = {L::Game, L::Camera};
// The tutorial hears the player's end first: at the goal it stores the cleared state, a crash
// in its race puts the player back at the phase's revive point (and the race goes on).
constexpr L kCrashed[] = {L::Tutorial, L::Game, L::Sandbox, L::Settings, L::Harness};
constexpr L kGoal[] = {L::Tutorial, L::Game, L::Sandbox, L::Harness};
constexpr L kGivenUp[] = {L::Tutorial, L::Game};
constexpr L kWallHit[] = {L::Harness};
constexpr L kLanded[] = {L::Harness};

// Listeners of the shipped scene that are not part of it.
constexpr bool Optional(L l) { return l == L::Harness || l == L::Sandbox; }

}  // namespace

std::span<const Listener> RaceEvents::Order(RaceEvent e) {
  switch (e) {
    case RaceEvent::Prepared: return kPrepared;
    case RaceEvent::Started: return kStarted;
    case RaceEvent::EndPending: return kEndPending;
    case RaceEvent::ReviveOffered: return kReviveOffered;
    case RaceEvent::ReviveDeclined: return kReviveDeclined;
    case RaceEvent::Ended: return kEnded;
    case RaceEvent::Continued: return kContinued;
    case RaceEvent::Over: return kOver;
    case RaceEvent::FlipCounted: return kFlipCounted;
    case RaceEvent::JumpCounted: return kJumpCounted;
    case RaceEvent::CoinPicked: return kCoinPicked;
    case RaceEvent::LuckyBoxPicked: return kLuckyBoxPicked;
    case RaceEvent::BoostGiven: return kBoostGiven;
    case RaceEvent::BoostEffect: return kBoostEffect;
    case RaceEvent::WallHit: return kWallHit;
    case RaceEvent::Landed: return kLanded;
    case RaceEvent::Crashed: return kCrashed;
    case RaceEvent::Goal: return kGoal;
    case RaceEvent::GivenUp: return kGivenUp;
    case RaceEvent::Count: break;
  }
  return {};
}

const char* ToString(RaceEvent e) {
  switch (e) {
    case RaceEvent::Prepared: return "prepared";
    case RaceEvent::Started: return "started";
    case RaceEvent::EndPending: return "end pending";
    case RaceEvent::ReviveOffered: return "revive offered";
    case RaceEvent::ReviveDeclined: return "revive declined";
    case RaceEvent::Ended: return "ended";
    case RaceEvent::Continued: return "continued";
    case RaceEvent::Over: return "over";
    case RaceEvent::FlipCounted: return "flip counted";
    case RaceEvent::JumpCounted: return "jump counted";
    case RaceEvent::CoinPicked: return "coin picked";
    case RaceEvent::LuckyBoxPicked: return "lucky box picked";
    case RaceEvent::BoostGiven: return "boost given";
    case RaceEvent::BoostEffect: return "boost effect";
    case RaceEvent::WallHit: return "wall hit";
    case RaceEvent::Landed: return "landed";
    case RaceEvent::Crashed: return "crashed";
    case RaceEvent::Goal: return "goal";
    case RaceEvent::GivenUp: return "given up";
    case RaceEvent::Count: break;
  }
  return "?";
}

const char* ToString(Listener l) {
  switch (l) {
    case L::Game: return "GameManager";
    case L::Camera: return "CameraMove";
    case L::RenderHide: return "RenderHideManager";
    case L::Field: return "FieldManager";
    case L::Develop: return "DevelopManager";
    case L::AI: return "AIManager";
    case L::Ranking: return "RankingManager";
    case L::Vehicles: return "VehiclesManager";
    case L::UI: return "UIManager";
    case L::Ads: return "GameADManager";
    case L::Hud: return "GamingPanel";
    case L::Tutorial: return "SkidlarkGuideManager";
    case L::LuckyBoxes: return "LuckyBoxManager";
    case L::Missions: return "MissionManager";
    case L::Currency: return "CurrencyManager";
    case L::Audio: return "AudioManager";
    case L::Analytics: return "GameLogManager";
    case L::Settings: return "SettingManager";
    case L::Harness: return "RaceLoop";
    case L::Sandbox: return "PlaygroundDirector";
    case L::Count: break;
  }
  return "?";
}

RaceEvents::RaceEvents(Scene& scene) {
  // Components attached before the channel was installed subscribe now.
  for (RaceListener* l : scene.FindObjectsOfType<RaceListener>(true)) l->ListenToRace(*this);
}

RaceEvents& RaceEvents::Of(Scene& scene) {
  if (RaceEvents* e = Find(scene)) return *e;
  return *scene.AddSystem(std::make_unique<RaceEvents>(scene));
}

size_t RaceEvents::PlaceOf(RaceEvent e, Listener who) {
  auto order = Order(e);
  auto it = std::find(order.begin(), order.end(), who);
  if (it == order.end())
    throw std::logic_error(std::string("race events: ") + ToString(who) + " has no place in the order of " +
                           ToString(e));
  return size_t(it - order.begin());
}

void RaceEvents::Subscribe(RaceEvent e, Listener who, Component* owner, std::function<void(const void*)> fn) {
  Slot& s = slots_[size_t(e)][PlaceOf(e, who)];
  if (s.owner)
    throw std::logic_error(std::string("race events: ") + ToString(who) + " listens to " + ToString(e) + " twice");
  s.owner = owner;
  s.fn = std::move(fn);
  if (std::find(owners_.begin(), owners_.end(), owner) == owners_.end()) owners_.push_back(owner);
}

void RaceEvents::Dispatch(RaceEvent e, const void* event) {
  // By index: a listener deleted while the event is under way leaves its slot empty behind it.
  auto& row = slots_[size_t(e)];
  const size_t n = Order(e).size();
  for (size_t i = 0; i < n; ++i)
    if (row[i].owner) row[i].fn(event);
}

bool RaceEvents::Listens(RaceEvent e, Listener who) const {
  auto order = Order(e);
  auto it = std::find(order.begin(), order.end(), who);
  return it != order.end() && slots_[size_t(e)][size_t(it - order.begin())].owner;
}

std::vector<Listener> RaceEvents::Subscribed(RaceEvent e) const {
  std::vector<Listener> out;
  auto order = Order(e);
  for (size_t i = 0; i < order.size(); ++i)
    if (slots_[size_t(e)][i].owner) out.push_back(order[i]);
  return out;
}

void RaceEvents::RequireAll(const std::string& sceneName) const {
  for (size_t l = 0; l < size_t(Listener::Count); ++l) {
    const Listener who = Listener(l);
    if (Optional(who)) continue;
    std::string missing;
    for (size_t e = 0; e < size_t(RaceEvent::Count); ++e) {
      auto order = Order(RaceEvent(e));
      if (std::find(order.begin(), order.end(), who) == order.end() || Listens(RaceEvent(e), who)) continue;
      missing += (missing.empty() ? "" : ", ") + std::string(ToString(RaceEvent(e)));
    }
    if (!missing.empty())
      throw std::runtime_error("scene \"" + sceneName + "\": no " + ToString(who) + " to hear the race's " + missing);
  }
}

void RaceEvents::ComponentAdded(Component* c) {
  if (auto* l = dynamic_cast<RaceListener*>(c)) l->ListenToRace(*this);
}

void RaceEvents::ComponentRemoved(Component* c) {
  auto it = std::find(owners_.begin(), owners_.end(), c);
  if (it == owners_.end()) return;
  owners_.erase(it);
  // Only the owner goes: the handler may be the one running (a listener deleted by its own
  // event), and its closure is replaced when the slot is taken again.
  for (auto& row : slots_)
    for (Slot& s : row)
      if (s.owner == c) s.owner = nullptr;
}

}  // namespace tr
