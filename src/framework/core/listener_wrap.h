// The listeners of one event id: `OnEvent` callbacks in subscription order, fired in a walk that
// survives listeners removing or adding others (or themselves) while it runs, also when walks nest.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zentrip {

// What a sender passes along; every sender in this game passes nothing.
using EventParams = std::vector<std::any>;

// A listener is an owner and which of its handlers it is, so the same handler of the same object
// subscribed twice is recognised even though the two callables are different objects.
class OnEvent {
 public:
  using Fn = std::function<void(int32_t key, const EventParams& param)>;

  // `slot` is any address that names the handler within its owner (a member, a tag constant).
  OnEvent(const void* owner, const void* slot, Fn fn) : owner_(owner), slot_(slot), fn_(std::move(fn)) {}

  // The member function `Method` of `owner`: identity is (owner, Method).
  template <auto Method, class T>
  static OnEvent of(T& owner) {
    return OnEvent(&owner, &kMethodTag<Method>,
                   [&owner](int32_t key, const EventParams& param) { (owner.*Method)(key, param); });
  }

  bool same_listener(const OnEvent& other) const { return owner_ == other.owner_ && slot_ == other.slot_; }
  void operator()(int32_t key, const EventParams& param) const {
    if (fn_) fn_(key, param);
  }

 private:
  // One constant per handler: its address is the handler's identity.
  template <auto Method>
  static constexpr char kMethodTag = 0;

  const void* owner_;
  const void* slot_;
  Fn fn_;
};

class ListenerWrap {
 public:
  // False when the same listener is already in the list.
  bool Add(OnEvent fun);
  // No effect when absent. Inside a walk the entry is only marked: it is not called afterwards.
  void Remove(const OnEvent& fun);
  // Calls every listener with (key, param), including those added during the walk. False when the
  // list was never created (nothing was ever added).
  bool Fire(int32_t key, const EventParams& param);
  // Drops every listener (the bus cleaning a layer): a walk in progress calls none of them any more.
  void Clear();

  std::size_t size() const;

 private:
  struct Entry {
    OnEvent fun;
    bool removed = false;
  };
  void compact();

  // The list is made on the first Add, as the bus's contract distinguishes "never created" from empty.
  bool created_ = false;
  std::vector<Entry> mEventList_;
  int depth_ = 0;  // nested walks in progress; tombstones go only after the outermost ends
};

}  // namespace zentrip
