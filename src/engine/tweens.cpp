// Tween playback: start-time capture, replacement by kind, exact end values, ping-pong.
#include "engine/tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/random.h"
#include "engine/scene_graph.h"
#include "engine/trace.h"

namespace zentrip {

// Plays queued tweens on scene objects, frame by frame. start only stores a copy; update, in a
// later frame and once the delay has run out, calls begin to read the object's current state and
// retire older tweens of the same kind, then step to write new values until it reports the end.
// Ending a tween means setting its dead flag; the entries are erased in one sweep at the end of
// update. set_frame must advance before update, or new tweens stay waiting.
float apply_ease(Ease e, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (e) {
    case Ease::ExpoOut:
      // Just under t = 1 this reaches only about 0.999 (1 - 2^-10), so the guard above supplies
      // the exact 1.
      return 1.0f - std::exp2(-10.0f * t);
    case Ease::Linear:
      return t;
    case Ease::QuadOut:
      return t * (2.0f - t);
    case Ease::QuadInOut:
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
  }
  return t;
}

namespace {
const char* kind_name(TweenKind k) {
  switch (k) {
    case TweenKind::MoveTo:
      return "move_to";
    case TweenKind::MoveFrom:
      return "move_from";
    case TweenKind::MoveBy:
      return "move_by";
    case TweenKind::Shake:
      return "shake";
    case TweenKind::PunchScale:
      return "punch_scale";
    case TweenKind::ScaleTo:
      return "scale_to";
  }
  return "?";
}
Vec3 with_axes(Vec3 v, Vec3 replacement, Axes a) {
  if (a.x) v.x = replacement.x;
  if (a.y) v.y = replacement.y;
  if (a.z) v.z = replacement.z;
  return v;
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
  // a + (b - a) can miss b by a rounding error, so the end value is returned as it is.
  if (t >= 1.0f) return b;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// An elastic pulse that starts and ends at 0.
float punch_curve(float t) {
  if (t >= 1.0f) return 0.0f;
  // Three half-waves under a falling envelope: t = 1/6 gives about 0.83, t = 1/2 gives -0.5.
  return std::sin(t * 3.0f * std::numbers::pi_v<float>) * (1.0f - t);
}
}  // namespace

void Tweens::start(Handle target, const TweenSpec& params) {
  if (!scene_.alive(target)) return;
  Tween t;
  t.target = target;
  t.params = params;
  t.created_frame = frame_;
  t.seq = seq_++;
  tweens_.push_back(t);
}

void Tweens::stop(Handle target) {
  for (Tween& t : tweens_) {
    // Only marked here, so the tween stops acting at once but count() still includes it until the
    // next update.
    if (t.target == target && t.params.group == TweenGroup::Game) t.dead = true;
  }
}

void Tweens::stop_all() {
  for (Tween& t : tweens_) {
    if (t.params.group == TweenGroup::Game) t.dead = true;
  }
}

// A tween still waiting out its delay counts as running.
bool Tweens::running(Handle target, TweenKind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return !t.dead && t.target == target && t.params.kind == kind; });
}

Vec3 Tweens::read_position(const Tween& t) const {
  if (t.params.local || t.params.kind == TweenKind::Shake) {
    const SceneObject* o = scene_.get(t.target);
    return o ? o->local.position : Vec3{};
  }
  return scene_.world_position(t.target);
}

void Tweens::write_position(const Tween& t, Vec3 p, bool only_axes) {
  // Axes the tween does not drive keep their current value, so something else can move them
  // meanwhile.
  if (only_axes) p = with_axes(read_position(t), p, t.params.axes);
  if (t.params.local || t.params.kind == TweenKind::Shake) {
    if (SceneObject* o = scene_.get(t.target)) o->local.position = p;
  } else {
    scene_.set_world_position(t.target, p);
  }
}

void Tweens::begin(Tween& t) {
  t.started = true;
  for (Tween& old : tweens_) {
    // A newer tween is left alone: it retires this one when its own delay is over.
    if (&old == &t || old.dead || old.seq > t.seq || old.target != t.target || old.params.kind != t.params.kind)
      continue;
    old.dead = true;
    // A shake or punch that replaces another settles on the original value, so repeats never drift.
    if (old.started && (t.params.kind == TweenKind::Shake || t.params.kind == TweenKind::PunchScale)) {
      // With a base of x = 5 and the object shaken to 5.3, the new shake takes over 5, not 5.3.
      t.base = old.base;
      t.inherited_base = true;
    }
  }
  const bool inherited = t.inherited_base;
  SceneObject* o = scene_.get(t.target);
  if (!o) return;
  const Vec3 pos = read_position(t);
  switch (t.params.kind) {
    case TweenKind::MoveTo:
      t.from = pos;
      t.to = with_axes(pos, t.params.value, t.params.axes);
      break;
    case TweenKind::MoveFrom:
      t.to = pos;
      t.from = with_axes(pos, t.params.value, t.params.axes);
      write_position(t, t.from, false);
      break;
    case TweenKind::MoveBy:
      t.from = pos;
      t.last_written = pos;
      t.to = {pos.x + (t.params.axes.x ? t.params.value.x : 0.0f), pos.y + (t.params.axes.y ? t.params.value.y : 0.0f),
              pos.z + (t.params.axes.z ? t.params.value.z : 0.0f)};
      break;
    case TweenKind::Shake:
      if (!inherited) t.base = o->local.position;
      // Amounts are world units like every other move; the shake itself runs on the local position.
      if (!o->parent.is_null()) {
        const Affine m = scene_.world_matrix(o->parent);
        const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        // Under a parent scaled by 2, an amount of 10 becomes 5 locally and still shows as 10 in
        // the world; a zero scale leaves the amount as given.
        if (sx > 0.0) t.params.value.x = static_cast<float>(static_cast<double>(t.params.value.x) / sx);
        if (sy > 0.0) t.params.value.y = static_cast<float>(static_cast<double>(t.params.value.y) / sy);
      }
      break;
    case TweenKind::PunchScale:
      if (!inherited) t.base = o->local.scale;
      break;
    case TweenKind::ScaleTo:
      t.from = o->local.scale;
      t.to = with_axes(o->local.scale, t.params.value, t.params.axes);
      break;
  }
  if (trace_.trace_tweens()) {
    trace_.emit(TraceEvent("tween")
                    .add("path", scene_.path_of(t.target))
                    .add("kind", kind_name(t.params.kind))
                    .add("what", "start")
                    .add("duration", t.params.duration));
  }
}

