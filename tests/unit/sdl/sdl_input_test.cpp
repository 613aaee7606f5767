// The input mapping: SDL events fed straight to the mapper, checked against the snapshot the game reads.
// Covers key tables, several devices holding one key, the stick's dead zone, focus loss, pointers.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

SDL_Event key_event(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat;
  return e;
}

// Both controller helpers default to the same pad id, so a button and an axis event in one test
// come from one controller. No device-added event is ever fed, so the mapper has to accept ids it
// was never told about.
SDL_Event button_event(Uint32 type, SDL_GameControllerButton button, SDL_JoystickID pad = 7) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// SDL's axis values run from -32768 to 32767, negative meaning left on the X axis and up on the Y
// axis.
SDL_Event axis_event(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 7) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event window_event(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// GoogleTest builds a new fixture for each test, so held keys and pointer numbers never leak from
// one test into another. Within a test they persist until an event or next_frame() changes them.
class InputTest : public ::testing::Test {
 protected:
  // Goes round SDL's queue and the mapper's poll(): the event takes effect at once, and all feeds
  // up to the next next_frame() belong to the same frame.
  void feed(const SDL_Event& e) { mapper_.handle(e, input_, space_); }
  // Ends the edges of the last frame, such as went_down and pointer_moved, while held keys and
  // pad_driven stay as they are.
  void next_frame() { input_.begin_frame(); }

  sdl_test::LogLines log_;
  // Must stay below log_: members are built in declaration order, and the mapper's constructor is
  // given log_.log.
  SdlInput mapper_{log_.log};
  InputSnapshot input_;
  PointerSpace space_;
};

struct KeyCase {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  Key key;
};

TEST_F(InputTest, KeyboardKeysMapToLogicalKeys) {
  const KeyCase cases[] = {
      {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::Right},
      {SDLK_UP, SDL_SCANCODE_UP, Key::Up},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::Down},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDLK_p, SDL_SCANCODE_P, Key::P},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, Key::Delete},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Delete},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Return},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDLK_F11, SDL_SCANCODE_F11, Key::F11},
  };
  // Each key is released before the next row. Delete and Backspace both give Key::Delete, and
  // Return and keypad Enter both give Key::Return, so a key left down would rob the second row of
  // its fresh press.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    next_frame();
    feed(key_event(SDL_KEYDOWN, c.sym, c.scancode));
    EXPECT_TRUE(input_.went_down(c.key));
    EXPECT_TRUE(input_.held(c.key));
    next_frame();
    feed(key_event(SDL_KEYUP, c.sym, c.scancode));
    EXPECT_TRUE(input_.went_up(c.key));
    EXPECT_FALSE(input_.held(c.key));
  }
  // Keys the game does not use change nothing.
  next_frame();
  feed(key_event(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q));
  // The cast walks the whole enum, which relies on the keys being numbered from 0 to kKeyCount - 1
  // without gaps.
  for (std::size_t k = 0; k < kKeyCount; ++k) EXPECT_FALSE(input_.held(static_cast<Key>(k)));
}

