/*
 * Maps method names to callbacks in one table guarded by g_mu; Invoke tries a name's callbacks on
 * a target in registration order until one accepts it.
 */
#include "engine/ui/actions.h"

#include <map>
#include <mutex>

namespace tr::ui {

namespace {
std::mutex g_mu;
std::map<std::string, std::vector<std::function<bool(GameObject*)>>>& Table() {
  static std::map<std::string, std::vector<std::function<bool(GameObject*)>>> t;
  return t;
}
}  // namespace

void UiActions::Add(const std::string& method, std::function<bool(GameObject*)> call) {
  std::lock_guard lock(g_mu);
  Table()[method].push_back(std::move(call));
}

bool UiActions::Known(const std::string& method) {
  std::lock_guard lock(g_mu);
  return Table().count(method) > 0;
}

bool UiActions::Invoke(GameObject* target, const std::string& method) {
  if (!target || target->destroyed()) return false;
  std::vector<std::function<bool(GameObject*)>> calls;
  {
    std::lock_guard lock(g_mu);
    auto it = Table().find(method);
    if (it == Table().end()) return false;
    // Copied so the callbacks run without g_mu, which is not recursive: a click handler may
    // register or invoke actions itself. With types A and B under one name, a target holding only
    // B gets false from the first call and runs the second.
    calls = it->second;
  }
  for (auto& call : calls)
    if (call(target)) return true;
  return false;
}

void UiActions::Clear() {
  std::lock_guard lock(g_mu);
  Table().clear();
}

}  // namespace tr::ui
