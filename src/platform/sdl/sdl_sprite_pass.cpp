// Sprites, fills and clips on one renderer: each command maps onto one or two SDL render calls;
// textures load lazily, decoded straight into the renderer's own first format where they can be. An unrotated sprite is
// drawn 1:1 from a copy stretched once to its whole-pixel size: a scaled blit per frame costs several
// times a plain one on the software renderer.
#include "platform/sdl/sdl_sprite_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/pixel_scale.h"
#include "platform/sdl/sdl_image_codecs.h"

namespace zentrip {
namespace {

int px(float v) { return static_cast<int>(std::lround(v)); }

// The one colour of a surface's rectangle whose pixels are all the same, or nothing.
std::optional<Color> uniform_colour(const SDL_Surface* s, const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return std::nullopt;
  const auto* base = static_cast<const uint32_t*>(s->pixels);
  const auto row_of = [&](int y) { return base + static_cast<std::ptrdiff_t>(r.y + y) * (s->pitch / 4) + r.x; };
  const uint32_t first = row_of(0)[0];
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* row = row_of(y);
    for (int x = 0; x < r.w; ++x) {
      if (row[x] != first) return std::nullopt;
    }
  }
  Color c;
  SDL_GetRGBA(first, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

uint8_t times(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// The colour modulation SDL applies at every blit of a tinted sprite, done once on a copy: the copy
// then blends through the fast unmodulated blitters (a tinted blit takes SDL's slow generic loop).
void bake_tint(const SDL_PixelFormat& f, PixelView px, uint32_t tint) {
  if (tint == 0xffffffu) return;
  const uint32_t mr = (tint >> 16) & 0xff;
  const uint32_t mg = (tint >> 8) & 0xff;
  const uint32_t mb = tint & 0xff;
  const auto channel = [](uint32_t p, uint32_t mask, uint8_t shift, uint32_t m) {
    return ((((p & mask) >> shift) * m / 255) << shift) & mask;
  };
  for (int y = 0; y < px.h; ++y) {
    uint32_t* row = px.pixels + static_cast<std::ptrdiff_t>(y) * px.pitch;
    for (int x = 0; x < px.w; ++x) {
      const uint32_t p = row[x];
      row[x] = (p & ~(f.Rmask | f.Gmask | f.Bmask)) | channel(p, f.Rmask, f.Rshift, mr) |
               channel(p, f.Gmask, f.Gshift, mg) | channel(p, f.Bmask, f.Bshift, mb);
    }
  }
}

SDL_BlendMode to_sdl(Blend b) {
  switch (b) {
    case Blend::Alpha:
      return SDL_BLENDMODE_BLEND;
    case Blend::Additive:
      return SDL_BLENDMODE_ADD;
    case Blend::None:
      return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlSpritePass::SdlSpritePass(SDL_Renderer* renderer, ResourceSource& resources, const Log& log,
                             std::size_t scaled_budget_bytes)
    : renderer_(renderer),
      resources_(resources),
      log_(log),
      scaled_(scaled_budget_bytes),
      scaled_budget_(scaled_budget_bytes) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlSpritePass::Art SdlSpritePass::load(const std::string& path) {
  const auto bytes = resources_.read(path);
  if (!bytes || bytes->empty()) {
    log_.warning("video: no texture '" + path + "'");
    return {};
  }
  if (bytes->size() > static_cast<std::size_t>(INT32_MAX)) {
    log_.warning("video: texture '" + path + "' is too large");
    return {};
  }
  std::string why;
  SurfacePtr surface = decode_png(*bytes, why);
  if (!surface) {
    log_.warning("video: cannot decode texture '" + path + "': " + why);
    return {};
  }
  // In the renderer's own first format the software blitters take their fast paths (ABGR, say, they
  // blend pixel by pixel through the slow generic loop). The software renderer's is the decoder's own.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
      surface->format->format != info.texture_formats[0]) {
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface.get(), info.texture_formats[0], 0)) {
      surface.reset(converted);
    }
  }
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!tex) {
    log_.warning("video: cannot upload texture '" + path + "': " + SDL_GetError());
    return {};
  }
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeNearest);  // pixel art
  Art art;
  art.texture = std::move(tex);
  if (SDL_BYTESPERPIXEL(surface->format->format) == 4 && !SDL_MUSTLOCK(surface.get())) {
    art_bytes_ += static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
    art.pixels = std::move(surface);
  }
  return art;
}

SdlSpritePass::Art* SdlSpritePass::art(const std::string& path) {
  auto it = textures_.find(path);
  // A failed load is remembered as empty, so it logs once and never retries every frame.
  if (it == textures_.end()) it = textures_.emplace(path, load(path)).first;
  return it->second.texture ? &it->second : nullptr;
}

SDL_Texture* SdlSpritePass::texture(const std::string& path) {
  Art* a = art(path);
  return a != nullptr ? a->texture.get() : nullptr;
}

std::size_t SdlSpritePass::ScaledKeyHash::operator()(const ScaledKey& k) const {
  std::size_t h = std::hash<const void*>{}(k.art);
  for (const int v : {k.x, k.y, k.w, k.h, k.to_w, k.to_h, k.flip ? 1 : 0, static_cast<int>(k.tint)}) {
    h ^= std::hash<int>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  return h;
}

std::size_t SdlSpritePass::PieceKeyHash::operator()(const PieceKey& k) const {
  std::size_t h = std::hash<const void*>{}(k.art);
  for (const int v : {k.x, k.y, k.w, k.h}) h ^= std::hash<int>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

const std::optional<Color>& SdlSpritePass::plain_colour(const Art& a, const SDL_Rect& piece) {
  const PieceKey key{&a, piece.x, piece.y, piece.w, piece.h};
  if (const auto it = plain_.find(key); it != plain_.end()) return it->second;
  return plain_.emplace(key, uniform_colour(a.pixels.get(), piece)).first->second;
}

bool SdlSpritePass::blend_direct(const SDL_Rect& dst, Color c) {
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (SDL_GetRenderTarget(renderer_) != nullptr || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
  SDL_Surface* target = window != nullptr ? SDL_GetWindowSurface(window) : target_surface_;
  float sx = 0.0f, sy = 0.0f;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer_, &view);
  if (target == nullptr || SDL_MUSTLOCK(target) || sx != 1.0f || sy != 1.0f || view.x != 0 || view.y != 0) return false;
  const SDL_PixelFormat& f = *target->format;
  if (f.BytesPerPixel != 4 || f.Rloss || f.Gloss || f.Bloss || f.Rshift % 8 || f.Gshift % 8 || f.Bshift % 8) {
    return false;
  }
  const SDL_Rect whole{0, 0, std::min(target->w, view.w), std::min(target->h, view.h)};
  SDL_Rect area{};
  if (SDL_IntersectRect(&dst, &whole, &area) != SDL_TRUE) return true;
  if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_IntersectRect(&area, &clip, &area) != SDL_TRUE) return true;
  }
  // What is queued lands first; this frame's later commands queue after.
  SDL_RenderFlush(renderer_);
  ++direct_blends_;
  // Each byte becomes (byte x keep + add) / 255: the colour's channels blend, the fourth byte stays.
  // Sixteen bits hold every step (255 x 255 + 127 at most), so the loop runs on wide registers.
  std::array<uint16_t, 4> keep{255, 255, 255, 255};
  std::array<uint16_t, 4> add{127, 127, 127, 127};
  const uint16_t a = c.a;
  for (const auto& [shift, value] : {std::pair{f.Rshift, c.r}, std::pair{f.Gshift, c.g}, std::pair{f.Bshift, c.b}}) {
    keep[shift / 8] = static_cast<uint16_t>(255 - a);
    add[shift / 8] = static_cast<uint16_t>(value * a + 127);
  }
  for (int y = area.y; y < area.y + area.h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch +
                   static_cast<std::ptrdiff_t>(area.x) * 4;
    const int bytes = area.w * 4;
    for (int i = 0; i < bytes; i += 4) {
      for (int j = 0; j < 4; ++j) {
        const auto v = static_cast<uint16_t>(row[i + j] * keep[j] + add[j]);
        // v / 255 for every v this can be.
        row[i + j] = static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8);
      }
    }
  }
  return true;
}

