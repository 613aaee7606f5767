// Screenshots for the share sheet: the screen as RGBA pixels, and those pixels written as a JPEG file.
// Implementations: sdl/ (the scene rendered off-screen, SDL2_image's JPEG writer).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "platform/durable_files.h"

namespace zentrip {

// Rows top to bottom, four bytes a pixel (R, G, B, A), no padding.
struct RgbaImage {
  SizeI size{};
  std::vector<uint8_t> pixels;

  bool well_formed() const {
    return size.w > 0 && size.h > 0 && pixels.size() == static_cast<size_t>(size.w) * static_cast<size_t>(size.h) * 4;
  }
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // What the screen shows now; none (and a log line) when it cannot be drawn.
  virtual std::optional<RgbaImage> capture() = 0;
};

class ImageFiles {
 public:
  virtual ~ImageFiles() = default;
  virtual bool directory_exists(const std::string& dir) = 0;
  // Creates the folder and its missing parents; an existing folder is fine.
  virtual FileOutcome make_directories(const std::string& dir) = 0;
  // Written beside `path` first and renamed over it, so a reader never sees half an image.
  virtual FileOutcome write_jpeg(const RgbaImage& image, const std::string& path) = 0;
};

}  // namespace zentrip
