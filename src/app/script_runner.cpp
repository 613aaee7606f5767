// The script runner.
#include "app/script_runner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/fixture_fields.h"
#include "app/time_zone.h"
#include "compliance/utf8.h"
#include "engine/engine.h"
#include "game/game_context.h"
#include "platform/desktop/desktop_ad_bridge.h"

namespace zentrip::app {

// Loads a script and plays its lines into the engine frame by frame. The constructor splits the
// entries into timed ones, whose frame is worked out at once, and "after" ones, which observe()
// releases as matching trace lines arrive. Both pass through fire() into the scheduled_ queue.
// before_frame(), called with rising frame numbers, drains that queue and hands each due action to
// apply(), which acts on the input snapshot, the clock, the scene or the game. The first action
// that fails ends the call with an error naming its script line.
std::unique_ptr<ScriptRunner> load_script(const std::string& path, float dt, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + path;
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto entries = parse_script(text.str(), error);
  if (!entries) {
    error = path + ": " + error;
    return nullptr;
  }
  return std::make_unique<ScriptRunner>(std::move(*entries), dt);
}

uint64_t ScriptRunner::frame_of(double t) const {
  // The small subtraction absorbs rounding noise: a quotient of 120.0000000001 gives frame 120,
  // not 121.
  const double f = std::ceil(t / static_cast<double>(dt_) - 1e-9);
  // Frames count from 1, so a line at time 0 is due in the first one.
  return f < 1.0 ? 1 : static_cast<uint64_t>(f);
}

ScriptRunner::ScriptRunner(std::vector<ScriptEntry> entries, float dt) : entries_(std::move(entries)), dt_(dt) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].after) {
      afters_.push_back(i);
      // observe() looks for this exact text in the raw trace line, so it relies on the trace
      // writing no space after the colon.
      after_keys_.push_back("\"ev\":\"" + entries_[i].event + "\"");
    } else {
      timed_.push_back({frame_of(entries_[i].at), i});
    }
  }
  // Pairs sort by frame and then by entry index, which keeps file order within a frame.
  std::sort(timed_.begin(), timed_.end());
}

// A line counts as fired once it is queued, which for a delayed one is before it acts.
void ScriptRunner::fire(std::size_t entry, uint64_t frame) {
  ++fired_count_;
  scheduled_.push({frame, entry});
}

bool ScriptRunner::matches(const ScriptEntry& e, const nlohmann::json& j) const {
  // The const operator[] needs an existing key, so contains() has to come first.
  if (!j.contains("ev") || j["ev"] != e.event) return false;
  // Without a value the event name is enough, even if a field was given.
  if (e.value.empty()) return true;
  const nlohmann::json* v = nullptr;
  if (!e.field.empty()) {
    if (j.contains(e.field)) v = &j[e.field];
  } else {
    // The event's first own field: {"f":..,"t":..,"ev":"status","sutato":2} -> 2.
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "f" && it.key() != "t" && it.key() != "ev") {
        v = &it.value();
        break;
      }
    }
  }
  if (!v) return false;
  // Strings compare without quotes, other values as JSON text: 2 matches "2", but 1.0 is dumped as
  // "1.0" and does not match "1".
  return (v->is_string() ? v->get<std::string>() : v->dump()) == e.value;
}

void ScriptRunner::observe(const std::string& line, double unscaled_time) {
  // Only the next waiting line is looked for, so a later one cannot fire before it. The substring
  // test spares parsing trace lines that cannot match.
  if (armed_after_ >= afters_.size() || line.find(after_keys_[armed_after_]) == std::string::npos) return;
  const auto j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded()) return;
  // `after` lines wait in file order; consecutive lines with the same trigger fire on one event.
  while (armed_after_ < afters_.size()) {
    const std::size_t i = afters_[armed_after_];
    const ScriptEntry& e = entries_[i];
    if (!matches(e, j)) return;
    // Applies from the frame after the one in which the event happened.
    const uint64_t now_frame = frame_of(unscaled_time);
    // With dt 0.25, an event at 1.0 s falls in frame 4: no delay gives frame 5, a delay of 0.5 s
    // gives frame 6.
    fire(i, std::max(now_frame + 1, frame_of(unscaled_time + e.at)));
    ++armed_after_;
  }
}

