// Draw lists as JSON lines. nlohmann-json with float as its number type prints each float's shortest
// round-trip form ("0.1", not 0.10000000149011612) and parses it back to the same float.
#include "engine/draw_list_json.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>
#include <vector>

namespace zentrip {
namespace {

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The order x, y, w, h is the one Fields::rect reads back, so the two must change together.
Json to_json(const RectF& r) { return Json::array({r.x, r.y, r.w, r.h}); }
// Channels go out as integers in r, g, b, a order, which Fields::color expects on the way in.
Json to_json(const Color& c) { return Json::array({int{c.r}, int{c.g}, int{c.b}, int{c.a}}); }

// These names must stay in step with the list read_sprite parses; a name missing there makes a
// dumped line unreadable.
const char* blend_name(Blend b) { return b == Blend::Additive ? "add" : b == Blend::None ? "none" : "alpha"; }
const char* align_name(TextAlign a) {
  return a == TextAlign::Left ? "left" : a == TextAlign::Right ? "right" : "center";
}

// Only a rectangle with all four values zero counts: a src with w = 0 but x = 8 is still written,
// so it survives the round trip.
bool is_zero(const RectF& r) { return r.x == 0.0f && r.y == 0.0f && r.w == 0.0f && r.h == 0.0f; }

// The texture and dst are always written because read_sprite requires them. The rest is left out
// at its default and comes back from a default-built DrawSprite, so changing a default there
// changes what existing dumps mean.
Json command_json(const DrawSprite& s) {
  Json j{{"k", "sprite"}, {"tex", s.texture}, {"dst", to_json(s.dst)}};
  if (!is_zero(s.src)) j["src"] = to_json(s.src);
  if (s.angle_deg != 0.0f) j["angle"] = s.angle_deg;
  if (s.flip_x) j["flip"] = true;
  if (!(s.tint == Color{})) j["tint"] = to_json(s.tint);
  if (s.blend != Blend::Alpha) j["blend"] = blend_name(s.blend);
  return j;
}

// Each run always carries its text and size, even a size equal to the default, since read_text
// requires both.
Json command_json(const DrawText& t) {
  Json runs = Json::array();
  for (const TextRun& r : t.runs) {
    Json run{{"t", r.text}, {"size", r.size_px}};
    if (!(r.color == Color{})) run["color"] = to_json(r.color);
    if (r.line_break_after) run["br"] = true;
    runs.push_back(std::move(run));
  }
  Json j{{"k", "text"}, {"runs", std::move(runs)}, {"box", to_json(t.box)}};
  if (t.align != TextAlign::Center) j["align"] = align_name(t.align);
  // The whole colour is compared, not just alpha: an invisible outline of {255, 0, 0, 0} is still
  // written, so the loaded command equals the dumped one.
  if (!(t.outline == Color{0, 0, 0, 0})) j["outline"] = to_json(t.outline);
  if (t.scale != 1.0f) j["scale"] = t.scale;
  if (!t.lang.empty()) j["lang"] = t.lang;
  return j;
}

// Nothing is optional in a fill; read_command requires both fields.
Json command_json(const DrawFill& f) {
  return Json{{"k", "fill"}, {"dst", to_json(f.dst)}, {"color", to_json(f.color)}};
}
Json command_json(const DrawClip& c) { return Json{{"k", "clip"}, {"rect", to_json(c.rect)}}; }

// Reads fields of one object; the first failure leaves its message and every later read fails too.
class Fields {
 public:
  // Keeps references to the object and the error string, so both must outlive the reader. The
  // string must be empty at this point, or every read fails from the start.
  Fields(const Json& obj, std::string where, std::string& error) : obj_(obj), where_(std::move(where)), error_(error) {}

  // The failure state is the error string itself, so readers built on the same string, such as one
  // for each text run, share it.
  bool ok() const { return error_.empty(); }
  // Null means an absent optional field, a missing required one or an earlier failure. Callers
  // that want a required value must check ok() before using the pointer, which points into the
  // parsed object. A JSON null counts as present and then fails the caller's type check.
  const Json* get(const char* key, bool required) {
    if (!ok()) return nullptr;
    const auto it = obj_.find(key);
    if (it != obj_.end()) return &*it;
    if (required) fail(key, "is missing");
    return nullptr;
  }
  // Overwrites whatever message is there, so call it only while ok() holds. With where_ "command
  // 3: " and key "dst" the message starts "draw list: command 3: 'dst' ".
  void fail(const char* key, const char* what) { error_ = "draw list: " + where_ + "'" + key + "' " + what; }

