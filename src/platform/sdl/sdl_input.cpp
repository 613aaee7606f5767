// The input mapping: SDL keys, mouse, fingers, controller buttons and the left stick onto logical keys
// and pointer events; window events onto the snapshot's window flags.
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zentrip {
namespace {

// Turns SDL events into key, text, pointer and window changes on an InputSnapshot. poll feeds
// events one by one to handle, which sends each to its handler; an event that would blur with what
// the snapshot already holds waits in `waiting_` for the next poll. Key handlers go through press
// and release, which keep in `holders_` who holds each logical key, so a key shared by keyboard,
// button and stick goes up when its last holder lets go. Holder ids carry their source, which lets
// a removed controller's holds be found and released.
enum HolderKind : uint64_t { kKeyboard = 1, kButton = 2, kStick = 3 };

// Packs the source into one number: kind in the top byte, device in bits 8 to 39, code in the low
// byte. Button 1 of device 3 gives 0x0200000000000301.
uint64_t holder(HolderKind kind, uint32_t device, uint32_t code) {
  return (static_cast<uint64_t>(kind) << 56) | (static_cast<uint64_t>(device) << 8) | (code & 0xFFu);
}
uint64_t keyboard_holder(SDL_Scancode sc) {
  // The scancode keeps its full width, as SDL's scancodes run past 255. Bits 8 and up are
  // therefore not a device here, so check kind_of before using device_of.
  return (static_cast<uint64_t>(kKeyboard) << 56) | static_cast<uint32_t>(sc);
}
HolderKind kind_of(uint64_t h) { return static_cast<HolderKind>(h >> 56); }
uint32_t device_of(uint64_t h) { return static_cast<uint32_t>((h >> 8) & 0xFFFFFFFFu); }

// Keys without a mapping give nullopt and are ignored by the callers. Backspace maps to Delete
// here; handle_key adds Key::Backspace on top of that.
std::optional<Key> key_for(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_p:
      return Key::P;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
      return Key::Delete;  // laptops often have no Delete key
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_F11:
      return Key::F11;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    default:
      return std::nullopt;
  }
}

std::optional<PadButton> pad_button(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    default:
      return std::nullopt;
  }
}

// A key's number is its slot in `holders_`; release_controller_holds casts slots back to keys, so
// the two must stay in step.
std::size_t index(Key k) { return static_cast<std::size_t>(k); }

}  // namespace

SdlInput::SdlInput(const Log& log) : log_(log) {
  // A composition longer than the edit event's fixed buffer then comes whole (SDL_TEXTEDITING_EXT)
  // instead of cut short.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

// The map holds raw pointers, so each controller is closed by hand; SDL's controller subsystem
// must still be running then.
SdlInput::~SdlInput() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

// Only the first holder sends key_down, and a holder already listed changes nothing. With the left
// arrow and the d-pad both held, letting go of one leaves Left down.
void SdlInput::press(Key key, uint64_t h, InputSnapshot& input) {
  auto& list = holders_[index(key)];
  if (std::find(list.begin(), list.end(), h) != list.end()) return;
  list.push_back(h);
  if (list.size() == 1) input.key_down(key);
}

// An unknown holder is ignored, so a key-up that arrives after release_all has emptied the lists
// does no harm to the key's state.
void SdlInput::release(Key key, uint64_t h, InputSnapshot& input) {
  auto& list = holders_[index(key)];
  const auto it = std::find(list.begin(), list.end(), h);
  if (it == list.end()) return;
  list.erase(it);
  if (list.empty()) input.key_up(key);
}

void SdlInput::release_controller_holds(SDL_JoystickID id, InputSnapshot& input) {
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    const auto held = holders_[k];  // a copy: release() edits the list
    for (const uint64_t h : held) {
      // The kind is tested first because a keyboard id can have scancode bits where the device
      // number sits.
      if (kind_of(h) != kKeyboard && device_of(h) == static_cast<uint32_t>(id)) release(static_cast<Key>(k), h, input);
    }
  }
  for (auto it = stick_.begin(); it != stick_.end();) {
    // The remembered tilt goes with the hold; left behind, it would make the same tilt look like
    // no change to handle_axis.
    it = device_of(it->first) == static_cast<uint32_t>(id) ? stick_.erase(it) : std::next(it);
  }
}