bool ScriptRunner::before_frame(uint64_t frame, Engine& engine, GameContext& game, std::string& error) {
  // Less-or-equal, so lines whose frame number was passed over still fire; they are queued for
  // this frame and drained just below.
  for (; next_timed_ < timed_.size() && timed_[next_timed_].first <= frame; ++next_timed_) {
    fire(timed_[next_timed_].second, frame);
  }
  due_.clear();
  while (!scheduled_.empty() && scheduled_.top().first <= frame) {
    due_.push_back(scheduled_.top().second);
    scheduled_.pop();
  }
  // A typist's keys: one code point a frame, ahead of what this frame's lines type.
  if (!typing_.empty()) {
    engine.input().type_text(typing_.front());
    typing_.pop_front();
  }
  // Lines due in the same frame act in file order, whatever made them due.
  std::sort(due_.begin(), due_.end());
  for (std::size_t i : due_) {
    const ScriptAction& a = entries_[i].action;
    // Emitted before the action runs, so the trace shows the line ahead of its effects.
    engine.trace().emit(TraceEvent("script").add("line", a.line));
    if (!apply(a, engine, game, error)) {
      error = "script line " + std::to_string(a.line) + ": " + error;
      return false;
    }
  }
  return true;
}

namespace {

// An "@path" names its object directly, and neither `which` nor the active state is checked. An
// operation has to match exactly one active button. `out` is meaningful only on true.
bool find_button(Engine& engine, const std::string& target, const char* which, Handle& out, std::string& error) {
  SceneGraph& scene = engine.scene();
  if (target.starts_with("@")) {
    out = scene.find(target.substr(1));
    if (out.is_null() || !scene.get(out)->button) {
      error = "no button at " + target;
      return false;
    }
    return true;
  }
  const auto call = parse_op_call(target);
  if (!call) {
    error = "\"" + target + "\" is not an operation";
    return false;
  }
  std::vector<Handle> found;
  for (Handle h : engine.buttons().buttons_bound_to(call->full())) {
    const Button& b = *scene.get(h)->button;
    const std::string& binding =
        std::string(which) == "down" ? b.on_down : (std::string(which) == "up" ? b.on_up : b.on_click);
    const auto bc = parse_op_call(binding);
    // The name alone is not enough: "main.kuriku 2" must not pick a button bound to "main.kuriku
    // 3", nor one that sends it on another event.
    if (!bc || bc->full() != call->full() || op_arg_text(bc->arg) != op_arg_text(call->arg)) continue;
    if (scene.active_in_hierarchy(h)) found.push_back(h);
  }
  if (found.empty()) {
    error = "no active button sends " + target + " on " + which;
    return false;
  }
  if (found.size() > 1) {
    error = "several active buttons send " + target + "; name one by @path";
    return false;
  }
  out = found.front();
  return true;
}

}  // namespace

