// The game's rules on top of the ad layer: every kind requested once at start-up, the bottom banner
// with its timed hide, the rewarded video with its tracker report, and the interstitial's time lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ads/ad_analytics_type.h"
#include "ads/lumakit_ad_mgr.h"
#include "engine/behaviour.h"

namespace zentrip {
class Engine;
class XPlayerStore;
}  // namespace zentrip

namespace zentrip::ads {

class GameAdManager final : public Behaviour {
 public:
  // `prefs` gives "inst_interval"; `trackers` hears of each paid-out ad.
  GameAdManager(Engine& engine, AdPlugins& layer, XPlayerStore* prefs, AdEventRecorder* trackers);

  void Init();
  void RequestAds();
  void ShowBanner();
  void RemoveBanner();
  // Hidden from the next frame, shown again `seconds` + 1 s of game time later (a pause stops the wait).
  void HideBannerForSeconds(int seconds);
  void ShowInterstitial();
  bool CheckInterstitialTime();
  void ShowVideo(std::function<void()> successAction, std::function<void()> failAction);
  bool IsVideoAdAvaliable();
  void ReportCustomEvent(const std::string& eventId, const AdValueMap& valueMap);
  // Asks the reward component to load a video (the watch-video component's request).
  void RequestRewardVideo();

  // From ShowVideo until its success or failure arrived.
  bool video_showing() const { return video_pending_; }
  bool isInit() const { return isInit_; }
  float mTimeLock() const { return mTimeLock_; }
  void register_operations();
  void update(float dt, float unscaled_dt) override;

 private:
  Engine& engine_;
  AdPlugins& layer_;
  XPlayerStore* prefs_;
  AdEventRecorder* trackers_;
  bool isInit_ = false;
  float mTimeLock_ = 0.0f;
  bool video_pending_ = false;
  // The timed hide: started in frame `hide_from_`, hidden once a later frame runs, then waiting.
  enum class HideStep { None, WaitFrame, Waiting };
  HideStep hide_step_ = HideStep::None;
  uint64_t hide_from_ = 0;
  float hide_left_ = 0.0f;
};

}  // namespace zentrip::ads
