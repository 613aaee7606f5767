// Helpers for the SDL back-end tests: an in-memory resource source, a PNG made on the spot, a log that
// keeps its lines, and pixel reads from a surface.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace zentrip {
// Supplies what the back-end tests feed in and what they read back. MapResources serves files from
// a map, with quarter_png as ready-made art, LogLines collects log text to be counted, and pixel
// with pixels_unlike turn surface memory into Color values. PrintTo is found by GoogleTest through
// the namespace of Color, so it has to stay in zentrip; a failed comparison then prints numbers.
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a} << ")";
}
}  // namespace zentrip

namespace zentrip::sdl_test {

class MapResources : public ResourceSource {
 public:
  std::map<std::string, std::vector<std::byte>> files;
  std::optional<std::vector<std::byte>> read(std::string_view path) override {
    // The map has no lookup by string_view, so the path is copied into a string first.
    const auto it = files.find(std::string(path));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool exists(std::string_view path) override { return files.count(std::string(path)) != 0; }
};

struct LogLines {
  std::vector<std::string> lines;
  // The lambda captures this, so the log writes to the lines of the object it was created in.
  Log log{[this](LogLevel, std::string_view text) { lines.emplace_back(text); }};
  int count_containing(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

// The PNG of a small surface (up to 8 KB encoded), which is freed.
inline std::vector<std::byte> png_of(SDL_Surface* s) {
  std::vector<unsigned char> buf(8192);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  IMG_SavePNG_RW(s, rw, 0);
  const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  std::vector<std::byte> out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::byte>(buf[i]);
  return out;
}

// An 8x8 PNG: red, with its top-left 4x4 quarter blue.
inline std::vector<std::byte> quarter_png() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  const SDL_Rect quarter{0, 0, 4, 4};
  SDL_FillRect(s, &quarter, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  return png_of(s);
}

// x and y must lie inside the surface.
inline Color pixel(SDL_Surface* s, int x, int y) {
  // Starts at zero because formats with fewer than 4 bytes per pixel fill only part of it.
  Uint32 value = 0;
  SDL_LockSurface(s);
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  SDL_memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Color c;
  SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// Pixels inside `r` that differ from `background`.
inline int pixels_unlike(SDL_Surface* s, SDL_Rect r, Color background) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Color c = pixel(s, x, y);
      // Alpha is left out of the comparison.
      n += (c.r != background.r || c.g != background.g || c.b != background.b) ? 1 : 0;
    }
  }
  return n;
}

}  // namespace zentrip::sdl_test
