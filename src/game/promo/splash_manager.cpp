/*
 * Carries the splash scene from the decision to the main scene. Awake asks the logic whether to
 * stay and loads the pictures, Start either leaves at once or begins the countdown and a held
 * background load, and Update or a tap ends the stay. stay_ and goMain_ carry Awake's result to
 * the later calls, and left_ stops the countdown and the taps once the scene is being left.
 */
#include "game/promo/splash_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/actions.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/promo/cloud_helper.h"
#include "game/promo/picture_file.h"

namespace tr {

int SplashManager::NextSceneIndex() {
  return CloudHelper::GetBool(CloudHelper::kSplashEnabled, false) ? kSceneIndex : kMainSceneIndex;
}

void SplashManager::Awake() {
  int width = int(ui::UiSystem::Get(*scene()).screenSize().x);
  SplashLogic::Decision d = logic_.Decide(width);
  if (d.stay && splashImage) {
    std::string error;
    if (auto pic = LoadPictureFile(d.splashUrl, &error)) {
      splashImage->picture = pic;
    } else {
      log::Warn("splash: {}", error);
      // d is a copy, so the refusal is recorded in both the logic and the local decision.
      logic_.SplashImageFailed();
      d.stay = false;
    }
  }
  // Switched on the first frame: the scene is still being built here.
  if (!d.stay || !splashImage) {
    goMain_ = true;
    return;
  }
  // The button is optional: if its picture is not wanted or fails to load, it is hidden and the
  // splash still stays.
  if (buttonImage) {
    std::shared_ptr<Image> pic;
    if (d.showButton) pic = LoadPictureFile(d.buttonUrl);
    buttonImage->gameObject()->SetActive(pic != nullptr);
    if (pic) {
      buttonImage->picture = pic;
      if (auto* rt = buttonImage->rectTransform()) {
        // Anchors and pivot both sit at the bottom centre, so the default offset of 180 puts the
        // button's lower edge 180 units above the parent's bottom edge.
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
        rt->pivot = {0.5f, 0};
        rt->SetSize({float(pic->width), float(pic->height)});
        rt->SetAnchoredPosition({0, d.buttonOffset});
      }
    }
  }
  if (auto* b = splashImage->gameObject()->GetComponent<ui::Button>()) b->onClick.AddListener([this] { OnSplashClick(); });
  if (countdownText && countdownText->transform()->parent())
    if (auto* b = countdownText->transform()->parent()->gameObject()->GetComponent<ui::Button>())
      b->onClick.AddListener([this] { OnCountdownClick(); });
  stay_ = true;
  Label = SplashLogic::Label;
}

void SplashManager::Start() {
  if (goMain_) return GoMain();
  if (!stay_) return;
  std::string line = logic_.OnStayStarted(productName);
  if (sponsoredText) sponsoredText->SetText(line);
  if (countdownText) countdownText->SetText(logic_.countdownText());
  pending_ = SceneManager::LoadSceneAsync(kMainSceneIndex);
  // Held back until Activate, or the main scene would replace the splash as soon as it had loaded.
  pending_->allowSceneActivation = false;
}

void SplashManager::Update() {
  if (!stay_ || left_) return;
  bool done = logic_.Advance(Time::unscaledDeltaTime());
  if (countdownText) countdownText->SetText(logic_.countdownText());
  if (done) Activate();
}

void SplashManager::OnSplashClick() {
  // left_ is tested first because the logic's tap call opens the link; a further tap while leaving
  // must not open it again.
  if (stay_ && !left_ && logic_.OnSplashClicked()) Activate();
}

void SplashManager::OnCountdownClick() {
  if (stay_ && !left_ && logic_.OnCountdownTapped()) Activate();
}

void SplashManager::GoMain() {
  left_ = true;
  SceneManager::LoadScene(kMainSceneIndex);
}

void SplashManager::Activate() {
  left_ = true;
  if (pending_) pending_->allowSceneActivation = true;
  else SceneManager::LoadScene(kMainSceneIndex);
}

void RegisterSplashScene() {
  ComponentRegistry::Register<SplashManager>("SplashManager");
  ui::UiActions::Register<SplashManager>("OnSplashClick", &SplashManager::OnSplashClick);
  ui::UiActions::Register<SplashManager>("OnCountdownClick", &SplashManager::OnCountdownClick);
  SceneManager::Register(SplashManager::kSceneIndex, {"Splash", [] { Templates::Get("Scenes/Splash"); },
                                                       [](Scene& s) { Templates::Instantiate(s, "Scenes/Splash"); }});
}

}  // namespace tr
