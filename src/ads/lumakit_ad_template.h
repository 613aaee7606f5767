// The ad components behind each ad kind: the interface the ad manager drives and the base class that
// carries the two availability flags. Callbacks take no arguments.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace zentrip::ads {

using AdCallback = std::function<void()>;
using AdValueMap = std::map<std::string, std::string>;

// Banner news from the ad network; nothing on our side calls it yet.
class ILumakitAdBannerListener {
 public:
  virtual ~ILumakitAdBannerListener() = default;
  virtual void OnBannerLoaded(const std::string& result) = 0;
  virtual void OnBannerFailed(const std::string& result) = 0;
  virtual void OnBannerClosed(const std::string& result) = 0;
  virtual void OnBannerClicked(const std::string& result) = 0;
};

class ILumakitAdTemplate {
 public:
  virtual ~ILumakitAdTemplate() = default;
  virtual void Init() = 0;
  virtual void SetBannerListener(ILumakitAdBannerListener* adBannerListener) = 0;
  virtual void SetBannerLayout(int gravity, int width, int height) = 0;
  virtual void RequestBanner() = 0;
  virtual void RequestInterstitial() = 0;
  virtual void RequestReward() = 0;
  virtual bool IsVideoAdAvaliable() = 0;
  virtual void ShowRewardAd(AdCallback successCallback, AdCallback failCallback) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

class LumakitAdTemplate : public ILumakitAdTemplate {
 public:
  virtual void ShowInterstitial(AdCallback successCallback, AdCallback failCallback) = 0;
  virtual void ReportCustomEvent(const std::string& /*eventId*/, const AdValueMap& /*valueMap*/) {}

  void SetBannerAvaliable(bool on) { couldShowBanner = on; }
  void SetInterstitialAvaliable(bool on) { couldShowInterstitial = on; }
  bool CouldShowBanner() const { return couldShowBanner; }
  bool CouldShowInterstitial() const { return couldShowInterstitial; }

 protected:
  bool couldShowBanner = true;
  bool couldShowInterstitial = true;
};

// The ad layer as the game ad manager sees it: a component per ad kind.
class AdPlugins {
 public:
  virtual ~AdPlugins() = default;
  virtual void Init() = 0;
  virtual LumakitAdTemplate& GetBannerPlugin() = 0;
  virtual LumakitAdTemplate& GetInstPlugin() = 0;
  virtual LumakitAdTemplate& GetRewardPlugin() = 0;
};

enum class LumakitAdBannerGravity : int { TOP = 48, BOTTOM = 80 };

}  // namespace zentrip::ads
