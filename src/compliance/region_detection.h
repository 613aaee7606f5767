// Whether the kit's rules apply: the region plugin's answer for the device, compared with "CN".
#pragma once

#include <string>

#include "engine/log.h"
#include "platform/java_bridge.h"

namespace zentrip::aak {

struct RegionDection {
  static constexpr const char* kClass = "com.aak.regionplugin.AAKRegionDetection";
  // The device's region string; empty (logged) when the plugin cannot be reached.
  static std::string GetCurrentLocale(JavaBridge& bridge, const Log& log);
  static bool isChinese(JavaBridge& bridge, const Log& log) { return GetCurrentLocale(bridge, log) == "CN"; }
};

}  // namespace zentrip::aak
