// The share sheet's text in both forms, as it reaches the utility class with the image path.
#include <gtest/gtest.h>

#include "unit/device/device_test_support.h"

namespace zentrip {
namespace {

// Checks the text and image path that a share hands to the share sheet, with the title in brackets
// on its own line or left out when empty, and that a failing share sheet ends in a warning.
TEST(SocialShareTest, TextWithAndWithoutATitle) {
  devicetest::DeviceRig rig;
  rig.core.SocialShare("", "I dodged 12 drops!", "https://example.invalid/z", "/data/datas/screencapture.jpg");
  EXPECT_EQ(rig.shared.text, "I dodged 12 drops! https://example.invalid/z");
  EXPECT_EQ(rig.shared.image, "/data/datas/screencapture.jpg");

  rig.core.SocialShare("Zentrip", "I dodged 12 drops!", "https://example.invalid/z", "img.jpg");
  EXPECT_EQ(rig.shared.text, "【Zentrip】\nI dodged 12 drops! https://example.invalid/z");
  EXPECT_EQ(rig.shared.image, "img.jpg");
  EXPECT_EQ(rig.shared.shares, 2);
}

TEST(SocialShareTest, WithoutAShareSheetTheFailureIsLoggedNotThrown) {
  devicetest::DeviceRig rig;
  DesktopCoreUtils bare(rig.assets, rig.checksum, rig.logs.log, DesktopAppInfo{}, DesktopUtilityHooks{});
  // Hosting a second core with empty hooks on the rig's bridge makes the call from rig.core below
  // fail on the far side, which must come back as one warning.
  bare.host_on(rig.bridge);
  rig.core.SocialShare("t", "d", "u", "i");
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "openShareDialog failed: "), 1) << rig.logs.dump();
}

}  // namespace
}  // namespace zentrip
