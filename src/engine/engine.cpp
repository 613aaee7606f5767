// The frame contract, step by step.
#include "engine/engine.h"

#include <algorithm>

#include "engine/scene_renderer.h"

namespace zentrip {

namespace {
// Distinct stream ids keep the gameplay and effects sequences independent for the same seed.
constexpr uint64_t kGameplayStream = 0x5a17e0001ULL;
constexpr uint64_t kEffectsStream = 0x5a17e0002ULL;
}  // namespace

// Members are built in the order the header declares them, not the order listed here. The scene,
// operations, trace and effects stream must stay declared above the members that are handed them.
Engine::Engine(const Log& log, ResourceSource& resources, uint64_t seed)
    : log_(log),
      resources_(resources),
      scene_(log),
      ops_(log),
      delayed_(ops_, scene_, trace_),
      gameplay_(seed, kGameplayStream),
      effects_(seed, kEffectsStream),
      tweens_(scene_, effects_, trace_),
      buttons_(scene_, ops_, trace_),
      text_edit_(scene_, ops_, trace_),
      textures_(&resources, log),
      layouts_(scene_, resources) {
  // The callbacks set here capture `this`, so they are tied to this Engine's address.
  ops_.set_observer([this](const OpCall& c, bool found) {
    TraceEvent e("call");
    e.add("op", c.full());
    if (!std::holds_alternative<std::monostate>(c.arg)) e.add("arg", op_arg_text(c.arg));
    if (!found) e.add("unknown", true);
    trace_.emit(e);
  });
  // A text field's button starts editing it: "engine.edit Name/Panel/Field".
  ops_.add("engine", "edit", [this](const OpArg& a) {
    // An argument that is not a string is ignored.
    if (const auto* path = std::get_if<std::string>(&a)) text_edit_.begin(scene_.find(*path));
  });
  // Builds the waiting panels first, so an operation can find objects in them. There is no caller
  // to hand an error to, so it is logged.
  ops_.set_before_dispatch([this] {
    if (!layouts_.has_deferred()) return;
    std::string error;
    if (!mount_deferred(error)) log_.error("layout: " + error);
  });
}

// The name is looked up before anything is cleared, so an unknown one leaves the current screen as
// it is. A screen whose layouts fail has already replaced the old one, and the hooks still run.
bool Engine::load_scene(const std::string& name, std::string& error) {
  const auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    error = "no screen named \"" + name + "\"";
    return false;
  }
  scene_.clear_scene();
  // Otherwise panels still waiting from the old screen could be mounted into the new one.
  layouts_.forget_deferred();
  late_mounts_.clear();
  scene_name_ = name;
  trace_.emit(TraceEvent("scene").add("name", name));
  const bool mounted = layouts_.mount_all(it->second, error);
  // A hook may add or take off hooks: it runs over the list as it was.
  const auto hooks = scene_hooks_;
  for (const auto& [id, hook] : hooks) hook();
  return mounted;
}

// Ids count up from 1 and are not reused, so an old id cannot take off a later hook.
int Engine::on_scene_loaded(std::function<void()> f) {
  scene_hooks_.emplace_back(next_scene_hook_, std::move(f));
  return next_scene_hook_++;
}

void Engine::remove_scene_hook(int id) {
  std::erase_if(scene_hooks_, [id](const auto& h) { return h.first == id; });
}

// Having nothing to build is a success; getting no roots back from a waiting mount is a failure.
bool Engine::mount_deferred(std::string& error) {
  if (!layouts_.has_deferred()) return true;
  const std::vector<Handle> roots = layouts_.mount_deferred(error);
  if (roots.empty()) return false;
  late_mounts_.insert(late_mounts_.end(), roots.begin(), roots.end());
  for (Handle root : roots) {
    trace_.emit(TraceEvent("scene").add("name", scene_name_).add("mounted", scene_.path_of(root)));
    // This loop walks the live list, unlike load_scene, so a hook must not call on_mounted:
    // growing the vector would invalidate the loop.
    for (const auto& hook : mounted_hooks_) hook(root);
  }
  return true;
}

// The pointer is not owned: take the behaviour off with remove_update before it is destroyed.
void Engine::add_update(UpdateSlot slot, Behaviour* b) {
  // Stable by slot: equal slots keep the order they were added in.
  const auto pos = std::upper_bound(updates_.begin(), updates_.end(), slot, [](UpdateSlot s, const Update& u) {
    return static_cast<int>(s) < static_cast<int>(u.slot);
  });
  updates_.insert(pos, {slot, b});
}

void Engine::remove_update(Behaviour* b) {
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [b](const Update& u) { return u.b == b; }),
                 updates_.end());
}

