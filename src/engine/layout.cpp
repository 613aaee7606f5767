// Layout JSON to scene objects, with errors that name the file and the offending value.
#include "engine/layout.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/markup.h"
#include "engine/operations.h"

namespace zentrip {

namespace {

using nlohmann::json;

// Turns layout JSON into scene objects. load() fetches a resource's bytes and hands them to
// build_from_text(), where a Builder walks the tree, creates each object under its parent, reads
// its fields through small typed readers and expands "use" entries from templates. Behaviours are
// attached once the whole tree stands. A bad value throws a LayoutError that carries its path;
// build_from_text() turns it into the error text and removes what was built. mount_all() runs
// load() over a mount list and notes the deferred entries, which mount_deferred() builds later and
// moves into place.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a value sits in its file ("game.json:/children/2/sprite/size"): a chain of keys on the stack,
// turned into text only when an error names it, so a good layout builds no path strings.
class Where {
 public:
  // A link keeps only pointers and views, so the root string, the parent link and the JSON key
  // must outlive it. That holds as long as links are made on the way down the recursion and not
  // stored.
  explicit Where(const std::string& root) : root_(&root) {}
  Where(const Where& up, std::string_view key) : up_(&up), key_(key) {}
  Where(const Where& up, std::size_t index) : up_(&up), index_(index), is_index_(true) {}

  // Recurses up to the root and appends on the way back: the root "game.json:", the key "children"
  // and the index 2 give "game.json:/children/2".
  std::string text() const {
    if (up_ == nullptr) return *root_;
    return up_->text() + "/" + (is_index_ ? std::to_string(index_) : std::string(key_));
  }

 private:
  const std::string* root_ = nullptr;
  const Where* up_ = nullptr;
  std::string_view key_;
  std::size_t index_ = 0;
  // Needed because 0 is a real index and so cannot mean "this link is a key".
  bool is_index_ = false;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw LayoutError(where + ": " + what); }
// The path becomes text before the throw, while the links it is read from are still on the stack.
[[noreturn]] void fail(const Where& where, const std::string& what) { fail(where.text(), what); }

float num(const json& j, const Where& where) {
  if (!j.is_number()) fail(where, "expected a number");
  return j.get<float>();
}

Vec2 vec2(const json& j, const Where& where) {
  if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y]");
  return {num(j[0], Where(where, std::size_t{0})), num(j[1], Where(where, std::size_t{1}))};
}

// A missing z becomes 0, so [4, 5] reads as (4, 5, 0).
Vec3 vec3(const json& j, const Where& where) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) fail(where, "expected [x, y] or [x, y, z]");
  return {num(j[0], Where(where, std::size_t{0})), num(j[1], Where(where, std::size_t{1})),
          j.size() == 3 ? num(j[2], Where(where, std::size_t{2})) : 0.0f};
}

