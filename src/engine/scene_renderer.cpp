// Scene to draw list: sprites (simple, tiled, nine-sliced) and labels as screen-space commands.
#include "engine/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/draw_cull.h"
#include "engine/markup.h"

namespace zentrip {

namespace {

struct Drawable {
  int order;
  std::size_t seq;
  Handle h;
};

// One textured piece in object-local coordinates.
struct Piece {
  float x0, y0, x1, y1;  // local rect, y up
  RectF src;
};

class Emitter {
 public:
  Emitter(const CameraView& view, std::vector<DrawCommand>& out) : view_(view), out_(out) {}

  // `whole_pixels`: an upright piece gets edges rounded to whole output pixels, each edge from its own
  // world value, so the pieces of a nine-slice that share an edge meet exactly whatever the scale.
  void piece(const Affine& m, const Piece& p, const std::string& tex, Color tint, Blend blend = Blend::Alpha,
             bool whole_pixels = false) {
    const double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    if (sx == 0.0 || sy == 0.0) return;
    const bool mirrored = m.mirrored();
    const double ang = mirrored ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a);
    const Vec2 c = m.apply({(p.x0 + p.x1) * 0.5f, (p.y0 + p.y1) * 0.5f});
    const Vec2 sc = view_.to_screen(c);
    const float ppu = view_.pixels_per_unit();
    const auto w = static_cast<float>(static_cast<double>(std::fabs(p.x1 - p.x0) * ppu) * sx);
    const auto h = static_cast<float>(static_cast<double>(std::fabs(p.y1 - p.y0) * ppu) * sy);
    DrawSprite d;
    d.texture = tex;
    d.src = p.src;
    d.dst = {sc.x - w * 0.5f, sc.y - h * 0.5f, w, h};
    d.angle_deg = static_cast<float>(-ang * 180.0 / std::numbers::pi);
    if (std::fabs(d.angle_deg) < 1e-4f) d.angle_deg = 0.0f;
    if (whole_pixels && d.angle_deg == 0.0f) {
      const Vec2 a = view_.to_screen(m.apply({p.x0, p.y0}));
      const Vec2 b = view_.to_screen(m.apply({p.x1, p.y1}));
      const float left = std::round(std::min(a.x, b.x));
      const float top = std::round(std::min(a.y, b.y));
      d.dst = {left, top, std::round(std::max(a.x, b.x)) - left, std::round(std::max(a.y, b.y)) - top};
    }
    d.flip_x = mirrored;
    d.tint = tint;
    d.blend = blend;
    out_.emplace_back(std::move(d));
  }

  const CameraView& view() const { return view_; }
  std::vector<DrawCommand>& out() { return out_; }

