/*
 * Both requests are posted to the UI thread and look the current Activity up again there, because
 * the one seen when posting may be gone by then; without one, nothing happens.
 */
#include "game/sdk/android_util.h"

#include "platform/android/activity.h"

namespace tr {

void AndroidUtil::BackToHome() {
  if (auto* a = android::app::Activity::Current())
    a->runOnUiThread([] {
      if (auto* now = android::app::Activity::Current()) now->moveTaskToBack(false);
    });
}

void AndroidUtil::Quit() {
  if (auto* a = android::app::Activity::Current())
    a->runOnUiThread([] {
      if (auto* now = android::app::Activity::Current()) now->finish();
    });
}

}  // namespace tr
