// The Java ad bridge's calls and the messages it sends back.
#include "ads/lkadsdk.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace zentrip::ads {

LKADSDK::LKADSDK(Engine& engine, JavaBridge& bridge) : engine_(engine), bridge_(bridge) {
  SceneGraph& scene = engine_.scene();
  object_ = scene.create(std::string(kObjectName));
  // The handlers registered below answer for the life of this proxy, so its object is marked to
  // outlast the scene it was made in.
  scene.get(object_)->persistent = true;
  m_bInitialized = true;
  Operations& ops = engine_.ops();
  const std::string name(kObjectName);
  // Registers one bridge message under the object's name. A string argument is passed on as it is,
  // any other kind as the text op_arg_text makes of it, so each handler can take a plain string.
  const auto on = [&](const char* message, void (LKADSDK::*fn)(const std::string&)) {
    ops.add(name, message, [this, fn](const OpArg& arg) {
      const std::string* text = std::get_if<std::string>(&arg);
      (this->*fn)(text ? *text : op_arg_text(arg));
    });
  };
  on("onShowSuccessCallback", &LKADSDK::onShowSuccessCallback);
  on("onShowFailedCallback", &LKADSDK::onShowFailedCallback);
  on("onADCompleteCallback", &LKADSDK::onADCompleteCallback);
  on("onADClickCallback", &LKADSDK::onADClickCallback);
  on("onADCloseCallback", &LKADSDK::onADCloseCallback);
  on("onBannerLoadedCallback", &LKADSDK::onBannerLoadedCallback);
  on("onBannerShowCallback", &LKADSDK::onBannerShowCallback);
  on("onBannerCloseCallback", &LKADSDK::onBannerCloseCallback);
  on("onBannerErrorCallback", &LKADSDK::onBannerErrorCallback);
}

// The registered handlers capture this object, so they have to go before it does; a later message
// would otherwise call into a destroyed proxy.
LKADSDK::~LKADSDK() { engine_.ops().remove_target(std::string(kObjectName)); }

// Each call takes two steps: the static GetInstance yields the Java object, then the method runs
// on it. The instance is asked for every time, so no Java reference is kept between calls.
// Failures end in the log and aren't returned to the caller.
void LKADSDK::call(std::string_view method, std::initializer_list<JavaArg> args) {
  engine_.trace().emit(TraceEvent("ad").add("bridge", method));
  const JavaResult instance = bridge_.call_static(MGR_CLASS_NAME, "GetInstance", JavaType::Object, {});
  // Points into `instance`, which therefore has to live until the second call is done. A result
  // that is ok but holds no object is treated as a failure too.
  const JavaObject* target = std::get_if<JavaObject>(&instance.value);
  if (!instance.ok || target == nullptr) {
    engine_.log().error("[LKADSDK] GetInstance failed: " + instance.error);
    return;
  }
  const JavaResult r = bridge_.call(*target, method, JavaType::Void, args);
  if (!r.ok) engine_.log().error("[LKADSDK] " + std::string(method) + " failed: " + r.error);
}

void LKADSDK::trace_message(std::string_view name) { engine_.trace().emit(TraceEvent("ad").add("bridge", name)); }

void LKADSDK::Initialize() { call("initialize"); }
void LKADSDK::EnableDebugOutput() { call("enableDebugOutput"); }
void LKADSDK::ShowTestPanel() { call("showTestPanel"); }
void LKADSDK::ShowBannerAd() { call("showBannerAd"); }
void LKADSDK::HideBannerAd() { call("hideBannerAd"); }

void LKADSDK::SetBannerLayoutGravity(int gravity) {
  call("setBannerLayoutGravity", {JavaArg{static_cast<int32_t>(gravity)}});
}

void LKADSDK::ReportCustomEvent(const std::string& eventId, const std::optional<AdValueMap>& valueMap) {
  // The map crosses the bridge as JSON text: one entry level = 3 becomes {"level":"3"}. An empty
  // map gives {}, which differs from the empty string sent for no map.
  const std::string map_text = valueMap ? nlohmann::json(*valueMap).dump() : std::string();
  call("reportCustomEvent", {JavaArg{eventId}, JavaArg{map_text}});
}

