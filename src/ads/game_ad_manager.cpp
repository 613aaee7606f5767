// The game ad manager.
#include "ads/game_ad_manager.h"

namespace zentrip::ads {

// Passes the game's video requests to the bound reward component and reports paid videos to the
// tracker. Init must set its flag before calling RequestAds, which refuses to run without it.
// Unbound components are skipped.
void GameAdManager::Init() {
  log_.info("GameAdManager init");
  isInit_ = true;
  RequestAds();
}

void GameAdManager::RequestAds() {
  if (!isInit_) {
    log_.error("GameAdManager is not init, return");
    return;
  }
  log_.info("GameAdManager RequestAds");
  if (reward_) reward_->RequestReward();
}

void GameAdManager::ShowBanner() {
  log_.info("[GameAdManager]Show Banner ad");
  trace_.emit(TraceEvent("ad").add("banner", "show"));
}

void GameAdManager::RemoveBanner() {
  log_.info("[GameAdManager]Remove Banner ad");
  trace_.emit(TraceEvent("ad").add("banner", "hide"));
}

// With no video available it asks for a load and runs failAction before returning, so the caller
// still gets an answer.
void GameAdManager::ShowVideo(std::function<void()> successAction, std::function<void()> failAction) {
  log_.info("[GameAdManager]Show video ad");
  if (reward_ && reward_->IsVideoAdAvaliable()) {
    reward_->ShowRewardAd(
        [this, success = std::move(successAction)] {
          // The report goes out before the game's own callback; a failed video is not reported.
          if (trackers_) trackers_->OnRecordAdEvent(ADAnalyticsType::VIDEO, true);
          if (success) success();
        },
        [fail = std::move(failAction)] {
          if (fail) fail();
        });
    return;
  }
  if (reward_) reward_->RequestReward();
  if (failAction) failAction();
}

bool GameAdManager::IsVideoAdAvaliable() { return reward_ && reward_->IsVideoAdAvaliable(); }

}  // namespace zentrip::ads
