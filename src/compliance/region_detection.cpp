// The region lookup through the Java bridge.
#include "compliance/region_detection.h"

namespace zentrip::aak {

std::string RegionDection::GetCurrentLocale(JavaBridge& bridge, const Log& log) {
  const JavaResult r =
      bridge.call_static(kClass, "AAKDeviceCurrentLocale", JavaType::String, {bridge.current_activity()});
  if (!r.ok) {
    // Without the plugin the player counts as outside the region, as an unknown region would.
    log.warning("[AntiAddictionKit] region lookup failed: " + r.error);
    return {};
  }
  return r.string_or("");
}

}  // namespace zentrip::aak
