// The world layer: art-resolution drawing into a surface, a cached prefix of unchanged commands, and one
// nearest-neighbour copy onto the output (our own scaler on software output, the GPU's elsewhere).
#include "platform/sdl/sdl_world_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <variant>

#include "engine/pixel_scale.h"

namespace zentrip {
namespace {

// Exact comparison is enough here, since an unchanged command carries the very same floats. The
// smallest difference counts as a change and only costs a redraw.
bool same_rect(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Only a leading run counts, because later commands paint over earlier ones. If three commands
// differ just in the last, the result is 2; if the first differs, it is 0 even when the rest
// match.
std::size_t common_prefix(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && same_command(a[i], b[i])) ++i;
  return i;
}

// The part of the scaled world that lands on the output: its clip, the output and the world's own rect.
SDL_Rect visible_rect(const DrawList& frame) {
  const float x0 = std::max({frame.world_clip.x, frame.world_dst.x, 0.0f});
  const float y0 = std::max({frame.world_clip.y, frame.world_dst.y, 0.0f});
  const float x1 = std::min({frame.world_clip.x + frame.world_clip.w, frame.world_dst.x + frame.world_dst.w,
                             static_cast<float>(frame.output.w)});
  const float y1 = std::min({frame.world_clip.y + frame.world_clip.h, frame.world_dst.y + frame.world_dst.h,
                             static_cast<float>(frame.output.h)});
  // The edges are rounded, not the width: x0 = 10.4 and x1 = 20.6 give x = 10 and w = 21 - 10 =
  // 11. Rects that do not overlap would give a negative size, which is clamped to 0.
  const auto ix = static_cast<int>(std::lround(x0));
  const auto iy = static_cast<int>(std::lround(y0));
  return SDL_Rect{ix, iy, std::max(0, static_cast<int>(std::lround(x1)) - ix),
                  std::max(0, static_cast<int>(std::lround(y1)) - iy)};
}

// The copy code treats pixels as uint32_t and divides pitches by 4, so no other layout may become
// format_.
bool is_32_bit(Uint32 format) { return SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format); }

}  // namespace

SdlWorldLayer::SdlWorldLayer(SDL_Renderer* output, ResourceSource& resources, const Log& log)
    : output_(output), resources_(resources), log_(log) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(output_, &info) == 0) {
    scale_ourselves_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.num_texture_formats > 0 && is_32_bit(info.texture_formats[0])) format_ = info.texture_formats[0];
  }
  // On a window the surface's own format makes the final copy a plain memory copy.
  if (SDL_Window* window = SDL_RenderGetWindow(output_); window != nullptr && scale_ourselves_) {
    const Uint32 window_format = SDL_GetWindowPixelFormat(window);
    // The direct write in copy_out() requires the window surface to have exactly format_; with
    // another format the world goes through a texture instead.
    if (is_32_bit(window_format)) format_ = window_format;
  }
}

// The pass goes before the renderer it draws with; the surfaces follow as members. The output
// renderer is not owned and must outlive this layer, because out_ belongs to it.
SdlWorldLayer::~SdlWorldLayer() {
  out_.reset();
  pass_.reset();
  renderer_.reset();
}

// Judged from the frame's geometry alone. With a 1280x720 output, a clip starting at y = 40 leaves
// at most 680 rows, so the answer is false.
bool SdlWorldLayer::covers_output(const DrawList& frame) {
  if (frame.world_size.w <= 0 || frame.world_size.h <= 0) return false;
  const SDL_Rect r = visible_rect(frame);
  return r.x <= 0 && r.y <= 0 && r.w >= frame.output.w && r.h >= frame.output.h;
}

bool SdlWorldLayer::prepare(SizeI size) {
  if (surface_ && surface_->w == size.w && surface_->h == size.h) return true;
  pass_.reset();
  renderer_.reset();
  base_.reset();
  shown_.reset();
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, format_));
  if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!renderer_) {
    log_.error(std::string("video: no world target: ") + SDL_GetError());
    surface_.reset();
    return false;
  }
  pass_ = std::make_unique<SdlSpritePass>(renderer_.get(), resources_, log_);
  last_.clear();
  base_commands_ = 0;
  return true;
}

