// The play-time compliance kit as the app holds it, made when `fcm` first starts it: its store in the
// data folder, its server client on the app's HTTP client, the canvas, the counter and its timers,
// and the desktop's region plugin stand-in on the Java bridge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "compliance/aak_lifecycle.h"
#include "compliance/anti_addiction_core.h"
#include "compliance/count_time_service.h"
#include "compliance/kit_canvas.h"
#include "compliance/kit_timer.h"
#include "engine/behaviour.h"
#include "platform/desktop/desktop_java_bridge.h"
#include "platform/desktop/region_detection_host.h"
#include "platform/durable_files.h"
#include "platform/http.h"

namespace zentrip {
class Engine;
}

namespace zentrip::app {

struct ComplianceSettings {
  std::string url;
  std::string ca_file;
  std::string scrambler_key;
  std::string region;  // empty: from the locale
  // Play time's clock: CLOCK_BOOTTIME in a window, the run's unscaled time in a headless run.
  std::function<int64_t()> monotonic_ms;
  // Test fixture: every login reply reads as a minor of the configured age with the limit, its
  // server time today's 20:58:00 in the kit's zone.
  bool simulate_login = false;
};

class ComplianceBoot {
 public:
  // The desktop edition's package identifier.
  static constexpr const char* kBundleId = "invalid.zentrip.Zentrip";

  ComplianceBoot(Engine& engine, const Log& log, Http& http, DurableFiles& files, DesktopJavaBridge& bridge,
                 const std::string& data_dir, const ComplianceSettings& settings, const std::string& locale);
  ~ComplianceBoot();
  ComplianceBoot(const ComplianceBoot&) = delete;
  ComplianceBoot& operator=(const ComplianceBoot&) = delete;

  // VorlixRec's `fcm` with EnableFcm set: init with the root as callback receiver (its quit), then
  // Login() (a completed login runs `on_login`).
  void start(std::function<void()> on_quit, std::function<void()> on_login);
  // The app's pause and focus reports.
  void on_pause(bool paused) { lifecycle_.OnApplicationPause(paused); }
  // The store's quit listener writes the kit store at every focus change, gained or lost.
  void on_focus(bool focused) {
    store_.Save();
    lifecycle_.OnApplicationFocus(focused);
  }
  // VorlixRec.DeleteAllRealName: a maintenance command (the operation of that name); the game never calls it.
  void DeleteAllRealName();
  aak::AntiAddictionKit& kit() { return kit_; }
  aak::TimerManager& timers() { return timers_; }

 private:
  class TimerPump final : public Behaviour {
   public:
    explicit TimerPump(aak::TimerManager& timers) : timers_(timers) {}
    void update(float, float unscaled_dt) override { timers_.update(unscaled_dt); }

   private:
    aak::TimerManager& timers_;
  };

  Engine& engine_;
  const Log& log_;
  RegionDetectionHost region_;
  aak::CommonConfig config_;
  aak::SharedPreferences store_;
  aak::HttpService http_;
  aak::TimerManager timers_;
  TimerPump pump_;
  aak::KitCanvas canvas_;
  aak::CountTimeService counter_;
  aak::AntiAddictionKit kit_;
  aak::AAKLifecycle lifecycle_;
  int scene_hook_ = 0;
};

// The simulated login's server time for a wall clock: that day's 20:58:00 in China Standard Time.
int64_t simulated_server_time(int64_t wall_ms);

// Milliseconds on the clock that keeps counting through suspend (CLOCK_BOOTTIME).
int64_t boot_clock_ms();

}  // namespace zentrip::app
