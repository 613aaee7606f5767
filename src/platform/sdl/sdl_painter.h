// Draws one frame's draw list on an SDL renderer: clear, sprites, fills, clips and text blocks.
// Sprite textures are decoded from the resource source on first use and kept per resource path.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_text.h"

namespace zentrip {

class SdlPainter {
 public:
  SdlPainter(SDL_Renderer* renderer, ResourceSource& resources, SdlFonts& fonts, const Log& log);

  void draw(const DrawList& frame);
  // nullptr when the resource is missing or not an image (logged once per path).
  SDL_Texture* texture(const std::string& path);
  const SdlText& text() const { return text_; }

 private:
  void draw_sprite(const DrawSprite& s);
  void draw_fill(const DrawFill& f);
  void draw_clip(const DrawClip& c);
  TexturePtr load(const std::string& path);

  SDL_Renderer* renderer_;
  ResourceSource& resources_;
  const Log& log_;
  std::unordered_map<std::string, TexturePtr> textures_;  // the game's art is a bounded set
  SdlText text_;
};

}  // namespace zentrip
