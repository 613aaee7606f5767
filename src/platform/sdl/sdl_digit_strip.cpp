// Building a digit strip: each glyph rendered as SDL_ttf renders a one-character line (same shaping
// settings as a label's digits), copied side by side into one surface, uploaded once.
#include "platform/sdl/sdl_digit_strip.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_script.h"

namespace zentrip {
namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

// One row of glyph surfaces copied into one texture; `rects` gets each one's place (w = 0 for none).
TexturePtr pack(SDL_Renderer* renderer, const std::vector<SurfacePtr>& glyphs, std::vector<SDL_Rect>& rects,
                std::size_t& bytes) {
  int w = 0;
  int h = 1;
  for (const SurfacePtr& g : glyphs) {
    if (!g) continue;
    w += g->w;
    h = std::max(h, g->h);
  }
  rects.assign(glyphs.size(), SDL_Rect{});
  if (w == 0) return nullptr;
  SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!strip) return nullptr;
  SDL_FillRect(strip.get(), nullptr, 0);
  int x = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    SDL_Surface* g = glyphs[i].get();
    if (g == nullptr) continue;
    SDL_Rect at{x, 0, g->w, g->h};
    SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(g, nullptr, strip.get(), &at);
    rects[i] = SDL_Rect{x, 0, g->w, g->h};
    x += g->w;
  }
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer, strip.get()));
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeNearest);
  bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  return tex;
}

std::vector<SurfacePtr> render_all(TTF_Font* font) {
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, script_tag(Script::Common).c_str());
  std::vector<SurfacePtr> out;
  for (const char32_t cp : DigitStrip::kChars) out.emplace_back(TTF_RenderGlyph32_Blended(font, cp, kWhite));
  return out;
}

}  // namespace

int DigitStrip::index_of(char32_t cp) {
  const std::size_t at = kChars.find(cp);
  return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

bool DigitStrip::holds(std::u32string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t cp) { return index_of(cp) >= 0; });
}

bool DigitStrip::build(SDL_Renderer* renderer, SdlFonts& fonts, int size_px, bool outlined, int outline_px) {
  // A character the primary face lacks would come from a fallback face in the general layout.
  for (const char32_t cp : kChars) {
    if (!fonts.provides(0, cp, size_px)) return false;
  }
  TTF_Font* font = fonts.font(0, size_px);
  if (font == nullptr) return false;
  ascent_ = TTF_FontAscent(font);
  height_ = TTF_FontHeight(font);
  for (std::size_t i = 0; i < kChars.size(); ++i) {
    int advance = 0;
    if (TTF_GlyphMetrics32(font, kChars[i], nullptr, nullptr, nullptr, nullptr, &advance) != 0) return false;
    glyphs_[i].advance = advance;
  }
  const std::vector<SurfacePtr> fills = render_all(font);
  std::vector<SDL_Rect> rects;
  fill_ = pack(renderer, fills, rects, bytes_);
  if (!fill_) return false;
  for (std::size_t i = 0; i < kChars.size(); ++i) glyphs_[i].fill = rects[i];
  // A one-glyph line is as tall as the face; each glyph starts at its own pen position.
  for (const SurfacePtr& s : fills) {
    if (s) height_ = s->h;
  }
  if (!outlined) return true;
  TTF_Font* stroked = fonts.font(0, size_px, outline_px);
  if (stroked == nullptr) return true;
  const std::vector<SurfacePtr> outlines = render_all(stroked);
  outline_ = pack(renderer, outlines, rects, bytes_);
  for (std::size_t i = 0; i < kChars.size(); ++i) {
    glyphs_[i].outline = rects[i];
    if (fills[i] && outlines[i]) {
      // As a label's outline: the stroked glyphs centred on the fill.
      glyphs_[i].outline_offset = {-(outlines[i]->w - fills[i]->w) / 2, -(outlines[i]->h - fills[i]->h) / 2};
    }
  }
  return true;
}

}  // namespace zentrip
