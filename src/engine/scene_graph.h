// The scene graph: named objects with parents, local transforms, drawing order and components.
// Objects are addressed by generation-checked handles or by path ("Round/Player/Stand").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/transform.h"

namespace zentrip {

// Layouts are drawn for one view width; an anchored object keeps its distance to that edge instead.
enum class Anchor : uint8_t { None, Left, Right };

struct SceneObject {
  std::string name;
  Handle parent;
  std::vector<Handle> children;
  Transform local;
  // The scale the layout gave it: a label drawn bigger than this is being animated (a punch).
  Vec3 rest_scale{1.0f, 1.0f, 1.0f};
  bool active = true;
  bool persistent = false;  // survives a scene load
  int order = 0;            // drawing order; tree order breaks ties
  Anchor anchor = Anchor::None;
  uint64_t created_frame = 0;
  bool pending_removal = false;
  std::optional<Sprite> sprite;
  std::optional<Label> label;
  std::optional<Button> button;
  std::optional<TextField> field;
  std::optional<InputBlocker> blocker;
  std::vector<std::unique_ptr<Behaviour>> behaviours;
};

class SceneGraph {
 public:
  explicit SceneGraph(const Log& log);

  Handle root() const { return root_; }
  Handle create(std::string name, Handle parent = {});
  // Removal happens at the end of the frame (deferred); the object and its subtree go together.
  void destroy(Handle h);
  void flush_removals();
  bool alive(Handle h) const;

  // Null when the handle is stale (one log line per call site would be noise: one per handle).
  SceneObject* get(Handle h);
  const SceneObject* get(Handle h) const;

  Handle find(std::string_view path) const;                  // from the root
  Handle find_in(Handle from, std::string_view path) const;  // relative
  std::string path_of(Handle h) const;

  void set_parent(Handle h, Handle parent, bool keep_world = false);
  // Moves `h` to place `index` among its siblings (the end when past it): it draws and walks there.
  void move_to_index(Handle h, std::size_t index);
  void set_active(Handle h, bool on);
  bool active_in_hierarchy(Handle h) const;

  Affine world_matrix(Handle h) const;
  Vec3 world_position(Handle h) const;
  void set_world_position(Handle h, Vec3 p);

  // Visits live objects depth-first in tree order; `visit` returns false to skip the subtree.
  template <class F>
  void walk(Handle from, F&& visit) const {
    const SceneObject* o = get(from);
    if (!o || !visit(from, *o)) return;
    for (Handle c : o->children) walk(c, visit);
  }

  template <class F>
  void walk_mut(Handle from, F&& visit) {
    SceneObject* o = get(from);
    if (!o || !visit(from, *o)) return;
    const std::vector<Handle> kids = o->children;
    for (Handle c : kids) walk_mut(c, visit);
  }

  // Every object not marked persistent (and not under a persistent one) is removed.
  void clear_scene();
  void set_frame(uint64_t frame) { frame_ = frame; }
  uint64_t frame() const { return frame_; }
  std::size_t live_count() const { return live_; }

 private:
  static constexpr std::size_t kStartingRoom = 1024;
  struct Slot {
    uint32_t generation = 1;
    bool used = false;
    SceneObject object;
  };
  void release(Handle h);
  void detach(Handle h);
  void note_stale(Handle h) const;

  const Log& log_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<Handle> removals_;
  Handle root_;
  uint64_t frame_ = 0;
  std::size_t live_ = 0;
};

}  // namespace zentrip
