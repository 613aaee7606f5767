// Screenshots through SDL: the current frame's draw list rendered off-screen into RGBA pixels, and
// RGBA pixels written as JPEG with SDL2_image. Works without a window (dummy video driver).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/screen_capture.h"
#include "platform/sdl/sdl_image_codecs.h"
#include "platform/sdl/sdl_offscreen.h"

namespace zentrip {

class SdlScreenCapture final : public ScreenCapture {
 public:
  // `frame` gives the draw list of what the screen shows now (the engine's render of the scene).
  SdlScreenCapture(ResourceSource& resources, const Log& log, std::function<DrawList()> frame);
  std::optional<RgbaImage> capture() override;

 private:
  const Log& log_;
  std::function<DrawList()> frame_;
  ResourceSource& resources_;
  // Made at the first capture: most runs never share, and it starts a font system of its own.
  std::optional<SdlOffscreen> offscreen_;
};

class SdlImageFiles final : public ImageFiles {
 public:
  static constexpr int kJpegQuality = 90;

  explicit SdlImageFiles(const Log& log) : log_(log) {}
  bool directory_exists(const std::string& dir) override;
  FileOutcome make_directories(const std::string& dir) override;
  FileOutcome write_jpeg(const RgbaImage& image, const std::string& path) override;

 private:
  const Log& log_;
  JpegEncoder jpeg_;
};

}  // namespace zentrip
