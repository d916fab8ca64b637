// Small host utilities the panels use.
#pragma once

namespace tr {

class AndroidUtil {
 public:
  // On the UI thread: the app goes to the background without closing (the window is minimised).
  static void BackToHome();
  // On the UI thread: the player quits; the activity closes (on the desktop the program ends).
  static void Quit();
};

}  // namespace tr
