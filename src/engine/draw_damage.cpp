// Frame damage: command comparison, bounds, and the tile grid that merges what was damaged.
#include "engine/draw_damage.h"

#include <algorithm>
#include <cmath>

namespace zentrip {
namespace {

// Exact float comparison on purpose: the smallest shift counts as a change, and a NaN coordinate
// never equals itself, so such a rectangle is always reported as different.
bool same_rect(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The four-iterator std::equal also compares lengths, so a run added or dropped at the end makes
// the lists differ instead of reading past the shorter one.
bool same_runs(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TextRun& x, const TextRun& y) {
    return x.text == y.text && x.size_px == y.size_px && x.color == y.color && x.line_break_after == y.line_break_after;
  });
}

// Bounds are compared as well as content, so an equal command whose given bounds changed still
// counts as changed. Each bounds span must run parallel to its command span, one rectangle per
// command.
bool same_cut(std::span<const DrawCommand> a, std::span<const PixelRect> ab, std::size_t i,
              std::span<const DrawCommand> b, std::span<const PixelRect> bb, std::size_t j) {
  return ab[i] == bb[j] && same_command(a[i], b[j]);
}

}  // namespace

// Rectangles are half open: spans 0..10 and 10..20 only touch and give the empty result.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w);
  const int y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rounds outwards and adds one pixel on each side, so a span of 10.2 to 19.5 becomes 9 to 21. The
// negated comparisons also send NaN to the empty result, as do reversed or zero extents.
PixelRect pixels_around(float x0, float y0, float x1, float y1) {
  if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
      !std::isfinite(y1)) {
    return {};
  }
  constexpr float kFar = 1.0e7f;  // a box past any output: kept inside int
  // The clamp must come before the cast, since converting a float outside int's range is
  // undefined.
  const auto left = static_cast<int>(std::floor(std::clamp(x0, -kFar, kFar))) - 1;
  const auto top = static_cast<int>(std::floor(std::clamp(y0, -kFar, kFar))) - 1;
  const auto right = static_cast<int>(std::ceil(std::clamp(x1, -kFar, kFar))) + 1;
  const auto bottom = static_cast<int>(std::ceil(std::clamp(y1, -kFar, kFar))) + 1;
  return {left, top, right - left, bottom - top};
}

// The index check comes first because std::get throws when the variant holds another type; past
// it, b holds the same alternative as a.
bool same_command(const DrawCommand& a, const DrawCommand& b) {
  if (a.index() != b.index()) return false;
  if (const auto* s = std::get_if<DrawSprite>(&a)) {
    const auto& t = std::get<DrawSprite>(b);
    return s->texture == t.texture && same_rect(s->src, t.src) && same_rect(s->dst, t.dst) &&
           s->angle_deg == t.angle_deg && s->flip_x == t.flip_x && s->tint == t.tint && s->blend == t.blend;
  }
  if (const auto* f = std::get_if<DrawFill>(&a)) {
    const auto& g = std::get<DrawFill>(b);
    return same_rect(f->dst, g.dst) && f->color == g.color;
  }
  if (const auto* c = std::get_if<DrawClip>(&a)) return same_rect(c->rect, std::get<DrawClip>(b).rect);
  const auto& x = std::get<DrawText>(a);
  const auto& y = std::get<DrawText>(b);
  return same_rect(x.box, y.box) && x.align == y.align && x.outline == y.outline && x.scale == y.scale &&
         x.lang == y.lang && same_runs(x.runs, y.runs);
}

// Measures fills and sprites only; any other command gives an empty box, which Damage::add
// ignores.
PixelRect draw_bounds(const DrawCommand& c) {
  if (const auto* f = std::get_if<DrawFill>(&c))
    return pixels_around(f->dst.x, f->dst.y, f->dst.x + f->dst.w, f->dst.y + f->dst.h);
  const auto* s = std::get_if<DrawSprite>(&c);
  if (s == nullptr) return {};
  const RectF& d = s->dst;
  if (s->angle_deg == 0.0f) return pixels_around(d.x, d.y, d.x + d.w, d.y + d.h);
  // The turned rectangle's corners about its centre; the box around them holds every pixel it covers.
  const float rad = s->angle_deg * 3.14159265f / 180.0f;
  // Absolute values make one formula serve every quadrant: a 100 by 20 sprite turned 90 degrees
  // gets half_w 10 and half_h 50.
  const float c_ = std::abs(std::cos(rad));
  const float s_ = std::abs(std::sin(rad));
  const float half_w = (d.w * c_ + d.h * s_) / 2;
  const float half_h = (d.w * s_ + d.h * c_) / 2;
  const float cx = d.x + d.w / 2;
  const float cy = d.y + d.h / 2;
  return pixels_around(cx - half_w - 1, cy - half_h - 1, cx + half_w + 1, cy + half_h + 1);
}

// Tile counts round up, so a partly filled last column or band still has its tiles. Every mark is
// cleared, and a size without area leaves no tiles.
void Damage::reset(SizeI size) {
  size_ = size;
  columns_ = size.w > 0 ? (size.w + kTileWidth - 1) / kTileWidth : 0;
  bands_ = size.h > 0 ? (size.h + kTileHeight - 1) / kTileHeight : 0;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(bands_), 0);
}

