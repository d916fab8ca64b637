/*
 * Shows the simulated full-screen ad in a small UI scene of its own, which the overlay steps by
 * hand. The constructor builds the card and ties its buttons to SimulatedAds; Frame then copies
 * the ad's current state into the card and feeds it the touches. Draw only adds to the caller's
 * list while the root is active, so Frame has to run first in each frame.
 */
#include "app/ad_overlay.h"

#include "engine/input/input.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "platform/vorel/simulated_ads.h"

namespace tr::app {

using platform::SimulatedAds;

AdOverlay::AdOverlay() : scene_(std::make_unique<Scene>(-1, "AdOverlay")) {
  ui::UiSystem::Install(*scene_);
  root_ = Templates::Instantiate(*scene_, "UI/Platform/AdOverlay");
  scene_->EndFrame();
  // Find's result is used unchecked, so the template must have both a Close and a Back object;
  // only a missing Button component is tolerated.
  if (auto* close = root_->transform()->Find("Close")->gameObject()->GetComponent<ui::Button>())
    close->onClick.AddListener([] { SimulatedAds::CloseFullScreen(); });
  if (auto* back = root_->transform()->Find("Back")->gameObject()->GetComponent<ui::Button>())
    back->onClick.AddListener([] { SimulatedAds::ClickFullScreen(); });
}

AdOverlay::~AdOverlay() = default;

void AdOverlay::Frame(int width, int height) {
  auto ad = SimulatedAds::FullScreen();
  // Set before the early return, so the card is hidden once the ad is gone.
  root_->SetActive(ad.has_value());
  if (!ad) return;
  auto text = [&](const char* path) { return root_->transform()->Find(path)->gameObject()->GetComponent<ui::Text>(); };
  bool reward = ad->kind == platform::AdKind::Reward;
  text("Card/Kind")->SetText(reward ? "REWARDED VIDEO" : "ADVERTISEMENT");
  text("Card/Trigger")->SetText(ad->trigger);
  // With 5 seconds left a reward ad reads "Reward in 5 s" and any other "Closes in 5 s"; at 0 the
  // line is "Reward earned!" or empty.
  text("Card/Countdown")
      ->SetText(ad->secondsLeft > 0 ? (reward ? "Reward in " : "Closes in ") + std::to_string(ad->secondsLeft) + " s"
                                    : (ad->rewarded ? "Reward earned!" : ""));
  root_->transform()->Find("Close")->gameObject()->SetActive(ad->closeAllowed);
  ui::UiSystem::Get(*scene_).SetScreenSize(width, height);
  ui::UiInput in;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    // An ended or cancelled touch is still passed on, as not pressed.
    in.pointers.push_back({t.fingerId, t.position, t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled});
  }
  ui::EventSystem::Get(*scene_).Process(in);
  scene_->RunStarts();
  scene_->Update();
  scene_->EndFrame();
}

void AdOverlay::Draw(UiDrawList& out) {
  if (root_->activeSelf()) ui::UiSystem::Get(*scene_).BuildDrawList(out);
}

}  // namespace tr::app