bool Tweens::step(Tween& t, float dt) {
  SceneObject* o = scene_.get(t.target);
  if (!o) return false;
  t.elapsed += dt;
  const float d = t.params.duration;
  // A zero duration gives the end value on the first step and avoids the division.
  float p = d <= 0.0f ? 1.0f : std::min(t.elapsed / d, 1.0f);
  if (t.params.ping_pong && d > 0.0f) {
    // Whole passes come off one at a time and each flips the direction: with d = 1, an elapsed
    // 2.25 flips twice and leaves p = 0.25 in the same direction as before.
    while (t.elapsed >= d) {
      t.elapsed -= d;
      t.direction = -t.direction;
    }
    p = t.elapsed / d;
    const float e = apply_ease(t.params.ease, t.direction > 0 ? p : 1.0f - p);
    if (t.params.kind == TweenKind::ScaleTo || t.params.kind == TweenKind::PunchScale) {
      o->local.scale = lerp(t.from, t.to, e);
    } else {
      write_position(t, lerp(t.from, t.to, e), false);
    }
    // A ping-pong tween never ends by itself; something else must mark it dead or remove its
    // target.
    return true;
  }
  const float e = apply_ease(t.params.ease, p);
  switch (t.params.kind) {
    case TweenKind::MoveTo:
    case TweenKind::MoveFrom:
      write_position(t, lerp(t.from, t.to, e), true);
      break;
    case TweenKind::MoveBy: {
      const Vec3 v = t.params.value;
      const Vec3 part = p >= 1.0f ? v : Vec3{v.x * e, v.y * e, v.z * e};
      const Vec3 cur = read_position(t);
      // Adds only what is new since the last step, so moves made by others survive: with 4 applied
      // and 6 due, the object shifts by 2 from where it is now.
      Vec3 next{cur.x + part.x - t.applied.x, cur.y + part.y - t.applied.y, cur.z + part.z - t.applied.z};
      // Undisturbed by anything else, the last step lands exactly on start + offset.
      const Vec3& w = t.last_written;
      if (p >= 1.0f && cur.x == w.x && cur.y == w.y && cur.z == w.z) next = t.to;
      t.applied = part;
      write_position(t, next, true);
      // Read back rather than copied from next, because a world position may round when stored and
      // the test above compares exactly.
      t.last_written = read_position(t);
      break;
    }
    case TweenKind::Shake: {
      Vec3 pos = t.base;
      // The swing fades linearly, and the last step writes the bare base with no random draw.
      if (p < 1.0f) {
        const float k = 1.0f - p;
        const Axes a = t.params.axes;
        if (a.x) pos.x += effects_.Range(-1.0f, 1.0f) * t.params.value.x * k;
        if (a.y) pos.y += effects_.Range(-1.0f, 1.0f) * t.params.value.y * k;
        if (a.z) pos.z += effects_.Range(-1.0f, 1.0f) * t.params.value.z * k;
      }
      o->local.position = pos;
      break;
    }
    case TweenKind::PunchScale: {
      const float k = punch_curve(p);
      const Axes a = t.params.axes;
      Vec3 s = t.base;
      if (a.x) s.x += t.params.value.x * k;
      if (a.y) s.y += t.params.value.y * k;
      if (a.z) s.z += t.params.value.z * k;
      o->local.scale = p >= 1.0f ? t.base : s;
      break;
    }
    case TweenKind::ScaleTo:
      o->local.scale = lerp(t.from, t.to, e);
      break;
  }
  if (p >= 1.0f && trace_.trace_tweens()) {
    trace_.emit(TraceEvent("tween")
                    .add("path", scene_.path_of(t.target))
                    .add("kind", kind_name(t.params.kind))
                    .add("what", "end"));
  }
  return p < 1.0f;
}

void Tweens::update(float scaled_dt, float unscaled_dt) {
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    if (t.dead || t.created_frame >= frame_) continue;
    if (!scene_.alive(t.target)) {
      t.dead = true;
      continue;
    }
    float dt = t.params.group == TweenGroup::Game ? scaled_dt : unscaled_dt;
    if (!t.started) {
      t.waited += dt;
      if (t.waited < t.params.delay) continue;
      // Time past the delay goes into the first step: delay 0.5 and waited 0.58 start the tween
      // 0.08 in.
      dt = t.waited - t.params.delay;
      begin(t);
    }
    if (!step(t, dt)) t.dead = true;
  }
  // Erased after the loop, so indexes and the reference t stay valid during it.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }), tweens_.end());
}

}  // namespace zentrip