void LKADSDK::show(std::string_view method, AdCallback success, AdCallback fail) {
  // One pair of callbacks serves interstitials and videos alike, so a waiting interstitial also
  // refuses a video. The refused caller hears of it through its own fail, inside this call.
  if (pending_) {
    // A second close would pay twice: the waiting show keeps its callbacks, the new one fails.
    engine_.log().warning("[LKADSDK] " + std::string(method) + " refused: an ad is still showing");
    if (fail) fail();
    return;
  }
  // Callbacks and flag are in place before the bridge is called, so an answer that arrives during
  // the call finds them.
  successAction = std::move(success);
  failAction = std::move(fail);
  pending_ = true;
  call(method);
}

void LKADSDK::ShowInterstitialAd(AdCallback success, AdCallback fail) {
  show("showInterstitialAd", std::move(success), std::move(fail));
}
void LKADSDK::ShowInterstitialAdWithTimeInterval(AdCallback success, AdCallback fail) {
  show("showInterstitialAdWithTimeInterval", std::move(success), std::move(fail));
}
void LKADSDK::ShowVideoAd(AdCallback success, AdCallback fail) {
  show("showVideoAd", std::move(success), std::move(fail));
}

void LKADSDK::onShowSuccessCallback(const std::string&) { trace_message("onShowSuccessCallback"); }

void LKADSDK::onShowFailedCallback(const std::string&) {
  trace_message("onShowFailedCallback");
  engine_.log().info("onShowFailedCallback");
  // Moved to a local and cleared before it runs, because the callback may start a new show: that
  // show must not be refused, and its callbacks must not be wiped by this handler. The explicit
  // nullptr is needed since a moved-from std::function has no specified content.
  AdCallback fail = std::move(failAction);
  successAction = nullptr;
  failAction = nullptr;
  pending_ = false;
  if (fail) {
    fail();
  } else {
    engine_.log().info("onShowFailedCallback - failAction is null");
  }
}

// Completion is only traced and logged; the success callback waits for the close message.
void LKADSDK::onADCompleteCallback(const std::string&) {
  trace_message("onADCompleteCallback");
  engine_.log().info("onADCompleteCallback");
}

void LKADSDK::onADClickCallback(const std::string&) {
  trace_message("onADClickCallback");
  engine_.log().info("onADClickCallback");
}

void LKADSDK::onADCloseCallback(const std::string&) {
  trace_message("onADCloseCallback");
  engine_.log().info("onADCloseCallback");
  // Closing is what pays out. The same move, clear, call order as in onShowFailedCallback applies,
  // and a repeated close, or one after a failure, finds no callback and pays nothing.
  AdCallback success = std::move(successAction);
  successAction = nullptr;
  failAction = nullptr;
  pending_ = false;
  if (success) success();
}

void LKADSDK::onBannerLoadedCallback(const std::string&) { trace_message("onBannerLoadedCallback"); }

void LKADSDK::onBannerShowCallback(const std::string& pStr) {
  trace_message("onBannerShowCallback");
  // The listener is a plain pointer that this class doesn't own: it must outlive its registration
  // or be reset with SetBannerListener(nullptr).
  if (bannerListener) bannerListener->onBannerShow(pStr);
}

void LKADSDK::onBannerCloseCallback(const std::string& pStr) {
  trace_message("onBannerCloseCallback");
  if (bannerListener) bannerListener->onBannerClose(pStr);
}

void LKADSDK::onBannerErrorCallback(const std::string& pStr) {
  trace_message("onBannerErrorCallback");
  if (bannerListener) bannerListener->onBannerError(pStr);
}

LKADSDK& LKADSDKSlot::Instance() {
  // Making the proxy has side effects: its constructor creates the scene object and registers the
  // message handlers. Initialized() and existing() ask without causing them.
  if (!instance_) instance_ = std::make_unique<LKADSDK>(engine_, bridge_);
  return *instance_;
}

}  // namespace zentrip::ads
