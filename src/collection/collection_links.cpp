// The collection screens' scene moves.
#include "collection/collection_links.h"

#include <cmath>

#include "engine/engine.h"

namespace zentrip::collection {

// A missing object gives a null handle and a warning, so a wrong path shows up in the log at
// binding rather than as a failure later.
Handle SceneKit::find(std::string_view path) const {
  const Handle h = e_.scene().find(path);
  if (h.is_null()) e_.log().warning("[collection] the layout has no object " + std::string(path));
  return h;
}

void SceneKit::show(Handle h, bool on) const { e_.show(h, on); }

bool SceneKit::shown(Handle h) const { return e_.scene().active_in_hierarchy(h); }

void SceneKit::say(Handle h, const std::string& text) const {
  if (SceneObject* o = e_.scene().get(h); o && o->label) o->label->text = text;
}

void SceneKit::dress(Handle h, const std::string& texture) const {
  if (SceneObject* o = e_.scene().get(h); o && o->sprite) o->sprite->texture = texture;
}

void SceneKit::tint(Handle h, Color c) const {
  if (SceneObject* o = e_.scene().get(h); o && o->sprite) o->sprite->tint = c;
}

void SceneKit::button_on(Handle h, bool on) const {
  if (SceneObject* o = e_.scene().get(h); o && o->button) o->button->enabled = on;
}

void SceneKit::slide_in(Handle panel) const {
  if (!e_.scene().get(panel)) return;
  // Activated before the move, since a parked panel has been hidden. A hide still pending from an
  // earlier slide_out is not cancelled here; the caller does that.
  e_.scene().set_active(panel, true);
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  // Only x moves; the zeros for y and z are not applied.
  t.axes = {true, false, false};
  t.value = {0.0f, 0.0f, 0.0f};
  t.duration = kSlideIn;
  e_.tweens().start(panel, t);
}

void SceneKit::slide_out(Handle panel, const std::string& target, const std::string& hide_op) const {
  if (!e_.scene().get(panel)) return;
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  t.axes = {true, false, false};
  t.value = {kParkedX, 0.0f, 0.0f};
  t.duration = kSlideOut;
  e_.tweens().start(panel, t);
  // Leaves one pending hide, timed from this slide, even when the panel is sent out twice in a
  // row.
  e_.delayed().cancel(target, hide_op);
  e_.delayed().invoke(target, hide_op, kSlideOut);
}

void SceneKit::move_by_y(Handle h, float dy, float duration, float delay) const {
  TweenSpec t;
  t.kind = TweenKind::MoveBy;
  t.local = true;
  // Relative to the height at which the move starts, so callers that repeat it must reset the
  // position themselves.
  t.value = {0.0f, dy, 0.0f};
  t.duration = duration;
  t.delay = delay;
  e_.tweens().start(h, t);
}

void SceneKit::scale_to(Handle h, float s, float duration, float delay) const {
  TweenSpec t;
  t.kind = TweenKind::ScaleTo;
  t.value = {s, s, 1.0f};
  t.duration = duration;
  t.delay = delay;
  e_.tweens().start(h, t);
}

Color rgba(float r, float g, float b, float a) {
  // Clamped before scaling, so values out of range cannot wrap round in the byte: 1.7 gives 255,
  // -0.2 gives 0 and 0.5 rounds up from 127.5 to 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  return {byte(r), byte(g), byte(b), byte(a)};
}

}  // namespace zentrip::collection
