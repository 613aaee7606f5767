// The scene graph: slots with generations, deferred removal, path lookup and world transforms.
#include "engine/scene_graph.h"

#include <algorithm>

namespace zentrip {

SceneGraph::SceneGraph(const Log& log) : log_(log) {
  // A game's layouts make several hundred objects at start (this one about 660): grown from one, the
  // slots would move every object made so far ten times over, a tenth of the whole layout build.
  slots_.reserve(kStartingRoom);
  // root_ is still null during this call, which is what leaves the root without a parent.
  root_ = create("");
  get(root_)->persistent = true;
}

// Reuses the most recently freed slot before growing slots_. Growth may move every object, so a
// pointer from get() must not be kept across a call to create().
Handle SceneGraph::create(std::string name, Handle parent) {
  uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.used = true;
  s.object = SceneObject{};
  s.object.name = std::move(name);
  s.object.created_frame = frame_;
  // The slot's current generation goes into the handle; release() raises it, so handles to the
  // slot's former object stop matching.
  const Handle h{index, s.generation};
  ++live_;
  if (root_ && parent.is_null()) parent = root_;
  if (!parent.is_null()) {
    SceneObject* p = get(parent);
    // A stale parent is logged by get() and the new object goes under the root instead.
    if (!p) parent = root_;
    s.object.parent = parent;
    get(parent)->children.push_back(h);
  }
  return h;
}

bool SceneGraph::alive(Handle h) const {
  return !h.is_null() && h.index < slots_.size() && slots_[h.index].used && slots_[h.index].generation == h.generation;
}

void SceneGraph::note_stale(Handle h) const {
  if (h.is_null()) return;
  log_.warning("[Scene] stale handle " + std::to_string(h.index) + ":" + std::to_string(h.generation));
}

SceneObject* SceneGraph::get(Handle h) {
  if (!alive(h)) {
    note_stale(h);
    return nullptr;
  }
  return &slots_[h.index].object;
}

const SceneObject* SceneGraph::get(Handle h) const {
  if (!alive(h)) {
    note_stale(h);
    return nullptr;
  }
  return &slots_[h.index].object;
}

// Only marks and queues the object, so its handle still resolves until flush_removals(). The
// pending flag keeps a second call from queuing it twice, and the root is refused.
void SceneGraph::destroy(Handle h) {
  SceneObject* o = get(h);
  if (!o || o->pending_removal || h == root_) return;
  o->pending_removal = true;
  removals_.push_back(h);
}

void SceneGraph::detach(Handle h) {
  SceneObject* o = get(h);
  if (!o || o->parent.is_null()) return;
  if (SceneObject* p = get(o->parent)) {
    auto& ch = p->children;
    ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
  }
  o->parent = {};
}

void SceneGraph::release(Handle h) {
  // An object queued along with its ancestor is already gone when its own turn comes, and is
  // skipped here.
  if (!alive(h)) return;
  // Children first; copy because release() edits the list through detach().
  const std::vector<Handle> kids = slots_[h.index].object.children;
  for (Handle c : kids) release(c);
  detach(h);
  Slot& s = slots_[h.index];
  s.object = SceneObject{};
  s.used = false;
  ++s.generation;
  // On wraparound generation 0 is skipped, as slots start at 1.
  if (s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
  --live_;
}

void SceneGraph::flush_removals() {
  // Removal may queue nothing new, but behaviours destroyed here could; loop until quiet.
  while (!removals_.empty()) {
    std::vector<Handle> batch;
    // Swapping empties the queue first, so a destroy() made during the releases lands in the next
    // batch rather than in the vector being iterated.
    batch.swap(removals_);
    for (Handle h : batch) release(h);
  }
}

// Walks one name per step and takes the first matching child that is not pending removal. Empty
// parts are skipped, so "Round//Player" equals "Round/Player" and an empty path returns the
// starting handle. There is no backtracking into a later sibling of the same name.
Handle SceneGraph::find_in(Handle from, std::string_view path) const {
  Handle cur = from;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* o = get(cur);
    if (!o) return {};
    Handle next;
    for (Handle c : o->children) {
      const SceneObject* co = get(c);
      if (co && !co->pending_removal && co->name == part) {
        next = c;
        break;
      }
    }
    if (next.is_null()) return {};
    cur = next;
  }
  return cur;
}

Handle SceneGraph::find(std::string_view path) const { return find_in(root_, path); }

std::string SceneGraph::path_of(Handle h) const {
  std::vector<const std::string*> parts;
  // Climbs to the root but leaves its name out, so the result can be passed to find(). The root
  // itself gives an empty string.
  for (const SceneObject* o = get(h); o && !o->parent.is_null(); o = get(o->parent)) parts.push_back(&o->name);
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += **it;
  }
  return out;
}

