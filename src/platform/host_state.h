// Inside the host stand-in: the running host's threads, settings and libraries.
#pragma once
#include "platform/android/activity.h"
#include "platform/host.h"
#include "platform/looper.h"
#include "platform/task_timer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tr::platform {

class AdLibrary;

namespace detail {

struct HostState {
  HostOptions options;
  std::unique_ptr<TaskTimer> timer;  // the native libraries' own thread
  std::unique_ptr<Looper> ui;        // the UI thread
  std::unique_ptr<AdLibrary> ads;
  android::app::Activity activity;
  android::app::Application application;
  android::content::pm::PackageManager packageManager;
  bool isEurope = false;
  std::string clientId;
  std::vector<std::string> installedPackages;
  int64_t firstInstallTime = 0;
  std::mutex mutex;  // guards what the UI thread and the main thread both touch below
  bool inBackground = false;
  bool finishing = false;  // the activity was finished: the program ends
  std::vector<std::string> openedLinks;
};

// The running host, or null.
HostState* State();
AdLibrary* Ads();
// The program's way to minimise its window (set once, kept across host restarts).
std::function<void()>& MinimizeHook();

}  // namespace detail
}  // namespace tr::platform
