// The engine: one frame loop over the scene graph, in the frame contract's order.
// It owns the scene, the operations, delayed calls, tweens, clocks and random streams of one app.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/behaviour.h"
#include "engine/button_input.h"
#include "engine/camera.h"
#include "engine/delayed_calls.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene_graph.h"
#include "engine/text_editing.h"
#include "engine/texture_sizes.h"
#include "engine/trace.h"
#include "engine/tweens.h"

namespace zentrip {

struct Clocks {
  uint64_t frame = 0;
  float dt = 0.0f;             // measured (clamped) frame time
  float scaled_dt = 0.0f;      // dt x time scale, fixed at the start of the frame
  double game_time = 0.0;      // scaled
  double unscaled_time = 0.0;  // since start
  int64_t wall_ms = 0;         // Unix time in milliseconds (for what the game defines on wall time)
};

inline constexpr float kMaxFrameTime = 1.0f / 3.0f;

class Engine {
 public:
  Engine(const Log& log, ResourceSource& resources, uint64_t seed);

  // Runs one frame: `dt` is the measured frame time (clamped here), the snapshot is already filled.
  void frame(float dt, int64_t wall_ms);
  // Frame step 10's render half: the draw list of the current scene.
  void render(SizeI output, DrawList& out);

  // Screens by name: loading one removes every object not marked persistent, then mounts the
  // screen's panels. False (with `error` naming the file and value) when its layouts are broken.
  void add_scene(const std::string& name, const std::string& mount_list) { scenes_[name] = mount_list; }
  bool load_scene(const std::string& name, std::string& error);
  const std::string& scene_name() const { return scene_name_; }
  // The screen's panels marked to follow the first frame: built at the first of the frame loop's idle
  // time or of an operation that may drive them. Each root built then goes through the hooks (anchors,
  // words, the screens' bindings), in the order they were added. False with `error` when broken.
  bool mount_deferred(std::string& error);
  void on_mounted(std::function<void(Handle root)> f) { mounted_hooks_.push_back(std::move(f)); }
  // The roots mount_deferred() built since the screen was loaded.
  const std::vector<Handle>& late_mounts() const { return late_mounts_; }
  // Runs after every load_scene, once the old screen's objects are gone and the new one is mounted:
  // what keeps state across screens (the kit's timers) drops what belonged to the old one. The id
  // takes the hook off again.
  int on_scene_loaded(std::function<void()> f);
  void remove_scene_hook(int id);

  void add_update(UpdateSlot slot, Behaviour* b);
  void remove_update(Behaviour* b);

  // A request the desktop loop honours when it is not tied to the display's refresh.
  void set_target_frame_rate(int fps) { target_fps_ = fps; }
  int target_frame_rate() const { return target_fps_; }

  float time_scale() const { return time_scale_; }
  void set_time_scale(float s);
  // Shows or hides an object; a change (only a change) is traced as an "active" event.
  void show(Handle h, bool on);
  // Runs on every change of the time scale (the trace, sound pause).
  void on_time_scale(std::function<void(float)> f) { time_scale_observer_ = std::move(f); }
  // Runs when show() shows an object (only a change): the back end readies what its labels will draw.
  void on_shown(std::function<void(Handle)> f) { shown_observer_ = std::move(f); }

  const Log& log() const { return log_; }
  Trace& trace() { return trace_; }
  SceneGraph& scene() { return scene_; }
  Operations& ops() { return ops_; }
  DelayedCalls& delayed() { return delayed_; }
  Tweens& tweens() { return tweens_; }
  RandomStream& gameplay_random() { return gameplay_; }
  RandomStream& effects_random() { return effects_; }
  InputSnapshot& input() { return input_; }
  const Clocks& clocks() const { return clocks_; }
  Camera& camera() { return camera_; }
  TextureSizes& textures() { return textures_; }
  LayoutLoader& layouts() { return layouts_; }
  ButtonInput& buttons() { return buttons_; }
  TextEditing& text_editing() { return text_edit_; }
  ResourceSource& resources() { return resources_; }
  SizeI output_size() const { return output_; }
  void set_output_size(SizeI s) { output_ = s; }
  CameraView view() const { return CameraView(camera_, output_); }

  // Order of the steps run in the last frame, for the contract test.
  const std::vector<std::string>& last_steps() const { return steps_; }
  void record_steps(bool on) { record_steps_ = on; }

 private:
  void run_slot(UpdateSlot slot);
  void run_object_behaviours();
  void step(const char* name);

  const Log& log_;
  ResourceSource& resources_;
  Trace trace_;
  SceneGraph scene_;
  Operations ops_;
  DelayedCalls delayed_;
  RandomStream gameplay_;
  RandomStream effects_;
  Tweens tweens_;
  InputSnapshot input_;
  ButtonInput buttons_;
  TextEditing text_edit_;
  Camera camera_;
  TextureSizes textures_;
  LayoutLoader layouts_;
  Clocks clocks_;
  SizeI output_{1280, 720};
  float time_scale_ = 1.0f;
  int target_fps_ = 60;
  std::vector<std::pair<int, std::function<void()>>> scene_hooks_;
  int next_scene_hook_ = 1;
  std::function<void(float)> time_scale_observer_;
  std::function<void(Handle)> shown_observer_;
  std::vector<std::function<void(Handle)>> mounted_hooks_;
  std::vector<Handle> late_mounts_;
  struct Update {
    UpdateSlot slot;
    Behaviour* b;
  };
  std::vector<Update> updates_;
  std::vector<std::string> steps_;
  std::map<std::string, std::string> scenes_;
  std::string scene_name_;
  bool record_steps_ = false;
};

}  // namespace zentrip