void SdlInput::release_all(InputSnapshot& input) {
  for (auto& list : holders_) list.clear();
  stick_.clear();  // a stick still pushed presses again on its next movement
  input.release_all();
}

void SdlInput::handle_key(const SDL_KeyboardEvent& e, InputSnapshot& input) {
  // Paste takes the key-down, repeats included. The key-up runs on to key_for, which has no V, so
  // no hold is left over.
  if (e.type == SDL_KEYDOWN && e.keysym.sym == SDLK_v && (e.keysym.mod & KMOD_CTRL) != 0) {
    if (char* clip = SDL_GetClipboardText()) {
      input.paste_text(clip);
      SDL_free(clip);
    }
    return;
  }
  // Backspace repeats while held, as a text field expects; the game's keys do not.
  if (e.repeat != 0 && e.keysym.sym != SDLK_BACKSPACE) return;
  const auto key = key_for(e.keysym.sym);
  if (!key) return;
  // Built from the physical key, so Return and keypad Enter are separate holders of Key::Return.
  const uint64_t holder = keyboard_holder(e.keysym.scancode);
  if (e.type == SDL_KEYDOWN) {
    // press ignores a holder it already has, so a repeat must let go first to count as a new
    // key_down. Key::Delete stays held throughout and does not repeat.
    if (e.repeat != 0) release(Key::Backspace, holder, input);
    if (e.repeat == 0) {
      input.set_pad_driven(false);
      press(*key, holder, input);
    }
    if (e.keysym.sym == SDLK_BACKSPACE) press(Key::Backspace, holder, input);
  } else {
    release(*key, holder, input);
    if (e.keysym.sym == SDLK_BACKSPACE) release(Key::Backspace, holder, input);
  }
}

void SdlInput::handle_window(const SDL_WindowEvent& e, InputSnapshot& input) {
  WindowEvents& w = input.window_events();
  switch (e.event) {
    // SIZE_CHANGED also comes when the program itself changes the size, which SDL's RESIZED does
    // not.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      w.resized = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      w.focus_lost = true;
      release_all(input);  // the key-up may go to another window
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      w.focus_gained = true;
      break;
    // Hidden and shown are the phone's background and foreground too; the framework's notice mapper
    // drops the repeat when a window system sends both halves of a pair.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      w.minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      w.restored = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      w.quit = true;
      break;
    default:
      break;
  }
}

void SdlInput::handle_mouse(const SDL_MouseButtonEvent& e, InputSnapshot& input, const PointerSpace& space) {
  // Touch screens also send mouse events; the finger events already carry them.
  if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
  // Mouse positions come in window coordinates and are scaled: x 100 with scale_x 2 becomes 200.
  const Vec2 pos{static_cast<float>(e.x) * space.scale_x, static_cast<float>(e.y) * space.scale_y};
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    input.set_pad_driven(false);
    // Remembered so that a release is passed on only after its press, and so that fingers keep off
    // pointer number 1 meanwhile.
    mouse_down_ = true;
    input.pointer(PointerEvent{PointerEvent::Kind::Press, 1, pos});
  } else if (mouse_down_) {
    mouse_down_ = false;
    input.pointer(PointerEvent{PointerEvent::Kind::Release, 1, pos});
  }
}