  // An absent optional key leaves `out` alone, so the caller's initial value is the default.
  // Integers pass too: 16 and 16.0 read the same.
  void number(const char* key, float& out, bool required = false) {
    if (const Json* v = get(key, required)) {
      if (v->is_number())
        out = v->get<float>();
      else
        fail(key, "must be a number");
    }
  }
  void boolean(const char* key, bool& out) {
    if (const Json* v = get(key, false)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        fail(key, "must be true or false");
    }
  }
  void string(const char* key, std::string& out, bool required = false) {
    if (const Json* v = get(key, required)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        fail(key, "must be a string");
    }
  }
  // `out` is assigned only once all four entries have passed, so a failed read never leaves it
  // half filled.
  void rect(const char* key, RectF& out, bool required = false) {
    if (const Json* v = get(key, required)) {
      if (!v->is_array() || v->size() != 4 || !all_numbers(*v)) return fail(key, "must be 4 numbers");
      out = RectF{(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    }
  }
  void color(const char* key, Color& out, bool required = false) {
    if (const Json* v = get(key, required)) {
      if (!v->is_array() || v->size() != 4) return fail(key, "must be 4 integers 0-255");
      uint8_t c[4] = {};
      for (std::size_t i = 0; i < 4; ++i) {
        const Json& e = (*v)[i];
        // Floats are refused even when whole, such as 255.0. An unsigned value too large for
        // int64_t turns negative in the conversion and is caught by the check below zero.
        if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() > 255) {
          return fail(key, "must be 4 integers 0-255");
        }
        c[i] = static_cast<uint8_t>(e.get<int64_t>());
      }
      out = Color{c[0], c[1], c[2], c[3]};
    }
  }

 private:
  static bool all_numbers(const Json& a) {
    for (const Json& e : a) {
      if (!e.is_number()) return false;
    }
    return true;
  }
  const Json& obj_;
  std::string where_;
  std::string& error_;
};

// Matches the exact spelling, case included. An unknown name returns false and leaves `out` as it
// was.
template <class Enum>
bool parse_name(const std::string& name, std::initializer_list<std::pair<const char*, Enum>> names, Enum& out) {
  for (const auto& [n, v] : names) {
    if (name == n) {
      out = v;
      return true;
    }
  }
  return false;
}

// The reads run without checks in between because each does nothing after a failure; one test at
// the end decides.
std::optional<DrawSprite> read_sprite(Fields& f) {
  DrawSprite s;
  // Starts at the default's name, so a missing "blend" key parses to Blend::Alpha.
  std::string blend = "alpha";
  f.string("tex", s.texture, true);
  f.rect("src", s.src);
  f.rect("dst", s.dst, true);
  f.number("angle", s.angle_deg);
  f.boolean("flip", s.flip_x);
  f.color("tint", s.tint);
  f.string("blend", blend);
  if (f.ok() &&
      !parse_name(blend, {{"alpha", Blend::Alpha}, {"add", Blend::Additive}, {"none", Blend::None}}, s.blend)) {
    f.fail("blend", "must be alpha, add or none");
  }
  if (!f.ok()) return std::nullopt;
  return s;
}

// Takes `where` and `error` besides the reader because each run gets a Fields of its own,
// reporting into the same string.
std::optional<DrawText> read_text(Fields& f, const std::string& where, std::string& error) {
  DrawText t;
  std::string align = "center";
  f.rect("box", t.box, true);
  f.string("align", align);
  f.color("outline", t.outline);
  f.number("scale", t.scale);
  f.string("lang", t.lang);
  const Json* runs = f.get("runs", true);
  // `runs` is null if any read so far failed; ok() is tested first so it is not dereferenced then.
  if (f.ok() && !runs->is_array()) f.fail("runs", "must be an array");
  if (f.ok() &&
      !parse_name(align, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}},
                  t.align)) {
    f.fail("align", "must be left, center or right");
  }
  if (!f.ok()) return std::nullopt;
  for (std::size_t i = 0; i < runs->size(); ++i) {
    const Json& r = (*runs)[i];
    // Gives a nested place such as "command 2: run 0: ", counted from zero.
    const std::string run_where = where + "run " + std::to_string(i) + ": ";
    if (!r.is_object()) {
      error = "draw list: " + run_where + "must be an object";
      return std::nullopt;
    }
    Fields rf(r, run_where, error);
    TextRun run;
    rf.string("t", run.text, true);
    rf.number("size", run.size_px, true);
    rf.color("color", run.color);
    rf.boolean("br", run.line_break_after);
    if (!rf.ok()) return std::nullopt;
    t.runs.push_back(std::move(run));
  }
  return t;
}

// "k" is read first and picks which fields are looked for; keys that kind does not use are
// ignored.
std::optional<DrawCommand> read_command(const Json& obj, std::size_t index, std::string& error) {
  const std::string where = "command " + std::to_string(index) + ": ";
  if (!obj.is_object()) {
    error = "draw list: " + where + "must be an object";
    return std::nullopt;
  }
  Fields f(obj, where, error);
  std::string kind;
  f.string("k", kind, true);
  if (!f.ok()) return std::nullopt;
  if (kind == "sprite") {
    if (auto s = read_sprite(f)) return DrawCommand{std::move(*s)};
    return std::nullopt;
  }
  if (kind == "text") {
    if (auto t = read_text(f, where, error)) return DrawCommand{std::move(*t)};
    return std::nullopt;
  }
  if (kind == "fill") {
    DrawFill fill;
    f.rect("dst", fill.dst, true);
    f.color("color", fill.color, true);
    if (f.ok()) return DrawCommand{fill};
    return std::nullopt;
  }
  if (kind == "clip") {
    DrawClip clip;
    f.rect("rect", clip.rect, true);
    if (f.ok()) return DrawCommand{clip};
    return std::nullopt;
  }
  f.fail("k", "must be sprite, text, fill or clip");
  return std::nullopt;
}

// The visitor picks the command_json overload for the type held. A new DrawCommand type without an
// overload does not compile, but its branch in read_command has to be remembered by hand.
Json commands_json(const std::vector<DrawCommand>& commands) {
  Json cmds = Json::array();
  for (const DrawCommand& cmd : commands) {
    cmds.push_back(std::visit([](const auto& c) { return command_json(c); }, cmd));
  }
  return cmds;
}

// `v` must not be null. The limits make to_size's narrowing to int lossless: [1280, 720] passes,
// while [-1, 720] and [1280.0, 720] do not.
bool size_pair(const Json* v) {
  return v->is_array() && v->size() == 2 && (*v)[0].is_number_integer() && (*v)[1].is_number_integer() &&
         (*v)[0].get<int64_t>() >= 0 && (*v)[1].get<int64_t>() >= 0 && (*v)[0].get<int64_t>() <= INT32_MAX &&
         (*v)[1].get<int64_t>() <= INT32_MAX;
}

// Call only on a value size_pair has accepted; nothing is checked here.
SizeI to_size(const Json& v) {
  return SizeI{static_cast<int>(v[0].get<int64_t>()), static_cast<int>(v[1].get<int64_t>())};
}

// On failure `out` keeps the commands read before the bad one, so the caller must drop the list.
bool read_commands(const Json& cmds, const char* prefix, std::vector<DrawCommand>& out, std::string& error) {
  out.reserve(cmds.size());
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    auto cmd = read_command(cmds[i], i, error);
    if (!cmd) {
      // The prefix goes before the whole message, giving "world: draw list: command 0: ..." for a
      // bad world command.
      error.insert(0, prefix);
      return false;
    }
    out.push_back(std::move(*cmd));
  }
  return true;
}

}  // namespace

