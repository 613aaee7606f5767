// The desktop's stand-in of the kit's region plugin: the device region is a setting when one is given,
// else the country part of the locale ("zh_CN.UTF-8" → "CN"); empty when neither says.
#pragma once

#include <string>

#include "platform/desktop/desktop_java_bridge.h"

namespace zentrip {

class RegionDetectionHost final : public JavaClassHost {
 public:
  static constexpr std::string_view kClass = "com.aak.regionplugin.AAKRegionDetection";

  RegionDetectionHost(std::string region_setting, std::string locale);
  JavaResult call_static(std::string_view method, JavaType returns, std::span<const JavaArg> args) override;
  const std::string& region() const { return region_; }

 private:
  std::string region_;
};

// "zh_CN.UTF-8", "zh-CN" or "zh_CN@x" → "CN"; "C", "POSIX" or "" → "".
std::string region_of_locale(std::string_view locale);

}  // namespace zentrip
