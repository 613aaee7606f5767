// The sponsor break.
#include "ads/sponsor_break.h"

#include <cmath>

#include "engine/engine.h"

namespace zentrip::ads {

// Runs a timed break as a small state machine around showing_. ShowRewardAd stores the callbacks,
// pauses the game and opens the panel; update counts down, and either the end of the count or an
// early close leads to finish, which undoes the pause and reports once.
SponsorBreak::SponsorBreak(Engine& engine, std::function<void(bool)> set_game_pause, float seconds)
    : engine_(engine), set_game_pause_(std::move(set_game_pause)), seconds_(seconds) {}

void SponsorBreak::register_operations() {
  engine_.ops().add("SponsorBreak", "close", [this] { close(); });
}

void SponsorBreak::ShowRewardAd(std::function<void()> success, std::function<void()> fail) {
  if (showing_) {
    // One video at a time: a second request while one shows fails at once, as the bridge does.
    if (fail) fail();
    return;
  }
  success_ = std::move(success);
  fail_ = std::move(fail);
  showing_ = true;
  left_ = seconds_;
  // No count shown is -1, so the first show_count writes the label even if the last break ended on
  // the same number.
  shown_count_ = -1;
  engine_.trace().emit(TraceEvent("ad").add("video", "open").add("seconds", seconds_));
  if (set_game_pause_) set_game_pause_(true);
  if (SceneObject* p = engine_.scene().get(o_.panel)) p->active = true;
  show_count();
}

void SponsorBreak::update(float, float unscaled_dt) {
  if (!showing_) return;
  if (engine_.input().went_down(Key::Escape)) {
    close();
    return;
  }
  // Unscaled time, since the pause stops the scaled clock and the count would stand still.
  left_ -= unscaled_dt;
  if (left_ <= 0.0f) {
    finish(true);
    return;
  }
  show_count();
}

void SponsorBreak::close() {
  if (showing_) finish(false);
}

void SponsorBreak::show_count() {
  // Rounds up, so 4.2 seconds left shows 5 and the label does not reach 0 before the break ends.
  const int n = static_cast<int>(std::ceil(left_));
  if (n == shown_count_) return;
  shown_count_ = n;
  if (SceneObject* t = engine_.scene().get(o_.count_text); t && t->label) {
    std::string text = o_.count_format;
    const std::size_t at = text.find("{n}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
    t->label->text = std::move(text);
  }
}

void SponsorBreak::finish(bool paid) {
  showing_ = false;
  if (SceneObject* p = engine_.scene().get(o_.panel)) p->active = false;
  engine_.trace().emit(TraceEvent("ad").add("video", paid ? "paid" : "closed"));
  // The game runs again before the result is reported, as after a real video.
  if (set_game_pause_) set_game_pause_(false);
  // Taken into a local and the members cleared before the call, so a callback may start another
  // break without its new callbacks being wiped.
  auto done = paid ? std::move(success_) : std::move(fail_);
  success_ = nullptr;
  fail_ = nullptr;
  if (done) done();
}

}  // namespace zentrip::ads
