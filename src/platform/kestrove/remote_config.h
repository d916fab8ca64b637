// The desktop remote configuration: "remote_config.json" in the persistent data folder, an object
// of key to text. A missing file is written with the game's defaults so it can be edited; a key
// that is absent answers the caller's default. A damaged file is reported (file, line, column),
// kept aside and replaced by the defaults.
#pragma once
#include <optional>
#include <string>

namespace tr::platform {

inline constexpr const char* kRemoteConfigFile = "remote_config.json";

class RemoteConfig {
 public:
  // The text under `key`; none when the file has no usable value for it. Numbers and other
  // non-text values answer their JSON text; null counts as absent.
  static std::optional<std::string> Find(const std::string& key);
  static std::string Get(const std::string& key, const std::string& defaultValue);
  static std::string Path();
  // The contents the file is created with.
  static const char* DefaultText();
  // Forgets what was read (the folder moved).
  static void Reset();
};

}  // namespace tr::platform