void Damage::add(const PixelRect& r) {
  // Cutting to the output keeps the tile indices below inside the grid.
  const PixelRect cut = intersect(r, {0, 0, size_.w, size_.h});
  if (cut.empty()) return;
  const int c0 = cut.x / kTileWidth;
  // The last covered pixel decides, so a rectangle ending exactly on a tile border does not mark
  // the next tile.
  const int c1 = (cut.x + cut.w - 1) / kTileWidth;
  for (int b = cut.y / kTileHeight; b <= (cut.y + cut.h - 1) / kTileHeight; ++b) {
    const auto row = tiles_.begin() + static_cast<std::ptrdiff_t>(b) * columns_;
    std::fill(row + c0, row + c1 + 1, uint8_t{1});
  }
}

bool Damage::any() const { return std::find(tiles_.begin(), tiles_.end(), uint8_t{1}) != tiles_.end(); }

// Turns each band's runs of marked tiles into rectangles, extending one from the band above when x
// and width match exactly. Columns 2 to 3 marked in two bands give one rectangle; if the second
// band has 2 to 4, it starts its own. The returned reference is refilled by the next call.
const std::vector<PixelRect>& Damage::rects() {
  rects_.clear();
  std::size_t open_from = 0;  // the rects that reach the band being read, which a run below may extend
  for (int b = 0; b < bands_; ++b) {
    const int y = b * kTileHeight;
    const int band_h = std::min(kTileHeight, size_.h - y);
    const std::size_t band_from = rects_.size();
    const uint8_t* row = tiles_.data() + static_cast<std::ptrdiff_t>(b) * columns_;
    for (int c = 0; c < columns_;) {
      if (row[c] == 0) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < columns_ && row[end] != 0) ++end;
      const int x = c * kTileWidth;
      const int w = std::min(end * kTileWidth, size_.w) - x;
      // Only rectangles from before this band are searched. The iterators are taken anew for each
      // run because push_back may reallocate.
      const auto first = rects_.begin() + static_cast<std::ptrdiff_t>(open_from);
      const auto last = rects_.begin() + static_cast<std::ptrdiff_t>(band_from);
      const auto above = std::find_if(first, last, [&](const PixelRect& r) { return r.x == x && r.w == w; });
      if (above != last) {
        above->h += band_h;
      } else {
        rects_.push_back({x, y, w, band_h});
      }
      c = end;
    }
    // What did not reach this band is finished: it moves ahead of the open ones.
    const auto open = std::stable_partition(rects_.begin() + static_cast<std::ptrdiff_t>(open_from), rects_.end(),
                                            [&](const PixelRect& r) { return r.y + r.h != y + band_h; });
    open_from = static_cast<std::size_t>(open - rects_.begin());
  }
  return rects_;
}

namespace {

bool inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

PixelRect box_around(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

}  // namespace

// Grows the areas until each non-empty rectangle in `whole` that an area touches lies entirely
// within it, and no two areas overlap. Area 0..10 meeting 8..20 becomes 0..20, which may reach
// further rectangles, hence the outer loop. It ends because areas only grow, within the box around
// all the input, or merge.
void enclose(std::vector<PixelRect>& areas, std::span<const PixelRect> whole) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (const PixelRect& w : whole) {
      if (w.empty()) continue;
      for (PixelRect& a : areas) {
        // Without the inside test, a rectangle already held would set `changed` forever.
        if (!intersect(a, w).empty() && !inside(w, a)) {
          a = box_around(a, w);
          changed = true;
        }
      }
    }
    // Areas that now overlap become one; each merge can make a new overlap, so the scan starts again.
    for (std::size_t i = 0; i < areas.size(); ++i) {
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        if (intersect(areas[i], areas[j]).empty()) continue;
        areas[i] = box_around(areas[i], areas[j]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        // The grown area may also overlap an earlier one, which only another full pass finds.
        changed = true;
        j = i;  // areas[i] grew: compare it with every later one again
      }
    }
  }
}

// Walks both lists in step and damages only what differs. From A B C to A X B C, B is found one
// place ahead in the new list, so only X's bounds are added and B and C match again.
void add_command_damage(std::span<const DrawCommand> before, std::span<const PixelRect> before_bounds,
                        std::span<const DrawCommand> after, std::span<const PixelRect> after_bounds, Damage& damage) {
  // How far ahead a put-in or taken-out command is looked for: a few labels appear at once at most.
  constexpr std::size_t kLookahead = 4;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < before.size() && j < after.size()) {
    if (same_cut(before, before_bounds, i, after, after_bounds, j)) {
      ++i;
      ++j;
      continue;
    }
    std::size_t skip_after = 0;
    std::size_t skip_before = 0;
    for (std::size_t k = 1; k <= kLookahead && skip_after == 0 && skip_before == 0; ++k) {
      // The nearest match wins, and at equal distance an insertion is preferred to a removal. At
      // most one skip count is set.
      if (j + k < after.size() && same_cut(before, before_bounds, i, after, after_bounds, j + k))
        skip_after = k;
      else if (i + k < before.size() && same_cut(before, before_bounds, i + k, after, after_bounds, j))
        skip_before = k;
    }
    if (skip_after == 0 && skip_before == 0) {
      // Changed in place (or more moved than is looked for): both frames' bounds.
      damage.add(before_bounds[i++]);
      // Both are needed: the old bounds to repaint what was uncovered, the new to draw the
      // replacement.
      damage.add(after_bounds[j++]);
      continue;
    }
    for (; skip_after > 0; --skip_after) damage.add(after_bounds[j++]);
    for (; skip_before > 0; --skip_before) damage.add(before_bounds[i++]);
  }
  // One list has run out, so what remains in the other was removed from the end or appended there.
  for (; i < before.size(); ++i) damage.add(before_bounds[i]);
  for (; j < after.size(); ++j) damage.add(after_bounds[j]);
}

}  // namespace zentrip
