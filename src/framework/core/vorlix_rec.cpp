// The framework root: the boot sequence, `fcm`, refocus counting and the hooks' "not present" paths.
#include "framework/core/vorlix_rec.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "framework/core/lk_app_state.h"
#include "framework/core/lumakit_system.h"
#include "framework/prefs/xplayer_store.h"

namespace zentrip {

namespace {
// Boots the framework step by step, tracing each outcome as a "boot" event, and later runs a
// delayed op that chooses between the rating routine and the compliance login. The constructor
// registers that op under the root's name and this one, and Start schedules it by the same pair.
// An unbound hook is logged and passed over, so the boot also runs without the systems behind the
// hooks.
constexpr const char* kFcmOp = "fcm";
}  // namespace

VorlixRec::VorlixRec(Engine& engine, Log& log, SingletonRegistry& registry, LumakitSystem& system, XPlayerStore& prefs,
                     VorlixRecHooks hooks)
    : engine_(engine), log_(log), registry_(registry), system_(system), prefs_(prefs), hooks_(std::move(hooks)) {
  // The op captures this, so the destructor has to remove it before the root goes.
  engine_.ops().add(std::string(kName), kFcmOp, [this] { fcm(); });
}

VorlixRec::~VorlixRec() {
  engine_.ops().remove_target(std::string(kName));
  // The refocus callback points here.
  if (LKAppState* state = registry_.find<LKAppState>()) state->UnBindEvent(std::string(kRefocusName));
}

void VorlixRec::step(std::string_view name, StepOutcome outcome) {
  engine_.trace().emit(TraceEvent("boot").add("step", name).add("result", step_outcome_name(outcome)));
  if (outcome == StepOutcome::Failed) log_.error("[VorlixRec] start-up step " + std::string(name) + " failed");
}

// A body has no result of its own, so returning normally counts as true and it can run through the
// same path as a hook.
StepOutcome VorlixRec::guarded(std::string_view name, const std::function<void()>& body) {
  return run_boot_hook(
      [&body] {
        body();
        return true;
      },
      log_, "[VorlixRec] " + std::string(name));
}

void VorlixRec::Start() {
  if (started_) {
    log_.warning("[VorlixRec] a second root object: ignored, nothing is initialised again");
    return;
  }
  // Set before the first step, so a Start reached from inside a step is turned away too.
  started_ = true;
  // The root survives scene loads; its object also carries the delayed `fcm`.
  object_ = engine_.scene().create(std::string(kName));
  engine_.scene().get(object_)->persistent = true;

  step("trackers", system_.InitAllSystem());
  step("preferences", guarded("preferences", [this] { prefs_.init(); }));
  const StepOutcome rate = run_boot_hook(hooks_.app_rate_init, log_, "[VorlixRec] LumakitAppRate.Init");
  if (rate == StepOutcome::Absent) log_.info("[VorlixRec] no rating routine present yet");
  step("app_rate", rate);
  step("app_state", guarded("app_state", [this] { registry_.Instance<LKAppState>().Initialize(); }));
  // Bound by name, so the destructor can unbind it without keeping the callback.
  step("refocus", guarded("refocus", [this] {
         registry_.Instance<LKAppState>().BindEvent_OnGameIsFocused([this] { OnGameRefocused(); },
                                                                    std::string(kRefocusName));
       }));
  const StepOutcome ads = run_boot_hook(hooks_.game_ad_manager_init, log_, "[VorlixRec] GameAdManager.Init");
  if (ads == StepOutcome::Absent) log_.info("[VorlixRec] no game ad manager present yet");
  step("ad_manager", ads);
  // Needs object_, so it must come after the scene object is created.
  step("fcm_scheduled",
       guarded("fcm_scheduled", [this] { engine_.delayed().invoke(std::string(kName), kFcmOp, kFcmDelay, object_); }));
  // LogON is read only here, so DebugLogStart still counts if called before this last step.
  step("log_switch", guarded("log_switch", [this] { log_.set_debug_output(LogON); }));
}

void VorlixRec::fcm() {
  bool enable = false;
  if (hooks_.enable_fcm) {
    try {
      // A throw leaves enable false, so the start goes on to the rating routine.
      enable = hooks_.enable_fcm();
    } catch (const std::exception& e) {
      log_.error(std::string("[VorlixRec] GetGameConf failed: ") + e.what() + "; EnableFcm reads false");
    }
  } else {
    log_.info("[VorlixRec] no app configuration present yet: EnableFcm reads false");
  }
  engine_.trace().emit(TraceEvent("boot").add("step", "fcm").add("EnableFcm", enable));
  if (!enable) {
    TryRateStars();
    return;
  }
  if (hooks_.start_compliance) {
    // No rating call here: OnComplianceLoginSuccess makes it when the kit reports a login.
    hooks_.start_compliance(*this);
    return;
  }
  log_.info("[VorlixRec] no compliance kit in this build: going on as after a successful login");
  OnComplianceLoginSuccess();
}

void VorlixRec::OnGameRefocused() {
  // The first refocus makes the count 1 and does nothing more; the second makes it 2 and sets the
  // flag; from the third on only the count grows.
  ++count_;
  // There is no editor build: the editor's exception never applies.
  if (count_ > 1 && !isShownAd_) {
    log_.info("OnGameRefocused");
    isShownAd_ = true;
  }
}

void VorlixRec::TryRateStars() {
  if (hooks_.try_rate_stars) {
    hooks_.try_rate_stars();
  } else {
    log_.info("[VorlixRec] no rating routine present yet: the start is not counted");
  }
}

void VorlixRec::ShowBanner() {
  if (hooks_.show_banner) {
    hooks_.show_banner();
  } else {
    log_.info("[VorlixRec] no game ad manager present yet: no banner");
  }
}

void VorlixRec::OnComplianceQuit() {
  if (hooks_.exec_application_quit) {
    hooks_.exec_application_quit();
  } else {
    log_.warning("[VorlixRec] the compliance kit asked to quit, but nothing can quit the app");
  }
}

}  // namespace zentrip