// A change made during a frame reaches scaled_dt only in the next one, since frame() has already
// computed it.
void Engine::set_time_scale(float s) {
  if (s == time_scale_) return;
  time_scale_ = s;
  trace_.emit(TraceEvent("timescale").add("scale", s));
  if (time_scale_observer_) time_scale_observer_(s);
}

void Engine::step(const char* name) {
  if (record_steps_) steps_.emplace_back(name);
}

void Engine::run_slot(UpdateSlot slot) {
  // Copy: an update may register or remove others; those take effect next frame.
  std::vector<Update> now;
  for (const Update& u : updates_) {
    if (u.slot == slot) now.push_back(u);
  }
  for (const Update& u : now) {
    // A behaviour removed by an earlier update in this slot is skipped at once, as its pointer may
    // no longer be valid. One added to a later slot still runs this frame, because each slot makes
    // its own copy.
    if (std::find_if(updates_.begin(), updates_.end(), [&](const Update& x) { return x.b == u.b; }) == updates_.end()) {
      continue;
    }
    u.b->update(clocks_.scaled_dt, clocks_.dt);
  }
}

// Handles are gathered first and looked up again before use, since an update may add or remove
// objects. `active` is tested only while gathering, so an object hidden during the pass still gets
// its update.
void Engine::run_object_behaviours() {
  std::vector<Handle> holders;
  scene_.walk(scene_.root(), [&](Handle h, const SceneObject& o) {
    if (!o.active || o.pending_removal) return false;
    // An object made during a frame starts from the next one.
    if (!o.behaviours.empty() && o.created_frame < clocks_.frame) holders.push_back(h);
    return true;
  });
  for (Handle h : holders) {
    SceneObject* o = scene_.get(h);
    if (!o || o->pending_removal) continue;
    for (std::size_t i = 0; i < o->behaviours.size(); ++i) {
      o->behaviours[i]->update(clocks_.scaled_dt, clocks_.dt);
      // The update may have removed the object or moved it in memory, so the old pointer cannot be
      // used for the next behaviour.
      o = scene_.get(h);
      if (!o) break;
    }
  }
}

void Engine::frame(float dt, int64_t wall_ms) {
  steps_.clear();
  // A two-second stall counts as a third of a second; at time scale 0.5 scaled_dt is then about
  // 0.167. A negative time becomes 0.
  dt = std::clamp(dt, 0.0f, kMaxFrameTime);
  clocks_.frame += 1;
  clocks_.dt = dt;
  clocks_.scaled_dt = dt * time_scale_;
  clocks_.game_time += static_cast<double>(clocks_.scaled_dt);
  clocks_.unscaled_time += static_cast<double>(dt);
  clocks_.wall_ms = wall_ms;
  // The clocks are handed on before any step runs, so what the steps trace or schedule carries
  // this frame's number.
  scene_.set_frame(clocks_.frame);
  trace_.set_clock(clocks_.frame, clocks_.game_time);
  delayed_.set_clock(clocks_.frame, clocks_.game_time);
  tweens_.set_frame(clocks_.frame);

  step("input");  // 1: the snapshot was filled by the back end before this call
  step("buttons");
  text_edit_.take_input(input_, view());
  buttons_.dispatch(input_, view());
  step("services");
  run_slot(UpdateSlot::Services);
  step("components");
  // Three passes share the "components" step: the Round slot, the Components slot, then the
  // behaviours held by scene objects.
  run_slot(UpdateSlot::Round);
  run_slot(UpdateSlot::Components);
  run_object_behaviours();
  step("players");
  run_slot(UpdateSlot::Players);
  step("kit_timers");
  run_slot(UpdateSlot::KitTimers);
  step("ad_reward");
  run_slot(UpdateSlot::AdReward);
  step("delayed_calls");
  delayed_.run_due();
  step("tweens");
  tweens_.update(clocks_.scaled_dt, clocks_.dt);
  step("removals");
  // Objects marked for removal stay in the scene until here, which is why earlier steps test
  // pending_removal.
  scene_.flush_removals();
  buttons_.settle();
}

void Engine::render(SizeI output, DrawList& out) {
  // Kept for view(), so the next frame's input is mapped with the size last drawn.
  output_ = output;
  // Building the draw list adds no trace events, so the trace does not depend on how often a frame
  // is rendered.
  trace_.set_muted(true);
  build_draw_list(scene_, camera_, textures_, output, out);
  trace_.set_muted(false);
}

// A handle with no object, or one already in the wanted state, does nothing: no event and no
// observer call.
void Engine::show(Handle h, bool on) {
  SceneObject* o = scene_.get(h);
  if (!o || o->active == on) return;
  o->active = on;
  trace_.emit(TraceEvent("active").add("path", scene_.path_of(h)).add("on", on));
  if (on && shown_observer_) shown_observer_(h);
}

}  // namespace zentrip
