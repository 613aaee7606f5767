// Runner scripts: one action a line, at a time ("at 1.25 key down Right") or after a trace event
// ("after status=2+1.0 key down Up"). Test fixtures no player can do are marked as such.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"

namespace zentrip::app {

struct ScriptAction {
  enum class Kind {
    KeyDown,
    KeyUp,
    Click,
    Press,
    Release,
    Type,
    Paste,
    Clock,
    TimeZone,
    FocusLost,
    FocusGained,
    Minimise,
    Restore,
    Quit,
    SetField,
    Place,
    RigRange,
    Call,
    Wheel,
    MouseMove
  };
  Kind kind = Kind::Quit;
  int line = 0;
  Key key = Key::Space;
  std::string target;  // operation ("main.kuriku 2") or "@path"
  std::string text;    // typed text, field name, value
  int pointer = 1;
  float number = 0.0f;   // place: parsed as a float, so every float value can be written exactly
  int64_t clock_ms = 0;  // clock: the shift, or the time to set (milliseconds since the epoch)
  bool clock_set = false;
  bool pad = false;  // key: pressed on the pad ("pad down A"), not the keyboard
  int a = 0, b = 0, k = 0;
};

struct ScriptEntry {
  bool after = false;  // waits for a trace event instead of a time
  double at = 0.0;     // seconds of unscaled time; or the delay after the event
  std::string event;   // "status" ; with an optional value "status=2" or field "judge.outcome=exit"
  std::string value;
  std::string field;
  ScriptAction action;
};

// Parses a whole script; an unknown or malformed line is an error naming its number.
std::optional<std::vector<ScriptEntry>> parse_script(const std::string& text, std::string& error);
std::optional<Key> parse_key(const std::string& name);
std::optional<PadButton> parse_pad_button(const std::string& name);

}  // namespace zentrip::app
