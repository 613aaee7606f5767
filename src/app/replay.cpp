// Replay files: writing, reading, and turning a frame's input into snapshot events and back.
#include "app/replay.h"

#include <nlohmann/json.hpp>

#include "engine/text_editing.h"

namespace zentrip::app {

using nlohmann::json;

// Stores a run's input as JSON lines and loads it again. ReplayWriter puts out a header and then
// one line per frame; ReplayReader takes the first line as the header and keeps each later
// non-empty line as a ReplayFrame in memory. Recording goes from capture_frame to
// ReplayWriter::frame, and playback from ReplayReader::open to apply_frame. The short event tags
// such as "kd" are the contract between writer and reader, so a change to one side needs the same
// change on the other.
bool ReplayWriter::open(const std::string& path, const ReplayHeader& h) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return false;
  json store = json::array();
  for (const StoredEntry& e : h.store) {
    // Just one of "i" and "s" is written, because the reader tells an integer entry from a text
    // one by whether "i" is present.
    store.push_back(e.is_int ? json{{"k", e.key}, {"i", e.ival}} : json{{"k", e.key}, {"s", e.sval}});
  }
  const json head{{"replay", h.format},
                  {"game", h.game_version},
                  {"seed", h.seed},
                  {"dt", h.dt},
                  {"screen", {h.screen.w, h.screen.h}},
                  {"platform", h.platform},
                  {"lang", h.lang},
                  {"epoch_ms", h.epoch_ms},
                  {"online", h.online},
                  {"store", store}};
  out_ << head.dump() << '\n';
  return static_cast<bool>(out_);
}

void ReplayWriter::frame(const ReplayFrame& f) {
  json in = json::array();
  // Keys are stored as their enum numbers, so reordering Key changes what existing replays mean.
  for (const auto& [k, down] : f.keys) in.push_back({down ? "kd" : "ku", static_cast<int>(k)});
  for (const PointerEvent& p : f.pointers) {
    in.push_back({p.kind == PointerEvent::Kind::Press ? "pp" : "pr", p.pointer, p.pos.x, p.pos.y});
  }
  if (f.scroll != 0) in.push_back({"sc", f.scroll});
  // Written only when the optional is set; false is an event of its own, not the same as absent.
  if (f.pad) in.push_back({"pd", *f.pad});
  // Both placeholders go into a single "rx" event. With neither present nothing is written and the
  // frame reads back as unredacted but empty, which replays the same.
  if (f.text_redacted) {
    // Only the length of what went into a personal-data field: a replay types nothing there.
    if (!f.text.empty() || !f.pasted.empty()) in.push_back({"rx", f.text + f.pasted});
  } else {
    if (!f.text.empty()) in.push_back({"tx", f.text});
    if (!f.pasted.empty()) in.push_back({"pa", f.pasted});
  }
  const WindowEvents& w = f.window;
  // Each set flag becomes a one-element array such as ["rs"]; a missing tag means false.
  const std::pair<bool, const char*> flags[] = {{w.resized, "rs"},   {w.focus_lost, "fl"}, {w.focus_gained, "fg"},
                                                {w.minimised, "mn"}, {w.restored, "re"},   {w.quit, "q"}};
  for (const auto& [on, name] : flags) {
    if (on) in.push_back({name});
  }
  out_ << json{{"dt", f.dt}, {"w", f.wall_ms}, {"in", in}}.dump() << '\n';
  // Flushed every frame, so a run that dies midway has already handed its earlier lines to the
  // system.
  out_.flush();
}

