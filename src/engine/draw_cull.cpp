// Hidden-surface removal: one pass back to front over the output commands.
#include "engine/draw_cull.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace zentrip {

namespace {

// The painter rounds edges to whole pixels: an occluder counts only for what lies half a pixel
// inside it, so a neighbour's rounding never uncovers a sliver.
constexpr float kEdge = 0.5f;
// A handful of occluders is all a frame has (a panel's board, a dimmer); more only costs time.
constexpr std::size_t kMaxOccluders = 8;

std::optional<RectF> intersect(const RectF& a, const RectF& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w);
  const float y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return RectF{x0, y0, x1 - x0, y1 - y0};
}

bool inside(const RectF& r, const RectF& by) {
  return r.x >= by.x && r.y >= by.y && r.x + r.w <= by.x + by.w && r.y + r.h <= by.y + by.h;
}

// What an occluder surely hides: half a pixel in from each edge, except where the edge is the clip's
// own (nothing beyond it is drawn, so rounding there uncovers nothing).
RectF surely_hidden(const RectF& painted, const RectF& clip) {
  const float l = painted.x > clip.x ? kEdge : 0.0f;
  const float t = painted.y > clip.y ? kEdge : 0.0f;
  const float r = painted.x + painted.w < clip.x + clip.w ? kEdge : 0.0f;
  const float b = painted.y + painted.h < clip.y + clip.h ? kEdge : 0.0f;
  return {painted.x + l, painted.y + t, painted.w - l - r, painted.h - t - b};
}

// The area a command may touch, in output pixels; nothing for a clip.
std::optional<RectF> bounds(const DrawCommand& c) {
  if (const auto* s = std::get_if<DrawSprite>(&c)) {
    if (s->angle_deg == 0.0f) return s->dst;
    // Turned about its centre: the circle through its corners holds it at every angle.
    const float r = 0.5f * std::hypot(s->dst.w, s->dst.h);
    const float cx = s->dst.x + 0.5f * s->dst.w;
    const float cy = s->dst.y + 0.5f * s->dst.h;
    return RectF{cx - r, cy - r, 2.0f * r, 2.0f * r};
  }
  if (const auto* t = std::get_if<DrawText>(&c)) {
    // Glyphs, their outline and a scaled block may reach past the box: a margin of the largest run.
    float size = 0.0f;
    for (const TextRun& run : t->runs) size = std::max(size, run.size_px);
    const float grow =
        size * std::max(t->scale, 1.0f) + 0.5f * std::max(t->box.w, t->box.h) * (std::max(t->scale, 1.0f) - 1.0f);
    return RectF{t->box.x - grow, t->box.y - grow, t->box.w + 2.0f * grow, t->box.h + 2.0f * grow};
  }
  if (const auto* f = std::get_if<DrawFill>(&c)) return f->dst;
  return std::nullopt;
}

// The rectangle a command paints every pixel of, opaquely; nothing when it lets anything through.
std::optional<RectF> covers(const DrawCommand& c) {
  if (const auto* s = std::get_if<DrawSprite>(&c)) {
    if (s->blend == Blend::None && s->angle_deg == 0.0f) return s->dst;
  } else if (const auto* f = std::get_if<DrawFill>(&c)) {
    if (f->color.a == 255) return f->dst;
  }
  return std::nullopt;
}

// A translucent fill, or a sprite stretching one texel, paints the same colour wherever it is cut:
// the part a later opaque rectangle hides can be left out (a dimmer under its dialog's board).
bool cuttable(const DrawCommand& c) {
  if (const auto* s = std::get_if<DrawSprite>(&c)) {
    return s->angle_deg == 0.0f && s->blend == Blend::Alpha && s->src.w == 1.0f && s->src.h == 1.0f;
  }
  if (const auto* f = std::get_if<DrawFill>(&c)) return f->color.a != 255;
  return false;
}

RectF& dst_of(DrawCommand& c) {
  if (auto* s = std::get_if<DrawSprite>(&c)) return s->dst;
  return std::get<DrawFill>(c).dst;
}

