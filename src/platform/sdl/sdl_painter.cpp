// The draw-list painter: the world layer first (it covers the viewport, so no clear is needed under it),
// then every output-resolution command in order; on a target that keeps its pixels, only inside the
// areas that differ from the last frame.
#include "platform/sdl/sdl_painter.h"

#include <optional>
#include <type_traits>
#include <variant>

namespace zentrip {

SdlPainter::SdlPainter(SDL_Renderer* renderer, ResourceSource& resources, SdlFonts& fonts, const Log& log)
    : renderer_(renderer),
      sprites_(renderer, resources, log),
      text_(renderer, fonts, log),
      world_(renderer, resources, log) {}

void SdlPainter::draw_command(const DrawCommand& cmd, const DrawList& frame) {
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

void SdlPainter::draw(const DrawList& frame) {
  sprites_.begin_frame();
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!SdlWorldLayer::covers_output(frame)) {
    SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, frame.clear.a);
    SDL_RenderClear(renderer_);
  }
  world_.draw(frame);
  if (marks_ != nullptr) marks_->mark("paint: world layer");
  for (const DrawCommand& cmd : frame.commands) draw_command(cmd, frame);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::measure(const std::vector<DrawCommand>& commands, SizeI output, std::vector<PixelRect>& out) {
  const PixelRect whole{0, 0, output.w, output.h};
  PixelRect clip = whole;
  out.resize(commands.size());
  raw_.resize(commands.size());
  whole_.clear();
  copies_.clear();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const DrawCommand& cmd = commands[i];
    PixelRect raw;
    if (const auto* c = std::get_if<DrawClip>(&cmd)) {
      const std::optional<PixelRect> cut = SdlSpritePass::clip_pixels(*c);
      clip = cut ? intersect(whole, *cut) : whole;
    } else if (const auto* t = std::get_if<DrawText>(&cmd)) {
      // A label that matches the last frame's at the same place measures as it did then.
      const bool same = i < last_commands_.size() && same_command(last_commands_[i], cmd);
      raw = !SdlText::may_show(*t, output) ? PixelRect{} : same ? last_raw_[i] : text_.bounds(*t);
    } else {
      raw = draw_bounds(cmd);
    }
    raw_[i] = raw;
    out[i] = intersect(raw, clip);
    // A sprite the renderer stretches, or a scaled label, is drawn in one piece or not at all: a clip
    // through it would shift its pixels. A sprite whose copy is made now is drawn again from it, as a
    // whole repaint would show it from this frame on.
    const auto* sprite = std::get_if<DrawSprite>(&cmd);
    const auto* text = std::get_if<DrawText>(&cmd);
    const SdlSpritePass::SpriteDraw how =
        sprite != nullptr ? sprites_.how_drawn(*sprite) : SdlSpritePass::SpriteDraw::Unstretched;
    if (how == SdlSpritePass::SpriteDraw::NewCopy) copies_.push_back(out[i]);
    if (!out[i].empty() && (how == SdlSpritePass::SpriteDraw::Stretched ||
                            (text != nullptr && text->scale > 0.0f && text->scale != 1.0f))) {
      whole_.push_back(out[i]);
    }
  }
}

const std::vector<PixelRect>& SdlPainter::draw_changes(const DrawList& frame) {
  sprites_.begin_frame();
  damage_.reset(frame.output);
  const bool covered = SdlWorldLayer::covers_output(frame);
  const bool whole = !have_last_ || frame.output.w != last_output_.w || frame.output.h != last_output_.h ||
                     (!covered && !(frame.clear == last_clear_));
  // A whole repaint compares nothing: the world then compares the next frame with none either.
  const bool has_world = world_.render(frame, whole ? nullptr : &damage_);
  measure(frame.commands, frame.output, bounds_);
  if (whole) {
    damage_.add_all();
  } else {
    add_command_damage(last_commands_, last_bounds_, frame.commands, bounds_, damage_);
    for (const PixelRect& r : copies_) damage_.add(r);
  }
  areas_ = damage_.rects();
  enclose(areas_, whole_);
  for (const PixelRect& area : areas_) {
    sprites_.set_area(&area);
    if (!covered) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, frame.clear.a);
      const SDL_Rect r{area.x, area.y, area.w, area.h};
      SDL_RenderFillRect(renderer_, &r);
    }
    if (has_world) world_.copy_out(frame, &area);
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
      const DrawCommand& cmd = frame.commands[i];
      // A command outside this area draws nothing here; a clip is state every later command needs.
      if (std::holds_alternative<DrawClip>(cmd) || !intersect(bounds_[i], area).empty()) draw_command(cmd, frame);
    }
  }
  sprites_.set_area(nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  have_last_ = true;
  last_output_ = frame.output;
  last_clear_ = frame.clear;
  last_commands_ = frame.commands;
  last_bounds_.swap(bounds_);
  last_raw_.swap(raw_);
  return areas_;
}

}  // namespace zentrip
