// The script parser.
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "compliance/utf8.h"
#include "engine/parse_number.h"

namespace zentrip::app {

namespace {

// Turns script text into ScriptEntry values, one for each line that is neither blank nor a
// comment. parse_script splits a line into words, reads the first two as the trigger and hands the
// rest to parse_action, which chooses the action by its verb and word count. The first line that
// does not parse ends the whole parse with an error quoting it. Actions are only described here;
// whether a target exists is left to the time they run.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Infinity has to be refused here, since an infinite time would pass the later e.at >= 0 test.
bool number(const std::string& s, double& out) { return parse_whole(s, out) && std::isfinite(out); }

bool integer(const std::string& s, int& out) { return parse_whole(s, out); }

// The rest of the line after the first `n` words, as written.
std::string rest_after(const std::string& line, std::size_t n) {
  // Each pass steps over blanks and then over one word. For "at 1 type @a hi  yo" and n = 4 the
  // result is "hi  yo": the inner spacing survives, which joining the split words would lose.
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  return pos == std::string::npos ? std::string{} : line.substr(pos);
}

// `i` is the verb's index in `w`, and `skip` the number of words before it in the raw line, so the
// two must agree. On false `a` may be partly filled and is not to be used.
bool parse_action(const std::vector<std::string>& w, std::size_t i, const std::string& line, std::size_t skip,
                  ScriptAction& a) {
  using K = ScriptAction::Kind;
  if (i >= w.size()) return false;
  const std::string& verb = w[i];
  // Counts the verb too: "key down Up" has 3 left. Most verbs want an exact count, so stray words
  // fail the line.
  const std::size_t left = w.size() - i;
  if (verb == "key" && left == 3) {
    const auto key = parse_key(w[i + 2]);
    if (!key || (w[i + 1] != "down" && w[i + 1] != "up")) return false;
    a.kind = w[i + 1] == "down" ? K::KeyDown : K::KeyUp;
    a.key = *key;
    return true;
  }
  if (verb == "pad" && left == 3) {
    // A pad button, as the back end maps it: "pad down A", "pad up DpadLeft".
    const auto button = parse_pad_button(w[i + 2]);
    if (!button || (w[i + 1] != "down" && w[i + 1] != "up")) return false;
    a.kind = w[i + 1] == "down" ? K::KeyDown : K::KeyUp;
    // The button is stored as the key it maps to; a.pad alone keeps the difference, for the runner
    // to set the device in use.
    a.key = key_for(*button);
    a.pad = true;
    return true;
  }
  if ((verb == "click" || verb == "press" || verb == "release") && left >= 2) {
    a.kind = verb == "click" ? K::Click : (verb == "press" ? K::Press : K::Release);
    std::size_t end = w.size();
    // An optional "pointer N" ends the line. Four words are required so that a target remains:
    // "click main.kuriku 2 pointer 3" gives target "main.kuriku 2" and pointer 3.
    if (left >= 4 && w[end - 2] == "pointer") {
      if (!integer(w[end - 1], a.pointer) || a.pointer < 1) return false;
      end -= 2;
    }
    a.target = w[i + 1];
    // The target may carry an argument, so its words are rejoined with single spaces.
    for (std::size_t j = i + 2; j < end; ++j) a.target += " " + w[j];
    return true;
  }
  if ((verb == "type" || verb == "paste") && left >= 2 && w[i + 1].starts_with("@")) {
    // UTF-8 text: `type` sends one text event per code point, `paste` all of it at once.
    a.kind = verb == "type" ? K::Type : K::Paste;
    a.target = w[i + 1];
    // Taken from the raw line to keep its spacing; the 2 covers the verb and the "@" target.
    a.text = rest_after(line, skip + 2);
    return aak::decode_utf8(a.text).has_value();
  }
  if (verb == "clock" && (left == 2 || left == 3)) {
    // The wall clock moves ("clock -3600") or is set ("clock set 1767225600"); play time does not.
    a.kind = K::Clock;
    a.clock_set = left == 3;
    if (a.clock_set && w[i + 1] != "set") return false;
    const std::string& v = w[i + left - 1];
    // A shift must carry a sign, so "clock 60" is refused instead of being mistaken for a time to
    // set.
    if (!a.clock_set && v.front() != '+' && v.front() != '-') return false;
    double seconds = 0.0;
    // Only a plus is stripped: "+90" is read as 90 and stored as 90000 ms, "-1.5" as -1500 ms.
    if (!number(a.clock_set ? v : v.substr(v.front() == '+' ? 1 : 0), seconds)) return false;
    // The limit of 1e11 seconds is 1e14 ms, far inside int64_t, so the conversion below cannot
    // overflow.
    if (std::fabs(seconds) > 1e11) return false;
    a.clock_ms = static_cast<int64_t>(std::llround(seconds * 1000.0));
    // A shift may be negative, a time to set may not.
    return !a.clock_set || a.clock_ms >= 0;
  }
  if (verb == "tz" && left == 2) {
    a.kind = K::TimeZone;
    a.text = w[i + 1];
    return true;
  }
  if (verb == "focus" && left == 2 && (w[i + 1] == "lost" || w[i + 1] == "gained")) {
    a.kind = w[i + 1] == "lost" ? K::FocusLost : K::FocusGained;
    return true;
  }
  if (verb == "mouse" && left == 2 && w[i + 1] == "move") {
    a.kind = K::MouseMove;
    return true;
  }
  if (verb == "minimise" && left == 1) {
    a.kind = K::Minimise;
    return true;
  }
  if (verb == "restore" && left == 1) {
    a.kind = K::Restore;
    return true;
  }
  if (verb == "quit" && left == 1) {
    a.kind = K::Quit;
    return true;
  }
  if (verb == "set" && left == 3) {
    a.kind = K::SetField;
    a.target = w[i + 1];
    a.text = w[i + 2];
    return a.target.find('.') != std::string::npos;
  }
  if (verb == "wheel" && left == 2) {
    // Wheel notches: positive away from the player ("wheel -3" scrolls a list down).
    a.kind = K::Wheel;
    a.a = 0;
    const std::string& n = w[i + 1];
    // from_chars takes a minus but no plus, so "wheel +3" fails; the end check refuses "3x".
    const auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), a.a);
    return ec == std::errc{} && p == n.data() + n.size();
  }
  if (verb == "call" && (left == 2 || left == 3)) {
    // A fixture: runs a named operation as a button or a timed call would ("call main.sibousyori 999").
    a.kind = K::Call;
    a.target = w[i + 1];
    a.text = left == 3 ? w[i + 2] : "";
    return a.target.find('.') != std::string::npos;
  }
  if (verb == "ad" && left == 2 && (w[i + 1] == "complete" || w[i + 1] == "close")) {
    // The ad on screen plays to its end now, or is closed early (its close button, or the card's).
    a.kind = K::Call;
    // Becomes an ordinary call: "ad close" is stored as "AdBridge.close" and needs no kind of its
    // own.
    a.target = "AdBridge." + w[i + 1];
    return true;
  }
  if (verb == "place" && left == 3 && w[i + 1].starts_with("@")) {
    a.kind = K::Place;
    a.target = w[i + 1];
    const std::string& v = w[i + 2];
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), a.number);
    // from_chars accepts "inf" and "nan", hence the extra finite test.
    return ec == std::errc{} && p == v.data() + v.size() && std::isfinite(a.number);
  }
  if (verb == "rig" && left == 5 && w[i + 1] == "range") {
    a.kind = K::RigRange;
    return integer(w[i + 2], a.a) && integer(w[i + 3], a.b) && integer(w[i + 4], a.k);
  }
  return false;
}

}  // namespace