void SdlInput::handle_finger(const SDL_TouchFingerEvent& e, InputSnapshot& input, const PointerSpace& space) {
  if (e.touchId == SDL_MOUSE_TOUCHID) return;  // fingers made up from the mouse
  // SDL gives finger positions as fractions of the window: x 0.25 on an 800-wide output is 200.
  const Vec2 pos{e.x * static_cast<float>(space.output.w), e.y * static_cast<float>(space.output.h)};
  // Finger ids are paired with their touch device, so equal ids on two devices stay apart.
  const auto id = std::make_pair(e.touchId, e.fingerId);
  if (e.type == SDL_FINGERDOWN) {
    if (fingers_.count(id) != 0) return;
    // The lowest free number: the first finger is pointer 1, like the mouse; a second one is 2.
    int number = 1;
    auto taken = [&](int n) {
      // The mouse is pointer 1, so a finger that lands while its button is down becomes 2.
      if (n == 1 && mouse_down_) return true;
      return std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; });
    };
    while (taken(number)) ++number;
    // The number stays with the finger until it lifts. If fingers 1 and 2 are down and 1 lifts,
    // the next to land is 1 again.
    fingers_.emplace(id, number);
    input.set_pad_driven(false);
    input.pointer(PointerEvent{PointerEvent::Kind::Press, number, pos});
  } else if (e.type == SDL_FINGERUP) {
    const auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    input.pointer(PointerEvent{PointerEvent::Kind::Release, it->second, pos});
    fingers_.erase(it);
  }
}

// Makes the stick act as keys, with one limit to press and another to let go, so small wobbles do
// not repeat the key. With limits of 100 and 60, the values 100, 80, 59 mean pressed, still
// pressed, released.
void SdlInput::handle_axis(const SDL_ControllerAxisEvent& e, InputSnapshot& input) {
  Key negative = Key::Left;
  Key positive = Key::Right;
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    negative = Key::Up;
    positive = Key::Down;
  } else if (e.axis != SDL_CONTROLLER_AXIS_LEFTX) {
    return;
  }
  // The axis is the code, so left-right and up-down have separate states and can be held together.
  const uint64_t h = holder(kStick, static_cast<uint32_t>(e.which), e.axis);
  // -1, 0 or 1; an axis seen for the first time starts at 0. The reference stays good to the end
  // because press and release edit `holders_`, not this map.
  int& state = stick_[h];
  const int v = e.value;
  int next = state;
  if (state == 0) {
    next = v >= kStickPress ? 1 : v <= -kStickPress ? -1 : 0;
  } else if (state > 0 && v < kStickRelease) {
    // A fast flick can cross to the other side within one event, so the state may go from 1
    // straight to -1.
    next = v <= -kStickPress ? -1 : 0;
  } else if (state < 0 && v > -kStickRelease) {
    next = v >= kStickPress ? 1 : 0;
  }
  if (next == state) return;
  // The old direction goes up before the new one goes down. `state` still has the old value here
  // and is updated last, as it picks the key to release.
  if (state != 0) release(state > 0 ? positive : negative, h, input);
  if (next != 0) {
    // Set only on a push; a stick falling back to the centre does not count as use of the pad.
    input.set_pad_driven(true);
    press(next > 0 ? positive : negative, h, input);
  }
  state = next;
}

void SdlInput::handle_button(const SDL_ControllerButtonEvent& e, InputSnapshot& input) {
  const auto button = pad_button(static_cast<SDL_GameControllerButton>(e.button));
  if (!button) return;
  const Key key = key_for(*button);
  const uint64_t h = holder(kButton, static_cast<uint32_t>(e.which), e.button);
  if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    // A press marks the pad as the device in use; a release does not.
    input.set_pad_driven(true);
    press(key, h, input);
  } else {
    release(key, h, input);
  }
}

// True when at least one controller took the request. With none connected it is false, which makes
// SdlHaptics play its sound instead.
bool SdlInput::rumble(int ms) {
  bool any = false;
  // A negative time would wrap in the unsigned cast, -1 to over four billion milliseconds, so it
  // becomes 0.
  const auto duration = static_cast<Uint32>(ms > 0 ? ms : 0);
  for (auto& [id, controller] : controllers_) {
    if (SDL_GameControllerRumble(controller, 0xA000, 0xC000, duration) == 0) any = true;
  }
  return any;
}

