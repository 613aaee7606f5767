// Pointer presses and releases to button events: the real hit test, topmost first, with panels
// that block what lies under them. A button deactivated earlier in the frame drops later events.
// Keys reach the same buttons through the focus: arrows, Return, Escape (back) and Space (start).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/button_focus.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/operations.h"
#include "engine/scene_graph.h"
#include "engine/trace.h"

namespace zentrip {

class ButtonInput {
 public:
  ButtonInput(SceneGraph& scene, Operations& ops, Trace& trace) : scene_(scene), ops_(ops), focus_(scene, trace) {}

  // Frame step 2: the snapshot's pointer events, in the order they arrived, then the keys the focus
  // takes (their edges are consumed, so the game does not see them twice).
  void dispatch(InputSnapshot& input, const CameraView& view);
  // End of the frame: the focus settles on what this frame left live, and its frame follows it.
  void settle() { focus_.settle(); }
  ButtonFocus& focus() { return focus_; }
  const ButtonFocus& focus() const { return focus_; }

  // Down, up and click, as a tap on the button would send them.
  void press(Handle button);
  // Space: a tap on the topmost start button, when some point of it is uncovered (a panel above
  // it swallows the tap as it would a pointer's). False when nothing was tapped.
  bool tap_start(const CameraView& view);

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
  void pointers(const InputSnapshot& input, const CameraView& view);
  void keys(InputSnapshot& input, const CameraView& view);
  void turn_page(int way);

  SceneGraph& scene_;
  Operations& ops_;
  ButtonFocus focus_;
  std::map<int, Handle> pressed_;  // pointer id -> the button it went down on
};

}  // namespace zentrip
