// The host's native classes by full name, as the bridge opens its handles. The SDK's classes are
// all present unless withheld, as in a host built without one of the libraries.
#pragma once
#include <string>

namespace tr::platform {

class JavaClasses {
 public:
  static bool Exists(const std::string& fullName);
  // Leaves a class out of the host (or puts it back).
  static void Withhold(const std::string& fullName, bool withheld = true);
  static void RestoreAll();
};

}  // namespace tr::platform
