// SDL events onto the per-frame input snapshot: keyboard, mouse, touch, game controllers and the
// window's own events. A logical key is held while any device holds it, and focus loss lets go of all.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/log.h"

namespace zentrip {

// Window coordinates to output (drawable) pixels: they differ on high-DPI screens.
struct PointerSpace {
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  SizeI output;  // finger positions arrive normalised to the window
};

class SdlInput {
 public:
  // Left stick: a direction is pressed past kStickPress and let go below kStickRelease, so a stick
  // resting near the threshold does not chatter.
  static constexpr int kStickPress = 16000;
  static constexpr int kStickRelease = 10000;

  explicit SdlInput(const Log& log);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void handle(const SDL_Event& event, InputSnapshot& input, const PointerSpace& space);
  // The frame's events, from `next` (SDL's queue), in order. A snapshot keeps one press per key a
  // frame and types before it erases: a second press of a key the frame has seen (two BackSpaces
  // inside one frame), or text typed after an erase, would be folded away, so it waits for the next
  // frame, and what follows it stays queued behind it.
  void poll(const std::function<bool(SDL_Event&)>& next, InputSnapshot& input, const PointerSpace& space);
  // Rumbles every open controller for `ms`; false when none could (no controller, or none rumbles).
  bool rumble(int ms);

 private:
  bool folds(const SDL_Event& event, const InputSnapshot& input) const;
  void press(Key key, uint64_t holder, InputSnapshot& input);
  void release(Key key, uint64_t holder, InputSnapshot& input);
  void release_controller_holds(SDL_JoystickID id, InputSnapshot& input);
  void release_all(InputSnapshot& input);
  void handle_key(const SDL_KeyboardEvent& e, InputSnapshot& input);
  void handle_window(const SDL_WindowEvent& e, InputSnapshot& input);
  void handle_mouse(const SDL_MouseButtonEvent& e, InputSnapshot& input, const PointerSpace& space);
  void handle_finger(const SDL_TouchFingerEvent& e, InputSnapshot& input, const PointerSpace& space);
  void handle_axis(const SDL_ControllerAxisEvent& e, InputSnapshot& input);
  void handle_button(const SDL_ControllerButtonEvent& e, InputSnapshot& input);
  void open_controller(int device_index);
  void close_controller(SDL_JoystickID id, InputSnapshot& input);

  const Log& log_;
  std::deque<SDL_Event> waiting_;  // taken from SDL's queue, due next frame
  // What holds each key down: a keyboard key, a controller button or a stick axis of one controller.
  std::array<std::vector<uint64_t>, kKeyCount> holders_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<uint64_t, int> stick_;                                // (controller, axis) -> -1, 0, +1
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;  // -> pointer number
  bool mouse_down_ = false;
};

}  // namespace zentrip
