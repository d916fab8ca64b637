/*
 * Holds the settings of the simulated ads in file-level variables under one mutex and passes
 * whatever concerns ads on screen to the AdLibrary from Ads(). The settings can thus be made
 * before a library exists and outlast it, while the on-screen queries and clicks answer empty or
 * false without one. Getters return copies taken under the lock, and g_m is not held during calls
 * into the library.
 */
#include "platform/vorel/simulated_ads.h"

#include "platform/host_state.h"
#include "platform/vorel/ad_library.h"

#include <mutex>

namespace tr::platform {

namespace {
std::mutex g_m;
AdFillMode g_mode = AdFillMode::Fill;
bool g_modeChosen = false;
AdTiming g_timing;
bool g_autoClose = false;
}  // namespace

std::optional<AdFillMode> ParseAdFillMode(std::string_view text) {
  // The match is exact: "Fill" or an empty text gives nullopt, and the caller decides what that
  // means.
  if (text == "fill") return AdFillMode::Fill;
  if (text == "nofill") return AdFillMode::NoFill;
  if (text == "fail") return AdFillMode::Fail;
  return std::nullopt;
}

const char* AdFillModeName(AdFillMode mode) {
  switch (mode) {
    case AdFillMode::Fill: return "fill";
    case AdFillMode::NoFill: return "nofill";
    case AdFillMode::Fail: return "fail";
  }
  // Reached only by a value outside the enum. As the switch has no default label, a compiler can
  // warn about a new mode without a case.
  return "fill";
}

void SimulatedAds::SetFillMode(AdFillMode mode) {
  std::lock_guard lock(g_m);
  g_mode = mode;
  g_modeChosen = true;
}

void SimulatedAds::SetFillModeFromSetting(AdFillMode mode) {
  std::lock_guard lock(g_m);
  // The order of the two setters doesn't matter: after SetFillMode(NoFill), a setting of Fill that
  // arrives later leaves NoFill in force until ResetFillMode.
  if (!g_modeChosen) g_mode = mode;
}

void SimulatedAds::ResetFillMode() {
  std::lock_guard lock(g_m);
  g_mode = AdFillMode::Fill;
  g_modeChosen = false;
}

AdFillMode SimulatedAds::fillMode() {
  std::lock_guard lock(g_m);
  return g_mode;
}

void SimulatedAds::SetTiming(const AdTiming& timing) {
  std::lock_guard lock(g_m);
  g_timing = timing;
}

AdTiming SimulatedAds::timing() {
  std::lock_guard lock(g_m);
  return g_timing;
}

void SimulatedAds::SetAutoClose(bool autoClose) {
  std::lock_guard lock(g_m);
  g_autoClose = autoClose;
}

bool SimulatedAds::autoClose() {
  std::lock_guard lock(g_m);
  return g_autoClose;
}

void SimulatedAds::SetPlacement(AdKind kind, std::string trigger) {
  if (auto* a = detail::Ads()) a->SetPlacement(kind, std::move(trigger));
}

std::optional<FullScreenAd> SimulatedAds::FullScreen() {
  auto* a = detail::Ads();
  return a ? a->FullScreen() : std::nullopt;
}

std::optional<char> SimulatedAds::BannerShown() {
  auto* a = detail::Ads();
  return a ? a->BannerShown() : std::nullopt;
}

bool SimulatedAds::NativeShown() {
  auto* a = detail::Ads();
  return a && a->NativeShown();
}

bool SimulatedAds::CloseFullScreen() {
  auto* a = detail::Ads();
  return a && a->CloseFullScreen();
}

bool SimulatedAds::ClickFullScreen() {
  auto* a = detail::Ads();
  return a && a->ClickFullScreen();
}

bool SimulatedAds::ClickBanner() {
  auto* a = detail::Ads();
  return a && a->ClickSmall(AdKind::Banner);
}

bool SimulatedAds::ClickNative() {
  auto* a = detail::Ads();
  return a && a->ClickSmall(AdKind::Native);
}

}  // namespace tr::platform
