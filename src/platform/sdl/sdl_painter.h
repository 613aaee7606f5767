// Draws one frame's draw list on an SDL renderer: the world layer scaled once, then sprites, fills,
// clips and text blocks at output resolution over it.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw_damage.h"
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
  // Repaints only where `frame` differs from the frame of the last call, and returns where: all of
  // the output on the first call, after forget(), and when the output's size or clear colour changed;
  // nothing when the frame is the same. For a target that keeps its pixels between frames (the
  // software renderer's window surface).
  const std::vector<PixelRect>& draw_changes(const DrawList& frame);
  // The next draw_changes repaints everything: the target's pixels are no longer the last frame's.
  void forget() { have_last_ = false; }
  // nullptr when the resource is missing or not an image (logged once per path).
  SDL_Texture* texture(const std::string& path) { return sprites_.texture(path); }
  const SdlText& text() const { return text_; }
  const SdlSpritePass& sprites() const { return sprites_; }
  const SdlWorldLayer& world() const { return world_; }
  void set_start_marks(StartMarks* marks) { marks_ = marks; }
  // See SdlSpritePass::set_target_surface.
  void set_target_surface(SDL_Surface* surface) { sprites_.set_target_surface(surface); }

 private:
  // Each command's output bounds cut to the clip it is drawn under, into `out`.
  void measure(const std::vector<DrawCommand>& commands, SizeI output, std::vector<PixelRect>& out);
  void draw_command(const DrawCommand& cmd, const DrawList& frame);

  SDL_Renderer* renderer_;
  SdlSpritePass sprites_;
  SdlText text_;
  SdlWorldLayer world_;
  StartMarks* marks_ = nullptr;
  // The last frame draw_changes painted, which the next is compared with.
  bool have_last_ = false;
  SizeI last_output_;
  Color last_clear_;
  std::vector<DrawCommand> last_commands_;
  std::vector<PixelRect> last_bounds_;
  std::vector<PixelRect> last_raw_;  // before the clip cut
  std::vector<PixelRect> bounds_;
  std::vector<PixelRect> raw_;
  std::vector<PixelRect> whole_;   // the cut bounds of what must be drawn in one piece
  std::vector<PixelRect> copies_;  // and of the sprites whose copies are made this frame
  std::vector<PixelRect> areas_;
  Damage damage_;
};

}  // namespace zentrip
