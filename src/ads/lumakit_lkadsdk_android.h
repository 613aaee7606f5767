// The component that hands every ad kind to the framework's Java ad bridge, and the pause and resume
// the bridge asks for while an ad covers the game.
#pragma once

#include <functional>

#include "ads/lkadsdk.h"
#include "ads/lumakit_ad_template.h"

namespace zentrip::ads {

class LumakitLKADSDKAndroid final : public LumakitAdTemplate {
 public:
  // `set_game_pause` is the framework's pause switch (time scale and sound).
  LumakitLKADSDKAndroid(LKADSDKSlot& sdk, std::function<void(bool)> set_game_pause)
      : sdk_(sdk), set_game_pause_(std::move(set_game_pause)) {}

  void Init() override;
  void SetBannerListener(ILumakitAdBannerListener*) override {}
  void SetBannerLayout(int gravity, int width, int height) override;
  // The bridge loads its ads itself.
  void RequestBanner() override {}
  void RequestInterstitial() override {}
  void RequestReward() override {}
  bool IsVideoAdAvaliable() override { return true; }
  void ShowRewardAd(AdCallback successCallback, AdCallback failCallback) override;
  void ShowBanner() override { sdk_.Instance().ShowBannerAd(); }
  void HideBanner() override { sdk_.Instance().HideBannerAd(); }
  void ShowInterstitial(AdCallback successCallback, AdCallback failCallback) override;
  void ReportCustomEvent(const std::string& eventId, const AdValueMap& valueMap) override;

  // The bridge's messages to the ad manager's object.
  void SEND_GAME_PAUSE();
  void SEND_GAME_LIVE();

 private:
  LKADSDKSlot& sdk_;
  std::function<void(bool)> set_game_pause_;
  bool m_bInitialized = false;
};

}  // namespace zentrip::ads