bool SdlSpritePass::blend_tiles(const SDL_Rect& dst, Color c) {
  const uint32_t rgb = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  auto it = tiles_.find(rgb);
  if (it == tiles_.end()) {
    // The target's own channel layout without its alpha: the blitter takes its fast path only when
    // the two agree, and a tile without alpha blends by the constant alone.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.num_texture_formats == 0) return false;
    int bpp = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(info.texture_formats[0], &bpp, &r, &g, &b, &a) || bpp != 32) return false;
    const uint32_t format = SDL_MasksToPixelFormatEnum(32, r, g, b, 0);
    TexturePtr tex(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, kTilePx, kTilePx));
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) return false;
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    if (f == nullptr) return false;
    const uint32_t value = SDL_MapRGB(f, c.r, c.g, c.b);
    SDL_FreeFormat(f);
    for (int y = 0; y < kTilePx; ++y) {
      uint32_t* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
      std::fill(row, row + kTilePx, value);
    }
    SDL_UnlockTexture(tex.get());
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    it = tiles_.emplace(rgb, std::move(tex)).first;
  }
  SDL_Texture* tile = it->second.get();
  SDL_SetTextureAlphaMod(tile, c.a);
  for (int y = dst.y; y < dst.y + dst.h; y += kTilePx) {
    for (int x = dst.x; x < dst.x + dst.w; x += kTilePx) {
      const int w = std::min(kTilePx, dst.x + dst.w - x);
      const int h = std::min(kTilePx, dst.y + dst.h - y);
      const SDL_Rect from{0, 0, w, h};
      const SDL_Rect to{x, y, w, h};
      SDL_RenderCopy(renderer_, tile, &from, &to);
    }
  }
  return true;
}

