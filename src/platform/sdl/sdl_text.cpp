// Rasterising and drawing text blocks: segments shaped by SDL_ttf (HarfBuzz) with their direction and
// script, placed on a shared baseline per line, lines stacked and centred vertically in the label's box.
#include "platform/sdl/sdl_text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/sdl_utf8.h"

namespace zentrip {

// Draws text labels through two texture caches. draw() first offers a label to draw_numeric(),
// which sets digits and counter signs glyph by glyph from the strips in strips_. Other labels
// become a Block found in blocks_ by cache_key(), or made on a miss by build(), which lays the
// text out, rasterises each segment and places the pieces line by line. Textures are white and get
// their colour when drawn, so one block serves every tint, position and scale of the same text.
// Both paths copy outlines in a first pass and fills in a second.
SdlText::SdlText(SDL_Renderer* renderer, SdlFonts& fonts, const Log& log, std::size_t budget_bytes)
    : renderer_(renderer), fonts_(fonts), log_(log), blocks_(budget_bytes) {}

int SdlText::wrap_px(const DrawText& text) {
  // Runs are rasterised at their resting size: the box is measured at that size too.
  const float k = text.scale > 0.0f ? text.scale : 1.0f;
  const float w = text.box.w / k;
  // Rounded, not cut: a punched label's width over its scale wobbles in the last bit, and a width
  // that flipped between two integers would rebuild its block every frame of the punch.
  return w >= 1.0f && w < 1.0e6f ? static_cast<int>(std::lround(w)) : 0;
}

int SdlText::height_px(const DrawText& text) {
  const float k = text.scale > 0.0f ? text.scale : 1.0f;
  const float h = text.box.h / k;
  return h >= 1.0f && h < 1.0e6f ? static_cast<int>(std::lround(h)) : 0;
}

std::string SdlText::cache_key(const DrawText& text) {
  std::string key(1, text.outline.a > 0 ? 'o' : '-');
  key += std::to_string(wrap_px(text));
  key += 'x';
  key += std::to_string(height_px(text));
  key += text.lang;
  key += ';';
  for (const TextRun& run : text.runs) {
    key += std::to_string(text_size_px(run.size_px));
    key += run.line_break_after ? '|' : ',';
    key += std::to_string(run.text.size());
    key += ':';
    key += run.text;
  }
  return key;
}

// Gives an empty pointer after logging when SDL refuses; the passes that draw skip such a texture.
// The surface stays with the caller.
TexturePtr SdlText::to_texture(SDL_Surface* surface) {
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface));
  if (!tex) {
    log_.error(std::string("text: cannot make a texture: ") + SDL_GetError());
    return tex;
  }
  // The glyph shapes live in the alpha channel, so without blending each piece would show as a
  // solid rectangle.
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeNearest);
  return tex;
}

// Fails only when the face cannot be opened, and build_line() then drops the segment. The
// rectangles it leaves are relative to the fill's own corner; build_line() moves them into the
// line.
bool SdlText::rasterise(const TextSegment& seg, bool outlined, Piece& piece, int& ascent) {
  constexpr SDL_Color kWhite{255, 255, 255, 255};
  TTF_Font* font = fonts_.font(seg.face, seg.size_px);
  if (font == nullptr) return false;
  // Direction and script are settings of the font, not arguments of the render call, so they are
  // set anew for each segment and again for the stroked font below.
  TTF_SetFontDirection(font, seg.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, script_tag(seg.script).c_str());
  // Set before rendering, so a piece that draws nothing still takes part in the line's baseline.
  ascent = TTF_FontAscent(font);
  SurfacePtr fill(TTF_RenderUTF8_Blended(font, seg.utf8.c_str(), kWhite));
  if (!fill) {
    // Zero-width text (a lone joiner, say) renders nothing but may still advance.
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, seg.utf8.c_str(), &w, &h);
    piece.fill_rect = SDL_Rect{0, 0, w, TTF_FontHeight(font)};
    return true;
  }
  piece.fill_rect = SDL_Rect{0, 0, fill->w, fill->h};
  piece.fill = to_texture(fill.get());
  if (!outlined) return true;
  // Opened after the fill is done: opening a font may evict the one above.
  TTF_Font* stroked = fonts_.font(seg.face, seg.size_px, kOutlinePx);
  // From here on a failure costs only the outline: the fill is kept and the segment still counts
  // as drawn.
  if (stroked == nullptr) return true;
  TTF_SetFontDirection(stroked, seg.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(stroked, script_tag(seg.script).c_str());
  SurfacePtr outline(TTF_RenderUTF8_Blended(stroked, seg.utf8.c_str(), kWhite));
  if (!outline) return true;
  // The stroked glyphs grow by the outline on every side: centre them on the fill.
  piece.outline_rect = SDL_Rect{-(outline->w - fill->w) / 2, -(outline->h - fill->h) / 2, outline->w, outline->h};
  // A 40x20 fill with a 44x24 outline has its outline rectangle at (-2, -2), so the stroke reaches
  // out evenly on all four sides.
  piece.outline = to_texture(outline.get());
  return true;
}

