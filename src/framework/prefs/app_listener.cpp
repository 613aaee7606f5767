// The preferences' app listener: one save when the app goes to the background.
// Quit saves unconditionally; both go through the store's usual skip of unchanged content.
#include "framework/prefs/app_listener.h"

namespace zentrip {

void XPlayerStoreAppListener::on_focus(bool focused) {
  is_focus_ = focused;
  if (is_pause_ && !is_focus_) normal_save();
}

}  // namespace zentrip
