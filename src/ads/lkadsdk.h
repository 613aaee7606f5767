// The engine-side proxy of the framework's Java ad bridge, a component on the persistent object
// "LKADVexaMgr": every call goes to the bridge's single instance, every answer comes back as a
// message to that object. A show's callbacks are one-shot: the first close or failure clears them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/lumakit_ad_template.h"
#include "engine/handle.h"
#include "platform/java_bridge.h"

namespace zentrip {
class Engine;
}

namespace zentrip::ads {

class ILKADSDKCallback {
 public:
  virtual ~ILKADSDKCallback() = default;
  virtual void onShowSuccessCallback(const std::string& pStr) = 0;
  virtual void onShowFailedCallback(const std::string& pStr) = 0;
  virtual void onADCompleteCallback(const std::string& pStr) = 0;
  virtual void onADClickCallback(const std::string& pStr) = 0;
  virtual void onADCloseCallback(const std::string& pStr) = 0;
};

class ILKADSDKBannerCallback {
 public:
  virtual ~ILKADSDKBannerCallback() = default;
  virtual void onBannerLoaded(const std::string& pStr) = 0;
  virtual void onBannerShow(const std::string& pStr) = 0;
  virtual void onBannerClose(const std::string& pStr) = 0;
  virtual void onBannerError(const std::string& pStr) = 0;
};

enum class LKADBannerGravity : int { TOP = 48, BOTTOM = 80 };

class LKADSDK final : public ILKADSDKCallback {
 public:
  static constexpr std::string_view MGR_CLASS_NAME = "com.orlune.lumakit_adsdk.lkadsdkvexabridge.VexaBridge";
  static constexpr std::string_view kObjectName = "LKADVexaMgr";

  LKADSDK(Engine& engine, JavaBridge& bridge);
  ~LKADSDK() override;
  LKADSDK(const LKADSDK&) = delete;
  LKADSDK& operator=(const LKADSDK&) = delete;

  bool Initialized() const { return m_bInitialized; }
  void Initialize();
  void EnableDebugOutput();
  // No map sends "" in its place.
  void ReportCustomEvent(const std::string& eventId, const std::optional<AdValueMap>& valueMap);
  void ShowInterstitialAd(AdCallback success, AdCallback fail);
  void ShowInterstitialAdWithTimeInterval(AdCallback success, AdCallback fail);
  void ShowVideoAd(AdCallback success, AdCallback fail);
  void ShowTestPanel();
  void SetBannerListener(ILKADSDKBannerCallback* listener) { bannerListener = listener; }
  void SetBannerLayoutGravity(int gravity);
  void ShowBannerAd();
  void HideBannerAd();

  void onShowSuccessCallback(const std::string& pStr) override;
  void onShowFailedCallback(const std::string& pStr) override;
  void onADCompleteCallback(const std::string& pStr) override;
  void onADClickCallback(const std::string& pStr) override;
  void onADCloseCallback(const std::string& pStr) override;
  void onBannerLoadedCallback(const std::string& pStr);
  void onBannerShowCallback(const std::string& pStr);
  void onBannerCloseCallback(const std::string& pStr);
  void onBannerErrorCallback(const std::string& pStr);

  // A show waits for its close or failure report.
  bool pending() const { return pending_; }
  Handle object() const { return object_; }

 private:
  void call(std::string_view method, std::initializer_list<JavaArg> args = {});
  // Stores the show's callbacks and calls `method`; a show while another waits is refused.
  void show(std::string_view method, AdCallback success, AdCallback fail);
  void trace_message(std::string_view name);

  Engine& engine_;
  JavaBridge& bridge_;
  Handle object_;
  bool m_bInitialized = false;
  bool pending_ = false;
  AdCallback successAction, failAction;
  ILKADSDKBannerCallback* bannerListener = nullptr;
};

// What the framework calls static: the one LKADSDK of the app, made on first use.
class LKADSDKSlot {
 public:
  LKADSDKSlot(Engine& engine, JavaBridge& bridge) : engine_(engine), bridge_(bridge) {}
  // Stored as it is made, so two asks in one frame get the same object.
  LKADSDK& Instance();
  bool Initialized() const { return instance_ && instance_->Initialized(); }
  LKADSDK* existing() { return instance_.get(); }

 private:
  Engine& engine_;
  JavaBridge& bridge_;
  std::unique_ptr<LKADSDK> instance_;
};

}  // namespace zentrip::ads
