// The watch-video component.
#include "ads/google_ads_re.h"

#include "engine/engine.h"

namespace zentrip::ads {

namespace {
// Turns a paid-out video into a reward and a music change for the current mode. UserChoseToWatchAd
// silences the music and starts the video, whose success callback only sets two flags and a frame
// stamp. A later update clears the flags and makes the payout first, then the track request.
constexpr int kModeSolo = 0;
constexpr int kModeIdleCoins = 1515;
constexpr int kModeCharacters = 1619;
constexpr int kSilence = 0;
constexpr int kMenuTrack = 1;
}  // namespace

GoogleAdsRe::GoogleAdsRe(Engine& engine, GameAdManager& ads, RewardTargets targets)
    : engine_(engine), ads_(ads), t_(std::move(targets)) {}

void GoogleAdsRe::register_operations() {
  Operations& ops = engine_.ops();
  ops.add("GoogleAdsRe", "UserChoseToWatchAd", [this] { UserChoseToWatchAd(); });
  ops.add("GoogleAdsRe", "RequestRewardAd", [this] { RequestRewardAd(); });
  ops.add("GoogleAdsRe", "CreateAndLoadRewardedAd", [this] { CreateAndLoadRewardedAd(); });
}

void GoogleAdsRe::UserChoseToWatchAd() {
  if (!ads_.IsVideoAdAvaliable()) return;
  // A tap while a video shows or its reward waits would start a second show.
  if (ads_.video_showing() || isRewarded || isRewarded2) return;
  if (t_.request_track) t_.request_track(kSilence);
  // The reward waits for the game loop: the ad's own callback only raises the flags.
  ads_.ShowVideo(
      [this] {
        isRewarded = true;
        isRewarded2 = true;
        flagged_frame_ = engine_.clocks().frame;
      },
      [] {});
}

void GoogleAdsRe::CreateAndLoadRewardedAd() { ads_.RequestRewardVideo(); }

void GoogleAdsRe::update(float, float) {
  // Paid on a frame after the one the success arrived in, whichever step of the frame reported it.
  if (engine_.clocks().frame <= flagged_frame_) return;
  if (isRewarded) {
    isRewarded = false;
    ShowRewardResult();
  }
  if (isRewarded2) {
    isRewarded2 = false;
    ShowRewardResult2();
  }
}

// An unbound mode reads as -1, which matches no branch: the count and trace still go out, but no
// reward is given.
void GoogleAdsRe::ShowRewardResult() {
  count += 1;
  if (SceneObject* o = engine_.scene().get(messageText_); o && o->label) o->label->text = std::to_string(count);
  const int mode = t_.mode ? t_.mode() : -1;
  engine_.trace().emit(TraceEvent("ad").add("reward", count).add("mode", mode));
  if (mode == kModeSolo) {
    if (t_.konnteGo) t_.konnteGo();
  } else if (mode == kModeIdleCoins) {
    if (t_.CMgo) t_.CMgo();
  } else if (mode == kModeCharacters) {
    if (t_.roulette) t_.roulette();
  }
}

// The mode is read anew after the reward's callback has run, so a callback that changes it also
// changes the track chosen here.
void GoogleAdsRe::ShowRewardResult2() {
  if (!t_.request_track) return;
  const int mode = t_.mode ? t_.mode() : -1;
  if (mode == kModeSolo) {
    t_.request_track(t_.bgmnow ? t_.bgmnow() : kMenuTrack);
  } else if (mode == kModeIdleCoins || mode == kModeCharacters) {
    t_.request_track(kMenuTrack);
  }
}

}  // namespace zentrip::ads
