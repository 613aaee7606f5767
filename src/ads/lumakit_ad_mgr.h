// The ad layer: for each ad kind the component that serves it, chosen from the configuration asset
// (the bridge component, or the stub when the asset is missing or asks for none, and in the editor).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/lkadsdk.h"
#include "ads/lumakit_ad_pc_stub.h"
#include "ads/lumakit_ad_template.h"
#include "ads/lumakit_lkadsdk_android.h"
#include "ads/scriptable_lkad_config.h"

namespace zentrip::ads {

struct AdLayerServices {
  Engine* engine = nullptr;
  JavaBridge* bridge = nullptr;
  bool editor = false;  // the engine's editor: every kind takes the stub
  std::function<void(bool)> set_game_pause;
  std::function<void()> init_streaming_assets;
  std::map<std::string, std::string> ids;  // the settings' real ids, laid over the package's table
};

class LumakitAdMgr final : public AdPlugins {
 public:
  static constexpr const char* kObjectName = "LumakitAdMgr";

  explicit LumakitAdMgr(AdLayerServices services);
  ~LumakitAdMgr() override;
  LumakitAdMgr(const LumakitAdMgr&) = delete;
  LumakitAdMgr& operator=(const LumakitAdMgr&) = delete;

  void Init() override;
  LumakitAdTemplate& GetBannerPlugin() override { return *(bannerAdTemplateTemplate = &choose(kBanner)); }
  LumakitAdTemplate& GetInstPlugin() override { return *(instAdTemplateTemplate = &choose(kInst)); }
  LumakitAdTemplate& GetRewardPlugin() override { return *(rewardAdTemplate = &choose(kReward)); }
  // The loaded configuration; while none is loaded each call tries again.
  const ScriptableLKADConfig* GetConfig();

  bool isInit() const { return isInit_; }
  LKADSDKSlot& sdk() { return sdk_; }

 private:
  enum Kind { kBanner, kInst, kReward };
  LumakitAdTemplate& choose(Kind kind);

  AdLayerServices s_;
  LKADSDKSlot sdk_;
  std::optional<ScriptableLKADConfig> mScriptableLKADConfig;
  // One component per type, shared by the kinds that choose it.
  std::unique_ptr<LumakitAdPCStub> stub_;
  std::unique_ptr<LumakitLKADSDKAndroid> android_;
  LumakitAdTemplate* bannerAdTemplateTemplate = nullptr;
  LumakitAdTemplate* instAdTemplateTemplate = nullptr;
  LumakitAdTemplate* rewardAdTemplate = nullptr;
  bool isInit_ = false;
};

}  // namespace zentrip::ads