SDL_Texture* SdlSpritePass::scaled(Art& a, const SDL_Rect& src, int w, int h, bool flip, uint32_t tint) {
  if (!a.pixels || !copy_fits(w, h)) return nullptr;
  const auto bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // Looked up for every sprite every frame: a key of plain numbers, no text built.
  const ScaledKey key{&a, src.x, src.y, src.w, src.h, w, h, flip, tint};
  if (TexturePtr* hit = scaled_.find(key)) return hit->get();
  if (!steady(key)) return nullptr;
  SDL_Surface* from = a.pixels.get();
  const auto* origin =
      static_cast<const uint32_t*>(from->pixels) + static_cast<std::ptrdiff_t>(src.y) * (from->pitch / 4) + src.x;
  const ConstPixelView piece{origin, src.w, src.h, from->pitch / 4};
  TexturePtr tex;
  if (software_) {
    // A software texture is a plain surface: the copy is stretched straight into it, with no second
    // surface of the same size made and freed on the way.
    tex.reset(SDL_CreateTexture(renderer_, from->format->format, SDL_TEXTUREACCESS_STREAMING, w, h));
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    stretch_nearest(piece, {static_cast<uint32_t*>(pixels), w, h, pitch / 4}, flip);
    bake_tint(*from->format, {static_cast<uint32_t*>(pixels), w, h, pitch / 4}, tint);
    SDL_UnlockTexture(tex.get());
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  } else {
    SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format));
    if (!to) return nullptr;
    stretch_nearest(piece, {static_cast<uint32_t*>(to->pixels), w, h, to->pitch / 4}, flip);
    bake_tint(*from->format, {static_cast<uint32_t*>(to->pixels), w, h, to->pitch / 4}, tint);
    tex.reset(SDL_CreateTextureFromSurface(renderer_, to.get()));
    if (!tex) return nullptr;
  }
  ++scaled_built_;
  return scaled_.insert(key, std::move(tex), bytes).get();
}

