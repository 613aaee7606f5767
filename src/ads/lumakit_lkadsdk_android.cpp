// The bridge component's forwarding.
#include "ads/lumakit_lkadsdk_android.h"

namespace zentrip::ads {

// Passes ad requests on to the bridge behind sdk_.Instance() and turns the bridge's pause and
// resume messages into calls of the game's pause switch. The callbacks are moved into the bridge
// call, so no state about a running ad is kept here.
void LumakitLKADSDKAndroid::Init() {
  if (m_bInitialized) return;
  m_bInitialized = true;
  sdk_.Instance().Initialize();
}

// Every gravity other than TOP goes out as BOTTOM, so an unknown value still places the banner.
void LumakitLKADSDKAndroid::SetBannerLayout(int gravity, int, int) {
  // The bridge places banners by gravity only; it sizes them itself.
  const int sent = gravity == static_cast<int>(LKADBannerGravity::TOP) ? static_cast<int>(LKADBannerGravity::TOP)
                                                                       : static_cast<int>(LKADBannerGravity::BOTTOM);
  sdk_.Instance().SetBannerLayoutGravity(sent);
}

void LumakitLKADSDKAndroid::ShowRewardAd(AdCallback successCallback, AdCallback failCallback) {
  sdk_.Instance().ShowVideoAd(std::move(successCallback), std::move(failCallback));
}

void LumakitLKADSDKAndroid::ShowInterstitial(AdCallback successCallback, AdCallback failCallback) {
  sdk_.Instance().ShowInterstitialAd(std::move(successCallback), std::move(failCallback));
}

void LumakitLKADSDKAndroid::ReportCustomEvent(const std::string& eventId, const AdValueMap& valueMap) {
  sdk_.Instance().ReportCustomEvent(eventId, valueMap);
}

void LumakitLKADSDKAndroid::SEND_GAME_PAUSE() {
  // Calling an empty std::function throws std::bad_function_call; without a switch the message
  // does nothing.
  if (set_game_pause_) set_game_pause_(true);
}

void LumakitLKADSDKAndroid::SEND_GAME_LIVE() {
  if (set_game_pause_) set_game_pause_(false);
}

}  // namespace zentrip::ads
