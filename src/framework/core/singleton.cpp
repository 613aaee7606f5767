// The singleton registry: creation with its scene object, lookup that notices a removed actor, teardown.
#include "framework/core/singleton.h"

#include <algorithm>

#include "engine/engine.h"

namespace zentrip {

SingletonRegistry::~SingletonRegistry() {
  while (!slots_.empty()) {
    // Moved out first: a destructor that looks managers up finds this one gone, not half-destroyed.
    std::unique_ptr<ISingleton> last = std::move(slots_.back().object);
    slots_.pop_back();
    last.reset();
  }
}

void SingletonRegistry::begin_creation(std::type_index type) {
  // A constructor that asks for its own type would recurse for ever: a programmer error.
  assert(std::find(making_.begin(), making_.end(), type) == making_.end() && "singleton needs itself to be made");
  making_.push_back(type);
}

void SingletonRegistry::adopt(std::type_index type, std::unique_ptr<ISingleton> object, bool actor,
                              std::string_view name) {
  making_.erase(std::remove(making_.begin(), making_.end(), type), making_.end());
  Slot slot{type, std::move(object), nullptr};
  if (actor) {
    slot.actor = static_cast<SingletonActor*>(slot.object.get());
    SceneGraph& scene = engine_.scene();
    const Handle h = scene.create("[Singleton]" + std::string(name));
    scene.get(h)->persistent = true;
    slot.actor->scene_object_ = h;
  }
  slots_.push_back(std::move(slot));
}

ISingleton* SingletonRegistry::lookup(std::type_index type) {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.type == type; });
  if (it == slots_.end()) return nullptr;
  if (it->actor != nullptr && !engine_.scene().alive(it->actor->scene_object_)) {
    // Its scene object was removed: the component went with it.
    drop(type);
    return nullptr;
  }
  return it->object.get();
}

void SingletonRegistry::drop(std::type_index type) {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.type == type; });
  if (it == slots_.end()) return;
  std::unique_ptr<ISingleton> gone = std::move(it->object);
  slots_.erase(it);
  gone.reset();
}

}  // namespace zentrip