SdlSpritePass::Placement SdlSpritePass::placement(const DrawSprite& s, const SDL_Surface& pixels) {
  // Whole-pixel edges from the rounded float edges: pieces that meet in floats meet on screen.
  const int x0 = px(s.dst.x);
  const int y0 = px(s.dst.y);
  const SDL_Rect dst{x0, y0, px(s.dst.x + s.dst.w) - x0, px(s.dst.y + s.dst.h) - y0};
  const SDL_Rect whole = s.src.w > 0 && s.src.h > 0 ? SDL_Rect{px(s.src.x), px(s.src.y), px(s.src.w), px(s.src.h)}
                                                    : SDL_Rect{0, 0, pixels.w, pixels.h};
  const bool inside = whole.x >= 0 && whole.y >= 0 && whole.w > 0 && whole.h > 0 && whole.x + whole.w <= pixels.w &&
                      whole.y + whole.h <= pixels.h;
  return {whole, dst, inside};
}

uint32_t SdlSpritePass::baked_tint(const DrawSprite& s) {
  // An opaque tint of a blended or plain sprite goes into the copy; a fading one stays a modulation.
  const bool bake = s.tint.a == 255 && s.blend != Blend::Additive && (s.tint.r & s.tint.g & s.tint.b) != 255;
  return bake ? (uint32_t{s.tint.r} << 16) | (uint32_t{s.tint.g} << 8) | s.tint.b : 0xffffffu;
}

SdlSpritePass::SpriteDraw SdlSpritePass::how_drawn(const DrawSprite& s) {
  if (s.angle_deg != 0.0f) return SpriteDraw::Stretched;
  Art* a = art(s.texture);
  if (a == nullptr) return SpriteDraw::Unstretched;  // nothing
  if (!a->pixels) return SpriteDraw::Stretched;
  const auto [whole, dst, inside] = placement(s, *a->pixels);
  if (dst.w <= 0 || dst.h <= 0) return SpriteDraw::Unstretched;
  if (!inside) return SpriteDraw::Stretched;
  if (plain_colour(*a, whole) && s.blend != Blend::Additive) return SpriteDraw::Unstretched;  // a fill
  const uint32_t tint = baked_tint(s);
  if (dst.w == whole.w && dst.h == whole.h && !s.flip_x && tint == 0xffffffu) return SpriteDraw::Unstretched;
  if (!copy_fits(dst.w, dst.h)) return SpriteDraw::Stretched;
  const ScaledKey key{a, whole.x, whole.y, whole.w, whole.h, dst.w, dst.h, s.flip_x, tint};
  if (scaled_.find(key) != nullptr) return SpriteDraw::Unstretched;
  return steady(key) ? SpriteDraw::NewCopy : SpriteDraw::Stretched;
}

bool SdlSpritePass::steady(const ScaledKey& key) {
  Sighting* seen = sightings_.find(key);
  if (seen == nullptr) seen = &sightings_.insert(key, {frame_, 0});
  if (seen->frame != frame_) {
    seen->run = seen->frame + 1 == frame_ ? seen->run + 1 : 1;
    seen->frame = frame_;
  } else if (seen->run == 0) {
    seen->run = 1;
  }
  return seen->run >= kSteadyFrames;
}

