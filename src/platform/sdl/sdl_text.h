// Text blocks on an SDL renderer: lays out a label (fallback, bidi, shaping), rasterises each segment
// once into a white texture, and draws it tinted; blocks live in a cache keyed by text and style and
// bounded by their pixel bytes. Numbers are drawn glyph by glyph from digit strips instead.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/draw_damage.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "platform/sdl/sdl_digit_strip.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_lru.h"

namespace zentrip {

class SdlText {
 public:
  // Pixel bytes of the cached blocks: the menu, the HUD and the tutorial hold 0.9 MB and each round's
  // results add about 0.2 MB of new text, so 1.5 MB keeps every screen's text and is full within the
  // first 30 s, after which memory stays level.
  static constexpr std::size_t kDefaultBudgetBytes = std::size_t{3} << 19;
  static constexpr int kOutlinePx = 2;

  SdlText(SDL_Renderer* renderer, SdlFonts& fonts, const Log& log, std::size_t budget_bytes = kDefaultBudgetBytes);

  void draw(const DrawText& text);
  // The output pixels `draw` would touch (rasterising what it would draw, so the draw finds it made).
  PixelRect bounds(const DrawText& text);
  // False when no glyph of the label can reach the `output` rectangle, by a bound on its laid-out size
  // taken before any layout: such a label is not rasterised at all (one placed off-screen to slide in).
  static bool may_show(const DrawText& text, SizeI output);
  // Blocks rasterised since start; a steady frame adds none.
  std::size_t blocks_built() const { return built_; }
  // Pixel bytes held by the cached blocks.
  std::size_t bytes_cached() const { return blocks_.used(); }
  // Digit strips made since start, and the pixel bytes of those kept.
  std::size_t strips_built() const { return strips_built_; }
  std::size_t strip_bytes() const { return strips_.used(); }

 private:
  struct Piece {
    TexturePtr fill;
    TexturePtr outline;
    std::size_t run = 0;   // colours come from the label at draw time, so a colour tween reuses textures
    SDL_Rect fill_rect{};  // relative to the line's top-left corner
    SDL_Rect outline_rect{};
  };
  struct Line {
    int width = 0;
    int height = 0;
    std::vector<Piece> pieces;
  };
  struct Block {
    std::vector<Line> lines;
    int height = 0;
    std::size_t bytes = 0;  // pixels of its textures, 4 bytes each
  };

  // Hands every texture the label draws to `put(texture, source rect or null, output rect, colour)`,
  // outlines first.
  template <class Put>
  void place(const DrawText& text, Put&& put);
  // The same for a label made only of digits and counter signs, from strips; false when it is not one.
  template <class Put>
  bool place_numeric(const DrawText& text, Put&& put);
  DigitStrip* strip(int size_px, bool outlined);
  static int strip_key(int size_px, bool outlined);
  Block build(const DrawText& text);
  Line build_line(const TextLine& line, bool outlined);
  bool rasterise(const TextSegment& seg, bool outlined, Piece& piece, int& ascent);
  TexturePtr to_texture(SDL_Surface* surface);
  static std::string cache_key(const DrawText& text);
  // The width lines wrap to, in pixels at the runs' resting size; 0: no wrapping.
  static int wrap_px(const DrawText& text);
  // The height the lines fit into, in pixels at the runs' resting size; 0: no limit.
  static int height_px(const DrawText& text);

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  const Log& log_;
  LruCache<std::string, Block> blocks_;
  std::size_t built_ = 0;
  // By size and outline; each holds only the glyphs drawn so far (a 108 px digit with its outline is
  // about 50 KB), so the countdown, the coins and the results fit with room to spare.
  LruCache<int, DigitStrip> strips_{std::size_t{1} << 20};
  std::size_t strips_built_ = 0;
};

}  // namespace zentrip
