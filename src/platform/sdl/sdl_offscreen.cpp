// Off-screen rendering through SDL's software renderer into an XRGB surface (opaque, like the window),
// recreated only when the output size changes so textures and text stay cached between shots.
#include "platform/sdl/sdl_offscreen.h"

#include "platform/sdl/sdl_image_codecs.h"

namespace zentrip {
namespace {
// Longest side accepted, in pixels. At 4 bytes a pixel, a 16384x16384 surface already takes 1 GiB.
constexpr int kMaxSide = 16384;
}

// The reference fonts_ binds to the object owned_fonts_ has just made, so owned_fonts_ must stay
// declared before it.
SdlOffscreen::SdlOffscreen(ResourceSource& resources, const Log& log)
    : resources_(resources), log_(log), owned_fonts_(std::make_unique<SdlFonts>(log)), fonts_(*owned_fonts_) {}

SdlOffscreen::SdlOffscreen(ResourceSource& resources, SdlFonts& fonts, const Log& log)
    : resources_(resources), log_(log), fonts_(fonts) {}

SdlOffscreen::~SdlOffscreen() = default;

bool SdlOffscreen::prepare(SizeI size) {
  if (size.w <= 0 || size.h <= 0 || size.w > kMaxSide || size.h > kMaxSide) {
    log_.error("video: cannot render off-screen at " + std::to_string(size.w) + "x" + std::to_string(size.h));
    return false;
  }
  if (surface_ && surface_->w == size.w && surface_->h == size.h) return true;
  // Torn down from the top: the painter uses the renderer, which draws into the surface that the
  // next reset frees.
  painter_.reset();
  renderer_.reset();
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGB888));
  if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  // Catches a failed surface too, since renderer_ is then still null. Dropping the surface keeps
  // the size check above from returning true next time with no painter made.
  if (!renderer_) {
    log_.error(std::string("video: no off-screen renderer: ") + SDL_GetError());
    surface_.reset();
    return false;
  }
  painter_ = std::make_unique<SdlPainter>(renderer_.get(), resources_, fonts_, log_);
  // With no window to ask for its surface, the sprite pass can blend straight into pixels only if
  // it is handed them here.
  painter_->set_target_surface(surface_.get());
  return true;
}

SDL_Surface* SdlOffscreen::render(const DrawList& frame) {
  if (!prepare(frame.output)) return nullptr;
  painter_->draw(frame);
  SDL_RenderPresent(renderer_.get());  // flushes the software renderer's queued commands
  return surface_.get();
}

bool SdlOffscreen::save_png(const DrawList& frame, const std::string& path) {
  SDL_Surface* surface = render(frame);
  if (surface == nullptr) return false;
  std::string why;
  if (!write_png(surface, path, why)) {
    log_.error("video: cannot write " + path + ": " + why);
    return false;
  }
  return true;
}

}  // namespace zentrip