// Sets the pieces side by side in the visual order the layout gave them, then drops each to the
// shared baseline once the tallest ascent is known.
SdlText::Line SdlText::build_line(const TextLine& line, bool outlined) {
  Line out;
  std::vector<int> ascents;
  int x = 0;
  for (const TextSegment& seg : line.segments) {
    Piece piece;
    piece.run = seg.run;
    int ascent = 0;
    // A skipped segment adds to neither pieces nor ascents, which must stay the same length
    // because the baseline loop indexes both with i.
    if (!rasterise(seg, outlined, piece, ascent)) continue;
    piece.fill_rect.x = x;
    // Added, not assigned: the rectangle already holds the outline's negative offset from its
    // fill.
    piece.outline_rect.x += x;
    // Only the fill advances the pen, so turning an outline on does not change the line's width.
    x += piece.fill_rect.w;
    ascents.push_back(ascent);
    out.pieces.push_back(std::move(piece));
  }
  out.width = x;
  // Faces differ in ascent (CJK against Latin): every piece hangs from the tallest one's baseline.
  const int baseline = ascents.empty() ? 0 : *std::max_element(ascents.begin(), ascents.end());
  for (std::size_t i = 0; i < out.pieces.size(); ++i) {
    Piece& p = out.pieces[i];
    // With ascents of 20 and 26 the baseline is 26, so the first piece starts 6 px down and the
    // second at 0.
    p.fill_rect.y = baseline - ascents[i];
    p.outline_rect.y += p.fill_rect.y;
    out.height = std::max(out.height, p.fill_rect.y + p.fill_rect.h);
  }
  // A blank line still takes up room: the height of face 0 at the line's size, or the size itself
  // when that font does not open.
  if (out.pieces.empty()) {
    TTF_Font* font = fonts_.font(0, line.size_px);
    out.height = font != nullptr ? TTF_FontHeight(font) : line.size_px;
  }
  return out;
}

SdlText::Block SdlText::build(const DrawText& text) {
  Block block;
  const bool outlined = text.outline.a > 0;
  // A label that would overflow its box is drawn a size step or a few smaller, never clipped.
  const int stroke = outlined ? 2 * kOutlinePx : 0;
  for (const TextLine& line : fit_text(text.runs, fonts_, text.lang, wrap_px(text), height_px(text), stroke).lines) {
    block.lines.push_back(build_line(line, outlined));
    block.height += block.lines.back().height;
    for (const Piece& p : block.lines.back().pieces) {
      if (p.fill) block.bytes += static_cast<std::size_t>(p.fill_rect.w) * static_cast<std::size_t>(p.fill_rect.h) * 4;
      if (p.outline) {
        block.bytes += static_cast<std::size_t>(p.outline_rect.w) * static_cast<std::size_t>(p.outline_rect.h) * 4;
      }
    }
  }
  ++built_;
  return block;
}

// Doubling leaves the low bit for the outline, so keys never clash: 24 px gives 48 plain and 49
// outlined.
int SdlText::strip_key(int size_px, bool outlined) { return size_px * 2 + (outlined ? 1 : 0); }

// Null means the caller must use the general layout. The cache owns the strip, so the pointer is
// good only while the entry stays there.
DigitStrip* SdlText::strip(int size_px, bool outlined) {
  const int key = strip_key(size_px, outlined);
  if (DigitStrip* hit = strips_.find(key)) return hit->usable() ? hit : nullptr;
  DigitStrip made;
  // A size the primary face cannot serve is remembered as an unusable strip, so it is not retried.
  if (!made.build(fonts_, size_px, outlined, kOutlinePx)) made = DigitStrip{};
  ++strips_built_;
  // The strip goes in at a token cost of 1, as its glyphs are drawn on first use; draw_numeric()
  // puts in the real size afterwards.
  DigitStrip& kept = strips_.insert(key, std::move(made), 1);
  return kept.usable() ? &kept : nullptr;
}