std::string draw_list_to_json(const DrawList& list) {
  Json j{{"out", Json::array({list.output.w, list.output.h})},
         {"clear", to_json(list.clear)},
         {"cmds", commands_json(list.commands)}};
  // With either side zero the world block is left out, along with any commands in list.world.
  if (list.world_size.w > 0 && list.world_size.h > 0) {
    j["world"] = Json{{"size", Json::array({list.world_size.w, list.world_size.h})},
                      {"dst", to_json(list.world_dst)},
                      {"clip", to_json(list.world_clip)},
                      {"clear", to_json(list.world_clear)},
                      {"cmds", commands_json(list.world)}};
  }
  // Text is the game's own UTF-8; a damaged byte is replaced rather than failing the whole dump.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<DrawList> draw_list_from_json(std::string_view line, std::string& error) {
  // Fields takes a non-empty string as a failure, so text left from an earlier call would make
  // every read fail.
  error.clear();
  Json j;
  try {
    j = Json::parse(line.begin(), line.end());
  } catch (const Json::exception& e) {
    error = std::string("draw list: not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "draw list: not a JSON object";
    return std::nullopt;
  }
  DrawList list;
  Fields f(j, "", error);
  f.color("clear", list.clear);
  const Json* out = f.get("out", true);
  if (f.ok() && !size_pair(out)) f.fail("out", "must be 2 non-negative integers");
  const Json* cmds = f.get("cmds", true);
  if (f.ok() && !cmds->is_array()) f.fail("cmds", "must be an array");
  const Json* world = f.get("world", false);
  if (f.ok() && world != nullptr && !world->is_object()) f.fail("world", "must be an object");
  // Past this point `out` and `cmds` are not null and have the right shape; `world` may still be
  // null.
  if (!f.ok()) return std::nullopt;
  list.output = to_size(*out);
  if (!read_commands(*cmds, "", list.commands, error)) return std::nullopt;
  if (world == nullptr) return list;
  // Shares the error string, which is still empty here because the output commands were read
  // without failure.
  Fields w(*world, "world: ", error);
  const Json* size = w.get("size", true);
  if (w.ok() && !size_pair(size)) w.fail("size", "must be 2 non-negative integers");
  w.rect("dst", list.world_dst, true);
  w.rect("clip", list.world_clip, true);
  w.color("clear", list.world_clear);
  const Json* world_cmds = w.get("cmds", true);
  if (w.ok() && !world_cmds->is_array()) w.fail("cmds", "must be an array");
  if (!w.ok()) return std::nullopt;
  list.world_size = to_size(*size);
  if (!read_commands(*world_cmds, "world: ", list.world, error)) return std::nullopt;
  return list;
}

}  // namespace zentrip
