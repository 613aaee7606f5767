// Keyboard and pad focus: the live scope, the focus order, arrow moves and the focus frame.
#include "engine/button_focus.h"

#include <algorithm>
#include <cmath>

namespace zentrip {

namespace {

bool takes_focus(const SceneObject& o) { return o.button && o.button->enabled && o.button->focusable; }

Vec2 centre(const SceneGraph& scene, Handle h) {
  const Affine m = scene.world_matrix(h);
  return {static_cast<float>(m.tx), static_cast<float>(m.ty)};
}

}  // namespace

Handle ButtonFocus::topmost_panel() const {
  // The hit test's own ranking: highest drawing order, later in tree order among equals.
  Handle best;
  int best_order = 0;
  scene_.walk(scene_.root(), [&](Handle h, const SceneObject& o) {
    if (!o.active || o.pending_removal) return false;
    if (o.blocker && o.blocker->enabled && (best.is_null() || o.order >= best_order)) {
      best = h;
      best_order = o.order;
    }
    return true;
  });
  return best;
}

std::vector<Handle> ButtonFocus::order() const {
  std::vector<Handle> out;
  const Handle panel = topmost_panel();
  if (panel.is_null() && !open_) return out;
  scene_.walk(panel.is_null() ? scene_.root() : panel, [&](Handle h, const SceneObject& o) {
    if (!o.active || o.pending_removal) return false;
    if (takes_focus(o)) out.push_back(h);
    return true;
  });
  return out;
}

Handle ButtonFocus::back_button() const {
  for (Handle h : order()) {
    if (scene_.get(h)->button->back) return h;
  }
  return {};
}

Handle ButtonFocus::scope_key(Handle panel) const { return panel.is_null() ? scene_.root() : panel; }

std::vector<Handle> ButtonFocus::refresh() {
  // A panel that closed starts again from its first button when it opens next.
  for (auto it = remembered_.begin(); it != remembered_.end();) {
    const bool live =
        it->first == scene_.root() ? open_ : scene_.alive(it->first) && scene_.active_in_hierarchy(it->first);
    it = live ? std::next(it) : remembered_.erase(it);
  }
  std::vector<Handle> live = order();
  if (live.empty()) {
    focused_ = {};
    return live;
  }
  const Handle key = scope_key(topmost_panel());
  const auto in_scope = [&](Handle h) { return std::find(live.begin(), live.end(), h) != live.end(); };
  if (!in_scope(focused_)) {
    const auto it = remembered_.find(key);
    focused_ = it != remembered_.end() && in_scope(it->second) ? it->second : live.front();
  }
  remembered_[key] = focused_;
  return live;
}

void ButtonFocus::move(Key arrow) {
  if (refresh().empty()) return;
  focused_ = target(arrow);
  remembered_[scope_key(topmost_panel())] = focused_;
}

Handle ButtonFocus::page_turner(int direction) const {
  for (Handle h : order()) {
    if (scene_.get(h)->button->page == direction) return h;
  }
  return {};
}

float ButtonFocus::focused_y() const { return focused_.is_null() ? 0.0f : centre(scene_, focused_).y; }

void ButtonFocus::enter_page(int direction, float row_y) {
  std::vector<Handle> live = refresh();
  std::erase_if(live, [&](Handle h) { return scene_.get(h)->button->page != 0; });
  if (live.empty()) return;
  float nearest = 0.0f;
  for (std::size_t i = 0; i < live.size(); ++i) {
    const float dy = std::fabs(centre(scene_, live[i]).y - row_y);
    if (i == 0 || dy < nearest) nearest = dy;
  }
  Handle best;
  float best_x = 0.0f;
  for (Handle h : live) {
    const Vec2 c = centre(scene_, h);
    if (std::fabs(c.y - row_y) > nearest + kRowSlack) continue;
    // Turning to the next page enters at its left edge, to the previous at its right.
    if (best.is_null() || (direction > 0 ? c.x < best_x : c.x > best_x)) {
      best = h;
      best_x = c.x;
    }
  }
  focused_ = best;
  remembered_[scope_key(topmost_panel())] = focused_;
}

Handle ButtonFocus::target(Key arrow) const {
  const std::vector<Handle> live = order();
  if (live.empty()) return {};
  Vec2 dir;  // world y grows upwards
  switch (arrow) {
    case Key::Left:
      dir = {-1, 0};
      break;
    case Key::Right:
      dir = {1, 0};
      break;
    case Key::Up:
      dir = {0, 1};
      break;
    case Key::Down:
      dir = {0, -1};
      break;
    default:
      return focused_;
  }
  const Vec2 from = centre(scene_, focused_);
  // Within 45 degrees of the arrow first, then anywhere on that side; straight ahead beats off to
  // the side, so a row neighbour wins over a diagonal one.
  Handle best;
  for (const bool cone : {true, false}) {
    float best_cost = 0.0f;
    for (Handle h : live) {
      if (h == focused_) continue;
      const Vec2 to = centre(scene_, h);
      const float dx = to.x - from.x;
      const float dy = to.y - from.y;
      const float along = dx * dir.x + dy * dir.y;
      const float across = std::fabs(dx * dir.y - dy * dir.x);
      if (along <= 1e-3f || (cone && across > along)) continue;
      const float cost = along + 2.0f * across;
      if (best.is_null() || cost < best_cost) {
        best = h;
        best_cost = cost;
      }
    }
    if (!best.is_null()) break;
  }
  if (best.is_null()) {
    const auto at = static_cast<std::ptrdiff_t>(std::find(live.begin(), live.end(), focused_) - live.begin());
    const auto n = static_cast<std::ptrdiff_t>(live.size());
    const std::ptrdiff_t step = (arrow == Key::Right || arrow == Key::Down) ? 1 : -1;
    best = live[static_cast<std::size_t>((at + step + n) % n)];
  }
  return best;
}

Handle ButtonFocus::frame() {
  if (frame_path_.empty()) return {};
  if (!scene_.alive(frame_)) frame_ = scene_.find(frame_path_);
  return frame_;
}

void ButtonFocus::place_frame(Handle f, Handle button) {
  SceneObject* o = scene_.get(f);
  const SceneObject* b = scene_.get(button);
  if (!o || !b) return;
  const Affine m = scene_.world_matrix(button);
  const auto sx = static_cast<float>(std::hypot(m.a, m.b));
  const auto sy = static_cast<float>(std::hypot(m.c, m.d));
  int top = b->order;
  scene_.walk(button, [&](Handle, const SceneObject& c) {
    if (!c.active) return false;
    top = std::max(top, c.order);
    return true;
  });
  // Its own layout comes last, so at the same order it draws over the button and its text, and a
  // badge drawn above the button stays above the frame too.
  o->order = top;
  scene_.set_world_position(f, {static_cast<float>(m.tx), static_cast<float>(m.ty), 0.0f});
  if (!o->sprite) return;
  // The sprite's size is local: undo whatever scale the frame's parents give it.
  const Affine fm = scene_.world_matrix(f);
  const auto fx = static_cast<float>(std::hypot(fm.a, fm.b));
  const auto fy = static_cast<float>(std::hypot(fm.c, fm.d));
  if (fx == 0.0f || fy == 0.0f) return;
  o->sprite->size = {(b->button->size.x * sx + 2.0f * kFramePad) / fx,
                     (b->button->size.y * sy + 2.0f * kFramePad) / fy};
}

void ButtonFocus::settle() {
  refresh();
  if (focused_ != traced_) {
    traced_ = focused_;
    trace_.emit(TraceEvent("focus").add("path", focused_.is_null() ? std::string() : scene_.path_of(focused_)));
  }
  const Handle f = frame();
  SceneObject* o = scene_.get(f);
  if (!o) return;
  const bool visible = shown_ && !focused_.is_null();
  o->active = visible;
  if (visible) place_frame(f, focused_);
}

}  // namespace zentrip
