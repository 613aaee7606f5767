// Button hit testing and event dispatch.
#include "engine/button_input.h"

#include <algorithm>
#include <cmath>

namespace zentrip {

// Lists what can catch a pointer, topmost first, afresh on each call, because any operation may
// have changed the scene. Blockers are listed beside buttons, which is how a panel shields the
// buttons under it.
std::vector<ButtonInput::Target> ButtonInput::targets() const {
  std::vector<Target> out;
  std::size_t seq = 0;
  scene_.walk(scene_.root(), [&](Handle h, const SceneObject& o) {
    if (!o.active || o.pending_removal) return false;
    const bool button = o.button && o.button->enabled;
    const bool blocker = o.blocker && o.blocker->enabled;
    if (button || blocker) out.push_back({o.order, seq, h});
    ++seq;
    return true;
  });
  // Topmost first: highest drawing order, later in tree order among equals.
  std::stable_sort(out.begin(), out.end(), [](const Target& a, const Target& b) {
    // For example (order 2, seq 5), (order 2, seq 9) and (order 3, seq 1) sort to seq 1, then 9,
    // then 5.
    return a.order != b.order ? a.order > b.order : a.seq > b.seq;
  });
  return out;
}

bool ButtonInput::contains(Handle h, Vec2 world) const {
  const SceneObject* o = scene_.get(h);
  if (!o) return false;
  // Anything without an enabled button is measured by its blocker, so `h` must have one or the
  // other, as everything from targets does.
  const Vec2 size = (o->button && o->button->enabled) ? o->button->size : o->blocker->size;
  // The point is taken into the object's own space, so its rotation and scale need no further
  // care. The area is centred on the origin with its edges included: a width of 2 accepts x from
  // -1 to 1.
  const Vec2 local = scene_.world_matrix(h).inverse().apply(world);
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

// The result may be a blocking panel and not a button, so callers check what they got.
Handle ButtonInput::hit(Vec2 screen, const CameraView& view) const {
  const Vec2 world = view.to_world(screen);
  for (const Target& t : targets()) {
    if (contains(t.h, world)) return t.h;
  }
  return {};
}

std::optional<Vec2> ButtonInput::free_point(Handle button, const CameraView& view) const {
  const SceneObject* o = scene_.get(button);
  if (!o || !o->button || !scene_.active_in_hierarchy(button)) return std::nullopt;
  const Affine m = scene_.world_matrix(button);
  // Sample the button's area from its centre outwards; the first uncovered point wins.
  constexpr int kSteps = 9;
  std::vector<std::pair<float, Vec2>> samples;
  for (int iy = 0; iy < kSteps; ++iy) {
    for (int ix = 0; ix < kSteps; ++ix) {
      const float fx = (static_cast<float>(ix) + 0.5f) / kSteps - 0.5f;
      const float fy = (static_cast<float>(iy) + 0.5f) / kSteps - 0.5f;
      samples.push_back({fx * fx + fy * fy, {fx * o->button->size.x * 0.98f, fy * o->button->size.y * 0.98f}});
    }
  }
  std::stable_sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [dist, local] : samples) {
    const Vec2 screen = view.to_screen(m.apply(local));
    const RectF vp = view.frame();
    if (screen.x < vp.x || screen.y < vp.y || screen.x >= vp.x + vp.w || screen.y >= vp.y + vp.h) continue;
    if (hit(screen, view) == button) return screen;
  }
  return std::nullopt;
}

// Inactive and disabled buttons are included, and a button is listed once even if several of its
// bindings call the operation.
std::vector<Handle> ButtonInput::buttons_bound_to(const std::string& full_op) const {
  std::vector<Handle> out;
  scene_.walk(scene_.root(), [&](Handle h, const SceneObject& o) {
    if (o.button) {
      for (const std::string* b : {&o.button->on_down, &o.button->on_up, &o.button->on_click}) {
        const auto call = parse_op_call(*b);
        if (call && call->full() == full_op) {
          out.push_back(h);
          break;
        }
      }
    }
    return true;
  });
  return out;
}

void ButtonInput::fire(Handle h, const std::string& binding) {
  if (binding.empty()) return;
  // A button switched off earlier in this frame (itself or its panel) takes no further events.
  if (!scene_.active_in_hierarchy(h)) return;
  const SceneObject* o = scene_.get(h);
  if (!o || !o->button || !o->button->enabled) return;
  ops_.dispatch(binding);
}

// Pointers come first: they hide the focus frame, and a key in the same frame may show it again.
void ButtonInput::dispatch(InputSnapshot& input, const CameraView& view) {
  pointers(input, view);
  keys(input, view);
}

void ButtonInput::press(Handle h) {
  const SceneObject* o = scene_.get(h);
  if (!o || !o->button) return;
  // Copies: an operation may change the button.
  const std::string down = o->button->on_down;
  const std::string up = o->button->on_up;
  const std::string click = o->button->on_click;
  // fire checks the button anew each time, so if the down operation closes its panel, up and click
  // are dropped.
  fire(h, down);
  fire(h, up);
  fire(h, click);
}

void ButtonInput::turn_page(int way) {
  const Handle turner = focus_.page_turner(way);
  if (turner.is_null()) return;
  const Handle from = focus_.focused();
  const float row = focus_.focused_y();
  press(turner);
  // A button of the page that went away hands the focus on into the new page; one that stays (a tab,
  // the turner itself) keeps it.
  const std::vector<Handle> live = focus_.order();
  if (std::find(live.begin(), live.end(), from) == live.end()) focus_.enter_page(way, row);
}

bool ButtonInput::tap_start(const CameraView& view) {
  for (const Target& t : targets()) {
    const SceneObject* o = scene_.get(t.h);
    if (!o->button || !o->button->enabled || !o->button->start) continue;
    if (!free_point(t.h, view)) continue;
    press(t.h);
    // Returns straight after the press, as its operations may have changed the scene the target
    // list was made from.
    return true;
  }
  return false;
}

void ButtonInput::keys(InputSnapshot& input, const CameraView& view) {
  // The pause key opens a panel from the keyboard: its first button is framed at once, as after an arrow.
  if (input.went_down(Key::P)) focus_.show_frame(true);
  for (const Key arrow : {Key::Left, Key::Right, Key::Up, Key::Down}) {
    if (!input.went_down(arrow) || focus_.refresh().empty()) continue;
    input.consume(arrow);
    focus_.show_frame(true);
    const Handle to = focus_.target(arrow);
    const SceneObject* t = scene_.get(to);
    const SceneObject* from = scene_.get(focus_.focused());
    const int way = arrow == Key::Left ? -1 : (arrow == Key::Right ? 1 : 0);
    // Walking off the page's edge onto its page turner turns the page and walks on into the next one.
    if (way != 0 && t && t->button->page == way && from && from->button->page == 0) {
      turn_page(way);
    } else {
      focus_.move(arrow);
    }
  }
  for (const auto& [key, way] : {std::pair{Key::PageUp, -1}, std::pair{Key::PageDown, 1}}) {
    if (!input.went_down(key) || focus_.refresh().empty() || focus_.page_turner(way).is_null()) continue;
    input.consume(key);
    turn_page(way);
  }
  if (input.went_down(Key::Return)) {
    input.consume(Key::Return);
    focus_.refresh();
    if (!focus_.focused().is_null()) {
      focus_.show_frame(true);
      press(focus_.focused());
    } else {
      tap_start(view);
    }
  }
  // Escape backs out of the panel on top; the round under a panel never sees it.
  if (input.went_down(Key::Escape) && !focus_.topmost_panel().is_null()) {
    input.consume(Key::Escape);
    focus_.refresh();
    if (const Handle back = focus_.back_button(); !back.is_null()) {
      focus_.show_frame(true);
      press(back);
    }
  }
  if (input.went_down(Key::Space)) {
    input.consume(Key::Space);
    tap_start(view);
  }
}

void ButtonInput::pointers(const InputSnapshot& input, const CameraView& view) {
  if (input.pointer_moved() || !input.pointer_events().empty()) focus_.show_frame(false);
  for (const PointerEvent& e : input.pointer_events()) {
    if (e.kind == PointerEvent::Kind::Press) {
      const Handle h = hit(e.pos, view);
      const SceneObject* o = scene_.get(h);
      if (!o || !o->button || !o->button->enabled) continue;  // nothing, or a blocking panel
      // Kept per pointer, so that two fingers can hold two buttons and each release finds its own.
      pressed_[e.pointer] = h;
      const std::string binding = o->button->on_down;
      fire(h, binding);
    } else {
      const auto it = pressed_.find(e.pointer);
      if (it == pressed_.end()) continue;
      const Handle h = it->second;
      pressed_.erase(it);
      const SceneObject* o = scene_.get(h);
      if (!o || !o->button) continue;
      const std::string up = o->button->on_up;
      const std::string click = o->button->on_click;
      // The button that took the press gets its up event wherever the pointer is released. The
      // click also needs the release to land on it, and that is tested after the up operation has
      // run, so a button covered by then is not clicked.
      fire(h, up);
      if (hit(e.pos, view) == h) fire(h, click);
    }
  }
}

}  // namespace zentrip
