// The application's version code, sent along with feedback.
#pragma once

namespace tr {

struct CurrentBundleVersion {
  static constexpr const char* version = "21";
};

}  // namespace tr