void SdlSpritePass::sprite(const DrawSprite& s, bool snap) {
  Art* a = art(s.texture);
  if (a == nullptr) return;
  SDL_Texture* tex = a->texture.get();
  const SDL_Rect src{px(s.src.x), px(s.src.y), px(s.src.w), px(s.src.h)};
  const SDL_Rect* src_ptr = s.src.w > 0 && s.src.h > 0 ? &src : nullptr;
  if (s.angle_deg == 0.0f && a->pixels) {
    const auto [whole, dst, inside] = placement(s, *a->pixels);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (const std::optional<Color>& plain = inside ? plain_colour(*a, whole) : std::nullopt;
        plain && s.blend != Blend::Additive) {
      // A plain colour costs a fill, not a stretched copy (a dimmer, a board, a panel's middle).
      const Color c{times(plain->r, s.tint.r), times(plain->g, s.tint.g), times(plain->b, s.tint.b),
                    s.blend == Blend::None ? uint8_t{255} : times(plain->a, s.tint.a)};
      if (c.a == 0) return;
      if (software_ && c.a != 255 && (blend_direct(dst, c) || blend_tiles(dst, c))) return;
      SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, &dst);
      return;
    }
    const uint32_t tint = baked_tint(s);
    const bool bake = tint != 0xffffffu;
    SDL_Texture* use = nullptr;
    if (inside && dst.w == whole.w && dst.h == whole.h && !s.flip_x && !bake) {
      use = tex;
    } else if (inside) {
      use = scaled(*a, whole, dst.w, dst.h, s.flip_x, tint);
    }
    if (inside) {
      // Not stretched yet (a size seen for the first time): SDL scales it, between the same edges.
      SDL_Texture* from = use != nullptr ? use : tex;
      const bool baked = bake && use != nullptr;
      SDL_SetTextureColorMod(from, baked ? 255 : s.tint.r, baked ? 255 : s.tint.g, baked ? 255 : s.tint.b);
      SDL_SetTextureAlphaMod(from, s.tint.a);
      SDL_SetTextureBlendMode(from, to_sdl(s.blend));
      if (use == nullptr && s.flip_x) {
        SDL_RenderCopyEx(renderer_, tex, &whole, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
      } else {
        SDL_RenderCopy(renderer_, from, from == tex ? &whole : nullptr, &dst);
      }
      return;
    }
  }
  SDL_SetTextureColorMod(tex, s.tint.r, s.tint.g, s.tint.b);
  SDL_SetTextureAlphaMod(tex, s.tint.a);
  SDL_SetTextureBlendMode(tex, to_sdl(s.blend));
  SDL_FRect dst{s.dst.x, s.dst.y, s.dst.w, s.dst.h};
  if (snap) {
    // Edges rounded, not the size: neighbouring tiles stay seamless, a tile keeps its width.
    const float x0 = std::round(s.dst.x);
    const float y0 = std::round(s.dst.y);
    dst = {x0, y0, std::round(s.dst.x + s.dst.w) - x0, std::round(s.dst.y + s.dst.h) - y0};
  }
  if (s.angle_deg == 0.0f && !s.flip_x) {
    SDL_RenderCopyF(renderer_, tex, src_ptr, &dst);  // the software renderer's fast path
  } else {
    SDL_RenderCopyExF(renderer_, tex, src_ptr, &dst, static_cast<double>(s.angle_deg), nullptr,
                      s.flip_x ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

void SdlSpritePass::fill(const DrawFill& f) {
  SDL_SetRenderDrawBlendMode(renderer_, f.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, f.color.r, f.color.g, f.color.b, f.color.a);
  const SDL_FRect dst{f.dst.x, f.dst.y, f.dst.w, f.dst.h};
  SDL_RenderFillRectF(renderer_, &dst);
}

std::optional<PixelRect> SdlSpritePass::clip_pixels(const DrawClip& c) {
  if (c.rect.w <= 0.0f || c.rect.h <= 0.0f) return std::nullopt;
  return PixelRect{px(c.rect.x), px(c.rect.y), px(c.rect.w), px(c.rect.h)};
}

void SdlSpritePass::clip(const DrawClip& c) {
  const std::optional<PixelRect> wanted = clip_pixels(c);
  if (!wanted && !area_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  PixelRect r = wanted ? *wanted : *area_;
  if (area_) r = intersect(r, *area_);
  // An empty rectangle still clips: to nothing.
  const SDL_Rect cut{r.x, r.y, std::max(r.w, 0), std::max(r.h, 0)};
  SDL_RenderSetClipRect(renderer_, &cut);
}

void SdlSpritePass::set_area(const PixelRect* area) {
  area_.reset();
  if (area != nullptr) area_ = *area;
  clip(DrawClip{});
}

void SdlSpritePass::draw(std::span<const DrawCommand> commands, bool snap) {
  for (const DrawCommand& cmd : commands) {
    if (const auto* s = std::get_if<DrawSprite>(&cmd)) sprite(*s, snap);
    if (const auto* f = std::get_if<DrawFill>(&cmd)) fill(*f);
    if (const auto* c = std::get_if<DrawClip>(&cmd)) clip(*c);
  }
}

}  // namespace zentrip
