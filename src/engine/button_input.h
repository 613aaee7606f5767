// Pointer presses and releases to button events: the real hit test, topmost first, with panels
// that block what lies under them. A button deactivated earlier in the frame drops later events.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/operations.h"
#include "engine/scene_graph.h"

namespace zentrip {

class ButtonInput {
 public:
  ButtonInput(SceneGraph& scene, Operations& ops) : scene_(scene), ops_(ops) {}

  // Frame step 2: the snapshot's pointer events, in the order they arrived.
  void dispatch(const InputSnapshot& input, const CameraView& view);

  // The topmost object under a screen point that takes pointer input (a button or a blocker).
  Handle hit(Vec2 screen, const CameraView& view) const;
  // A screen point inside `button` that nothing above covers; nullopt when fully covered or hidden.
  std::optional<Vec2> free_point(Handle button, const CameraView& view) const;
  // Buttons whose events are bound to `full_op` ("main.kuriku"), active or not.
  std::vector<Handle> buttons_bound_to(const std::string& full_op) const;

 private:
  struct Target {
    int order;
    std::size_t seq;
    Handle h;
  };
  std::vector<Target> targets() const;
  bool contains(Handle h, Vec2 world) const;
  void fire(Handle h, const std::string& binding);

  SceneGraph& scene_;
  Operations& ops_;
  std::map<int, Handle> pressed_;  // pointer id -> the button it went down on
};

}  // namespace zentrip
