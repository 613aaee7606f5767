// The game ad manager.
#include "ads/game_ad_manager.h"

#include "engine/engine.h"
#include "framework/prefs/xplayer_store.h"

namespace zentrip::ads {

namespace {
constexpr int kBannerWidth = 320;
constexpr int kBannerHeight = 50;
constexpr int32_t kDefaultInstInterval = 60;
}  // namespace

GameAdManager::GameAdManager(Engine& engine, AdPlugins& layer, XPlayerStore* prefs, AdEventRecorder* trackers)
    : engine_(engine), layer_(layer), prefs_(prefs), trackers_(trackers) {}

void GameAdManager::register_operations() {
  // Nothing in the game shows an interstitial; a script may, to try the card.
  engine_.ops().add("GameAdManager", "ShowInterstitial", [this] { ShowInterstitial(); });
  // An argument that isn't an int counts as 0, which still hides the banner for the one extra
  // second that HideBannerForSeconds adds.
  engine_.ops().add("GameAdManager", "HideBannerForSeconds", [this](const OpArg& a) {
    const int* s = std::get_if<int>(&a);
    HideBannerForSeconds(s ? *s : 0);
  });
}

void GameAdManager::Init() {
  engine_.log().info("GameAdManager init");
  // Raised before RequestAds, which returns at once while the flag is down. The layer is
  // initialised first so that the requests reach components that are already set up.
  isInit_ = true;
  layer_.Init();
  RequestAds();
}

void GameAdManager::RequestAds() {
  if (!isInit_) {
    engine_.log().error("GameAdManager is not init, return");
    return;
  }
  engine_.log().info("GameAdManager RequestAds");
  LumakitAdTemplate& banner = layer_.GetBannerPlugin();
  // The layout goes in ahead of the request, so the banner is asked for with its place and size
  // already given.
  banner.SetBannerLayout(static_cast<int>(LumakitAdBannerGravity::BOTTOM), kBannerWidth, kBannerHeight);
  banner.RequestBanner();
  layer_.GetInstPlugin().RequestInterstitial();
  layer_.GetRewardPlugin().RequestReward();
}

void GameAdManager::ShowBanner() {
  engine_.log().info("[GameAdManager]Show Banner ad");
  layer_.GetBannerPlugin().ShowBanner();
}

void GameAdManager::RemoveBanner() {
  engine_.log().info("[GameAdManager]Remove Banner ad");
  layer_.GetBannerPlugin().HideBanner();
}

void GameAdManager::HideBannerForSeconds(int seconds) {
  engine_.log().info("Hide Banner ad");
  // A second call while the banner is hidden starts the whole sequence again with the new length;
  // the two waits don't add up.
  hide_step_ = HideStep::WaitFrame;
  hide_from_ = engine_.clocks().frame;
  hide_left_ = static_cast<float>(seconds) + 1.0f;
}

void GameAdManager::update(float dt, float) {
  // The strict comparison keeps the hide out of the frame that asked for it, even if this update
  // runs later in that frame: asked in frame 100, hidden in 101. The early return leaves that
  // frame's dt out of the wait. With seconds = 5 the wait is 6 s, so at dt = 0.5 the banner
  // returns on the twelfth update after the hide.
  if (hide_step_ == HideStep::WaitFrame && engine_.clocks().frame > hide_from_) {
    layer_.GetBannerPlugin().HideBanner();
    hide_step_ = HideStep::Waiting;
    return;
  }
  if (hide_step_ != HideStep::Waiting) return;
  hide_left_ -= dt;
  if (hide_left_ > 0.0f) return;
  hide_step_ = HideStep::None;
  layer_.GetBannerPlugin().ShowBanner();
}

void GameAdManager::ShowInterstitial() {
  if (!isInit_) {
    engine_.log().info("GameAdManager is not init, return");
    return;
  }
  engine_.log().info("[GameAdManager]Show Interstitial ad");
  layer_.GetInstPlugin().ShowInterstitial(
      [this] {
        if (trackers_) trackers_->OnRecordAdEvent(ADAnalyticsType::INST, true);
      },
      [] {});
}

// A true answer also takes the lock, so ask only when ready to act on it. The lock starts at 0 and
// the comparison is strict: with an interval of 60, a call at 60 s gets false, one at 61 s gets
// true, and the next true comes after 121 s.
bool GameAdManager::CheckInterstitialTime() {
  const int32_t interval = prefs_ ? prefs_->get_int("inst_interval", kDefaultInstInterval) : kDefaultInstInterval;
  const auto now = static_cast<float>(engine_.clocks().unscaled_time);
  if (now - mTimeLock_ > static_cast<float>(interval)) {
    mTimeLock_ = now;
    return true;
  }
  return false;
}

void GameAdManager::ShowVideo(std::function<void()> successAction, std::function<void()> failAction) {
  engine_.log().info("[GameAdManager]Show video ad");
  LumakitAdTemplate& reward = layer_.GetRewardPlugin();
  // Without a loaded video the press fails now, but the load requested here can serve a later one.
  if (!reward.IsVideoAdAvaliable()) {
    reward.RequestReward();
    if (failAction) failAction();
    return;
  }
  if (video_pending_) {
    // The waiting video keeps its callbacks; this one fails at once.
    engine_.log().warning("[GameAdManager] a video is still showing; this show fails");
    if (failAction) failAction();
    return;
  }
  // Set before the show because a component may report success inside the call, as the stub does;
  // set afterwards, the flag would stay up with no show waiting.
  video_pending_ = true;
  reward.ShowRewardAd(
      [this, success = std::move(successAction)] {
        // Lowered before the caller's action runs, so that action sees no show waiting and may
        // start another.
        video_pending_ = false;
        if (trackers_) trackers_->OnRecordAdEvent(ADAnalyticsType::VIDEO, true);
        if (success) success();
      },
      [this, fail = std::move(failAction)] {
        video_pending_ = false;
        if (fail) fail();
      });
}

bool GameAdManager::IsVideoAdAvaliable() { return layer_.GetRewardPlugin().IsVideoAdAvaliable(); }

void GameAdManager::ReportCustomEvent(const std::string& eventId, const AdValueMap& valueMap) {
  layer_.GetRewardPlugin().ReportCustomEvent(eventId, valueMap);
}

void GameAdManager::RequestRewardVideo() { layer_.GetRewardPlugin().RequestReward(); }

}  // namespace zentrip::ads
