// The region plugin stand-in and the kit's lookup through the desktop bridge.
#include "compliance/region_detection.h"

#include <gtest/gtest.h>

#include "platform/desktop/region_detection_host.h"

namespace zentrip::aak {
namespace {

TEST(RegionDetection, FromTheSettingElseTheLocale) {
  struct Case {
    const char* setting;
    const char* locale;
    const char* region;
    bool chinese;
  };
  // A setting wins over the locale. Otherwise the region is the part after the underscore or
  // hyphen, upper-cased and cut before a dot or at sign, so zh-cn gives CN and a bare C gives
  // nothing. The region decides, not the language: zh_TW is not counted as Chinese here.
  const Case cases[] = {
      {"", "zh_CN.UTF-8", "CN", true},
      {"", "zh-cn", "CN", true},
      {"", "zh_TW.UTF-8", "TW", false},
      {"", "en_US@euro", "US", false},
      {"", "C", "", false},
      {"", "", "", false},
      {"CN", "en_US.UTF-8", "CN", true},
      {"US", "zh_CN.UTF-8", "US", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "/" + c.locale);
    DesktopJavaBridge bridge;
    RegionDetectionHost host(c.setting, c.locale);
    bridge.host(RegionDetectionHost::kClass, host);
    const Log log;
    EXPECT_EQ(RegionDection::GetCurrentLocale(bridge, log), c.region);
    EXPECT_EQ(RegionDection::isChinese(bridge, log), c.chinese);
  }
}

TEST(RegionDetection, WithoutThePluginThePlayerIsOutsideTheRegion) {
  DesktopJavaBridge bridge;
  std::string warned;
  const Log log([&](LogLevel, std::string_view text) { warned = text; });
  // No host is registered on this bridge, so the lookup fails; the caller gets a plain false and
  // the failure goes to the log.
  EXPECT_FALSE(RegionDection::isChinese(bridge, log));
  EXPECT_NE(warned.find("region lookup failed"), std::string::npos);
}

}  // namespace
}  // namespace zentrip::aak
