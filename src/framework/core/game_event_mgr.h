// The global event bus: listeners filed under one id per (layer, key), fired synchronously by Send.
// It serves the framework itself (pause, resume, background, foreground); the game does not use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/log.h"
#include "engine/trace.h"
#include "framework/core/global_events.h"
#include "framework/core/listener_wrap.h"
#include "framework/core/singleton.h"

namespace zentrip {

class GameEventMgr final : public Singleton {
 public:
  static constexpr std::string_view kTypeName = "GameEventMgr";
  static constexpr std::size_t kInitialRoom = 50;

  GameEventMgr(SingletonRegistry::Key, SingletonRegistry& registry);

  void InitModule() {}
  // False, with a warning, for a key outside [0, 65536) or a listener already subscribed to that id.
  bool Subscribe(EventKey key, OnEvent fun, TEventLayer::LayerEnum layer);
  // No effect when the listener (or the id) is unknown; the id's entry stays, even when empty.
  void Unsubscribe(EventKey key, const OnEvent& fun, TEventLayer::LayerEnum layer);
  // False for a key out of range (warning) or an id nobody ever subscribed to (no message).
  bool Send(EventKey key, TEventLayer::LayerEnum layer, const EventParams& param = {});
  // Drops every id of the layer: [layer * 65536, layer * 65536 + 65536).
  void CleanUp(TEventLayer::LayerEnum layer);
  void CleanUpAll();

  // Live listeners under one id (tests and dumps).
  std::size_t listener_count(int32_t id) const;

 private:
  bool check_range(const EventKey& key) const;

  const Log& log_;
  Trace& trace_;
  // Shared: a listener that cleans the bus up while its own event fires must not pull the list away
  // from under the walk.
  std::unordered_map<int32_t, std::shared_ptr<ListenerWrap>> mAllListenerMap_;
};

}  // namespace zentrip
