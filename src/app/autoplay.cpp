// The autoplay bot.
#include "app/autoplay.h"

#include <cmath>

#include "engine/engine.h"
#include "round/round.h"

namespace zentrip::app {

namespace {
constexpr const char* kWatch = "GoogleAdsRe.UserChoseToWatchAd";
constexpr const char* kDecline = "main.konnteNo";
// A tap that changed nothing (a video that would not open) is followed by the other answer this late.
constexpr double kOfferRetry = 1.0;
}  // namespace

bool Autoplay::tap_button(Engine& engine, const std::string& op, InputSnapshot& in) {
  for (Handle h : engine.buttons().buttons_bound_to(op)) {
    if (!engine.scene().active_in_hierarchy(h)) continue;
    const auto point = engine.buttons().free_point(h, engine.view());
    if (!point) continue;
    in.pointer({PointerEvent::Kind::Press, 1, *point});
    in.pointer({PointerEvent::Kind::Release, 1, *point});
    return true;
  }
  return false;
}

void Autoplay::answer_offer(Engine& engine, const round::Round& main, InputSnapshot& in, double now) {
  if (offer_tapped_at_ >= 0.0 && now - offer_tapped_at_ < kOfferRetry) return;
  // Takes the continue when a video is there; the first tap that did not help leads to declining.
  const bool watch = main.continue_video_ready() && offer_tapped_at_ < 0.0;
  if (tap_button(engine, watch ? kWatch : kDecline, in)) offer_tapped_at_ = now;
}

void Autoplay::hold(InputSnapshot& in, Key k, bool on) {
  bool& state = k == Key::Left ? left_ : right_;
  if (state == on) return;
  state = on;
  if (on)
    in.key_down(k);
  else
    in.key_up(k);
}

void Autoplay::steer(Engine& engine, const round::Round& main, InputSnapshot& in) {
  // A tap is released on the frame after it went down.
  if (tap_) {
    in.key_up(Key::Space);
    in.key_up(Key::Up);
    in.key_up(Key::Return);
    tap_ = false;
  }
  const double now = engine.clocks().unscaled_time;
  // A sponsor break plays itself out; it stands over the game, which it pauses. Its answer (the
  // continue, on the frame after it pays) is awaited before the offer is tapped again.
  if (main.video_showing()) {
    if (offer_tapped_at_ >= 0.0) offer_tapped_at_ = now;
    return;
  }
  if (!main.continue_offer_open()) offer_tapped_at_ = -1.0;
  if (engine.time_scale() == 0.0f) {
    in.key_down(Key::P);  // never stays paused
    tap_ = true;
    return;
  }
  if (main.sutato != round::kStatusPlaying && !main.continue_offer_open() &&
      !engine.buttons().focus().topmost_panel().is_null()) {
    // A panel over the menu or the results (coins to collect, a review question): its focused
    // button is the bot's answer, as Return is a player's.
    hold(in, Key::Left, false);
    hold(in, Key::Right, false);
    in.key_down(Key::Return);
    tap_ = true;
    return;
  }
  if (main.sutato == round::kStatusWaiting) {
    hold(in, Key::Left, false);
    hold(in, Key::Right, false);
    in.key_down(Key::Space);
    tap_ = true;
    return;
  }
  if (main.sutato == round::kStatusDead) {
    hold(in, Key::Left, false);
    hold(in, Key::Right, false);
    if (main.continue_offer_open()) {
      answer_offer(engine, main, in, now);
      dead_since_ = -1.0;
      return;
    }
    if (dead_since_ < 0) dead_since_ = now;
    if (now - dead_since_ > 1.0) {
      in.key_down(Key::Up);
      tap_ = true;
      dead_since_ = -1.0;
    }
    return;
  }
  dead_since_ = -1.0;
  if (main.sutato != round::kStatusPlaying) return;
  const SceneGraph& scene = engine.scene();
  const float x = main.player_x();
  float target = 0.0f;
  float best = 1e9f;
  for (Handle s : {main.space1, main.space2}) {
    if (!scene.alive(s)) continue;
    const float sx = main.space_world_x(s);
    if (std::fabs(sx - x) < best) {
      best = std::fabs(sx - x);
      target = sx;
    }
  }
  if (main.tyu == round::kTutorialRight) target = 4.0f;
  if (main.tyu == round::kTutorialLeft) target = -4.0f;
  if (main.tyu == round::kTutorialFirstDrop && best > 1e8f) target = 4.5f;
  if (main.tyu == round::kTutorialSecondDrop && best > 1e8f) target = -4.5f;
  const float step = main.speed * (1.0f + 0.01f * static_cast<float>(main.muzu)) * engine.clocks().dt;
  const float tolerance = std::max(0.05f, step);
  hold(in, Key::Left, x > target + tolerance);
  hold(in, Key::Right, x < target - tolerance);
}

}  // namespace zentrip::app
