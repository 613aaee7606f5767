// The per-frame input snapshot: edge bookkeeping for keys.
#include "engine/input.h"

namespace zentrip {

// Edge flags last one frame, while held_ lasts until a key is released. The back end calls
// begin_frame() first and then reports events, since clearing later would lose them.
void InputSnapshot::begin_frame() {
  down_.fill(false);
  up_.fill(false);
  pointers_.clear();
  text_.clear();
  pasted_.clear();
  scroll_ = 0;
  moved_ = false;
  pad_changed_ = false;
  window_ = WindowEvents{};
}

// The edge is set only if the key was not held already, so a repeated press report gives one
// went_down().
void InputSnapshot::key_down(Key k) {
  if (!held_[index(k)]) down_[index(k)] = true;
  held_[index(k)] = true;
}

void InputSnapshot::key_up(Key k) {
  if (held_[index(k)]) up_[index(k)] = true;
  held_[index(k)] = false;
}

Key key_for(PadButton b) {
  switch (b) {
    case PadButton::A:
      return Key::Return;  // presses the focused button, or taps to start when nothing is focused
    case PadButton::B:
      return Key::Escape;
    case PadButton::Start:
      return Key::P;
    case PadButton::LeftShoulder:
      return Key::PageUp;
    case PadButton::RightShoulder:
      return Key::PageDown;
    case PadButton::DpadLeft:
      return Key::Left;
    case PadButton::DpadRight:
      return Key::Right;
    case PadButton::DpadUp:
      return Key::Up;
    case PadButton::DpadDown:
      return Key::Down;
  }
  return Key::Return;
}

// Goes through held_ so that keys held at focus loss still give went_up() this frame.
void InputSnapshot::release_all() {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (held_[i]) up_[i] = true;
    held_[i] = false;
  }
}

}  // namespace zentrip
