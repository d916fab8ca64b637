/*
 * Owns the single analytics core, starts it together with the ad side, and reads whole-number
 * settings out of text configuration.
 */
#include "game/sdk/kestrove_sdk.h"

#include "engine/core/log.h"
#include "game/sdk/kestrove_ad_manager.h"

#include <charconv>
#include <memory>

namespace tr {

namespace {
// Built by the first core() call, so events can be logged before Init has run.
std::unique_ptr<KestroveUnitySDKCore> g_core;
}

KestroveUnitySDKCore& KestroveSDK::core() {
  if (!g_core) g_core = std::make_unique<KestroveUnitySDKCore>();
  return *g_core;
}

void KestroveSDK::Init() {
  if (inited_) return;
  // Set first, so a nested Init call returns at once.
  inited_ = true;
  core().Init();
  KestroveAdManager::Init();
}

// References obtained from core() dangle after this. KestroveAdManager keeps its own state and has
// its own Reset.
void KestroveSDK::Reset() {
  inited_ = false;
  g_core.reset();
}

// Surrounding blanks and a leading plus are accepted, so " +42 " gives 42. An empty text, "12.5"
// and "9999999999" each log a warning and give the default.
template <> int KestroveSDK::GetCloudAttributeValue<int>(const std::string& key, int defaultValue) {
  std::string text = GetCloudAttributeValue(key, std::to_string(defaultValue));
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  int value = 0;
  if (b != std::string::npos) {
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars does not accept a leading plus, so it is skipped here.
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, value);
    // The error code catches overflow and missing digits; the pointer test rejects trailing text
    // such as "12abc".
    if (ec == std::errc() && p == last) return value;
  }
  log::Warn("sdk: configuration value of {} is '{}', not a whole number; {} is used", key, text, defaultValue);
  return defaultValue;
}

}  // namespace tr
