// The draw-list painter: the world layer first (it covers the viewport, so no clear is needed under it),
// then every output-resolution command in order.
#include "platform/sdl/sdl_painter.h"

#include <type_traits>
#include <variant>

namespace zentrip {

SdlPainter::SdlPainter(SDL_Renderer* renderer, ResourceSource& resources, SdlFonts& fonts, const Log& log)
    : renderer_(renderer),
      sprites_(renderer, resources, log),
      text_(renderer, fonts, log),
      world_(renderer, resources, log) {}

void SdlPainter::draw(const DrawList& frame) {
  sprites_.begin_frame();
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!SdlWorldLayer::covers_output(frame)) {
    SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, frame.clear.a);
    SDL_RenderClear(renderer_);
  }
  world_.draw(frame);
  if (marks_ != nullptr) marks_->mark("paint: world layer");
  for (const DrawCommand& cmd : frame.commands) {
    std::visit(
        [this, &frame](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, DrawSprite>) sprites_.sprite(c);
          if constexpr (std::is_same_v<T, DrawFill>) sprites_.fill(c);
          if constexpr (std::is_same_v<T, DrawClip>) sprites_.clip(c);
          if constexpr (std::is_same_v<T, DrawText>) {
            if (SdlText::may_show(c, frame.output)) text_.draw(c);
          }
        },
        cmd);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace zentrip
