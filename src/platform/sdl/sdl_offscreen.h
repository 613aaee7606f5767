// Off-screen rendering: a draw list painted by SDL's software renderer into a surface, no window needed
// (works with the dummy video driver), and written as a PNG. Headless screenshots and save_png use it.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_painter.h"

namespace zentrip {

class SdlOffscreen {
 public:
  // Opens its own font chain.
  SdlOffscreen(ResourceSource& resources, const Log& log);
  // Shares a window's font chain, which must outlive this object.
  SdlOffscreen(ResourceSource& resources, SdlFonts& fonts, const Log& log);
  ~SdlOffscreen();
  SdlOffscreen(const SdlOffscreen&) = delete;
  SdlOffscreen& operator=(const SdlOffscreen&) = delete;

  // Paints `frame` at its output size; the surface stays valid until the next render. nullptr on failure.
  SDL_Surface* render(const DrawList& frame);
  // false (and a log line) when the frame cannot be drawn or the file cannot be written.
  bool save_png(const DrawList& frame, const std::string& path);

 private:
  bool prepare(SizeI size);

  ResourceSource& resources_;
  const Log& log_;
  std::unique_ptr<SdlFonts> owned_fonts_;
  SdlFonts& fonts_;
  // Declared so the painter (its textures) goes before the renderer, and the renderer before its surface.
  SurfacePtr surface_;
  RendererPtr renderer_;
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace zentrip
