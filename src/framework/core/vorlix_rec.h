// The framework root: boots every framework system in a fixed order when the game screen starts, each
// step on its own (a failure is logged and the next step still runs), and runs `fcm` six seconds later.
// What lives outside this library (ads, rating, configuration, compliance) comes in through hooks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/log.h"
#include "framework/core/boot_step.h"

namespace zentrip {

class Engine;
class LumakitSystem;
class SingletonRegistry;
class XPlayerStore;
class VorlixRec;

struct VorlixRecHooks {
  BootHook app_rate_init;                // LumakitAppRate.Init
  std::function<void()> try_rate_stars;  // the start counter and rating prompt
  BootHook game_ad_manager_init;         // GameAdManager.Init (which starts the ad layer and the package index)
  std::function<void()> show_banner;     // the game ad manager's bottom banner
  std::function<bool()> enable_fcm;      // "EnableFcm" of the app configuration, read anew each call
  // Starts the compliance kit and its login with the root as callback receiver; unbound: the null seam.
  std::function<void(VorlixRec&)> start_compliance;
  std::function<void()> exec_application_quit;  // LKCoreUtils.ExecApplicationQuit
};

class VorlixRec {
 public:
  static constexpr std::string_view kName = "VorlixRec";
  static constexpr float kFcmDelay = 6.0f;  // seconds of game time after start-up
  static constexpr std::string_view kRefocusName = "VorlixRec->OnGameRefocused";

  // `log` is the app's: its info switch is what `LogON` applies.
  VorlixRec(Engine& engine, Log& log, SingletonRegistry& registry, LumakitSystem& system, XPlayerStore& prefs,
            VorlixRecHooks hooks);
  ~VorlixRec();
  VorlixRec(const VorlixRec&) = delete;
  VorlixRec& operator=(const VorlixRec&) = delete;

  // Start-up, once: a second call (a second root arriving with a later scene) does nothing.
  void Start();
  void fcm();
  void OnGameRefocused();
  void TryRateStars();
  void ShowBanner();
  // Applied only during start-up: after Start it changes nothing.
  void DebugLogStart() { LogON = true; }
  void ShowVorlixAd() {}

  // The compliance kit's callbacks: a successful login starts the rating routine; the kit's quit request
  // quits the app.
  void OnComplianceLoginSuccess() { TryRateStars(); }
  void OnComplianceQuit();

  bool started() const { return started_; }
  bool isShownAd() const { return isShownAd_; }
  int count() const { return count_; }
  Handle scene_object() const { return object_; }

  // The engine's debug log switch, a scene setting: info lines on the console. Off in a player's build;
  // the trace keeps every line either way.
  bool LogON = false;

 private:
  void step(std::string_view name, StepOutcome outcome);
  StepOutcome guarded(std::string_view name, const std::function<void()>& body);

  Engine& engine_;
  Log& log_;
  SingletonRegistry& registry_;
  LumakitSystem& system_;
  XPlayerStore& prefs_;
  VorlixRecHooks hooks_;
  Handle object_;
  bool started_ = false;
  bool isShownAd_ = false;
  int count_ = 0;
};

}  // namespace zentrip
