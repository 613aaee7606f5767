// The event bus: range checks, subscription, sending and layer clean-up.
#include "framework/core/game_event_mgr.h"

#include <cassert>

#include "engine/engine.h"

namespace zentrip {

namespace {
// Routes events to listener lists kept in one map under an integer id built from layer and key.
// Subscribe makes the list on first use, Send finds it and fires it before returning, and clean-up
// drops lists by layer or all at once. Keys are range-checked before an id is built from them, so
// each id stays inside its layer's block. Removing listeners one by one leaves the empty list in
// the map, and Send still counts it as heard.
constexpr std::string_view kRangeWarning = "键值超出TEventLayer的极限范围:";
constexpr std::string_view kDuplicateWarning = "Already Register Same Event:";
}  // namespace

GameEventMgr::GameEventMgr(SingletonRegistry::Key, SingletonRegistry& registry)
    : log_(registry.engine().log()), trace_(registry.engine().trace()) {
  mAllListenerMap_.reserve(kInitialRoom);
}

bool GameEventMgr::check_range(const EventKey& key) const {
  if (event_key_in_range(key.value())) return true;
  log_.warning(std::string(kRangeWarning) + key.text());
  return false;
}

bool GameEventMgr::Subscribe(EventKey key, OnEvent fun, TEventLayer::LayerEnum layer) {
  assert(event_layer_valid(layer));
  if (!check_range(key)) return false;
  // operator[] files an empty pointer for a new id, so it must be filled before use.
  std::shared_ptr<ListenerWrap>& wrap = mAllListenerMap_[event_id(layer, key.value())];
  if (!wrap) wrap = std::make_shared<ListenerWrap>();
  if (!wrap->Add(std::move(fun))) {
    log_.warning(std::string(kDuplicateWarning) + key.text());
    return false;
  }
  return true;
}

void GameEventMgr::Unsubscribe(EventKey key, const OnEvent& fun, TEventLayer::LayerEnum layer) {
  // An out-of-range key was never stored, and its id cannot alias a stored one: the lookup just misses.
  if (!event_key_in_range(key.value())) return;
  const auto it = mAllListenerMap_.find(event_id(layer, key.value()));
  if (it != mAllListenerMap_.end()) it->second->Remove(fun);
}

bool GameEventMgr::Send(EventKey key, TEventLayer::LayerEnum layer, const EventParams& param) {
  assert(event_layer_valid(layer));
  if (!check_range(key)) return false;
  const int32_t id = event_id(layer, key.value());
  const auto it = mAllListenerMap_.find(id);
  const bool heard = it != mAllListenerMap_.end();
  // Traced before the listeners run, so this line precedes what they emit, and traced even when
  // nobody hears.
  trace_.emit(TraceEvent("event").add("id", id).add("key", key.text()).add("heard", heard));
  if (!heard) return false;
  const std::shared_ptr<ListenerWrap> wrap = it->second;  // kept alive for the walk
  static_cast<void>(wrap->Fire(id, param));
  return true;
}

void GameEventMgr::CleanUp(TEventLayer::LayerEnum layer) {
  const int32_t first = event_id(layer, 0);
  // The block is half-open: layer 2 covers ids 131072 up to, but not including, 196608.
  const int32_t end = first + TEventLayer::maxEventCount;
  for (auto it = mAllListenerMap_.begin(); it != mAllListenerMap_.end();) {
    if (it->first >= first && it->first < end) {
      // A walk in Send may still hold this list, so it is emptied as well as dropped from the map.
      it->second->Clear();
      it = mAllListenerMap_.erase(it);
    } else {
      ++it;
    }
  }
}

void GameEventMgr::CleanUpAll() {
  for (auto& entry : mAllListenerMap_) entry.second->Clear();
  mAllListenerMap_.clear();
  mAllListenerMap_.reserve(kInitialRoom);
}

std::size_t GameEventMgr::listener_count(int32_t id) const {
  const auto it = mAllListenerMap_.find(id);
  return it == mAllListenerMap_.end() ? 0 : it->second->size();
}

}  // namespace zentrip
