// Small host utilities the panels use.
#pragma once

namespace tr {

class AndroidUtil {
 public:
  // On the UI thread: the app goes to the background without closing (the window is minimised).
  static void BackToHome();
};

}  // namespace tr
