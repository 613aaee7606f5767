// The component behind the game's watch-video buttons: starts the rewarded video and, on the frame
// after it paid out, gives the reward of the screen the player is on, then brings the music back.
#pragma once

#include <cstdint>
#include <functional>

#include "ads/game_ad_manager.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {

// What a paid-out video reaches, bound by the game screen (the ad layer sits below the game).
struct RewardTargets {
  std::function<int()> mode;               // main.mode
  std::function<void()> konnteGo;          // the round's continue
  std::function<void()> CMgo;              // the idle-coin payout
  std::function<void()> roulette;          // makes the roulette panel active
  std::function<void(int)> request_track;  // Bgm[i] = 1
  std::function<int()> bgmnow;             // the round's current track
};

class GoogleAdsRe : public Behaviour {
 public:
  GoogleAdsRe(Engine& engine, GameAdManager& ads, RewardTargets targets);
  void bind(Handle messageText) { messageText_ = messageText; }
  void register_operations();

  void UserChoseToWatchAd();
  void RequestRewardAd() { CreateAndLoadRewardedAd(); }
  void CreateAndLoadRewardedAd();
  void ShowRewardResult();
  void ShowRewardResult2();
  void update(float dt, float unscaled_dt) override;

  int count = 0;
  bool isRewarded = false;
  bool isRewarded2 = false;

 private:
  Engine& engine_;
  GameAdManager& ads_;
  RewardTargets t_;
  Handle messageText_;
  uint64_t flagged_frame_ = 0;
};

}  // namespace zentrip::ads
