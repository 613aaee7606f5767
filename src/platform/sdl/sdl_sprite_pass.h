// Sprites, fills and clips on one SDL renderer, with that renderer's textures: decoded from the resource
// source on first use and kept per resource path (a texture belongs to the renderer that made it).
#pragma once

#include <SDL2/SDL.h>

#include <span>
#include <string>
#include <unordered_map>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/sdl/sdl_handles.h"

namespace zentrip {

class SdlSpritePass {
 public:
  SdlSpritePass(SDL_Renderer* renderer, ResourceSource& resources, const Log& log);

  // nullptr when the resource is missing or not an image (logged once per path).
  SDL_Texture* texture(const std::string& path);
  // `snap`: whole pixels, so art drawn at its own size keeps the unscaled copy path.
  void sprite(const DrawSprite& s, bool snap = false);
  void fill(const DrawFill& f);
  void clip(const DrawClip& c);
  // Sprites, fills and clips of `commands`; text is not this pass's business.
  void draw(std::span<const DrawCommand> commands, bool snap);
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  TexturePtr load(const std::string& path);

  SDL_Renderer* renderer_;
  ResourceSource& resources_;
  const Log& log_;
  std::unordered_map<std::string, TexturePtr> textures_;  // the game's art is a bounded set
};

}  // namespace zentrip
