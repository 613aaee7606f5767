// The desktop's rewarded video: a short "sponsor break" screen with the ad bridge's callbacks.
// It pauses the game the way the bridge does (time stopped, sound paused), counts down on real
// time, resumes, and only then reports: success when the count ran out, failure when closed early.
#pragma once

#include <functional>
#include <string>

#include "ads/reward_ad_component.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {

struct SponsorBreakObjects {
  Handle panel, count_text;
  // The count's words in the player's language; "{n}" stands for the seconds left.
  std::string count_format = "{n}";
};

class SponsorBreak : public RewardAdComponent, public Behaviour {
 public:
  // `set_game_pause` is the framework's pause switch (time scale and sound).
  SponsorBreak(Engine& engine, std::function<void(bool)> set_game_pause, float seconds = 5.0f);
  void bind(const SponsorBreakObjects& objects) { o_ = objects; }
  void register_operations();

  bool IsVideoAdAvaliable() override { return available_; }
  void ShowRewardAd(std::function<void()> success, std::function<void()> fail) override;
  // Nothing to load: the break is made on the spot.
  void RequestReward() override {}
  bool showing() const override { return showing_; }
  void update(float dt, float unscaled_dt) override;

  // The close button (and the back key while the break is up).
  void close();
  // A test fixture and a setting: no video to show.
  void set_available(bool on) { available_ = on; }

 private:
  void finish(bool paid);
  void show_count();

  Engine& engine_;
  std::function<void(bool)> set_game_pause_;
  float seconds_;
  SponsorBreakObjects o_;
  std::function<void()> success_, fail_;
  bool available_ = true;
  bool showing_ = false;
  float left_ = 0.0f;
  int shown_count_ = -1;
};

}  // namespace zentrip::ads
