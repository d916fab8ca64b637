#include "platform/kestrove/analytics_log.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <cstdio>
#include <mutex>

namespace tr::platform {

namespace {
std::mutex g_m;
}

std::string AnalyticsLog::Path() { return paths::PersistentData() + "/" + kAnalyticsLogFile; }

void AnalyticsLog::Append(const std::string& method, nlohmann::ordered_json args) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["method"] = method;
  for (auto& [k, v] : args.items()) line[k] = v;
  // Indent -1 keeps the record on one line, and the replace handler swaps invalid UTF-8 for a
  // replacement character where dump would otherwise throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard lock(g_m);
  std::string path = Path();
  // Opened per line: the folder may move (tests, --data-dir) and a crash loses nothing written.
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    log::Warn("analytics: cannot open {}; {} not recorded", path, method);
    return;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a short write, and its result counts
  // because buffered bytes may fail only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) log::Warn("analytics: writing {} to {} failed", method, path);
}

nlohmann::ordered_json AnalyticsLog::ToJson(const android::os::Bundle& bundle) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  // Not a structured binding: older clang (the Android toolchain's) cannot capture one in a lambda.
  for (auto& entry : bundle.entries()) std::visit([&](auto&& x) { o[entry.first] = x; }, entry.second);
  return o;
}

nlohmann::ordered_json AnalyticsLog::ToJson(const java::util::HashMap& map) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  for (auto& [k, v] : map.entries()) o[k] = v;
  return o;
}

}  // namespace tr::platform