Color color(const json& j, const Where& where) {
  Color c;
  if (!j.is_string() || !parse_hex_color(j.get<std::string>(), c)) fail(where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
  return c;
}

std::string str(const json& j, const Where& where) {
  if (!j.is_string()) fail(where, "expected a string");
  return j.get<std::string>();
}

bool boolean(const json& j, const Where& where) {
  if (!j.is_boolean()) fail(where, "expected true or false");
  return j.get<bool>();
}

// Calls `each` with the key, value and path of each member. The default nlohmann object is sorted
// by key, so a reader cannot count on the order written in the file. The readers built on this
// fail on a key they do not know, so a misspelt field stops the load.
template <class F>
void fields(const json& j, const Where& where, F&& each) {
  if (!j.is_object()) fail(where, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) each(it.key(), it.value(), Where(where, it.key()));
}

Sprite read_sprite(const json& j, const Where& where) {
  Sprite s;
  fields(j, where, [&](const std::string& k, const json& v, const Where& w) {
    if (k == "texture")
      s.texture = str(v, w);
    else if (k == "size")
      s.size = vec2(v, w);
    else if (k == "pivot")
      s.pivot = vec2(v, w);
    else if (k == "tint")
      s.tint = color(v, w);
    else if (k == "enabled")
      s.enabled = boolean(v, w);
    else if (k == "tile_scale")
      s.tile_scale = num(v, w);
    else if (k == "opaque")
      s.opaque = boolean(v, w);
    else if (k == "mode") {
      const std::string m = str(v, w);
      if (m == "simple")
        s.mode = SpriteMode::Simple;
      else if (m == "tiled")
        s.mode = SpriteMode::Tiled;
      else if (m == "sliced")
        s.mode = SpriteMode::Sliced;
      else
        fail(w, "unknown sprite mode \"" + m + "\"");
    } else if (k == "slice") {
      if (!v.is_array() || v.size() != 4) fail(w, "expected [left, top, right, bottom]");
      // Each number passes through float and is cut towards zero, so 2.9 gives 2. An error names
      // the slice as a whole, because the index is not added to the path.
      for (std::size_t i = 0; i < 4; ++i) s.slice[i] = static_cast<int>(num(v[i], w));
    } else
      fail(w, "unknown sprite field");
  });
  return s;
}

TextField read_field(const json& j, const Where& where) {
  TextField f;
  fields(j, where, [&](const std::string& k, const json& v, const Where& w) {
    if (k == "text")
      f.text = str(v, w);
    else if (k == "limit")
      f.limit = static_cast<int>(num(v, w));
    else if (k == "submit")
      f.on_submit = str(v, w);
    else if (k == "change")
      f.on_change = str(v, w);
    else
      fail(w, "unknown field field");
    // An unknown key has already thrown by now, and the value is known to be a string. The parsed
    // result is dropped: the call serves only to refuse a malformed operation at load time.
    if ((k == "submit" || k == "change") && !parse_op_call(str(v, w))) fail(w, "malformed operation");
  });
  return f;
}

// Fields that are absent keep the defaults of Label. "text" and "word" are checked against each
// other after the loop, once both have been seen; an empty "word" counts as none and may stand
// beside "text".
Label read_label(const json& j, const Where& where) {
  Label l;
  fields(j, where, [&](const std::string& k, const json& v, const Where& w) {
    if (k == "text")
      l.text = str(v, w);
    else if (k == "word")
      l.word = str(v, w);
    else if (k == "size")
      l.font_size = num(v, w);
    else if (k == "points")
      l.points = num(v, w);
    else if (k == "color")
      l.color = color(v, w);
    else if (k == "outline")
      l.outline = color(v, w);
    else if (k == "box")
      l.box = vec2(v, w);
    else if (k == "plain")
      l.plain = boolean(v, w);
    else if (k == "isolate")
      l.isolate = boolean(v, w);
    else if (k == "lang")
      l.font_lang = str(v, w);
    else if (k == "enabled")
      l.enabled = boolean(v, w);
    else if (k == "align") {
      const std::string a = str(v, w);
      if (a == "left")
        l.align = TextAlign::Left;
      else if (a == "center")
        l.align = TextAlign::Center;
      else if (a == "right")
        l.align = TextAlign::Right;
      else
        fail(w, "unknown alignment \"" + a + "\"");
    } else
      fail(w, "unknown label field");
  });
  // One source for what a label says: its own text, or a word that the language fills in.
  if (!l.word.empty() && j.contains("text")) fail(where, "a label takes \"text\" or \"word\", not both");
  return l;
}

Button read_button(const json& j, const Where& where) {
  Button b;
  fields(j, where, [&](const std::string& k, const json& v, const Where& w) {
    if (k == "size")
      b.size = vec2(v, w);
    else if (k == "down")
      b.on_down = str(v, w);
    else if (k == "up")
      b.on_up = str(v, w);
    else if (k == "click")
      b.on_click = str(v, w);
    else if (k == "enabled")
      b.enabled = boolean(v, w);
    else if (k == "focus")
      b.focusable = boolean(v, w);
    else if (k == "back")
      b.back = boolean(v, w);
    else if (k == "start")
      b.start = boolean(v, w);
    else if (k == "page") {
      // The direction is stored as a step: -1 for "previous", 1 for "next".
      const std::string d = str(v, w);
      if (d == "previous")
        b.page = -1;
      else if (d == "next")
        b.page = 1;
      else
        fail(w, "expected \"previous\" or \"next\"");
    } else
      fail(w, "unknown button field");
    if ((k == "down" || k == "up" || k == "click") && !parse_op_call(str(v, w))) fail(w, "malformed operation");
  });
  return b;
}

// Replaces every "${NAME}" in the template's strings by the instance's value; an unknown name fails.
json substitute(const json& j, const json& vars, const Where& where) {
  // Only values are filled in; object keys are copied as they stand. A filled string is still a
  // string, so "${N}" with N = "3" gives the text "3", which num() refuses: a placeholder cannot
  // supply a number or a boolean.
  if (j.is_string()) {
    const std::string& in = j.get_ref<const std::string&>();
    std::string out;
    // With N = "3", "P${N}/x" has open = 1 and close = 4. "P" and "3" are appended, i becomes 5,
    // and the next turn finds no "${" and appends "/x", giving "P3/x".
    for (std::size_t i = 0; i < in.size();) {
      const std::size_t open = in.find("${", i);
      if (open == std::string::npos) {
        out.append(in, i, std::string::npos);
        break;
      }
      const std::size_t close = in.find('}', open);
      if (close == std::string::npos) fail(where, "unclosed \"${\" in \"" + in + "\"");
      const std::string name = in.substr(open + 2, close - open - 2);
      const auto v = vars.find(name);
      if (v == vars.end() || !v->is_string())
        fail(where, "the template asks for \"" + name + "\", which \"with\" lacks");
      out.append(in, i, open - i);
      out += v->get<std::string>();
      // Continues after the brace in the input, so inserted text is not scanned again: a value
      // that itself holds "${B}" stays as written.
      i = close + 1;
    }
    return out;
  }
  if (j.is_array()) {
    json out = json::array();
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(substitute(j[i], vars, where));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = substitute(it.value(), vars, where);
    return out;
  }
  return j;
}

// The working state of one build. Call node() for the root, then attach_behaviours(), and undo()
// if either throws. Use a new Builder for each layout, because undo() starts from the first handle
// created.
class Builder {
 public:
  Builder(SceneGraph& scene, ResourceSource& resources, const std::map<std::string, BehaviourMaker>& makers)
      : scene_(scene), resources_(resources), makers_(makers) {}

  // Creates the object, reads its fields, then builds its children depth first. A "use" entry goes
  // to instance() instead, which calls back here with the merged object.
  Handle node(const json& j, Handle parent, const Where& where) {
    if (!j.is_object()) fail(where, "expected an object");
    if (j.contains("use")) return instance(j, parent, where);
    const auto name_it = j.find("name");
    if (name_it == j.end()) fail(where, "an object needs a \"name\"");
    const Handle h = scene_.create(str(*name_it, Where(where, "name")), parent);
    // Recorded before the other fields are read, so that undo() finds the object even if its first
    // field is bad.
    created_.push_back(h);
    SceneObject& o = *scene_.get(h);
    const json* children = nullptr;
    fields(j, where, [&](const std::string& k, const json& v, const Where& w) {
      // Already used by create(); without this test it would end as an unknown field.
      if (k == "name") return;
      if (k == "pos")
        o.local.position = vec3(v, w);
      else if (k == "rot_y")
        o.local.rot_y = num(v, w);
      else if (k == "rot_z")
        o.local.rot_z = num(v, w);
      else if (k == "scale") {
        const Vec2 s = vec2(v, w);
        // The layout gives x and y only, so z stays 1. rest_scale takes the same value, and the
        // two start out equal.
        o.local.scale = {s.x, s.y, 1.0f};
        o.rest_scale = o.local.scale;
      } else if (k == "active")
        o.active = boolean(v, w);
      else if (k == "order")
        o.order = static_cast<int>(num(v, w));
      else if (k == "persistent")
        o.persistent = boolean(v, w);
      else if (k == "anchor") {
        const std::string a = str(v, w);
        if (a == "left")
          o.anchor = Anchor::Left;
        else if (a == "right")
          o.anchor = Anchor::Right;
        else
          fail(w, "unknown anchor \"" + a + "\"");
      } else if (k == "sprite")
        o.sprite = read_sprite(v, w);
      else if (k == "label")
        o.label = read_label(v, w);
      else if (k == "button")
        o.button = read_button(v, w);
      else if (k == "field")
        o.field = read_field(v, w);
      else if (k == "blocks_input")
        o.blocker = InputBlocker{true, vec2(v, w)};
      else if (k == "behaviours") {
        if (!v.is_array()) fail(w, "expected a list of names");
        // Only noted here: the makers run in attach_behaviours(), when the objects of the whole
        // layout exist.
        for (std::size_t i = 0; i < v.size(); ++i) behaviour_names_.push_back({h, str(v[i], Where(w, i))});
      } else if (k == "children") {
        if (!v.is_array()) fail(w, "expected a list of objects");
        children = &v;
      } else
        fail(w, "unknown field");
    });
    // Children wait until the loop is done, since "children" sorts before "name" and "pos". The
    // parent is thus complete before its first child is created, and its behaviours are noted
    // ahead of theirs.
    if (children) {
      const Where in_children(where, "children");
      for (std::size_t i = 0; i < children->size(); ++i) node((*children)[i], h, Where(in_children, i));
    }
    return h;
  }

  // Splits each entry at white space into a name and its settings: "Move 0 0.25 0.6" calls the
  // maker of "Move" with {0, 0.25, 0.6}. Parents come before their children, and the entries of
  // one object keep their list order.
  void attach_behaviours(const std::string& file) {
    for (const auto& [h, entry] : behaviour_names_) {
      std::istringstream words(entry);
      std::string name;
      words >> name;
      std::vector<float> args;
      for (std::string w; words >> w;) {
        float v = 0.0f;
        const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // The whole word must be used up, so "0.6s" is refused instead of being read as 0.6.
        if (ec != std::errc{} || p != w.data() + w.size())
          fail(file, "behaviour \"" + entry + "\": \"" + w + "\" is not a number");
        args.push_back(v);
      }
      const auto it = makers_.find(name);
      if (it == makers_.end()) fail(file, "unknown behaviour \"" + name + "\"");
      scene_.get(h)->behaviours.push_back(it->second(h, args));
    }
  }

  // The first handle is the layout's root and the others were created below it, so it is the only
  // one destroyed. If the JSON did not parse, nothing was created and there is nothing to destroy.
  void undo() {
    if (!created_.empty()) scene_.destroy(created_.front());
    scene_.flush_removals();
  }

 private:
  // {"use": TEMPLATE, "with": {NAME: TEXT}, ...}: the template's object with its "${NAME}"s filled in,
  // and the instance's own fields (its name, position, ...) in place of the template's.
  Handle instance(const json& j, Handle parent, const Where& where) {
    const Where use(where, "use");
    const std::string resource = str(j["use"], use);
    const json vars = j.contains("with") ? j["with"] : json::object();
    if (!vars.is_object()) fail(Where(where, "with"), "expected an object of texts");
    // The template is filled in before the merge, so a "${NAME}" in the instance's own fields is
    // not replaced.
    json merged = substitute(template_of(resource, use), vars, use);
    if (!merged.is_object()) fail(use, resource + " is not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Replaces whole values, not parts of them: an instance with a "sprite" drops the template's
      // sprite entirely, and its "children" replace the template's list. Leaving out "use" also
      // keeps node() from sending the merged object back here.
      if (it.key() != "use" && it.key() != "with") merged[it.key()] = it.value();
    }
    return node(merged, parent, where);
  }

  // Reads and parses a template once per build. The returned reference stays valid when further
  // templates are added, because a std::map does not move its elements.
  const json& template_of(const std::string& resource, const Where& where) {
    if (const auto it = templates_.find(resource); it != templates_.end()) return it->second;
    const auto bytes = resources_.read(resource);
    if (!bytes) fail(where, "no such template \"" + resource + "\"");
    try {
      json doc = json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      if (doc.contains("use")) fail(where, resource + ": a template cannot itself use a template");
      return templates_.emplace(resource, std::move(doc)).first->second;
    } catch (const json::parse_error& e) {
      fail(where, resource + ": malformed JSON at byte " + std::to_string(e.byte));
    }
  }

  SceneGraph& scene_;
  ResourceSource& resources_;
  const std::map<std::string, BehaviourMaker>& makers_;
  std::map<std::string, json> templates_;
  std::vector<Handle> created_;
  std::vector<std::pair<Handle, std::string>> behaviour_names_;
};

}  // namespace

