// The global event bus's vocabulary: the event keys, the layers and how a (layer, key) pair becomes one id.
// Keys are accepted in [0, 65536): 65536 itself would be key 0 of the next layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrip {

enum class TGlobalEvents : int32_t {
  PAUSE_GAME = 1000,        // sent on AUDIO_EVT when the game is paused
  LIVE_GAME = 1001,         // sent on AUDIO_EVT when it runs again
  APP_ISBACKGROUND = 1002,  // sent on KERNEL_EVT when the app went to the background
  APP_ISFOCUS = 1003,       // sent on KERNEL_EVT when it came back to the foreground
  UI_LOCALIZE = 1004,       // reserved for a language change; nobody sends it
};

struct TEventLayer {
  enum LayerEnum : int32_t {
    KERNEL_EVT = 0,
    UI_EVT = 1,
    AUDIO_EVT = 2,
    GAMEPLAY_EVT = 3,
    LUMAKIT_INTERNAL = 4,
  };
  static constexpr int32_t maxEventCount = 65536;
};

// The member name, or empty for a value that names no member.
constexpr std::string_view global_event_name(TGlobalEvents e) {
  switch (e) {
    case TGlobalEvents::PAUSE_GAME:
      return "PAUSE_GAME";
    case TGlobalEvents::LIVE_GAME:
      return "LIVE_GAME";
    case TGlobalEvents::APP_ISBACKGROUND:
      return "APP_ISBACKGROUND";
    case TGlobalEvents::APP_ISFOCUS:
      return "APP_ISFOCUS";
    case TGlobalEvents::UI_LOCALIZE:
      return "UI_LOCALIZE";
  }
  return {};
}

// A key as the bus takes it: an enumeration value (logged by its member name) or a plain integer.
class EventKey {
 public:
  constexpr EventKey(TGlobalEvents e)  // NOLINT: implicit on purpose, like the enum-to-int conversion
      : value_(static_cast<int32_t>(e)), name_(global_event_name(e)) {}
  constexpr EventKey(int32_t key) : value_(key) {}  // NOLINT: implicit on purpose

  constexpr int32_t value() const { return value_; }
  std::string text() const { return name_.empty() ? std::to_string(value_) : std::string(name_); }

 private:
  int32_t value_;
  std::string_view name_;
};

constexpr bool event_key_in_range(int32_t key) { return key >= 0 && key < TEventLayer::maxEventCount; }
constexpr bool event_layer_valid(TEventLayer::LayerEnum layer) {
  return layer >= TEventLayer::KERNEL_EVT && layer <= TEventLayer::LUMAKIT_INTERNAL;
}
constexpr int32_t event_id(TEventLayer::LayerEnum layer, int32_t key) {
  return layer * TEventLayer::maxEventCount + key;
}

}  // namespace zentrip
