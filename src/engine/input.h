// The per-frame input snapshot: filled by the back end (SDL events or a script), read by the game.
// Game code never asks a device for key state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace zentrip {

// Logical keys; the back end maps devices onto them (controller d-pad = arrows, A = Space, ...).
// New keys go last: replays store keys by their number.
enum class Key : uint8_t {
  Left,
  Right,
  Up,
  Down,
  Space,
  Escape,
  P,
  Delete,
  Return,
  F11,
  PageUp,
  PageDown,
  Backspace,
  Count
};

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The pad's buttons the game reads, and the key each stands for (A presses the focused button, B backs
// out, Start pauses, the shoulders turn pages); the stick moves as the d-pad does.
enum class PadButton : uint8_t { A, B, Start, LeftShoulder, RightShoulder, DpadLeft, DpadRight, DpadUp, DpadDown };
Key key_for(PadButton b);

struct PointerEvent {
  enum class Kind : uint8_t { Press, Release };
  Kind kind = Kind::Press;
  int pointer = 1;  // 1 = mouse or first finger
  Vec2 pos;         // output pixels
};

struct WindowEvents {
  bool resized = false;
  bool focus_lost = false;
  bool focus_gained = false;
  bool minimised = false;
  bool restored = false;
  bool quit = false;
};

class InputSnapshot {
 public:
  bool held(Key k) const { return held_[index(k)]; }
  bool went_down(Key k) const { return down_[index(k)]; }
  bool went_up(Key k) const { return up_[index(k)]; }
  const std::vector<PointerEvent>& pointer_events() const { return pointers_; }
  const std::string& text_typed() const { return text_; }
  // Text pasted this frame (Ctrl+V), and the input method's composition in progress (not yet typed).
  const std::string& text_pasted() const { return pasted_; }
  const std::string& preedit() const { return preedit_; }
  // The text now being typed goes into a field that holds personal data: replays keep only its length.
  bool text_sensitive() const { return text_sensitive_; }
  // Wheel notches this frame: positive away from the player (towards the top of a list).
  int scroll() const { return scroll_; }
  const WindowEvents& window() const { return window_; }
  // The mouse moved this frame (fingers do not count): the focus frame gives way to the pointer.
  bool pointer_moved() const { return moved_; }
  // The last press came from a pad (kept across frames): a text field opens the on-screen keyboard.
  bool pad_driven() const { return pad_driven_; }
  // The device changed this frame (for replays).
  bool pad_changed() const { return pad_changed_; }

  // Back-end side.
  void begin_frame();  // clears the per-frame edges, keeps held keys
  void key_down(Key k);
  void key_up(Key k);
  void pointer(PointerEvent e) { pointers_.push_back(e); }
  void type_text(const std::string& t) {
    text_ += t;
    if (!t.empty()) preedit_.clear();  // a commit ends the composition
  }
  void paste_text(const std::string& t) { pasted_ += t; }
  void set_preedit(const std::string& t) { preedit_ = t; }
  void set_text_sensitive(bool on) { text_sensitive_ = on; }
  void add_scroll(int notches) { scroll_ += notches; }
  void move_pointer() { moved_ = true; }
  void set_pad_driven(bool on) {
    pad_changed_ = pad_changed_ || on != pad_driven_;
    pad_driven_ = on;
  }
  WindowEvents& window_events() { return window_; }
  void release_all();  // focus loss: every held key is let go
  // A key press the buttons took (focus moved, a button pressed): later readers see no edge.
  void consume(Key k) { down_[index(k)] = false; }

 private:
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> down_{};
  std::array<bool, kKeyCount> up_{};
  std::vector<PointerEvent> pointers_;
  std::string text_;
  std::string pasted_;
  std::string preedit_;          // kept across frames until committed or cleared
  bool text_sensitive_ = false;  // kept across frames: the field that has the focus decides it
  int scroll_ = 0;
  bool moved_ = false;
  bool pad_driven_ = false;
  bool pad_changed_ = false;
  WindowEvents window_;
};

}  // namespace zentrip
