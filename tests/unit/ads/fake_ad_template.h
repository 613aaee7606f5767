// An ad component that records what it is asked and holds a show's callbacks until the test answers.
#pragma once

#include <string>
#include <vector>

#include "ads/lumakit_ad_template.h"

namespace zentrip::ads::test {

class FakeAdTemplate final : public LumakitAdTemplate {
 public:
  std::vector<std::string> calls;
  bool available = true;
  AdCallback success, fail;

  void Init() override { calls.push_back("Init"); }
  void SetBannerListener(ILumakitAdBannerListener*) override {}
  void SetBannerLayout(int g, int w, int h) override {
    calls.push_back("SetBannerLayout " + std::to_string(g) + " " + std::to_string(w) + " " + std::to_string(h));
  }
  void RequestBanner() override { calls.push_back("RequestBanner"); }
  void RequestInterstitial() override { calls.push_back("RequestInterstitial"); }
  void RequestReward() override { calls.push_back("RequestReward"); }
  bool IsVideoAdAvaliable() override { return available; }
  void ShowRewardAd(AdCallback s, AdCallback f) override {
    calls.push_back("ShowRewardAd");
    success = std::move(s);
    fail = std::move(f);
  }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowInterstitial(AdCallback s, AdCallback f) override {
    calls.push_back("ShowInterstitial");
    success = std::move(s);
    fail = std::move(f);
  }
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

// Every kind served by one fake.
class FakePlugins final : public AdPlugins {
 public:
  FakeAdTemplate fake;
  void Init() override { fake.Init(); }
  LumakitAdTemplate& GetBannerPlugin() override { return fake; }
  LumakitAdTemplate& GetInstPlugin() override { return fake; }
  LumakitAdTemplate& GetRewardPlugin() override { return fake; }
};

}  // namespace zentrip::ads::test
