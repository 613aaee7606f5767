// The screenshot share: the folder made once, the screen captured on the next frame and written as a
// JPEG that decodes to what was drawn, the share sheet reached 0.2 s later; a failed capture shares nothing.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "framework/device/lumakit_native_share.h"
#include "platform/sdl/sdl_screen_capture.h"
#include "unit/device/device_test_support.h"
#include "unit/engine/engine_fixture.h"
#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

// Follows a screenshot from the share call to the share sheet, with the engine's frames driven by
// hand. A share call makes the folder, a later frame captures and writes the JPEG, and after a
// further delay the device rig records the text and image path it was handed. The tests therefore
// alternate between running frames and looking at the disk, the log and the recorded shares. The
// two colours lie far apart in red and blue, so a decoded pixel can be told apart even after lossy
// compression.
constexpr Color kRed{220, 30, 30, 255};
constexpr Color kBlue{20, 40, 210, 255};

// 32x16: red on the left half, blue on the right.
DrawList two_halves() {
  DrawList list;
  list.output = {32, 16};
  list.clear = kRed;
  // The clear colour already paints the whole 32x16 output red, so a single fill from x = 16, 16
  // wide, is enough for the right half.
  list.commands.push_back(DrawFill{{16, 0, 16, 16}, kBlue});
  return list;
}

// Stands for a screen that can't be read. It also serves the test with a given image, where a
// share that still succeeds shows the screen wasn't needed.
class NoCapture final : public ScreenCapture {
 public:
  std::optional<RgbaImage> capture() override { return std::nullopt; }
};

// JPEG is lossy, so exact equality would fail. A tolerance of 24 still separates the two colours:
// their red values are 220 and 20, their blue values 30 and 210. Alpha isn't compared because JPEG
// stores none.
void expect_near(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 24);
  EXPECT_NEAR(got.g, want.g, 24);
  EXPECT_NEAR(got.b, want.b, 24);
}

// Member order matters: files takes the log inside device, so device must be declared first. The
// folder comes before everything else and is thus destroyed last.
struct ShareRig {
  kvtest::ScratchDir dir;
  devicetest::DeviceRig device;
  test::EngineFixture fx;
  sdl_test::MapResources resources;
  SdlImageFiles files{device.logs.log};
};

TEST(ShareScreenshotTest, WritesADecodableJpegOfTheScreenThenShares) {
  ShareRig rig;
  SdlScreenCapture capture(rig.resources, rig.device.logs.log, [] { return two_halves(); });
  LumakitNativeShare share(rig.fx.engine, capture, rig.files, rig.device.core, rig.device.logs.log, rig.dir.path());
  const std::string path = rig.dir.path() + "/datas/screencapture.jpg";
  ASSERT_EQ(share.image_path(), path);

  share.ShareScreenShot("Zentrip", "12 drops", "https://example.invalid");
  EXPECT_EQ(rig.device.logs.count(LogLevel::Info, "create temp screenshot directory"), 1);
  EXPECT_FALSE(kvtest::file_exists(path)) << "captured at the end of the frame, not at once";
  rig.fx.frames(1);
  ASSERT_TRUE(kvtest::file_exists(path)) << rig.device.logs.dump();
  EXPECT_FALSE(kvtest::file_exists(path + ".tmp"));
  // At 0.01 s a frame this is 0.1 s after the capture, short of the 0.2 s delay. The 15 frames
  // that follow bring it to 0.25 s, past the delay.
  rig.fx.frames(10);  // 0.1 s
  EXPECT_EQ(rig.device.shared.shares, 0);
  rig.fx.frames(15);
  EXPECT_EQ(rig.device.shared.shares, 1);
  EXPECT_EQ(rig.device.shared.image, path);
  EXPECT_EQ(rig.device.shared.text, "【Zentrip】\n12 drops https://example.invalid");

  SDL_Surface* decoded = IMG_Load(path.c_str());
  ASSERT_NE(decoded, nullptr) << IMG_GetError();
  EXPECT_EQ(decoded->w, 32);
  EXPECT_EQ(decoded->h, 16);
  // Both sample points lie 10 pixels from the colour border at x = 16, away from the blur that
  // compression leaves along an edge.
  expect_near(sdl_test::pixel(decoded, 6, 8), kRed);
  expect_near(sdl_test::pixel(decoded, 26, 8), kBlue);
  SDL_FreeSurface(decoded);

  // The folder is there now: a second share does not announce it again.
  share.ShareScreenShot("", "again", "u");
  rig.fx.frames(30);
  EXPECT_EQ(rig.device.shared.shares, 2);
  EXPECT_EQ(rig.device.logs.count(LogLevel::Info, "create temp screenshot directory"), 1);
}

TEST(ShareScreenshotTest, AFailedCaptureSharesNothing) {
  ShareRig rig;
  NoCapture capture;
  LumakitNativeShare share(rig.fx.engine, capture, rig.files, rig.device.core, rig.device.logs.log, rig.dir.path());
  share.ShareScreenShot("t", "d", "u");
  rig.fx.frames(40);
  EXPECT_EQ(rig.device.shared.shares, 0);
  // A failed capture has to end the share as well, or the object would stay busy after 40 frames
  // with nothing left to wait for.
  EXPECT_FALSE(share.busy());
  EXPECT_EQ(rig.device.logs.count(LogLevel::Error, "no screenshot"), 1) << rig.device.logs.dump();
}

TEST(ShareScreenshotTest, AGivenImageIsWrittenInsteadOfTheScreen) {
  ShareRig rig;
  NoCapture capture;
  LumakitNativeShare share(rig.fx.engine, capture, rig.files, rig.device.core, rig.device.logs.log, rig.dir.path());
  RgbaImage image;
  image.size = {8, 8};
  // Appends 8 * 8 = 64 pixels of four channels each, matching the size set above.
  for (int i = 0; i < 64; ++i) image.pixels.insert(image.pixels.end(), {kBlue.r, kBlue.g, kBlue.b, 255});
  share.ShareTexture("t", "d", "u", &image);
  rig.fx.frames(40);
  EXPECT_EQ(rig.device.shared.shares, 1);
  SDL_Surface* decoded = IMG_Load(share.image_path().c_str());
  ASSERT_NE(decoded, nullptr) << IMG_GetError();
  EXPECT_EQ(decoded->w, 8);
  expect_near(sdl_test::pixel(decoded, 4, 4), kBlue);
  SDL_FreeSurface(decoded);
}

}  // namespace
}  // namespace zentrip
