// The desktop analytics transport: every native analytics call is appended as one JSON object per
// line to "analytics.jsonl" in the persistent data folder, with the method name and its arguments.
#pragma once
#include "platform/android/bundle.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tr::platform {

inline constexpr const char* kAnalyticsLogFile = "analytics.jsonl";

class AnalyticsLog {
 public:
  // Appends {"method": method, ...args}; a write that fails is logged, never thrown.
  static void Append(const std::string& method, nlohmann::ordered_json args = nlohmann::ordered_json::object());
  static std::string Path();
  // Bundles and maps as objects of their typed values.
  static nlohmann::ordered_json ToJson(const android::os::Bundle& bundle);
  static nlohmann::ordered_json ToJson(const java::util::HashMap& map);
};

}  // namespace tr::platform
