// The world layer on an SDL renderer: the world's commands drawn at art resolution into a small surface
// (SDL's software renderer), the part that did not change since the last frame kept and copied back,
// and the surface scaled once onto the output, nearest neighbour.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "engine/draw_damage.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_sprite_pass.h"

namespace zentrip {

class SdlWorldLayer {
 public:
  SdlWorldLayer(SDL_Renderer* output, ResourceSource& resources, const Log& log);
  ~SdlWorldLayer();
  SdlWorldLayer(const SdlWorldLayer&) = delete;
  SdlWorldLayer& operator=(const SdlWorldLayer&) = delete;

  // Draws `frame.world` and copies it onto the output renderer; nothing when the list has no world.
  void draw(const DrawList& frame) {
    if (render(frame, nullptr)) copy_out(frame, nullptr);
  }
  // Draws `frame.world` at art resolution, and adds to `damage` the output pixels where it differs from
  // the last frame's: all it shows and all it showed when its size or place changed, when the last frame
  // was drawn without a comparison (null `damage`) or had no world; all it showed when this frame has
  // none. False: no world.
  bool render(const DrawList& frame, Damage* damage);
  // Copies the rendered world onto the output, within `area` only when one is given.
  void copy_out(const DrawList& frame, const PixelRect* area);
  // Whether the last draw covered the whole output, so the output needs no clear of its own.
  static bool covers_output(const DrawList& frame);

  // The art-resolution pass (its decoded art and stretched copies); null before the first world frame.
  const SdlSpritePass* pass() const { return pass_.get(); }
  // Pixel bytes of the world target, its copy of the unchanged layers and of the last frame.
  std::size_t target_bytes() const {
    std::size_t bytes = 0;
    for (const SDL_Surface* s : {surface_.get(), base_.get(), shown_.get()}) {
      if (s != nullptr) bytes += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
    }
    return bytes;
  }

 private:
  bool prepare(SizeI size);
  void render_world(const std::vector<DrawCommand>& commands, Color clear);
  // The art pixels that differ from `shown_`, as output rectangles; `shown_` then holds this frame's.
  void add_changes(const DrawList& frame, Damage& damage);

  SDL_Renderer* output_;
  ResourceSource& resources_;
  const Log& log_;
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  bool scale_ourselves_ = false;  // software output: our own row-replicating copy beats SDL's stretch
  // Declared in destruction order: textures (in the pass) before their renderer, the renderer before
  // its surface.
  SurfacePtr surface_;
  SurfacePtr base_;   // the surface after the commands that repeat frame after frame
  SurfacePtr shown_;  // the last frame's pixels, which the next is compared with
  bool shown_valid_ = false;
  PixelRect shown_area_;  // the output pixels the last frame's world showed; empty: none  // false: shown_ is older
                          // than the last frame (made on the first comparison)
  RendererPtr renderer_;
  std::unique_ptr<SdlSpritePass> pass_;
  TexturePtr out_;
  SizeI out_size_;
  std::vector<DrawCommand> last_;
  std::size_t base_commands_ = 0;
  // Where the world was shown last: the damage of a frame that moves it is all of it.
  RectF shown_dst_;
  RectF shown_clip_;
  SizeI shown_output_;
};

}  // namespace zentrip