bool ReplayReader::open(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the replay " + path;
    return false;
  }
  std::string line;
  int n = 0;
  // Missing fields, wrong types and bad JSON all throw, and the one handler below turns them into
  // an error with path and line. Frames read before the bad line stay in frames_, so use frames()
  // only after a true result.
  try {
    while (std::getline(in, line)) {
      // Counted before blank lines are skipped, so the error quotes the line's real place in the
      // file.
      ++n;
      if (line.empty()) continue;
      const json j = json::parse(line);
      if (n == 1) {
        header_.format = j.at("replay").get<int>();
        // Checked before the other header fields, so a file in another format reports the mismatch
        // and not some missing key.
        if (header_.format != kReplayFormat) {
          error =
              path + ": replay format " + std::to_string(header_.format) + " is not " + std::to_string(kReplayFormat);
          return false;
        }
        header_.game_version = j.at("game").get<std::string>();
        header_.seed = j.at("seed").get<uint64_t>();
        header_.dt = j.at("dt").get<float>();
        header_.screen = {j.at("screen").at(0).get<int>(), j.at("screen").at(1).get<int>()};
        header_.platform = j.at("platform").get<std::string>();
        header_.lang = j.at("lang").get<std::string>();
        header_.epoch_ms = j.at("epoch_ms").get<int64_t>();
        header_.online = j.value("online", true);
        for (const json& e : j.at("store")) {
          StoredEntry s;
          s.key = e.at("k").get<std::string>();
          s.is_int = e.contains("i");
          if (s.is_int)
            s.ival = e.at("i").get<int64_t>();
          else
            s.sval = e.at("s").get<std::string>();
          header_.store.push_back(std::move(s));
        }
        continue;
      }
      ReplayFrame f;
      f.dt = j.at("dt").get<float>();
      f.wall_ms = j.at("w").get<int64_t>();
      // Tags that match none of the branches are ignored.
      for (const json& ev : j.at("in")) {
        const std::string t = ev.at(0).get<std::string>();
        if (t == "kd" || t == "ku") {
          const int k = ev.at(1).get<int>();
          // The range is checked before the cast, so a number outside the key table never becomes
          // a Key.
          if (k < 0 || k >= static_cast<int>(kKeyCount)) throw std::out_of_range("key");
          f.keys.emplace_back(static_cast<Key>(k), t == "kd");
        } else if (t == "pp" || t == "pr") {
          f.pointers.push_back({t == "pp" ? PointerEvent::Kind::Press : PointerEvent::Kind::Release,
                                ev.at(1).get<int>(),
                                {ev.at(2).get<float>(), ev.at(3).get<float>()}});
        } else if (t == "sc") {
          // Repeated events add up: "sc" 1 and "sc" 2 give 3. Text and pasted text are joined in
          // the same way.
          f.scroll += ev.at(1).get<int>();
        } else if (t == "pd") {
          f.pad = ev.at(1).get<bool>();
        } else if (t == "tx") {
          f.text += ev.at(1).get<std::string>();
        } else if (t == "pa") {
          f.pasted += ev.at(1).get<std::string>();
        } else if (t == "rx") {
          // The placeholder itself is not read back; the flag alone makes apply_frame skip the
          // text.
          f.text_redacted = true;
        } else if (t == "rs")
          f.window.resized = true;
        else if (t == "fl")
          f.window.focus_lost = true;
        else if (t == "fg")
          f.window.focus_gained = true;
        else if (t == "mn")
          f.window.minimised = true;
        else if (t == "re")
          f.window.restored = true;
        else if (t == "q")
          f.window.quit = true;
      }
      frames_.push_back(std::move(f));
    }
  } catch (const std::exception& e) {
    error = path + ": line " + std::to_string(n) + ": " + e.what();
    return false;
  }
  return n > 0;
}

void capture_frame(const InputSnapshot& in, const std::array<bool, kKeyCount>& held_before, ReplayFrame& f) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    // Edges in the order that rebuilds the same held state: a tap within one frame is down then up.
    if (in.went_down(k)) f.keys.emplace_back(k, true);
    if (in.went_up(k)) f.keys.emplace_back(k, false);
    // A held state that changed without an edge is recorded as one. Held before, not held now and
    // no went_up gives an "up"; without it the replay would keep the key down.
    if (!in.went_down(k) && !in.went_up(k) && in.held(k) != held_before[i]) f.keys.emplace_back(k, in.held(k));
  }
  f.pointers = in.pointer_events();
  f.scroll = in.scroll();
  // Left unset when nothing changed, so apply_frame does not touch the snapshot's setting.
  if (in.pad_changed()) f.pad = in.pad_driven();
  f.window = in.window();
  f.text_redacted = in.text_sensitive();
  if (f.text_redacted) {
    // Empty text stays empty, otherwise every quiet frame in such a field would write an "rx"
    // event.
    const auto n = [](const std::string& t) { return t.empty() ? std::string{} : redacted(code_points(t)); };
    f.text = n(in.text_typed());
    f.pasted = n(in.text_pasted());
  } else {
    f.text = in.text_typed();
    f.pasted = in.text_pasted();
  }
}

std::string redacted(std::size_t code_points) { return "<redacted n=" + std::to_string(code_points) + ">"; }

// Feeds the events in their recorded order, which matters for a tap: its down must come before its
// up. The frame's dt and wall_ms are not applied here and are left to the caller.
void apply_frame(const ReplayFrame& f, InputSnapshot& in) {
  for (const auto& [k, down] : f.keys) {
    if (down)
      in.key_down(k);
    else
      in.key_up(k);
  }
  for (const PointerEvent& p : f.pointers) in.pointer(p);
  if (f.scroll != 0) in.add_scroll(f.scroll);
  if (f.pad) in.set_pad_driven(*f.pad);
  if (!f.text_redacted) {
    in.type_text(f.text);
    in.paste_text(f.pasted);
  }
  // Replaces the whole struct, including flags already set in the snapshot this frame.
  in.window_events() = f.window;
}

}  // namespace zentrip::app