void SceneGraph::set_parent(Handle h, Handle parent, bool keep_world) {
  if (!alive(h) || h == root_) return;
  if (parent.is_null()) parent = root_;
  // Taken before detaching, since the world position depends on the old parent chain.
  const Vec3 world = world_position(h);
  detach(h);
  get(h)->parent = parent;
  get(parent)->children.push_back(h);
  // Only the position is kept; the object's rotation and scale now follow the new parent.
  if (keep_world) set_world_position(h, world);
}

void SceneGraph::move_to_index(Handle h, std::size_t index) {
  SceneObject* o = get(h);
  if (o == nullptr || o->parent.is_null()) return;
  std::vector<Handle>& kids = get(o->parent)->children;
  const auto at = std::find(kids.begin(), kids.end(), h);
  if (at == kids.end()) return;
  kids.erase(at);
  // The index counts places after the object has been taken out: moving A to 1 in A, B, C gives B,
  // A, C.
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(index, kids.size())), h);
}

void SceneGraph::set_active(Handle h, bool on) {
  if (SceneObject* o = get(h)) o->active = on;
}

// One inactive or pending ancestor is enough to make the whole branch inactive.
bool SceneGraph::active_in_hierarchy(Handle h) const {
  for (const SceneObject* o = get(h); o; o = o->parent.is_null() ? nullptr : get(o->parent)) {
    if (!o->active || o->pending_removal) return false;
  }
  // A null or stale handle never enters the loop, so this turns it into false.
  return alive(h);
}

Affine SceneGraph::world_matrix(Handle h) const {
  const SceneObject* o = get(h);
  if (!o) return {};
  const Affine local = Affine::from(o->local);
  if (o->parent.is_null()) return local;
  // Recomputed up to the root on every call, with no cache to invalidate when a local transform
  // changes.
  return world_matrix(o->parent) * local;
}

Vec3 SceneGraph::world_position(Handle h) const {
  const Affine m = world_matrix(h);
  return {static_cast<float>(m.tx), static_cast<float>(m.ty), static_cast<float>(m.z)};
}

void SceneGraph::set_world_position(Handle h, Vec3 p) {
  SceneObject* o = get(h);
  if (!o) return;
  if (o->parent.is_null()) {
    o->local.position = p;
    return;
  }
  const Affine parent = world_matrix(o->parent);
  // The parent's inverse turns the world point into the parent's space; z is handled apart by
  // subtraction, so world z 7 under a parent at 5 is stored as 2.
  const Vec2 local = parent.inverse().apply({p.x, p.y});
  o->local.position = {local.x, local.y, static_cast<float>(static_cast<double>(p.z) - parent.z)};
}

void SceneGraph::clear_scene() {
  const std::vector<Handle> top = get(root_)->children;
  // Only the flags of the root's direct children are consulted: a persistent object deeper down
  // goes with its unmarked ancestor, and an unmarked one survives under a persistent ancestor.
  for (Handle c : top) {
    const SceneObject* o = get(c);
    if (o && !o->persistent) destroy(c);
  }
  // Removal is immediate here, and includes whatever destroy() had queued earlier.
  flush_removals();
}

}  // namespace zentrip
