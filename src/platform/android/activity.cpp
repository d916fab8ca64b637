/*
 * Answers the game's Android-style calls from the desktop host's shared state. Package lookups
 * feed the check of whether an intent can be opened, and startActivity relies on that check before
 * it starts a browser. Requests to minimise or finish just set flags under the state's mutex, plus
 * a hook call for minimising. Where the state pointer is null, methods that use it return null,
 * false or nothing, or do nothing.
 */
#include "platform/android/activity.h"

#include "engine/core/log.h"
#include "platform/host_state.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace android::content::pm {

using tr::platform::detail::State;

std::optional<PackageInfo> PackageManager::getPackageInfo(const std::string& packageName, int) const {
  auto* s = State();
  if (!s || packageName.empty()) return std::nullopt;
  // The app itself is matched before the installed list, so it is found even when not listed
  // there.
  if (packageName == s->options.packageName)
    return PackageInfo{packageName, s->options.versionName, s->options.versionCode, s->firstInstallTime};
  auto& pk = s->installedPackages;
  if (std::find(pk.begin(), pk.end(), packageName) == pk.end()) return std::nullopt;
  // Other packages get fixed placeholder details; only their presence carries information.
  return PackageInfo{packageName, "1.0", 1, 0};
}

bool PackageManager::resolveActivity(const Intent& intent) const {
  if (intent.getAction() != Intent::ACTION_VIEW || !tr::platform::IsOpenableLink(intent.getData())) return false;
  return intent.getPackage().empty() || getPackageInfo(intent.getPackage(), 0).has_value();
}

}  // namespace android::content::pm

namespace android::app {

using tr::platform::detail::State;

const std::string& Application::getPackageName() const { return tr::platform::Host::options().packageName; }

Activity* Activity::Current() {
  auto* s = State();
  return s ? &s->activity : nullptr;
}

void Activity::runOnUiThread(std::function<void()> work) {
  // With no host state the work is dropped, not kept for later.
  if (auto* s = State()) s->ui->Post(std::move(work));
}

Application* Activity::getApplication() {
  auto* s = State();
  return s ? &s->application : nullptr;
}

content::pm::PackageManager* Activity::getPackageManager() {
  auto* s = State();
  return s ? &s->packageManager : nullptr;
}

const std::string& Activity::getPackageName() const { return tr::platform::Host::options().packageName; }

bool Activity::moveTaskToBack(bool) {
  auto* s = State();
  if (!s) return false;
  {
    std::lock_guard lock(s->mutex);
    s->inBackground = true;
  }
  tr::log::Info("host: the app goes to the background");
  // Runs after the lock's block has ended, so the hook can take the mutex itself.
  if (auto& hook = tr::platform::detail::MinimizeHook()) hook();
  return true;
}

void Activity::finish() {
  auto* s = State();
  if (!s) return;
  {
    std::lock_guard lock(s->mutex);
    s->finishing = true;
  }
  tr::log::Info("host: the app finishes");
}

bool Activity::startActivity(const content::Intent& intent) {
  auto* s = State();
  if (!s || !s->packageManager.resolveActivity(intent)) {
    tr::log::Warn("host: nothing opens '{}'", intent.getData());
    return false;
  }
  const std::string& url = intent.getData();
  {
    std::lock_guard lock(s->mutex);
    // Recorded before the launch decision, so a link is listed even when headless or when the
    // spawn fails.
    s->openedLinks.push_back(url);
  }
  auto argv = tr::platform::BrowserCommand(url);
  if (!s->options.launchBrowser || s->options.headless || !argv) {
    tr::log::Info("host: would open {}", url);
    return true;
  }
  // An argument vector straight to the opener: the address never passes through a shell.
  std::vector<char*> args;
  // These pointers refer into argv's own strings, so argv must stay alive and unchanged until the
  // spawn returns.
  for (auto& a : *argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // The error number comes back as the result, not through errno.
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    tr::log::Warn("host: could not start {} for {}: error {}", (*argv)[0], url, rc);
    return false;
  }
  // The opener hands the address to the browser and exits; reap it off the caller's thread.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  tr::log::Info("host: opened {}", url);
  return true;
}

}  // namespace android::app