// The bands of `c` around `hole` (inside it): above and below at full width, left and right between
// them. Each band's edges are the same floats as its neighbours', so the painter's rounding leaves
// neither a gap nor a pixel blended twice.
std::vector<DrawCommand> around(const DrawCommand& c, const RectF& hole) {
  const RectF r = std::get_if<DrawSprite>(&c) ? std::get<DrawSprite>(c).dst : std::get<DrawFill>(c).dst;
  const float x1 = r.x + r.w, y1 = r.y + r.h, hx1 = hole.x + hole.w, hy1 = hole.y + hole.h;
  const RectF bands[] = {{r.x, r.y, r.w, hole.y - r.y},
                         {r.x, hy1, r.w, y1 - hy1},
                         {r.x, hole.y, hole.x - r.x, hole.h},
                         {hx1, hole.y, x1 - hx1, hole.h}};
  std::vector<DrawCommand> out;
  for (const RectF& b : bands) {
    if (b.w <= 0.0f || b.h <= 0.0f) continue;
    DrawCommand piece = c;
    dst_of(piece) = b;
    out.push_back(std::move(piece));
  }
  return out;
}

}  // namespace

void cull_hidden(DrawList& list) {
  std::vector<DrawCommand>& cmds = list.commands;
  const RectF screen{0.0f, 0.0f, static_cast<float>(list.output.w), static_cast<float>(list.output.h)};
  // The clip each command is drawn under.
  std::vector<RectF> clip_at(cmds.size(), screen);
  RectF clip = screen;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    if (const auto* c = std::get_if<DrawClip>(&cmds[i])) clip = c->rect.w > 0.0f && c->rect.h > 0.0f ? c->rect : screen;
    clip_at[i] = clip;
  }
  std::vector<RectF> occluders;
  std::vector<bool> keep(cmds.size(), true);
  std::vector<std::optional<std::vector<DrawCommand>>> cut(cmds.size());
  for (std::size_t n = cmds.size(); n-- > 0;) {
    const auto b = bounds(cmds[n]);
    if (!b) continue;
    const auto seen = intersect(*b, clip_at[n]);
    if (!seen || std::any_of(occluders.begin(), occluders.end(), [&](const RectF& o) { return inside(*seen, o); })) {
      keep[n] = false;
      continue;
    }
    if (cuttable(cmds[n])) {
      // The occluder that hides most of it; a board that only touches an edge is not worth the bands.
      const RectF& r = dst_of(cmds[n]);
      std::optional<RectF> best;
      for (const RectF& o : occluders) {
        const auto hole = intersect(r, o);
        if (hole && hole->w * hole->h >= 0.25f * r.w * r.h && (!best || hole->w * hole->h > best->w * best->h)) {
          best = hole;
        }
      }
      if (best) cut[n] = around(cmds[n], *best);
    }
    if (const auto c = covers(cmds[n]); c && occluders.size() < kMaxOccluders) {
      if (const auto painted = intersect(*c, clip_at[n])) occluders.push_back(surely_hidden(*painted, clip_at[n]));
    }
  }
  if (std::any_of(cut.begin(), cut.end(), [](const auto& c) { return c.has_value(); })) {
    std::vector<DrawCommand> kept;
    kept.reserve(cmds.size() + 3);
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      if (!keep[i]) continue;
      if (cut[i]) {
        for (DrawCommand& piece : *cut[i]) kept.push_back(std::move(piece));
      } else {
        kept.push_back(std::move(cmds[i]));
      }
    }
    cmds = std::move(kept);
  } else {
    std::size_t out = 0;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      if (!keep[i]) continue;
      // Never onto itself: a string moved onto itself comes out empty.
      if (out != i) cmds[out] = std::move(cmds[i]);
      ++out;
    }
    cmds.resize(out);
  }
  if (list.world_size.w > 0 && list.world_size.h > 0) {
    const auto seen = intersect(list.world_dst, list.world_clip);
    if (!seen || std::any_of(occluders.begin(), occluders.end(), [&](const RectF& o) { return inside(*seen, o); })) {
      list.world.clear();
      list.world_size = {};
    }
  }
}

}  // namespace zentrip
