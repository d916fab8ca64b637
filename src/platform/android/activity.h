// The host application as the game's bridge sees it: the current Activity (with the UI thread it
// posts to), the Application, intents for opening links, and package information.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace android::content {

class Intent {
 public:
  static constexpr const char* ACTION_VIEW = "android.intent.action.VIEW";
  Intent(std::string action, std::string data) : action_(std::move(action)), data_(std::move(data)) {}
  Intent& setPackage(const std::string& packageName) {
    package_ = packageName;
    return *this;
  }
  const std::string& getAction() const { return action_; }
  const std::string& getData() const { return data_; }
  const std::string& getPackage() const { return package_; }

 private:
  std::string action_, data_, package_;
};

}  // namespace android::content

namespace android::content::pm {

struct PackageInfo {
  std::string packageName;
  std::string versionName;
  int versionCode = 0;
  int64_t firstInstallTime = 0;  // milliseconds since 1 January 1970
};

class PackageManager {
 public:
  // None when the package is not installed.
  std::optional<PackageInfo> getPackageInfo(const std::string& packageName, int flags) const;
  // Whether something can handle the intent: a view of an http or https address, restricted to
  // an installed package when the intent names one.
  bool resolveActivity(const Intent& intent) const;
};

}  // namespace android::content::pm

namespace android::app {

class Application {
 public:
  const std::string& getPackageName() const;
};

class Activity {
 public:
  // The host's current Activity; null while the host is not running.
  static Activity* Current();

  // Posts `work` to the UI thread; it runs there after everything posted before it.
  void runOnUiThread(std::function<void()> work);
  Application* getApplication();
  content::pm::PackageManager* getPackageManager();
  const std::string& getPackageName() const;
  // Sends the app to the background without closing it (the desktop window is minimised).
  bool moveTaskToBack(bool nonRoot);
  // Closes the app's only activity: the player left the game. On the desktop the program ends
  // after the frame it was asked in (see Host::finishing).
  void finish();
  // Opens the intent's address in the desktop browser; false when nothing handles it.
  bool startActivity(const content::Intent& intent);
};

}  // namespace android::app
