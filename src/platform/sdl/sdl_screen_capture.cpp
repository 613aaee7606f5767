// The capture copies the off-screen surface into tightly packed RGBA rows; the JPEG goes to a temporary
// sibling first and is renamed over the target, so a share never picks up a half-written image.
#include "platform/sdl/sdl_screen_capture.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_image_codecs.h"

namespace zentrip {

SdlScreenCapture::SdlScreenCapture(ResourceSource& resources, const Log& log, std::function<DrawList()> frame)
    : log_(log), frame_(std::move(frame)), resources_(resources) {}

std::optional<RgbaImage> SdlScreenCapture::capture() {
  if (!frame_) return std::nullopt;
  // Kept for later captures, so its fonts, and at an unchanged output size its textures, are
  // reused.
  if (!offscreen_) offscreen_.emplace(resources_, log_);
  SDL_Surface* drawn = offscreen_->render(frame_());
  if (drawn == nullptr) return std::nullopt;
  // RGBA32 names a byte order, R, G, B, A in memory on any endianness. The conversion makes a new
  // surface, freed on return, while the drawn one stays with offscreen_.
  const SurfacePtr rgba(SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    log_.error(std::string("screenshot: cannot convert the frame: ") + SDL_GetError());
    return std::nullopt;
  }
  RgbaImage image;
  image.size = {rgba->w, rgba->h};
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  image.pixels.resize(row * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba.get());
  // Row by row, because a surface's pitch may be wider than its pixels: a row 3 pixels wide is 12
  // bytes here, whatever the pitch.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.pixels.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch, row);
  }
  SDL_UnlockSurface(rgba.get());
  return image;
}

bool SdlImageFiles::directory_exists(const std::string& dir) {
  std::error_code ec;
  // The error_code overload does not throw on a failed lookup; the answer is then false.
  return std::filesystem::is_directory(dir, ec);
}

FileOutcome SdlImageFiles::make_directories(const std::string& dir) {
  std::error_code ec;
  // A directory that already exists leaves ec clear, so it counts as success.
  std::filesystem::create_directories(dir, ec);
  if (ec) return FileOutcome::failure(ec.message());
  return {};
}

FileOutcome SdlImageFiles::write_jpeg(const RgbaImage& image, const std::string& path) {
  if (!image.well_formed()) return FileOutcome::failure("the image has no pixels or the wrong number of them");
  std::string why;
  const std::optional<std::vector<uint8_t>> jpeg =
      jpeg_.encode(image.pixels.data(), image.size.w, image.size.h, kJpegQuality, why);
  if (!jpeg) return FileOutcome::failure(why);
  // Beside the target, so the rename stays within one file system.
  const std::string temp = path + std::string(DurableFiles::kTempSuffix);
  SDL_RWops* file = SDL_RWFromFile(temp.c_str(), "wb");
  if (file == nullptr) return FileOutcome::failure(SDL_GetError());
  const bool whole = SDL_RWwrite(file, jpeg->data(), 1, jpeg->size()) == jpeg->size();
  // The close comes first in the test so that it runs even after a short write. Buffered data can
  // also fail only at this point, so its result counts as much as the write's.
  if (SDL_RWclose(file) != 0 || !whole) {
    why = SDL_GetError();
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return FileOutcome::failure(why);
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // A separate code for the clean-up, so ec still holds the rename's own error for the message.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return FileOutcome::failure(ec.message());
  }
  log_.info("screenshot written: " + std::filesystem::path(path).filename().string());
  return {};
}

}  // namespace zentrip
