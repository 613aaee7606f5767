// App state: the event derivation from focus notices and the named callback maps.
#include "framework/core/lk_app_state.h"

#include <algorithm>

#include "engine/engine.h"

namespace zentrip {

LKAppState::LKAppState(SingletonRegistry::Key, SingletonRegistry& registry)
    : events_(registry.Instance<GameEventMgr>()), log_(registry.engine().log()) {
  events_.Subscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent::of<&LKAppState::OnGameInBackgroud>(*this),
                    TEventLayer::KERNEL_EVT);
  events_.Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent::of<&LKAppState::OnGameIsFocused>(*this),
                    TEventLayer::KERNEL_EVT);
}

LKAppState::~LKAppState() {
  events_.Unsubscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent::of<&LKAppState::OnGameInBackgroud>(*this),
                      TEventLayer::KERNEL_EVT);
  events_.Unsubscribe(TGlobalEvents::APP_ISFOCUS, OnEvent::of<&LKAppState::OnGameIsFocused>(*this),
                      TEventLayer::KERNEL_EVT);
  OnGameInBackgroudEvents_.clear();
  OnGameIsFocusedEvents_.clear();
}

void LKAppState::on_focus(bool state) {
  isFocus_ = state;
  if (state && isPause_) events_.Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  if (isPause_ && !isFocus_) events_.Send(TGlobalEvents::APP_ISBACKGROUND, TEventLayer::KERNEL_EVT);
}

void LKAppState::bind(CallbackMap& map, Callback callback, const std::string& name) {
  const auto it = std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == name; });
  if (it != map.end()) {
    it->second = std::move(callback);
  } else {
    map.emplace_back(name, std::move(callback));
  }
}

void LKAppState::call_all(const CallbackMap& map) {
  // By the names bound now, each looked up again before its call: a callback may unbind another
  // (whose owner may be gone) or bind a new one, which waits for the next event.
  std::vector<std::string> names;
  for (const auto& entry : map) names.push_back(entry.first);
  for (const std::string& name : names) {
    const auto it = std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == map.end() || !it->second) continue;
    const Callback callback = it->second;  // a copy: rebinding its own name must not free it mid-call
    callback();
  }
}

void LKAppState::BindEvent_OnGameInBackgroud(Callback callback, const std::string& eventName) {
  bind(OnGameInBackgroudEvents_, std::move(callback), eventName);
}

void LKAppState::BindEvent_OnGameIsFocused(Callback callback, const std::string& eventName) {
  bind(OnGameIsFocusedEvents_, std::move(callback), eventName);
}

void LKAppState::UnBindEvent(const std::string& eventName) {
  for (CallbackMap* map : {&OnGameInBackgroudEvents_, &OnGameIsFocusedEvents_}) {
    map->erase(std::remove_if(map->begin(), map->end(), [&](const auto& entry) { return entry.first == eventName; }),
               map->end());
  }
}

void LKAppState::OnGameInBackgroud(int32_t, const EventParams&) {
  log_.info("[LKAppState]应用切入到了后台");
  call_all(OnGameInBackgroudEvents_);
}

void LKAppState::OnGameIsFocused(int32_t, const EventParams&) {
  log_.info("[LKAppState]应用回到了前台");
  call_all(OnGameIsFocusedEvents_);
}

}  // namespace zentrip
