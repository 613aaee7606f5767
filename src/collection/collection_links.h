// What the collection screens talk to, bound once every screen exists, and the few scene moves they
// all make (show, say, dress, slide a panel in and out).
#pragma once

#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {
class GameAdManager;
}

namespace zentrip::state {
class PlayerRecord;
class RoundStarter;
struct SoundRequests;
struct MusicRequests;
struct FadeRequests;
}  // namespace zentrip::state

namespace zentrip::collection {

class CoinCounter;

struct CollectionLinks {
  Engine* engine = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::FadeRequests* fades = nullptr;
  state::RoundStarter* main = nullptr;
  ads::GameAdManager* ads = nullptr;
  CoinCounter* gatya = nullptr;
  state::MusicRequests* bgm = nullptr;  // only the screens that start music
};

// Sliding panels: in to x = 0 over 0.4 s, out to x = -40 over 0.8 s.
inline constexpr float kSlideIn = 0.4f;
inline constexpr float kSlideOut = 0.8f;
inline constexpr float kParkedX = -40.0f;

// Scene moves on one object, each a no-op on a missing one.
class SceneKit {
 public:
  explicit SceneKit(Engine& engine) : e_(engine) {}
  // The object at `path`; a missing one is logged (the screen then does nothing with it).
  Handle find(std::string_view path) const;
  void show(Handle h, bool on) const;
  bool shown(Handle h) const;
  void say(Handle h, const std::string& text) const;
  void dress(Handle h, const std::string& texture) const;
  void tint(Handle h, Color c) const;
  void button_on(Handle h, bool on) const;
  void slide_in(Handle panel) const;
  // Slides out; `hide_op` (an operation of `target`) runs when the slide ends and hides the panel, so
  // a parked panel takes no focus or taps.
  void slide_out(Handle panel, const std::string& target, const std::string& hide_op) const;
  void move_by_y(Handle h, float dy, float duration, float delay) const;
  void scale_to(Handle h, float s, float duration, float delay) const;

 private:
  Engine& e_;
};

// Colour from the 0..1 channels the screens are written in.
Color rgba(float r, float g, float b, float a = 1.0f);

}  // namespace zentrip::collection
