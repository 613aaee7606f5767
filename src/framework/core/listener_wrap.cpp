// Listener lists: duplicate detection, tombstoned removal and the walk.
#include "framework/core/listener_wrap.h"

#include <algorithm>

namespace zentrip {

bool ListenerWrap::Add(OnEvent fun) {
  created_ = true;
  const bool present = std::any_of(mEventList_.begin(), mEventList_.end(),
                                   [&](const Entry& e) { return !e.removed && e.fun.same_listener(fun); });
  if (present) return false;
  mEventList_.push_back(Entry{std::move(fun)});
  return true;
}

void ListenerWrap::Remove(const OnEvent& fun) {
  for (Entry& e : mEventList_) {
    if (!e.removed && e.fun.same_listener(fun)) e.removed = true;
  }
  if (depth_ == 0) compact();
}

void ListenerWrap::Clear() {
  for (Entry& e : mEventList_) e.removed = true;
  if (depth_ == 0) compact();
}

std::size_t ListenerWrap::size() const {
  return static_cast<std::size_t>(
      std::count_if(mEventList_.begin(), mEventList_.end(), [](const Entry& e) { return !e.removed; }));
}

void ListenerWrap::compact() {
  mEventList_.erase(std::remove_if(mEventList_.begin(), mEventList_.end(), [](const Entry& e) { return e.removed; }),
                    mEventList_.end());
}

bool ListenerWrap::Fire(int32_t key, const EventParams& param) {
  if (!created_) return false;
  // Ends the walk also when a listener throws, so the tombstones are not kept for good.
  struct Walk {
    ListenerWrap& w;
    explicit Walk(ListenerWrap& wrap) : w(wrap) { ++w.depth_; }
    ~Walk() {
      if (--w.depth_ == 0) w.compact();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
  } walk(*this);
  // By index and re-reading the size: listeners appended during the walk are reached in it.
  for (std::size_t i = 0; i < mEventList_.size(); ++i) {
    if (mEventList_[i].removed) continue;
    // A copy: the listener may append to the list and move the entry it is running from.
    const OnEvent fun = mEventList_[i].fun;
    fun(key, param);
  }
  return true;
}

}  // namespace zentrip
