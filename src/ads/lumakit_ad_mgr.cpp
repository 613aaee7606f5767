// Choosing the ad components and starting them.
#include "ads/lumakit_ad_mgr.h"

#include "engine/engine.h"

namespace zentrip::ads {

// `sdk_` reads the moved-in `s_`, which works because `s_` is declared first. Engine and bridge
// are dereferenced here, so neither may be null.
LumakitAdMgr::LumakitAdMgr(AdLayerServices services) : s_(std::move(services)), sdk_(*s_.engine, *s_.bridge) {}

// The pause and live handlers capture this manager and use `android_`, so they are removed before
// the members go.
LumakitAdMgr::~LumakitAdMgr() { s_.engine->ops().remove_target(kObjectName); }

const ScriptableLKADConfig* LumakitAdMgr::GetConfig() {
  if (!mScriptableLKADConfig) {
    mScriptableLKADConfig = ScriptableLKADConfig::Load(s_.engine->resources(), s_.engine->log());
    if (mScriptableLKADConfig) {
      // The settings' ids go on last, so that they lie over the table the package supplied.
      mScriptableLKADConfig->LoadConfigureJson(s_.engine->resources(), s_.engine->log(), s_.init_streaming_assets);
      mScriptableLKADConfig->LayOver(s_.ids);
    }
  }
  return mScriptableLKADConfig ? &*mScriptableLKADConfig : nullptr;
}

// Decides afresh on each call, per kind: with only the banner set to LKADSDK, the banner gets the
// bridge component while the other two share the stub. A kind can move from stub to bridge once
// the configuration loads.
LumakitAdTemplate& LumakitAdMgr::choose(Kind kind) {
  bool bridge = false;
  if (!s_.editor) {
    const ScriptableLKADConfig* config = GetConfig();
    if (config == nullptr) {
      s_.engine->log().warning("Ad config ScriptableLKADConfig not found");
    } else {
      const int platform = kind == kBanner ? config->AndroidBannerPlatform
                           : kind == kInst ? config->AndroidInstPlatform
                                           : config->AndroidVideoPlatform;
      bridge = platform == static_cast<int>(E_AndroidAdPlatform::LKADSDK);
    }
  }
  if (bridge) {
    // The operations are added together with the component, so they are registered once and never
    // run without it.
    if (!android_) {
      android_ = std::make_unique<LumakitLKADSDKAndroid>(sdk_, s_.set_game_pause);
      Operations& ops = s_.engine->ops();
      ops.add(kObjectName, "SEND_GAME_PAUSE", [this] {
        s_.engine->trace().emit(TraceEvent("ad").add("bridge", "SEND_GAME_PAUSE"));
        android_->SEND_GAME_PAUSE();
      });
      ops.add(kObjectName, "SEND_GAME_LIVE", [this] {
        s_.engine->trace().emit(TraceEvent("ad").add("bridge", "SEND_GAME_LIVE"));
        android_->SEND_GAME_LIVE();
      });
    }
    return *android_;
  }
  if (!stub_) stub_ = std::make_unique<LumakitAdPCStub>(s_.engine->log());
  return *stub_;
}

void LumakitAdMgr::Init() {
  if (isInit_) return;
  isInit_ = true;
  // Init runs per kind, not per component: if all three share the stub, its Init is called three
  // times. A slot already filled by a getter keeps its component.
  for (LumakitAdTemplate** slot : {&bannerAdTemplateTemplate, &instAdTemplateTemplate, &rewardAdTemplate}) {
    if (*slot == nullptr) {
      *slot = slot == &bannerAdTemplateTemplate ? &choose(kBanner)
              : slot == &instAdTemplateTemplate ? &choose(kInst)
                                                : &choose(kReward);
    }
    (*slot)->Init();
  }
}

}  // namespace zentrip::ads
