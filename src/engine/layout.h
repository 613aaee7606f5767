// Layouts are data: JSON trees of scene objects, mounted per panel under named parents, and
// templates ("Blueprints/SpaceP") instantiated at run time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "engine/scene_graph.h"

namespace zentrip {

// A behaviour entry is its name, optionally followed by numbers ("Move 0 0.25 0.6"): its settings.
using BehaviourMaker = std::function<std::unique_ptr<Behaviour>(Handle, const std::vector<float>& args)>;

class LayoutLoader {
 public:
  LayoutLoader(SceneGraph& scene, ResourceSource& resources) : scene_(scene), resources_(resources) {}

  void add_behaviour(const std::string& name, BehaviourMaker make) { makers_[name] = std::move(make); }

  // Builds the objects of layout `resource` under `parent`. On a malformed entry nothing is kept and
  // `error` names the file and the value ("layout/round: /children/2/sprite/size: ...").
  Handle load(std::string_view resource, Handle parent, std::string& error);
  // The mount list: {"mounts": [{"under": "Path", "layout": "layout/round"}, ...]}. An entry with
  // "after_first_frame": true is only noted: mount_deferred() builds it, in its place among its
  // siblings, once the first frame is on screen (screens nobody sees at start cost no start time).
  bool mount_all(std::string_view resource, std::string& error);
  bool has_deferred() const { return !deferred_.empty(); }
  // Builds the noted entries; the roots built, in mount order, or an empty list and `error`.
  std::vector<Handle> mount_deferred(std::string& error);
  void forget_deferred() { deferred_.clear(); }
  Handle build_from_text(std::string_view json_text, std::string_view name, Handle parent, std::string& error);

 private:
  SceneGraph& scene_;
  ResourceSource& resources_;
  std::map<std::string, BehaviourMaker> makers_;
  struct Deferred {
    std::string under, layout, where;
    std::size_t index = 0;  // the place among the parent's children the eager mounts left it
  };
  std::vector<Deferred> deferred_;
};

}  // namespace zentrip