 private:
  const CameraView& view_;
  std::vector<DrawCommand>& out_;
};

void emit_sprite(Emitter& em, const Affine& m, const Sprite& s, TextureSizes& textures) {
  const SizeI ts = textures.size(s.texture);
  if (ts.w == 0) return;
  const Vec2 size = sprite_local_size(s, textures);
  const float x0 = -s.pivot.x * size.x;
  const float y0 = -s.pivot.y * size.y;
  const float x1 = x0 + size.x;
  const float y1 = y0 + size.y;
  const Blend blend = s.opaque && s.tint.a == 255 ? Blend::None : Blend::Alpha;
  const auto tw = static_cast<float>(ts.w);
  const auto th = static_cast<float>(ts.h);
  if (s.mode == SpriteMode::Simple) {
    em.piece(m, {x0, y0, x1, y1, {0, 0, tw, th}}, s.texture, s.tint, blend);
    return;
  }
  // Tiles and slice borders keep their art size in the world, whatever the parents' scale.
  const auto world_sx = static_cast<float>(std::hypot(m.a, m.b));
  const auto world_sy = static_cast<float>(std::hypot(m.c, m.d));
  if (world_sx <= 0.0f || world_sy <= 0.0f) return;
  if (s.mode == SpriteMode::Tiled) {
    const float step_x = tw / kArtPixelsPerUnit * s.tile_scale / world_sx;
    const float step_y = th / kArtPixelsPerUnit * s.tile_scale / world_sy;
    // Tiles start at the top-left corner, so a strip's top edge always shows the texture's top row.
    for (float ty = y1; ty > y0 + 1e-5f; ty -= step_y) {
      const float yb = std::max(y0, ty - step_y);
      const float frac_y = (ty - yb) / step_y;
      for (float tx = x0; tx < x1 - 1e-5f; tx += step_x) {
        const float xr = std::min(x1, tx + step_x);
        const float frac_x = (xr - tx) / step_x;
        em.piece(m, {tx, yb, xr, ty, {0, 0, tw * frac_x, th * frac_y}}, s.texture, s.tint, blend);
      }
    }
    return;
  }
  // Nine-slice: borders keep their art size, the middle stretches.
  const float l = static_cast<float>(s.slice[0]);
  const float t = static_cast<float>(s.slice[1]);
  const float r = static_cast<float>(s.slice[2]);
  const float b = static_cast<float>(s.slice[3]);
  const float lu = std::min(l / kArtPixelsPerUnit / world_sx, size.x * 0.5f);
  const float ru = std::min(r / kArtPixelsPerUnit / world_sx, size.x * 0.5f);
  const float tu = std::min(t / kArtPixelsPerUnit / world_sy, size.y * 0.5f);
  const float bu = std::min(b / kArtPixelsPerUnit / world_sy, size.y * 0.5f);
  const float xs[4] = {x0, x0 + lu, x1 - ru, x1};
  const float ys[4] = {y1, y1 - tu, y0 + bu, y0};  // top to bottom
  const float us[4] = {0, l, tw - r, tw};
  const float vs[4] = {0, t, th - b, th};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] - xs[col] <= 0 || ys[row] - ys[row + 1] <= 0) continue;
      em.piece(m,
               {xs[col],
                ys[row + 1],
                xs[col + 1],
                ys[row],
                {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}},
               s.texture, s.tint, blend, true);
    }
  }
}

void emit_label(Emitter& em, const Affine& m, const Label& l, float own_scale) {
  if (l.text.empty()) return;
  const double sy_world = std::hypot(m.c, m.d);
  const double sy = own_scale > 0.0f ? sy_world / static_cast<double>(own_scale) : sy_world;
  const double sx = std::hypot(m.a, m.b);
  const float ppu = em.view().pixels_per_unit();
  const float base_points = l.points > 0.0f ? l.points : 40.0f;
  const MarkupStyle base{base_points, l.color};
  // First strong isolate ... pop directional isolate around a name that is not ours.
  const std::string text = l.isolate ? "\u2068" + l.text + "\u2069" : l.text;
  const auto runs = l.plain ? plain_runs(text, base) : parse_markup(text, base);
  DrawText d;
  d.align = l.align;
  d.outline = l.outline;
  d.scale = own_scale;
  d.lang = l.font_lang;
  for (const StyledRun& r : runs) {
    TextRun tr;
    tr.text = r.text;
    tr.size_px = static_cast<float>(static_cast<double>(l.font_size * ppu * (r.style.size / base_points)) * sy);
    tr.color = r.style.color;
    tr.line_break_after = r.line_break_after;
    d.runs.push_back(std::move(tr));
  }
  const Vec2 c = em.view().to_screen(m.apply({0, 0}));
  const auto w = static_cast<float>(static_cast<double>(l.box.x * ppu) * sx);
  const auto h = static_cast<float>(static_cast<double>(l.box.y * ppu) * sy_world);
  d.box = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  em.out().emplace_back(std::move(d));
}

// The world target: the art's own pixels (times the multiple) high, as wide as the viewport needs at
// that scale, centred on the camera, so its one scaled copy covers the viewport edge to edge.
struct WorldTarget {
  SizeI size;
  RectF dst;
  Camera camera;  // the scene camera with the target's own aspect
};

