// The rating prompt's log lines.
#include "framework/device/lumakit_app_rate.h"

namespace zentrip {

void LumakitAppRate::ShowRateApp() {
  if (isPCEditor) return;
  if (platform_ == PlatformKind::Android) log_.warning("Show RateApp");
}

void LumakitAppRate::AppGoesToBackground(bool /*paused*/) {
  if (isPCEditor || platform_ == PlatformKind::Android) log_.info("AppGoesToBackground");
}

}  // namespace zentrip
