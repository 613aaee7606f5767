// Draws one frame's draw list on an SDL renderer: the world layer scaled once, then sprites, fills,
// clips and text blocks at output resolution over it.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_sprite_pass.h"
#include "platform/sdl/sdl_start_marks.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_world_layer.h"

namespace zentrip {

class SdlPainter {
 public:
  SdlPainter(SDL_Renderer* renderer, ResourceSource& resources, SdlFonts& fonts, const Log& log);

  void draw(const DrawList& frame);
  // nullptr when the resource is missing or not an image (logged once per path).
  SDL_Texture* texture(const std::string& path) { return sprites_.texture(path); }
  const SdlText& text() const { return text_; }
  const SdlSpritePass& sprites() const { return sprites_; }
  const SdlWorldLayer& world() const { return world_; }
  void set_start_marks(StartMarks* marks) { marks_ = marks; }

 private:
  SDL_Renderer* renderer_;
  SdlSpritePass sprites_;
  SdlText text_;
  SdlWorldLayer world_;
  StartMarks* marks_ = nullptr;
};

}  // namespace zentrip