std::optional<WorldTarget> world_target(const Camera& camera, const RectF& vp) {
  if (camera.world_order_end <= 0 || camera.half_height <= 0.0f || vp.w <= 0.0f || vp.h <= 0.0f) return {};
  const float multiple = static_cast<float>(std::max(1, camera.world_art_multiple));
  const float h = std::round(2.0f * camera.half_height * kArtPixelsPerUnit * multiple);
  const float scale = vp.h / h;
  // Scaling up only: a window smaller than the art draws the world at output resolution.
  if (h < 1.0f || scale < 1.0f) return {};
  const float w = std::ceil(vp.w / scale);
  WorldTarget t;
  t.size = {static_cast<int>(w), static_cast<int>(h)};
  t.dst = {vp.x + (vp.w - w * scale) * 0.5f, vp.y, w * scale, h * scale};
  t.camera = camera;
  t.camera.aspect = w / h;
  t.camera.band_bottom = 0.0f;  // the target holds the scene alone
  return t;
}

}  // namespace

Vec2 sprite_local_size(const Sprite& s, TextureSizes& textures) {
  // An explicit size counts only when both sides are positive; (2, 0) falls back to the texture's
  // own size.
  if (s.size.x > 0 && s.size.y > 0) return s.size;
  const SizeI ts = textures.size(s.texture);
  return {static_cast<float>(ts.w) / kArtPixelsPerUnit, static_cast<float>(ts.h) / kArtPixelsPerUnit};
}

void build_draw_list(const SceneGraph& scene, const Camera& camera, TextureSizes& textures, SizeI output,
                     DrawList& out) {
  out.output = output;
  out.clear = {0, 0, 0, 255};
  out.commands.clear();
  out.world.clear();
  out.world_size = {};
  const CameraView view(camera, output);
  // The band below the scene is drawn too (the banner); the world stays inside the scene.
  const RectF frame = view.frame();
  out.commands.emplace_back(DrawClip{frame});
  const RectF& vp = view.viewport();
  const std::optional<WorldTarget> world = world_target(camera, vp);
  if (world) {
    out.world_size = world->size;
    out.world_dst = world->dst;
    out.world_clip = vp;
    out.world_clear = camera.background;
    if (view.band().h > 0.0f) out.commands.emplace_back(DrawFill{view.band(), camera.background});
  } else if (frame.x <= 0.0f && frame.y <= 0.0f && frame.w >= static_cast<float>(output.w) &&
             frame.h >= static_cast<float>(output.h)) {
    out.clear = camera.background;  // no letterbox: the clear paints the background, one pass less
  } else {
    out.commands.emplace_back(DrawFill{frame, camera.background});
  }

  std::vector<Drawable> list;
  std::size_t seq = 0;
  scene.walk(scene.root(), [&](Handle h, const SceneObject& o) {
    if (!o.active || o.pending_removal) return false;
    if ((o.sprite && o.sprite->enabled) || (o.label && o.label->enabled)) list.push_back({o.order, seq++, h});
    return true;
  });
  std::stable_sort(list.begin(), list.end(), [](const Drawable& a, const Drawable& b) { return a.order < b.order; });

  Emitter em(view, out.commands);
  const CameraView world_view(world ? world->camera : camera, world ? world->size : output);
  Emitter world_em(world_view, out.world);
  for (const Drawable& d : list) {
    const SceneObject* o = scene.get(d.h);
    const Affine m = scene.world_matrix(d.h);
    if (o->sprite && o->sprite->enabled && !o->sprite->texture.empty()) {
      emit_sprite(world && d.order < camera.world_order_end ? world_em : em, m, *o->sprite, textures);
    }
    if (o->label && o->label->enabled) {
      const float rest = std::fabs(o->rest_scale.y);
      emit_label(em, m, *o->label, rest > 0.0f ? std::fabs(o->local.scale.y) / rest : 1.0f);
    }
  }
  out.commands.emplace_back(DrawClip{});
  cull_hidden(out);
}

}  // namespace zentrip
