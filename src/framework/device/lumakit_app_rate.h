// The rating prompt: only a log line on Android, nothing elsewhere; no rating dialog exists in this app.
#pragma once

#include "engine/log.h"
#include "platform/platform_kind.h"

namespace zentrip {

class LumakitAppRate {
 public:
  LumakitAppRate(PlatformKind platform, const Log& log) : platform_(platform), log_(log) {}

  // Off a phone the app counts as the PC editor, where the prompt stays silent.
  void Init() { isPCEditor = platform_ != PlatformKind::Android && platform_ != PlatformKind::Ios; }
  void ShowRateApp();
  void AppGoesToBackground(bool paused);

  bool isPCEditor = false;

 private:
  PlatformKind platform_;
  const Log& log_;
};

}  // namespace zentrip