// Returns the root's handle and leaves `error` alone on success. On a parse or layout error it
// fills `error`, removes the partial tree and returns the null handle.
Handle LayoutLoader::build_from_text(std::string_view json_text, std::string_view name, Handle parent,
                                     std::string& error) {
  Builder b(scene_, resources_, makers_);
  try {
    const json doc = json::parse(json_text);
    const std::string file = std::string(name) + ":";
    const Handle h = b.node(doc, parent, Where(file));
    b.attach_behaviours(std::string(name));
    return h;
  } catch (const json::parse_error& e) {
    error = std::string(name) + ": malformed JSON at byte " + std::to_string(e.byte);
  } catch (const LayoutError& e) {
    error = e.what();
  }
  b.undo();
  return {};
}

Handle LayoutLoader::load(std::string_view resource, Handle parent, std::string& error) {
  const auto bytes = resources_.read(resource);
  if (!bytes) {
    error = std::string(resource) + ": no such layout";
    return {};
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return build_from_text(text, resource, parent, error);
}

// Mounts entries in list order, so an entry may go under an object that an earlier one built, but
// not under one that is still deferred. The first failure ends the list; what was mounted before
// it stays.
bool LayoutLoader::mount_all(std::string_view resource, std::string& error) {
  const auto bytes = resources_.read(resource);
  if (!bytes) {
    error = std::string(resource) + ": no such mount list";
    return false;
  }
  json doc;
  try {
    doc = json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } catch (const json::parse_error& e) {
    error = std::string(resource) + ": malformed JSON at byte " + std::to_string(e.byte);
    return false;
  }
  const std::string where = std::string(resource) + ":";
  if (!doc.is_object() || !doc.contains("mounts") || !doc["mounts"].is_array()) {
    error = where + " expected {\"mounts\": [...]}";
    return false;
  }
  const json& mounts = doc["mounts"];
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    const json& m = mounts[i];
    const std::string w = where + "/mounts/" + std::to_string(i);
    if (!m.is_object() || !m.contains("layout") || !m["layout"].is_string()) {
      error = w + ": expected {\"under\": PATH, \"layout\": RESOURCE}";
      return false;
    }
    const std::string under = m.value("under", "");
    // A missing or empty "under" means the scene root.
    const Handle parent = under.empty() ? scene_.root() : scene_.find(under);
    if (parent.is_null()) {
      error = w + "/under: no object \"" + under + "\"";
      return false;
    }
    if (m.value("after_first_frame", false)) {
      // Notes the path, not the handle, so the parent is looked up again later. The child count at
      // this moment is the place the entry would have taken among the eager mounts.
      deferred_.push_back({under, m["layout"].get<std::string>(), w, scene_.get(parent)->children.size()});
      continue;
    }
    if (load(m["layout"].get<std::string>(), parent, error).is_null()) return false;
  }
  return true;
}

std::vector<Handle> LayoutLoader::mount_deferred(std::string& error) {
  std::vector<Deferred> todo;
  // Empties the list before building, so has_deferred() is false afterwards even when an entry
  // fails, and a second call does not build anything twice.
  todo.swap(deferred_);
  std::vector<Handle> roots;
  std::map<std::string, std::size_t> placed;  // deferred roots already put under each parent
  for (const Deferred& d : todo) {
    const Handle parent = d.under.empty() ? scene_.root() : scene_.find(d.under);
    if (parent.is_null()) {
      error = d.where + "/under: no object \"" + d.under + "\"";
      return {};
    }
    const Handle built = load(d.layout, parent, error);
    if (built.is_null()) return {};
    // The noted index counts eager siblings only, so deferred roots already placed under the same
    // path are added. For A, B (deferred), C, D (deferred) under an empty parent, B noted 1 and D
    // noted 2: B goes to 1 + 0 and D to 2 + 1, which restores A, B, C, D. This relies on the
    // parent's other children being unchanged since mount_all().
    scene_.move_to_index(built, d.index + placed[d.under]++);
    roots.push_back(built);
  }
  return roots;
}

}  // namespace zentrip
