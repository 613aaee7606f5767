// Building a digit strip: the face's metrics up front, then each glyph rendered as SDL_ttf renders a
// one-character line (same shaping settings as a label's digits) when a counter first shows it.
#include "platform/sdl/sdl_digit_strip.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/sdl/sdl_script.h"

namespace zentrip {
namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

SurfacePtr render_one(TTF_Font* font, char32_t cp) {
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, script_tag(Script::Common).c_str());
  return SurfacePtr(TTF_RenderGlyph32_Blended(font, cp, kWhite));
}

TexturePtr upload(SDL_Renderer* renderer, SDL_Surface* s, std::size_t& bytes) {
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer, s));
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeNearest);
  bytes += static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
  return tex;
}

}  // namespace

int DigitStrip::index_of(char32_t cp) {
  const std::size_t at = kChars.find(cp);
  return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

bool DigitStrip::holds(std::u32string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t cp) { return index_of(cp) >= 0; });
}

bool DigitStrip::build(SdlFonts& fonts, int size_px, bool outlined, int outline_px) {
  // A character the primary face lacks would come from a fallback face in the general layout.
  for (const char32_t cp : kChars) {
    if (!fonts.provides(0, cp, size_px)) return false;
  }
  TTF_Font* font = fonts.font(0, size_px);
  if (font == nullptr) return false;
  size_px_ = size_px;
  outlined_ = outlined;
  outline_px_ = outline_px;
  ascent_ = TTF_FontAscent(font);
  // A one-glyph line is as tall as the face; each glyph starts at its own pen position.
  height_ = TTF_FontHeight(font);
  for (std::size_t i = 0; i < kChars.size(); ++i) {
    int advance = 0;
    if (TTF_GlyphMetrics32(font, kChars[i], nullptr, nullptr, nullptr, nullptr, &advance) != 0) return false;
    glyphs_[i].advance = advance;
  }
  usable_ = true;
  return true;
}

const DigitStrip::Glyph& DigitStrip::glyph(SDL_Renderer* renderer, SdlFonts& fonts, int index) {
  Glyph& g = glyphs_[static_cast<std::size_t>(index)];
  if (g.made || !usable_) return g;
  g.made = true;
  const char32_t cp = kChars[static_cast<std::size_t>(index)];
  TTF_Font* font = fonts.font(0, size_px_);
  if (font == nullptr) return g;
  const SurfacePtr fill = render_one(font, cp);
  if (!fill) return g;
  g.fill_rect = SDL_Rect{0, 0, fill->w, fill->h};
  g.fill = upload(renderer, fill.get(), bytes_);
  if (!outlined_) return g;
  TTF_Font* stroked = fonts.font(0, size_px_, outline_px_);
  if (stroked == nullptr) return g;
  const SurfacePtr outline = render_one(stroked, cp);
  if (!outline) return g;
  g.outline_rect = SDL_Rect{0, 0, outline->w, outline->h};
  // As a label's outline: the stroked glyph centred on the fill.
  g.outline_offset = {-(outline->w - fill->w) / 2, -(outline->h - fill->h) / 2};
  g.outline = upload(renderer, outline.get(), bytes_);
  return g;
}

}  // namespace zentrip
