// PNG in and out through libpng's simplified interface and JPEG out through libjpeg: the three image
// jobs the game has. A general image loader would map a dozen codec libraries into the process at start
// for formats the game never reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sdl/sdl_handles.h"

namespace zentrip {

// A 32-bit surface in SDL_PIXELFORMAT_BGRA32 (the software renderer's own texture format), colours not
// premultiplied; null with `error` set when the bytes are not a PNG libpng can read.
SurfacePtr decode_png(std::span<const std::byte> bytes, std::string& error);

// Writes the surface as an 8-bit RGB PNG, or RGBA when the surface has an alpha channel.
bool write_png(SDL_Surface* surface, const std::string& path, std::string& error);

// JPEG out through libjpeg, which is opened on the first image: most runs never write one.
class JpegEncoder {
 public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // Tightly packed RGBA rows (alpha dropped) as a baseline JPEG of the given quality (1..100).
  std::optional<std::vector<uint8_t>> encode(const uint8_t* rgba, int width, int height, int quality,
                                             std::string& error);

  struct Calls;  // the library's functions, defined where they are called

 private:
  std::unique_ptr<Calls> calls_;
};

}  // namespace zentrip