// Names must match exactly, including case: "left" is not a key.
std::optional<Key> parse_key(const std::string& n) {
  static constexpr std::pair<const char*, Key> kKeys[] = {
      {"Left", Key::Left},          {"Right", Key::Right},   {"Up", Key::Up},         {"Down", Key::Down},
      {"Space", Key::Space},        {"Escape", Key::Escape}, {"P", Key::P},           {"Delete", Key::Delete},
      {"Return", Key::Return},      {"F11", Key::F11},       {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
      {"Backspace", Key::Backspace}};
  for (const auto& [name, key] : kKeys) {
    if (n == name) return key;
  }
  return std::nullopt;
}

std::optional<PadButton> parse_pad_button(const std::string& n) {
  static constexpr std::pair<const char*, PadButton> kButtons[] = {{"A", PadButton::A},
                                                                   {"B", PadButton::B},
                                                                   {"Start", PadButton::Start},
                                                                   {"LeftShoulder", PadButton::LeftShoulder},
                                                                   {"RightShoulder", PadButton::RightShoulder},
                                                                   {"DpadLeft", PadButton::DpadLeft},
                                                                   {"DpadRight", PadButton::DpadRight},
                                                                   {"DpadUp", PadButton::DpadUp},
                                                                   {"DpadDown", PadButton::DpadDown}};
  for (const auto& [name, button] : kButtons) {
    if (n == name) return button;
  }
  return std::nullopt;
}

std::optional<std::vector<ScriptEntry>> parse_script(const std::string& text, std::string& error) {
  std::vector<ScriptEntry> out;
  std::istringstream in(text);
  int number_of_line = 0;
  for (std::string line; std::getline(in, line);) {
    ++number_of_line;
    // Files with CRLF line ends leave a '\r' here. The word split would drop it, but rest_after
    // would carry it into typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto w = words(line);
    if (w.empty() || w[0].starts_with("#")) continue;
    ScriptEntry e;
    e.action.line = number_of_line;
    // The shortest line has a trigger word, a time or event, and a verb.
    bool ok = w.size() >= 3;
    if (ok && w[0] == "at") {
      ok = number(w[1], e.at) && e.at >= 0.0;
    } else if (ok && w[0] == "after") {
      e.after = true;
      std::string ev = w[1];
      // The trigger is cut in the order delay, value, field: "judge.outcome=exit+0.5" gives delay
      // 0.5, value "exit", field "outcome" and event "judge". The value goes before the dot is
      // looked for, so the dot in "x=1.5" does not start a field.
      const std::size_t plus = ev.find('+');
      if (plus != std::string::npos) {
        ok = number(ev.substr(plus + 1), e.at) && e.at >= 0.0;
        ev = ev.substr(0, plus);
      }
      const std::size_t eq = ev.find('=');
      if (eq != std::string::npos) {
        e.value = ev.substr(eq + 1);
        ev = ev.substr(0, eq);
      }
      const std::size_t dot = ev.find('.');
      if (dot != std::string::npos) {
        e.field = ev.substr(dot + 1);
        ev = ev.substr(0, dot);
      }
      e.event = ev;
      ok = ok && !ev.empty();
    } else {
      ok = false;
    }
    ok = ok && parse_action(w, 2, line, 2, e.action);
    if (!ok) {
      error = "script line " + std::to_string(number_of_line) + ": cannot read \"" + line + "\"";
      return std::nullopt;
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace zentrip::app
