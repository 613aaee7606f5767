// The app-state object: turns the platform's pause and focus notifications into the bus events
// APP_ISBACKGROUND and APP_ISFOCUS, and calls the callbacks bound by name when they fire.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "framework/core/game_event_mgr.h"
#include "framework/core/singleton.h"

namespace zentrip {

class LKAppState final : public SingletonActor {
 public:
  static constexpr std::string_view kTypeName = "LKAppState";
  using Callback = std::function<void()>;

  // Subscribes its two listeners on KERNEL_EVT; the destructor unsubscribes them and forgets every binding.
  LKAppState(SingletonRegistry::Key, SingletonRegistry& registry);
  ~LKAppState() override;
  LKAppState(const LKAppState&) = delete;
  LKAppState& operator=(const LKAppState&) = delete;

  // Nothing to do: asking for the instance is what makes it.
  void Initialize() {}

  // A name already bound in that map has its callback replaced; otherwise the name is added.
  void BindEvent_OnGameInBackgroud(Callback callback, const std::string& eventName);
  void BindEvent_OnGameIsFocused(Callback callback, const std::string& eventName);
  // Removes the name from both maps.
  void UnBindEvent(const std::string& eventName);

  // The platform's notifications. The foreground event needs a pause notice before focus returns; the
  // background event needs the pause notice to arrive before focus is lost.
  void on_pause(bool state) { isPause_ = state; }
  void on_focus(bool state);

  // The bus listeners.
  void OnGameInBackgroud(int32_t key, const EventParams& param);
  void OnGameIsFocused(int32_t key, const EventParams& param);

  bool isPause() const { return isPause_; }
  bool isFocus() const { return isFocus_; }

 private:
  // Name to callback, enumerated in binding order.
  using CallbackMap = std::vector<std::pair<std::string, Callback>>;
  static void bind(CallbackMap& map, Callback callback, const std::string& name);
  static void call_all(const CallbackMap& map);

  GameEventMgr& events_;
  const Log& log_;
  bool isPause_ = false;
  bool isFocus_ = false;
  CallbackMap OnGameInBackgroudEvents_;
  CallbackMap OnGameIsFocusedEvents_;
};

}  // namespace zentrip
