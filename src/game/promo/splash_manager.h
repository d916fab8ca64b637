// The splash scene's view: shows the downloaded promotion picture with its countdown and
// sponsored line, loads the game scene behind it, and lets it in when the countdown ends or the
// player taps. The decision itself is SplashLogic's.
#pragma once
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/singleton.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/promo/splash.h"

#include <memory>
#include <string>

namespace tr {

class SplashManager : public Component, public Singleton<SplashManager> {
 public:
  static constexpr int kSceneIndex = 2;
  static constexpr int kMainSceneIndex = 1;

  // The scene the loading flow opens after its intro: the splash scene when the remote switch
  // allows a splash (it still decides for itself and may go straight on), else the game scene.
  static int NextSceneIndex();

  ui::RawImage* splashImage = nullptr;
  ui::RawImage* buttonImage = nullptr;
  ui::Text* countdownText = nullptr;
  ui::Text* sponsoredText = nullptr;
  std::string productName = "Tumble Rally";

  void Awake() override;
  void Start() override;
  void Update() override;

  // Bound to the splash picture and to the countdown's button.
  void OnSplashClick();
  void OnCountdownClick();

  bool staying() const { return stay_; }
  const SplashLogic& logic() const { return logic_; }
  static inline std::string Label;  // the promoted game's label, for the events

  static void Reflect(Fields<SplashManager>& f) {
    f("splashImage", &SplashManager::splashImage)("buttonImage", &SplashManager::buttonImage)(
        "countdownText", &SplashManager::countdownText)("sponsoredText", &SplashManager::sponsoredText)(
        "productName", &SplashManager::productName);
  }

 private:
  void GoMain();
  void Activate();

  SplashLogic logic_;
  bool stay_ = false;
  bool left_ = false;
  bool goMain_ = false;
  std::shared_ptr<AsyncSceneLoad> pending_;
};

// Registers the splash scene under SplashManager::kSceneIndex and its component type.
void RegisterSplashScene();

}  // namespace tr