template <class Put>
bool SdlText::place_numeric(const DrawText& text, Put&& put) {
  struct Glyph {
    DigitStrip* strip;
    int index;
    std::size_t run;
    int x;
  };
  struct NumLine {
    std::vector<Glyph> glyphs;
    std::vector<DigitStrip*> strips;  // of every run on the line, empty ones too
    int width = 0;
    int height = 0;
    int baseline = 0;
  };
  const bool outlined = text.outline.a > 0;
  std::vector<NumLine> lines(1);
  for (std::size_t r = 0; r < text.runs.size(); ++r) {
    const std::u32string cps = decode_utf8(text.runs[r].text);
    if (!DigitStrip::holds(cps)) return false;
    DigitStrip* s = strip(text_size_px(text.runs[r].size_px), outlined);
    if (s == nullptr) return false;
    lines.back().strips.push_back(s);
    for (const char32_t cp : cps) {
      const int i = DigitStrip::index_of(cp);
      lines.back().glyphs.push_back(Glyph{s, i, r, lines.back().width});
      lines.back().width += s->advance(i);
    }
    if (text.runs[r].line_break_after) lines.emplace_back();
  }
  // A line left empty by a break is as tall as the face of the run before it, as in the general layout.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].strips.empty()) lines[i].strips.push_back(lines[i - 1].strips.back());
  }
  int block_height = 0;
  for (NumLine& line : lines) {
    // Sizes differ within a line: every run hangs from the tallest one's baseline.
    for (const DigitStrip* s : line.strips) line.baseline = std::max(line.baseline, s->ascent());
    for (const DigitStrip* s : line.strips)
      line.height = std::max(line.height, line.baseline - s->ascent() + s->height());
    block_height += line.height;
  }

  const float k = text.scale > 0.0f ? text.scale : 1.0f;
  const auto top = static_cast<int>(std::lround(text.box.y + (text.box.h - static_cast<float>(block_height) * k) / 2));
  for (const bool outline_pass : {true, false}) {
    if (outline_pass && !outlined) continue;
    int y = top;
    for (const NumLine& line : lines) {
      const float slack = text.box.w - static_cast<float>(line.width) * k;
      const float offset = text.align == TextAlign::Left ? 0.0f : text.align == TextAlign::Right ? slack : slack / 2;
      const auto x = static_cast<int>(std::lround(text.box.x + offset));
      for (const Glyph& g : line.glyphs) {
        const DigitStrip::Glyph& m = g.strip->glyph(renderer_, fonts_, g.index);
        SDL_Texture* tex = outline_pass ? m.outline.get() : m.fill.get();
        const SDL_Rect& src = outline_pass ? m.outline_rect : m.fill_rect;
        if (tex == nullptr || src.w == 0) continue;
        const Color c = outline_pass ? text.outline : text.runs[g.run].color;
        const int gx = g.x + (outline_pass ? m.outline_offset.x : 0);
        const int gy = line.baseline - g.strip->ascent() + (outline_pass ? m.outline_offset.y : 0);
        const SDL_FRect dst{static_cast<float>(x) + static_cast<float>(gx) * k,
                            static_cast<float>(y) + static_cast<float>(gy) * k, static_cast<float>(src.w) * k,
                            static_cast<float>(src.h) * k};
        put(tex, &src, dst, c);
      }
      y += static_cast<int>(std::lround(static_cast<float>(line.height) * k));
    }
  }
  // The glyphs drawn for the first time grew their strips: the cache counts them now, after the last
  // use of the pointers above.
  std::vector<std::pair<int, std::size_t>> costs;
  for (const NumLine& line : lines) {
    for (const Glyph& g : line.glyphs) {
      costs.emplace_back(strip_key(text_size_px(text.runs[g.run].size_px), outlined),
                         std::max<std::size_t>(g.strip->bytes(), 1));
    }
  }
  for (const auto& [key, bytes] : costs) strips_.recost(key, bytes);
  return true;
}