// Say 8 of 10 commands repeat. The first such frame draws those 8, snapshots them into base_ and
// draws the other 2; following frames copy the snapshot back and draw just the 2.
void SdlWorldLayer::render_world(const std::vector<DrawCommand>& commands, Color clear) {
  const std::size_t same = common_prefix(commands, last_);
  const auto bytes = static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h);
  std::size_t from = 0;
  // The counts must be equal: with fewer repeating commands the snapshot contains outdated ones,
  // with more it is worth retaking.
  if (base_ && base_commands_ > 0 && base_commands_ == same) {
    std::memcpy(surface_->pixels, base_->pixels, bytes);
    from = same;
  } else {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_.get());
    if (same > 0) {
      // The unchanged layers (the backdrop, say) are kept as they stand after their last command.
      pass_->draw(std::span(commands).first(same), true);
      // SDL may queue drawing, so the pixels must reach the surface before they are copied.
      SDL_RenderFlush(renderer_.get());
      if (!base_) base_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, format_));
      if (base_ && base_->pitch == surface_->pitch) std::memcpy(base_->pixels, surface_->pixels, bytes);
      from = same;
    }
    // Zero marks the snapshot as unusable, either because nothing repeated or because it could not
    // be allocated.
    base_commands_ = base_ ? same : 0;
  }
  pass_->draw(std::span(commands).subspan(from), true);
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  // copy_out() reads the surface's pixels directly, so nothing may still be queued.
  SDL_RenderFlush(renderer_.get());
  last_ = commands;
}

