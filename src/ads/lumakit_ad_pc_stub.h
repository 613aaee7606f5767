// The component used where no ad bridge serves a kind: every ad "succeeds" at once, inside the call.
#pragma once

#include "ads/lumakit_ad_template.h"
#include "engine/log.h"

namespace zentrip::ads {

class LumakitAdPCStub final : public LumakitAdTemplate {
 public:
  explicit LumakitAdPCStub(const Log& log) : log_(log) {}

  void Init() override { log_.warning("[LumakitAdPCStub::Init] Init LumakitAdPCStub"); }
  void SetBannerListener(ILumakitAdBannerListener*) override {}
  void SetBannerLayout(int, int, int) override {}
  void RequestBanner() override {}
  void RequestInterstitial() override {}
  void RequestReward() override {}
  bool IsVideoAdAvaliable() override { return true; }
  void ShowRewardAd(AdCallback successCallback, AdCallback) override {
    if (successCallback) successCallback();
  }
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowInterstitial(AdCallback successCallback, AdCallback) override {
    if (successCallback) successCallback();
  }

 private:
  const Log& log_;
};

}  // namespace zentrip::ads
