// Forwards the app's pause and focus reports to the kit: the counter pauses or resumes only when
// focus changes while the app is paused, whatever order the platform reports them in.
#pragma once

#include "engine/log.h"

namespace zentrip::aak {

class AntiAddictionKit;

class AAKLifecycle {
 public:
  AAKLifecycle(AntiAddictionKit& kit, const Log& log) : kit_(kit), log_(log) {}

  void OnApplicationPause(bool pause);
  void OnApplicationFocus(bool focus);
  bool isPause() const { return isPause_; }
  bool isFocus() const { return isFocus_; }

 private:
  void log_flags(const char* what) const;

  AntiAddictionKit& kit_;
  const Log& log_;
  bool isPause_ = false;
  bool isFocus_ = false;
};

}  // namespace zentrip::aak