void SdlInput::open_controller(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    log_.warning(std::string("input: cannot open controller: ") + SDL_GetError());
    return;
  }
  // The device index is good only for opening; later events name the controller by this instance
  // id, so the map is keyed by it.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (!controllers_.emplace(id, controller).second) {
    SDL_GameControllerClose(controller);  // announced twice: SDL counted a second reference
    return;
  }
  const char* name = SDL_GameControllerName(controller);
  log_.info(std::string("input: controller '") + (name != nullptr ? name : "?") + "' connected");
}

void SdlInput::close_controller(SDL_JoystickID id, InputSnapshot& input) {
  // Done before the lookup, so keys held by this id come up even if it is not in the map.
  release_controller_holds(id, input);
  const auto it = controllers_.find(id);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
  log_.info("input: controller disconnected");
}

// True when the event must wait for a later snapshot because this one already has an edge for the
// same key. If Space goes down, up and down between two polls, the second down waits and so is not
// merged into the first tap.
bool SdlInput::folds(const SDL_Event& event, const InputSnapshot& input) const {
  // Text typed after a Backspace waits too, which keeps the deletion ahead of the new letters.
  if (event.type == SDL_TEXTINPUT) return input.went_down(Key::Backspace);
  if (event.type != SDL_KEYDOWN) return false;
  // Tested ahead of the repeat check, since Backspace repeats count as presses. Other repeats are
  // ignored by handle_key and need no wait.
  if (event.key.keysym.sym == SDLK_BACKSPACE) return input.went_down(Key::Backspace) || input.went_up(Key::Backspace);
  if (event.key.repeat != 0) return false;
  const auto key = key_for(event.key.keysym.sym);
  return key && (input.went_down(*key) || input.went_up(*key));
}

// Handles events in order until one folds, then stops without asking `next` for more, so nothing
// overtakes the waiting event. The snapshot's edges must be cleared between polls, or the front
// event would fold again each time.
void SdlInput::poll(const std::function<bool(SDL_Event&)>& next, InputSnapshot& input, const PointerSpace& space) {
  while (!waiting_.empty()) {
    if (folds(waiting_.front(), input)) return;
    handle(waiting_.front(), input, space);
    // Popped after handling, which reads the event in place.
    waiting_.pop_front();
  }
  SDL_Event event;
  while (next(event)) {
    if (folds(event, input)) {
      // Kept as a plain copy. Only key-downs and SDL_TEXTINPUT can fold, and neither carries a
      // pointer that would need freeing.
      waiting_.push_back(event);
      return;
    }
    handle(event, input, space);
  }
}

void SdlInput::handle(const SDL_Event& event, InputSnapshot& input, const PointerSpace& space) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handle_key(event.key, input);
      break;
    case SDL_TEXTINPUT:
      input.type_text(event.text.text);
      break;
    case SDL_TEXTEDITING:
      input.set_preedit(event.edit.text);
      break;
    case SDL_TEXTEDITING_EXT:
      // The long composition's text is ours to free, as SDL asks.
      input.set_preedit(event.editExt.text != nullptr ? event.editExt.text : "");
      SDL_free(event.editExt.text);
      break;
    case SDL_MOUSEWHEEL:
      // "Natural" scrolling reports the wheel flipped; the list should move the way the finger does.
      input.add_scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handle_mouse(event.button, input, space);
      break;
    case SDL_MOUSEMOTION:
      // Motion that SDL makes up from touches is skipped, as with the buttons.
      if (event.motion.which != SDL_TOUCH_MOUSEID) input.move_pointer();
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      handle_finger(event.tfinger, input, space);
      break;
    case SDL_CONTROLLERAXISMOTION:
      handle_axis(event.caxis, input);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      handle_button(event.cbutton, input);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but an instance id in the removal below.
      open_controller(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      close_controller(event.cdevice.which, input);
      break;
    case SDL_WINDOWEVENT:
      handle_window(event.window, input);
      break;
    case SDL_QUIT:
      // Closing the last window sends both a window close and this event; raising the same flag
      // twice is harmless.
      input.window_events().quit = true;
      break;
    default:
      break;
  }
}

}  // namespace zentrip