TEST_F(InputTest, AutoRepeatIsNotAFreshPress) {
  feed(key_event(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
  // Without a new frame the first press would still show as went_down, and the check below could
  // not tell it from the repeat.
  next_frame();
  feed(key_event(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 1));
  EXPECT_FALSE(input_.went_down(Key::Space));
  EXPECT_TRUE(input_.held(Key::Space));
}

TEST_F(InputTest, ControllerButtonsMapLikeTheKeyboard) {
  const std::pair<SDL_GameControllerButton, Key> cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
      {SDL_CONTROLLER_BUTTON_A, Key::Return},       {SDL_CONTROLLER_BUTTON_B, Key::Escape},
      {SDL_CONTROLLER_BUTTON_START, Key::P},
  };
  // As with the keyboard, press and release fall in separate frames, so each edge is seen alone.
  for (const auto& [button, key] : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
    next_frame();
    feed(button_event(SDL_CONTROLLERBUTTONDOWN, button));
    EXPECT_TRUE(input_.went_down(key));
    next_frame();
    feed(button_event(SDL_CONTROLLERBUTTONUP, button));
    EXPECT_TRUE(input_.went_up(key));
  }
}

TEST_F(InputTest, AKeyStaysHeldWhileAnyDeviceHoldsIt) {
  feed(key_event(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT));
  feed(button_event(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  next_frame();
  // Two sources hold Right, and this lets go of only one. The logical key goes up, and reports its
  // edge, when the last holder releases it: here at the controller's button-up, still in the same
  // frame.
  feed(key_event(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT));
  EXPECT_TRUE(input_.held(Key::Right));
  EXPECT_FALSE(input_.went_up(Key::Right));
  feed(button_event(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  EXPECT_FALSE(input_.held(Key::Right));
  EXPECT_TRUE(input_.went_up(Key::Right));
}

TEST_F(InputTest, ThePadDrivesFromItsFirstPressUntilAKeyIsPressed) {
  EXPECT_FALSE(input_.pad_driven());
  feed(button_event(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  EXPECT_TRUE(input_.pad_driven());
  EXPECT_TRUE(input_.pad_changed());
  feed(button_event(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
  next_frame();
  EXPECT_TRUE(input_.pad_driven()) << "kept across frames";
  EXPECT_FALSE(input_.pad_changed());
  // No new frame is needed for the switch: a key press takes over from the pad at once, and the
  // stick push below takes it back within the same frame.
  feed(key_event(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
  EXPECT_FALSE(input_.pad_driven());
  feed(axis_event(SDL_CONTROLLER_AXIS_LEFTX, 30000));
  EXPECT_TRUE(input_.pad_driven()) << "the stick counts as the pad";
}

TEST_F(InputTest, ACompositionLongerThanTheEditBufferArrivesWholeAndItsTextIsFreed) {
  // The fallback is SDL_FALSE, so this passes only if the hint has really been set.
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, SDL_FALSE)) << "asked for at start";
  // Fourteen kana: 42 bytes, past the 32 the plain edit event holds.
  const std::string long_preedit = "わたしのなまえはるんうぃっく";
  ASSERT_GT(long_preedit.size(), static_cast<std::size_t>(SDL_TEXTEDITINGEVENT_TEXT_SIZE));
  const std::pair<Uint32, std::string> cases[] = {{SDL_TEXTEDITING, "にほ"}, {SDL_TEXTEDITING_EXT, long_preedit}};
  for (const auto& [type, text] : cases) {
    SDL_Event e{};
    e.type = type;
    // Counted before the SDL_strdup below. For the long text the count goes from n to n + 1, and
    // must be n again after feed(), so the mapper takes ownership of the text and frees it.
    // e.editExt.text dangles from then on and must not be read.
    const int allocations = SDL_GetNumAllocations();
    if (type == SDL_TEXTEDITING) {
      SDL_strlcpy(e.edit.text, text.c_str(), sizeof e.edit.text);
    } else {
      e.editExt.text = SDL_strdup(text.c_str());  // as SDL allocates it
      // In this event the length describes the selection, not the size of the text, so the text
      // has to be read up to its terminator.
      e.editExt.length = 0;
    }
    feed(e);
    EXPECT_EQ(input_.preedit(), text);
    EXPECT_EQ(SDL_GetNumAllocations(), allocations) << "the long text was freed";
  }
  // The commit goes straight to the snapshot, so it is the snapshot itself, not the mapper, that
  // clears the composition here.
  input_.type_text("私の名前");
  EXPECT_EQ(input_.preedit(), "") << "the commit ends the composition";
}

// Each step feeds one LEFTX value and says which of Left / Right is held afterwards.
struct StickStep {
  // The raw axis value; left and right are the state expected after it, given all the steps before
  // it.
  Sint16 value;
  bool left;
  bool right;
};

TEST_F(InputTest, LeftStickHasADeadZoneWithHysteresis) {
  const StickStep steps[] = {
      {SdlInput::kStickPress - 1, false, false},    // inside the dead zone
      {SdlInput::kStickPress, false, true},         // pressed at the threshold
      {SdlInput::kStickRelease, false, true},       // still held on the way back
      {SdlInput::kStickRelease - 1, false, false},  // let go below the release point
      {-SdlInput::kStickPress, true, false},
      {SdlInput::kStickPress, false, true},  // a flick across lets go of Left at once
      {0, false, false},
  };
  // The steps form one continuous movement, so their order matters: kStickRelease keeps Right held
  // only because the step before pressed it. No frame is started between steps, since held() is
  // read and not the edges.
  for (const StickStep& s : steps) {
    SCOPED_TRACE(s.value);
    feed(axis_event(SDL_CONTROLLER_AXIS_LEFTX, s.value));
    EXPECT_EQ(input_.held(Key::Left), s.left);
    EXPECT_EQ(input_.held(Key::Right), s.right);
  }
  // The extreme value is worth keeping: its magnitude, 32768, does not fit a Sint16, so code that
  // negated it in 16 bits would go wrong.
  feed(axis_event(SDL_CONTROLLER_AXIS_LEFTY, -32768));
  EXPECT_TRUE(input_.held(Key::Up));
  // The last step left LEFTX at 0, so Right could be held here only if the right stick had pressed
  // it.
  feed(axis_event(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  EXPECT_FALSE(input_.held(Key::Right)) << "only the left stick steers";
}

// Keyboard, button and stick each hold a different key, so a source forgotten on focus loss shows
// up as one key still held.
TEST_F(InputTest, FocusLossReleasesEveryHeldKeyFromEveryDevice) {
  feed(key_event(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
  feed(button_event(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  feed(axis_event(SDL_CONTROLLER_AXIS_LEFTY, 30000));
  // Clears the press edges first, so the releases checked below are those made by the focus loss.
  next_frame();
  feed(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(input_.window().focus_lost);
  for (const Key k : {Key::Left, Key::Return, Key::Down}) {
    EXPECT_FALSE(input_.held(k));
    EXPECT_TRUE(input_.went_up(k));
  }
  // After focus returns, the same button and the still-pushed stick press afresh.
  next_frame();
  feed(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  feed(key_event(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT));  // the late key-up changes nothing
  // A second button-down with no button-up between. It counts as a fresh press only because the
  // focus loss dropped the old hold; the same goes for the stick, which moves from 30000 to 31000
  // without passing the centre.
  feed(button_event(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  feed(axis_event(SDL_CONTROLLER_AXIS_LEFTY, 31000));
  EXPECT_TRUE(input_.window().focus_gained);
  EXPECT_FALSE(input_.went_up(Key::Left));
  EXPECT_TRUE(input_.went_down(Key::Return));
  EXPECT_TRUE(input_.went_down(Key::Down));
}

TEST_F(InputTest, RemovedControllerLetsGoOfItsKeys) {
  feed(button_event(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, 3));
  feed(button_event(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, 4));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal SDL puts the controller's instance id here, the same number its button events
  // carry in cbutton.which, so the mapper can find the holds that belong to it.
  removed.cdevice.which = 3;
  feed(removed);
  EXPECT_TRUE(input_.held(Key::Up)) << "the other controller still holds it";
  removed.cdevice.which = 4;
  feed(removed);
  EXPECT_FALSE(input_.held(Key::Up));
}

TEST_F(InputTest, WindowEventsSetTheirFlags) {
  // Hiding counts as minimising and showing as restoring, so the game has one pair of flags to
  // watch. Closing the window sets the same quit flag as the SDL_QUIT event fed at the end.
  const std::pair<SDL_WindowEventID, bool WindowEvents::*> cases[] = {
      {SDL_WINDOWEVENT_SIZE_CHANGED, &WindowEvents::resized}, {SDL_WINDOWEVENT_MINIMIZED, &WindowEvents::minimised},
      {SDL_WINDOWEVENT_RESTORED, &WindowEvents::restored},    {SDL_WINDOWEVENT_HIDDEN, &WindowEvents::minimised},
      {SDL_WINDOWEVENT_SHOWN, &WindowEvents::restored},       {SDL_WINDOWEVENT_CLOSE, &WindowEvents::quit},
  };
  for (const auto& [id, flag] : cases) {
    next_frame();
    feed(window_event(id));
    EXPECT_TRUE(input_.window().*flag) << int{id};
  }
  next_frame();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  feed(quit);
  EXPECT_TRUE(input_.window().quit);
}

TEST_F(InputTest, MouseIsPointerOneInDrawablePixels) {
  space_.scale_x = 2.0f;  // a high-DPI window: 2 drawable pixels per window unit
  space_.scale_y = 2.0f;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  feed(e);
  // The event is reused, so the release keeps the position and button of the press.
  e.type = e.button.type = SDL_MOUSEBUTTONUP;
  feed(e);
  e.button.which = SDL_TOUCH_MOUSEID;  // the copy a touch screen sends of a finger
  e.type = e.button.type = SDL_MOUSEBUTTONDOWN;
  // SDL reports a finger both as a finger event and as this imitation mouse press. Taking both
  // would count one touch twice, so the list below must hold two events, not three.
  feed(e);
  const auto& events = input_.pointer_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Press);
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Release);
  EXPECT_EQ(events[0].pointer, 1);
  // Window position (100, 50) times the scale of 2 gives (200, 100).
  EXPECT_FLOAT_EQ(events[0].pos.x, 200.0f);
  EXPECT_FLOAT_EQ(events[0].pos.y, 100.0f);
}

TEST_F(InputTest, MouseMotionIsNotedButATouchScreensCopyIsNot) {
  SDL_Event e{};
  e.type = e.motion.type = SDL_MOUSEMOTION;
  // The touch copy goes first: once a real motion had set pointer_moved, a wrongly counted copy
  // could not be noticed.
  e.motion.which = SDL_TOUCH_MOUSEID;
  feed(e);
  EXPECT_FALSE(input_.pointer_moved());
  e.motion.which = 0;
  feed(e);
  EXPECT_TRUE(input_.pointer_moved());
  next_frame();
  EXPECT_FALSE(input_.pointer_moved());
}

TEST_F(InputTest, FingersTakeTheLowestFreePointerNumber) {
  // SDL gives finger positions as fractions of the window, so they are multiplied by this size:
  // (0.1, 0.2) becomes (100, 100).
  space_.output = {1000, 500};
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  feed(finger(SDL_FINGERDOWN, 40, 0.5f, 0.5f));
  feed(finger(SDL_FINGERDOWN, 41, 0.1f, 0.2f));
  feed(finger(SDL_FINGERUP, 40, 0.5f, 0.5f));
  feed(finger(SDL_FINGERDOWN, 42, 0.9f, 0.9f));  // takes number 1 again
  const auto& ev = input_.pointer_events();
  ASSERT_EQ(ev.size(), 4u);
  const int numbers[] = {ev[0].pointer, ev[1].pointer, ev[2].pointer, ev[3].pointer};
  // Finger 40 gets 1 and finger 41 gets 2. The release of 40 still reports 1 and then frees it, so
  // finger 42 gets 1 although 41 is still down.
  EXPECT_EQ(std::vector<int>(std::begin(numbers), std::end(numbers)), (std::vector<int>{1, 2, 1, 1}));
  EXPECT_EQ(ev[2].kind, PointerEvent::Kind::Release);
  EXPECT_FLOAT_EQ(ev[1].pos.x, 100.0f);
  EXPECT_FLOAT_EQ(ev[1].pos.y, 100.0f);
}

TEST_F(InputTest, TextInputIsTyped) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "Tö", sizeof e.text.text);
  feed(e);
  SDL_strlcpy(e.text.text, "语", sizeof e.text.text);
  feed(e);
  // Two text events in one frame are appended, not replaced, and multi-byte UTF-8 characters come
  // through whole.
  EXPECT_EQ(input_.text_typed(), "Tö语");
}

// Fast typing delivers several edits in one frame's events: none is folded away, and their order holds
// (each frame the snapshot types, then erases).
TEST_F(InputTest, EditsInsideOneFrameWaitForTheNextInOrder) {
  const auto text = [](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    return e;
  };
  const SDL_Event bs_down = key_event(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  const SDL_Event bs_up = key_event(SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  const SDL_Event space_down = key_event(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
  const SDL_Event space_up = key_event(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
  // What one frame should report: the text typed, and whether Backspace and Space went down in it.
  struct Frame {
    std::string typed;
    bool erased, space;
  };
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;  // all queued before the first frame
    std::vector<Frame> frames;
  };
  // In "type, erase, type" the first frame takes "a" and the erase, but "b" must wait: typed
  // before the erase, "ab" would lose its "b" and leave "a". A second press of the same key waits
  // too, as went_down can report only one per frame. Different keys, and text that comes before an
  // erase, can share a frame.
  const Case cases[] = {
      {"three erases",
       {bs_down, bs_up, bs_down, bs_up, bs_down, bs_up},
       {{"", true, false}, {"", true, false}, {"", true, false}, {"", false, false}}},
      {"type, erase, type",
       {text("a"), bs_down, bs_up, text("b")},
       {{"a", true, false}, {"b", false, false}, {"", false, false}}},
      {"two taps of a game key",
       {space_down, space_up, space_down, space_up},
       {{"", false, true}, {"", false, true}, {"", false, false}}},
      {"different keys share a frame",
       {space_down, text("x"), bs_down, space_up, bs_up},
       {{"x", true, true}, {"", false, false}}},
  };
  for (const Case& c : cases) {
    std::deque<SDL_Event> queue(c.events.begin(), c.events.end());
    // Plays the part of SDL_PollEvent: fills in e and returns true, or returns false once the
    // queue is empty. It cannot take an event back, so one that has to wait must be kept by the
    // mapper until its next poll().
    const auto next = [&queue](SDL_Event& e) {
      if (queue.empty()) return false;
      e = queue.front();
      queue.pop_front();
      return true;
    };
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      next_frame();
      // Here poll() is used instead of feed(), because it decides which events belong to this
      // frame; handle() applies whatever it is given.
      mapper_.poll(next, input_, space_);
      EXPECT_EQ(input_.text_typed(), c.frames[f].typed) << c.name << ", frame " << f;
      // The same physical key gives Key::Delete in the keyboard table above, so one press of it
      // drives two logical keys.
      EXPECT_EQ(input_.went_down(Key::Backspace), c.frames[f].erased) << c.name << ", frame " << f;
      EXPECT_EQ(input_.went_down(Key::Space), c.frames[f].space) << c.name << ", frame " << f;
    }
    // All cases share one mapper and snapshot, so each has to end with its keys released, or the
    // next case would start with a key already down.
    EXPECT_FALSE(input_.held(Key::Backspace)) << c.name;
    EXPECT_FALSE(input_.held(Key::Space)) << c.name;
  }
}

}  // namespace
}  // namespace zentrip