bool SdlText::may_show(const DrawText& text, SizeI output) {
  // No face's glyph reaches two ems across or a line two ems tall; an outline adds its width each side.
  float width = 0.0f;
  float line_width = 0.0f;
  float height = 0.0f;
  float line_height = 0.0f;
  // A wrapped line becomes as many lines as its bound width fills the box.
  const auto wrap = static_cast<float>(wrap_px(text));
  const auto lines_of = [wrap](float w) { return wrap > 0.0f ? std::max(1.0f, std::ceil(w / wrap)) : 1.0f; };
  for (const TextRun& run : text.runs) {
    const float em = static_cast<float>(text_size_px(run.size_px)) + 2.0f * kOutlinePx;
    line_height = std::max(line_height, 2.0f * em);
    for (const char c : run.text) {
      if (c == '\n') {
        width = std::max(width, line_width);
        height += line_height * lines_of(line_width);
        line_width = 0.0f;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        line_width += 2.0f * em;  // one per code point, not per byte
      }
    }
    if (run.line_break_after) {
      width = std::max(width, line_width);
      height += line_height * lines_of(line_width);
      line_width = 0.0f;
    }
  }
  width = std::max(width, line_width);
  height += line_height * lines_of(line_width);
  const float k = text.scale > 0.0f ? text.scale : 1.0f;
  const float w = width * k;
  const float h = height * k;
  const RectF& b = text.box;
  const float left = text.align == TextAlign::Left    ? b.x
                     : text.align == TextAlign::Right ? b.x + b.w - w
                                                      : b.x + (b.w - w) / 2;
  const float top = b.y + (b.h - h) / 2;
  return left < static_cast<float>(output.w) && left + w > 0.0f && top < static_cast<float>(output.h) && top + h > 0.0f;
}

template <class Put>
void SdlText::place(const DrawText& text, Put&& put) {
  if (text.runs.empty()) return;
  if (place_numeric(text, put)) return;
  const std::string key = cache_key(text);
  Block* block = blocks_.find(key);
  if (block == nullptr) {
    Block made = build(text);
    const std::size_t bytes = made.bytes;
    block = &blocks_.insert(key, std::move(made), bytes);
  }

  const float k = text.scale > 0.0f ? text.scale : 1.0f;
  const auto top = static_cast<int>(std::lround(text.box.y + (text.box.h - static_cast<float>(block->height) * k) / 2));
  auto line_left = [&](const Line& line) {
    const float slack = text.box.w - static_cast<float>(line.width) * k;
    const float offset = text.align == TextAlign::Left ? 0.0f : text.align == TextAlign::Right ? slack : slack / 2;
    return static_cast<int>(std::lround(text.box.x + offset));
  };
  // Every outline first, so a neighbouring piece's outline never covers a fill.
  for (const bool outline_pass : {true, false}) {
    if (outline_pass && text.outline.a == 0) continue;
    int y = top;
    for (const Line& line : block->lines) {
      const int x = line_left(line);
      for (const Piece& p : line.pieces) {
        SDL_Texture* tex = outline_pass ? p.outline.get() : p.fill.get();
        if (tex == nullptr) continue;
        const Color c = outline_pass ? text.outline : text.runs[p.run].color;
        const SDL_Rect r = outline_pass ? p.outline_rect : p.fill_rect;
        const SDL_FRect dst{static_cast<float>(x) + static_cast<float>(r.x) * k,
                            static_cast<float>(y) + static_cast<float>(r.y) * k, static_cast<float>(r.w) * k,
                            static_cast<float>(r.h) * k};
        put(tex, nullptr, dst, c);
      }
      y += static_cast<int>(std::lround(static_cast<float>(line.height) * k));
    }
  }
}

void SdlText::draw(const DrawText& text) {
  place(text, [this](SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, Color c) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyF(renderer_, tex, src, &dst);
  });
}

PixelRect SdlText::bounds(const DrawText& text) {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  bool any = false;
  place(text, [&](SDL_Texture*, const SDL_Rect*, const SDL_FRect& dst, Color) {
    x0 = any ? std::min(x0, dst.x) : dst.x;
    y0 = any ? std::min(y0, dst.y) : dst.y;
    x1 = any ? std::max(x1, dst.x + dst.w) : dst.x + dst.w;
    y1 = any ? std::max(y1, dst.y + dst.h) : dst.y + dst.h;
    any = true;
  });
  return any ? pixels_around(x0, y0, x1, y1) : PixelRect{};
}

}  // namespace zentrip
