// A digit strip: the glyphs counters use (0-9 and a few signs) rasterised once per size into one white
// texture (and one of their outlines), so a number that changes every frame makes no new texture.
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
    SDL_Rect fill{};     // in the fill texture; w = 0: nothing to draw (a space)
    SDL_Rect outline{};  // in the outline texture
    SDL_Point outline_offset{};  // the outline's top-left relative to the fill's
    int advance = 0;
  };

  // Index into glyphs(), or -1 for a character the strip does not hold.
  static int index_of(char32_t cp);
  static bool holds(std::u32string_view text);

  // The primary face at `size_px` (with the outline when `outlined`); false when a glyph is missing from
  // that face (the label is then laid out the general way, with fallback) or a texture cannot be made.
  bool build(SDL_Renderer* renderer, SdlFonts& fonts, int size_px, bool outlined, int outline_px);

  const Glyph& glyph(int index) const { return glyphs_[static_cast<std::size_t>(index)]; }
  SDL_Texture* fill() const { return fill_.get(); }
  SDL_Texture* outline() const { return outline_.get(); }
  int ascent() const { return ascent_; }
  int height() const { return height_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::array<Glyph, kChars.size()> glyphs_{};
  TexturePtr fill_;
  TexturePtr outline_;
  int ascent_ = 0;
  int height_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace zentrip
