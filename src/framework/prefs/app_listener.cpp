// The preferences' app listener: saves on a pause notice and when the app goes to the background.
// Quit saves unconditionally; all go through the store's usual skip of unchanged content.
#include "framework/prefs/app_listener.h"

namespace zentrip {

void XPlayerStoreAppListener::on_pause(bool paused) {
  is_pause_ = paused;
  if (paused) normal_save();
}

void XPlayerStoreAppListener::on_focus(bool focused) {
  is_focus_ = focused;
  if (is_pause_ && !is_focus_) normal_save();
}

}  // namespace zentrip
