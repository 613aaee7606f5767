// Building the kit for the app and starting its login from the framework root.
#include "app/compliance_boot.h"

#include <time.h>

#include "compliance/region_detection.h"
#include "compliance/scrambler.h"
#include "engine/engine.h"

namespace zentrip::app {

// Wires the compliance kit to the engine and runs its login. The constructor joins the kit to its
// store, network, timers and canvas and registers the per-frame updates; start then initialises
// the kit and logs in. The destructor takes the registrations back out of the engine, which would
// otherwise keep pointers into a destroyed object. The clock here is the counter's default:
// CLOCK_BOOTTIME ignores wall-clock changes and counts time spent suspended, and 12 s plus
// 345678901 ns gives 12345.
int64_t boot_clock_ms() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

ComplianceBoot::ComplianceBoot(Engine& engine, const Log& log, Http& http, DurableFiles& files,
                               DesktopJavaBridge& bridge, const std::string& data_dir,
                               const ComplianceSettings& settings, const std::string& locale)
    : engine_(engine),
      log_(log),
      region_(settings.region, locale),
      store_(files, log, data_dir, aak::scrambler_key_from_setting(settings.scrambler_key, log)),
      http_(http, log, config_, {settings.url, settings.ca_file}, &engine.trace()),
      timers_(log, [&engine](Handle h) { return engine.scene().alive(h); }),
      pump_(timers_),
      canvas_(engine),
      counter_(timers_, canvas_, config_, log, settings.monotonic_ms ? settings.monotonic_ms : boot_clock_ms),
      kit_(aak::KitServices{http_, store_, config_, canvas_, counter_, log,
                            [&engine] { return engine.clocks().wall_ms; },
                            [this, &bridge] { return aak::RegionDection::isChinese(bridge, log_); }}),
      lifecycle_(kit_, log) {
  bridge.host(RegionDetectionHost::kClass, region_);
  // The kit is built from references to the counter and the canvas, so these two can be given its
  // core only once it exists.
  counter_.bind(kit_.core());
  canvas_.bind(kit_.core().dialogs());
  engine_.add_update(UpdateSlot::KitTimers, &pump_);
  engine_.add_update(UpdateSlot::KitTimers, &canvas_);
  engine_.add_update(UpdateSlot::Services, &canvas_.input_gate());
  // Simulated logins also get a simulated server time, recomputed from the engine's wall clock at
  // each call.
  if (settings.simulate_login) {
    config_.useSimulateLoginData = true;
    http_.simulated_server_time = [&engine] { return simulated_server_time(engine.clocks().wall_ms); };
  }
  engine_.ops().add("VorlixRec", "DeleteAllRealName", [this] { DeleteAllRealName(); });
  // The kit outlives the screens (its canvas is persistent); its timers tied to a screen's objects do not.
  scene_hook_ =
      engine_.on_scene_loaded([this] { timers_.OnSceneLoaded([this](Handle h) { return engine_.scene().alive(h); }); });
  if (settings.url.empty()) log_.warning("[AntiAddictionKit] no compliance.url in the settings file: logins will fail");
}

ComplianceBoot::~ComplianceBoot() {
  // The kit's maintenance command is the only operation under that name.
  engine_.ops().remove_target("VorlixRec");
  engine_.remove_scene_hook(scene_hook_);
  engine_.remove_update(&canvas_.input_gate());
  engine_.remove_update(&canvas_);
  engine_.remove_update(&pump_);
}

void ComplianceBoot::DeleteAllRealName() {
  kit_.DeleteData();
  engine_.trace().emit(TraceEvent("kit").add("step", "delete").add("result", "ok"));
}

// Returns 20:58 China time on the wall clock's current China day, in UTC seconds. For wall_ms 0,
// local is 28800 (08:00) and midnight 0, so the result is 75480 - 28800 = 46680, which is 12:58
// UTC.
int64_t simulated_server_time(int64_t wall_ms) {
  // China Standard Time: UTC+8 all year.
  constexpr int64_t kZone = 8 * 3600;
  constexpr int64_t kDay = 86400;
  const int64_t local = wall_ms / 1000 + kZone;
  // The second modulo keeps the remainder between 0 and kDay - 1 for times before 1970 too, where
  // % alone would be negative.
  const int64_t midnight = local - ((local % kDay) + kDay) % kDay;
  return midnight + 20 * 3600 + 58 * 60 - kZone;
}

void ComplianceBoot::start(std::function<void()> on_quit, std::function<void()> on_login) {
  kit_.init(kBundleId, {nullptr, std::move(on_quit)});
  aak::SrvLoginListener listener;
  listener.onResponse = [this, on_login = std::move(on_login)](const aak::LoginResponseData& r) {
    // The result without its token: tokens never reach the trace.
    engine_.trace().emit(TraceEvent("kit")
                             .add("step", "login")
                             .add("result", r.isok ? "ok" : "refused")
                             .add("accountType", r.accountType));
    // Runs for a refused login as well as an accepted one; a failed request goes to onFail and
    // only logs.
    if (on_login) on_login();
  };
  listener.onFail = [this](const std::string&) { log_.warning("登陆失败"); };
  kit_.login(std::move(listener));
}

}  // namespace zentrip::app
