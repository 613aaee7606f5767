// Saves the preferences when the app goes to the background or quits, from the platform's pause, focus
// and quit notifications (the app forwards them; this object keeps only the last two flags).
#pragma once

#include "framework/prefs/xplayer_store.h"

namespace zentrip {

class XPlayerStoreAppListener {
 public:
  explicit XPlayerStoreAppListener(XPlayerStore& store) : store_(store) {}

  void init() { store_.init(); }
  void normal_save() { static_cast<void>(store_.save()); }

  // A pause is the last moment the app surely runs: save then (unchanged content writes nothing).
  void on_pause(bool paused);
  // Focus lost after a pause notice is the app going to the background; a focus loss alone is not.
  void on_focus(bool focused);
  void on_quit() { static_cast<void>(store_.save()); }

 private:
  XPlayerStore& store_;
  bool is_pause_ = false;
  bool is_focus_ = false;
};

}  // namespace zentrip