void SdlWorldLayer::copy_out(const DrawList& frame, const PixelRect* area) {
  SDL_Rect vis = visible_rect(frame);
  if (area != nullptr) {
    const PixelRect cut = intersect({vis.x, vis.y, vis.w, vis.h}, *area);
    vis = SDL_Rect{cut.x, cut.y, cut.w, cut.h};
  }
  if (vis.w <= 0 || vis.h <= 0) return;
  if (!scale_ourselves_) {
    if (!out_ || out_size_.w != surface_->w || out_size_.h != surface_->h) {
      out_.reset(SDL_CreateTexture(output_, format_, SDL_TEXTUREACCESS_STREAMING, surface_->w, surface_->h));
      out_size_ = {surface_->w, surface_->h};
      if (!out_) return log_.error(std::string("video: no world texture: ") + SDL_GetError());
      SDL_SetTextureScaleMode(out_.get(), SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(out_.get(), SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(out_.get(), nullptr, surface_->pixels, surface_->pitch);
    const SDL_FRect dst{frame.world_dst.x, frame.world_dst.y, frame.world_dst.w, frame.world_dst.h};
    SDL_RenderSetClipRect(output_, &vis);
    SDL_RenderCopyF(output_, out_.get(), nullptr, &dst);
    SDL_RenderSetClipRect(output_, nullptr);
    return;
  }
  const ConstPixelView src{static_cast<const uint32_t*>(surface_->pixels), surface_->w, surface_->h,
                           surface_->pitch / 4};
  const float scale = frame.world_dst.h / static_cast<float>(frame.world_size.h);
  const Vec2 origin{static_cast<float>(vis.x) - frame.world_dst.x, static_cast<float>(vis.y) - frame.world_dst.y};
  if (SDL_Window* window = SDL_RenderGetWindow(output_)) {
    // The software renderer draws into the window's own surface: once its queue has run, the scaled
    // world is written there directly, one full-window copy fewer than through a texture.
    SDL_RenderFlush(output_);
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target != nullptr && target->format->format == format_ && !SDL_MUSTLOCK(target) && vis.x + vis.w <= target->w &&
        vis.y + vis.h <= target->h) {
      auto* top_left =
          static_cast<uint32_t*>(target->pixels) + static_cast<std::ptrdiff_t>(vis.y) * (target->pitch / 4) + vis.x;
      scale_nearest(src, {top_left, vis.w, vis.h, target->pitch / 4}, origin, scale);
      return;
    }
  }
  if (!out_ || out_size_.w != vis.w || out_size_.h != vis.h) {
    out_.reset(SDL_CreateTexture(output_, format_, SDL_TEXTUREACCESS_STREAMING, vis.w, vis.h));
    out_size_ = {vis.w, vis.h};
    if (!out_) return log_.error(std::string("video: no world texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(out_.get(), SDL_BLENDMODE_NONE);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(out_.get(), nullptr, &pixels, &pitch) != 0) return;
  scale_nearest(src, {static_cast<uint32_t*>(pixels), vis.w, vis.h, pitch / 4}, origin, scale);
  SDL_UnlockTexture(out_.get());
  SDL_RenderCopy(output_, out_.get(), nullptr, &vis);
}

bool SdlWorldLayer::render(const DrawList& frame, Damage* damage) {
  if (frame.world_size.w <= 0 || frame.world_size.h <= 0 || !prepare(frame.world_size)) {
    // What it showed last is now the commands' and the clear colour's; a world that comes back is
    // compared with nothing.
    if (damage != nullptr) damage->add(shown_area_);
    shown_area_ = {};
    shown_valid_ = false;
    return false;
  }
  pass_->begin_frame();
  render_world(frame.world, frame.world_clear);
  if (damage != nullptr) {
    add_changes(frame, *damage);
  } else {
    shown_valid_ = false;  // the next comparison would be with an older frame
  }
  const SDL_Rect vis = visible_rect(frame);
  shown_area_ = {vis.x, vis.y, vis.w, vis.h};
  return true;
}

void SdlWorldLayer::add_changes(const DrawList& frame, Damage& damage) {
  const SDL_Rect vis = visible_rect(frame);
  const PixelRect shown{vis.x, vis.y, vis.w, vis.h};
  const auto row_bytes = static_cast<std::size_t>(surface_->w) * 4;
  const bool moved = !same_rect(frame.world_dst, shown_dst_) || !same_rect(frame.world_clip, shown_clip_) ||
                     frame.output.w != shown_output_.w || frame.output.h != shown_output_.h;
  shown_dst_ = frame.world_dst;
  shown_clip_ = frame.world_clip;
  shown_output_ = frame.output;
  const auto bytes = static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h);
  if (moved || !shown_ || !shown_valid_) {
    damage.add(shown);
    damage.add(shown_area_);  // where it was, when it moved or was not there
    shown_valid_ = true;
    if (!shown_) shown_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, format_));
    if (shown_ && shown_->pitch == surface_->pitch)
      std::memcpy(shown_->pixels, surface_->pixels, bytes);
    else
      shown_.reset();  // without a copy every frame is damaged whole: this branch runs again
    return;
  }
  // Rows compared whole first; a changed band of rows adds the output rectangle over its changed columns.
  constexpr int kBandRows = 4;
  // The scale copy_out uses on both axes; the edge rows and columns stretch on to the visible edges (the
  // copy clamps to them).
  const float scale = frame.world_dst.h / static_cast<float>(frame.world_size.h);
  for (int band = 0; band < surface_->h; band += kBandRows) {
    int first = surface_->w;
    int last = -1;
    for (int y = band; y < std::min(band + kBandRows, surface_->h); ++y) {
      const auto* now =
          static_cast<const uint32_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * (surface_->pitch / 4);
      const auto* was =
          static_cast<const uint32_t*>(shown_->pixels) + static_cast<std::ptrdiff_t>(y) * (shown_->pitch / 4);
      if (std::memcmp(now, was, row_bytes) == 0) continue;
      int a = 0;
      while (now[a] == was[a]) ++a;
      int b = surface_->w - 1;
      while (now[b] == was[b]) --b;
      first = std::min(first, a);
      last = std::max(last, b);
    }
    if (last < 0) continue;
    const int band_end = std::min(band + kBandRows, surface_->h);
    const auto edge = [](bool at_edge, float value, int visible) {
      return at_edge ? static_cast<float>(visible) : value;
    };
    const float x0 = edge(first == 0, frame.world_dst.x + static_cast<float>(first) * scale, vis.x);
    const float x1 =
        edge(last == surface_->w - 1, frame.world_dst.x + static_cast<float>(last + 1) * scale, vis.x + vis.w);
    const float y0 = edge(band == 0, frame.world_dst.y + static_cast<float>(band) * scale, vis.y);
    const float y1 =
        edge(band_end == surface_->h, frame.world_dst.y + static_cast<float>(band_end) * scale, vis.y + vis.h);
    damage.add(intersect(pixels_around(x0, y0, x1, y1), shown));
  }
  std::memcpy(shown_->pixels, surface_->pixels, bytes);
}

}  // namespace zentrip