bool ScriptRunner::apply(const ScriptAction& a, Engine& engine, GameContext& game, std::string& error) {
  using K = ScriptAction::Kind;
  InputSnapshot& in = engine.input();
  switch (a.kind) {
    case K::KeyDown:
      // Only a key going down decides the device in use; a key going up leaves it as it was.
      in.set_pad_driven(a.pad);
      in.key_down(a.key);
      return true;
    case K::KeyUp:
      in.key_up(a.key);
      return true;
    case K::Click:
    case K::Press:
    case K::Release: {
      const char* which = a.kind == K::Click ? "click" : (a.kind == K::Press ? "down" : "up");
      Handle h;
      if (!find_button(engine, a.target, which, h, error)) return false;
      // The action goes in as a pointer event at a real spot on the button, so a covered button
      // fails the script. A release needs a free point too, even when it ends up using the press
      // position.
      const auto point = engine.buttons().free_point(h, engine.view());
      if (!point) {
        error = a.target + " is hidden or covered by something above it";
        return false;
      }
      if (a.kind != K::Release) {
        in.set_pad_driven(false);
        in.pointer({PointerEvent::Kind::Press, a.pointer, *point});
      }
      // A click passes through both blocks, so its press and release land in the same frame.
      if (a.kind != K::Press) {
        const auto it = pressed_at_.find(a.pointer);
        // A release goes where that pointer was pressed, even if the button has moved since. With
        // no press on record it uses the free point.
        const Vec2 at = (a.kind == K::Release && it != pressed_at_.end()) ? it->second : *point;
        in.pointer({PointerEvent::Kind::Release, a.pointer, at});
        pressed_at_.erase(a.pointer);
      } else {
        pressed_at_[a.pointer] = *point;
      }
      return true;
    }
    case K::Type: {
      const auto cps = aak::decode_utf8(a.text);
      if (!cps) {
        error = "type: the text is not UTF-8";
        return false;
      }
      for (char32_t cp : *cps) {
        std::string one;
        aak::append_utf8(one, cp);
        typing_.push_back(std::move(one));
      }
      // The first one goes in now, unless earlier text is still being typed.
      if (typing_.size() == cps->size() && !typing_.empty()) {
        in.type_text(typing_.front());
        typing_.pop_front();
      }
      return true;
    }
    case K::Paste:
      in.paste_text(a.text);
      return true;
    case K::Clock:
      // Wall time is always base plus shift. With base 1000, setting 5000 stores a shift of 4000,
      // and a later +500 makes it 4500, so the clock reads 5500.
      wall_shift_ms_ = a.clock_set ? a.clock_ms - base_wall_ms_ : wall_shift_ms_ + a.clock_ms;
      engine.trace().emit(TraceEvent("clock").add("wall_ms", base_wall_ms_ + wall_shift_ms_));
      return true;
    case K::TimeZone:
      if (!apply_time_zone(a.text, error)) return false;
      engine.trace().emit(TraceEvent("tz").add("zone", a.text));
      return true;
    case K::FocusLost:
      in.window_events().focus_lost = true;
      in.release_all();
      return true;
    case K::FocusGained:
      in.window_events().focus_gained = true;
      return true;
    case K::Minimise:
      in.window_events().minimised = true;
      in.release_all();
      return true;
    case K::Restore:
      in.window_events().restored = true;
      return true;
    case K::Quit:
      in.window_events().quit = true;
      quit_ = true;
      return true;
    case K::SetField:
      if (a.target == "ads.video") {
        // The desktop ad bridge's setting, changed mid-run.
        if (!parse_ad_video_mode(a.text)) {
          error = "set ads.video: \"" + a.text + "\" is not ok, no-fill, fail or close-twice";
          return false;
        }
        engine.ops().dispatch(OpCall{"AdBridge", "video", OpArg{a.text}});
        return true;
      }
      return set_fixture_field(game, a.target, a.text, error);
    case K::Wheel:
      in.add_scroll(a.a);
      return true;
    case K::MouseMove:
      in.move_pointer();
      return true;
    case K::Call: {
      const std::string text = a.text.empty() ? a.target : a.target + " " + a.text;
      // The lookup uses the bare operation name, while dispatch gets the name with its argument.
      if (!engine.ops().has(a.target)) {
        error = "call " + text + ": no such operation";
        return false;
      }
      engine.ops().dispatch(text);
      return true;
    }
    case K::Place: {
      const Handle h = engine.scene().find(a.target.substr(1));
      if (h.is_null()) {
        error = "no object " + a.target;
        return false;
      }
      // Only x is replaced; y and z keep their current world values.
      Vec3 p = engine.scene().world_position(h);
      p.x = a.number;
      engine.scene().set_world_position(h, p);
      return true;
    }
    case K::RigRange:
      engine.gameplay_random().rig(a.a, a.b, a.k);
      return true;
  }
  return true;
}

}  // namespace zentrip::app
