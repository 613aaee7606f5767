// The game's side of advertising: the rewarded video with its success and failure callbacks and
// the report of each paid-out video, and the banner calls the screens make.
#pragma once

#include <functional>

#include "ads/ad_analytics_type.h"
#include "ads/reward_ad_component.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace zentrip::ads {

class GameAdManager {
 public:
  GameAdManager(const Log& log, Trace& trace) : log_(log), trace_(trace) {}
  // The ad layer's components and the tracker plug-in, bound by the app before Init.
  void bind(RewardAdComponent* reward, AdEventRecorder* trackers) {
    reward_ = reward;
    trackers_ = trackers;
  }

  void Init();
  void RequestAds();
  // Banners: the desktop has no banner slot yet; the calls are logged and traced so the screens'
  // banner rules stay visible.
  void ShowBanner();
  void RemoveBanner();
  void ShowVideo(std::function<void()> successAction, std::function<void()> failAction);
  bool IsVideoAdAvaliable();
  // Asks the reward component to load a video (the watch-video component's request).
  void RequestRewardVideo() {
    if (reward_) reward_->RequestReward();
  }
  bool video_showing() const { return reward_ && reward_->showing(); }
  bool isInit() const { return isInit_; }

 private:
  const Log& log_;
  Trace& trace_;
  RewardAdComponent* reward_ = nullptr;
  AdEventRecorder* trackers_ = nullptr;
  bool isInit_ = false;
};

}  // namespace zentrip::ads
