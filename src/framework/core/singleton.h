// The two singleton kinds the framework's managers rest on, and the registry that makes them: one
// instance per type per app context (no hidden globals), created on first access.
#pragma once

#include <cassert>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/handle.h"

namespace zentrip {

class Engine;
class SingletonRegistry;

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  // Runs once, right after construction (and, for an actor, after its scene object exists).
  virtual void OnSingletonInit() {}
};

// A plain manager.
class Singleton : public ISingleton {};

// A manager with a persistent scene object named "[Singleton]" + its type name. Removing that object
// ends the manager: the next access makes a new one.
class SingletonActor : public ISingleton {
 public:
  Handle scene_object() const { return scene_object_; }

 private:
  friend class SingletonRegistry;
  Handle scene_object_;
};

// What a type needs to be made by the registry: a kind, a name, and a constructor taking a
// SingletonRegistry::Key, which only the registry can produce. That is the compile-time form of
// "a non-public parameterless constructor": nobody else can make a second instance.
template <class T>
concept SingletonType = std::derived_from<T, ISingleton> && requires {
  { T::kTypeName } -> std::convertible_to<std::string_view>;
};

class SingletonRegistry {
 public:
  class Key {
    friend class SingletonRegistry;
    Key() = default;
  };

  explicit SingletonRegistry(Engine& engine) : engine_(engine) {}
  // Managers go in the reverse order of their creation, so each outlives those that came to need it.
  ~SingletonRegistry();
  SingletonRegistry(const SingletonRegistry&) = delete;
  SingletonRegistry& operator=(const SingletonRegistry&) = delete;

  // Find or create.
  template <SingletonType T>
  T& Instance() {
    static_assert(std::is_constructible_v<T, Key, SingletonRegistry&>,
                  "Non-public ctor() not found! in the type named below: it needs T(SingletonRegistry::Key, "
                  "SingletonRegistry&)");
    if (T* found = find<T>()) return *found;
    const std::type_index type(typeid(T));
    begin_creation(type);
    auto made = std::make_unique<T>(Key{}, *this);
    T& ref = *made;
    adopt(type, std::move(made), std::is_base_of_v<SingletonActor, T>, T::kTypeName);
    ref.OnSingletonInit();
    return ref;
  }

  // The live instance or null; never creates one.
  template <SingletonType T>
  T* find() {
    return static_cast<T*>(lookup(std::type_index(typeid(T))));
  }

  // Ends the instance (the next Instance() makes a new one).
  template <SingletonType T>
  void Dispose() {
    drop(std::type_index(typeid(T)));
  }

  Engine& engine() { return engine_; }
  std::size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    std::type_index type;
    std::unique_ptr<ISingleton> object;
    SingletonActor* actor = nullptr;
  };
  void begin_creation(std::type_index type);
  void adopt(std::type_index type, std::unique_ptr<ISingleton> object, bool actor, std::string_view name);
  ISingleton* lookup(std::type_index type);
  void drop(std::type_index type);

  Engine& engine_;
  std::vector<Slot> slots_;              // in creation order
  std::vector<std::type_index> making_;  // types under construction, to catch a cycle
};

}  // namespace zentrip
