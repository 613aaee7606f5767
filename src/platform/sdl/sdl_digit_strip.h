// A digit strip: the glyphs counters use (0-9 and a few signs) at one size, each rasterised on its first
// use into a small white texture (and one of its outline), so a number that changes every frame makes
// no new texture and a size holds only the glyphs its counters show.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_handles.h"

namespace zentrip {

class DigitStrip {
 public:
  // The characters a strip holds; a label made only of these is drawn from strips.
  static constexpr std::u32string_view kChars = U"0123456789+-.,:/%\u00D7 ";

  struct Glyph {
    TexturePtr fill;       // null: nothing to draw (a space), or not rasterised yet
    TexturePtr outline;    // null without an outline
    SDL_Rect fill_rect{};  // w = 0: nothing to draw
    SDL_Rect outline_rect{};
    SDL_Point outline_offset{};  // the outline's top-left relative to the fill's
    int advance = 0;
    bool made = false;
  };

  // Index into the strip, or -1 for a character the strip does not hold.
  static int index_of(char32_t cp);
  static bool holds(std::u32string_view text);

  // The primary face's metrics at `size_px`; false when a glyph is missing from that face (the label is
  // then laid out the general way, with fallback) or the face cannot be opened. Rasterises nothing.
  bool build(SdlFonts& fonts, int size_px, bool outlined, int outline_px);
  // The glyph, rasterised now if this is its first use.
  const Glyph& glyph(SDL_Renderer* renderer, SdlFonts& fonts, int index);
  // Its advance, without rasterising it.
  int advance(int index) const { return glyphs_[static_cast<std::size_t>(index)].advance; }
  bool usable() const { return usable_; }
  int ascent() const { return ascent_; }
  int height() const { return height_; }
  // Pixel bytes of the glyphs rasterised so far.
  std::size_t bytes() const { return bytes_; }

 private:
  std::array<Glyph, kChars.size()> glyphs_{};
  int size_px_ = 0;
  bool outlined_ = false;
  int outline_px_ = 0;
  bool usable_ = false;
  int ascent_ = 0;
  int height_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace zentrip
