// Tweens: move to / from / by, shake, punch scale, scale to; delay, easing, ping-pong loops.
// A new tween of a kind replaces the older one of that kind on the same object when it starts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/handle.h"

namespace zentrip {

class SceneGraph;
class RandomStream;
class Trace;

enum class TweenKind : uint8_t { MoveTo, MoveFrom, MoveBy, Shake, PunchScale, ScaleTo };
enum class Ease : uint8_t { ExpoOut, Linear, QuadOut, QuadInOut };
enum class TweenGroup : uint8_t { Game, Unscaled };

struct Axes {
  bool x = true, y = true, z = true;
  static Axes only_x() { return {true, false, false}; }
  static Axes only_y() { return {false, true, false}; }
  static Axes xy() { return {true, true, false}; }
};

struct TweenSpec {
  TweenKind kind = TweenKind::MoveTo;
  Vec3 value;  // target, origin, offset, amplitude or punch amount, by kind
  Axes axes;
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::ExpoOut;
  bool local = false;      // moves are in world space unless marked local
  bool ping_pong = false;  // back and forth without end
  TweenGroup group = TweenGroup::Game;
};

float apply_ease(Ease e, float t);

class Tweens {
 public:
  Tweens(SceneGraph& scene, RandomStream& effects, Trace& trace) : scene_(scene), effects_(effects), trace_(trace) {}

  void start(Handle target, const TweenSpec& params);
  // Both act on the game group only; the kit's unscaled tweens keep running.
  void stop(Handle target);
  void stop_all();
  bool running(Handle target, TweenKind kind) const;
  std::size_t count() const { return tweens_.size(); }

  // Called at the start of every frame: tweens made during a frame begin in the next one.
  void set_frame(uint64_t frame) { frame_ = frame; }
  // Frame step 9.
  void update(float scaled_dt, float unscaled_dt);

 private:
  struct Tween {
    Handle target;
    TweenSpec params;
    uint64_t created_frame = 0;
    uint64_t seq = 0;
    bool started = false;
    bool inherited_base = false;
    bool dead = false;
    float waited = 0.0f;
    float elapsed = 0.0f;
    int direction = 1;
    Vec3 from;          // start value (position or scale)
    Vec3 to;            // end value
    Vec3 base;          // shake / punch: the value they settle on
    Vec3 applied;       // move-by: the part of the offset applied so far
    Vec3 last_written;  // move-by: where it left the object, to tell whether anything else moved it
  };
  void begin(Tween& t);
  bool step(Tween& t, float dt);  // false when finished
  Vec3 read_position(const Tween& t) const;
  void write_position(const Tween& t, Vec3 p, bool only_axes);

  SceneGraph& scene_;
  RandomStream& effects_;
  Trace& trace_;
  std::vector<Tween> tweens_;
  uint64_t seq_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace zentrip
