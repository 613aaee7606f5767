// Building the framework for one app and binding the root's hooks; delivering the platform's notices.
#include "app/framework_boot.h"

#include "engine/engine.h"
#include "framework/core/lk_app_state.h"

namespace zentrip::app {

// Builds the framework in member order and links it to the engine's update. The order matters: the
// device side takes the address of the preferences, and the root takes hooks that reach the system
// and the devices, so each must exist before its user. Once registered, the pump calls
// deliver_notices at each update, which passes window notices to the listeners and then the Java
// side's messages to the engine's operations.
FrameworkBoot::FrameworkBoot(const FrameworkServices& services)
    : s_(services),
      registry_(*s_.engine),
      events_(registry_.Instance<GameEventMgr>()),
      system_(*s_.engine, events_, *s_.log),
      prefs_(files_, *s_.store, *s_.log, s_.data_dir),
      prefs_listener_(prefs_),
      devices_(device_setup()),
      sound_pause_(events_, *s_.audio, *s_.log),
      root_(*s_.engine, *s_.log, registry_, system_, prefs_, bind_hooks()),
      pump_(*this) {
  s_.engine->add_update(UpdateSlot::Services, &pump_);
  // Both loops call idle() after each frame.
  prefs_.defer_saves_to_idle();
}

// The engine holds a plain pointer to pump_, so it is withdrawn here, before the members are
// destroyed.
FrameworkBoot::~FrameworkBoot() { s_.engine->remove_update(&pump_); }

// Runs while devices_ is being initialised, so it may use only members declared before it.
DeviceSetup FrameworkBoot::device_setup() {
  DeviceSetup d;
  d.engine = s_.engine;
  d.log = s_.log;
  d.store = s_.store;
  d.prefs = &prefs_;
  d.network = s_.network;
  d.files = s_.files;
  d.resources = s_.resources;
  d.package_path = s_.package_path;
  d.asset_override = s_.asset_override;
  d.data_dir = s_.data_dir;
  d.platform = s_.platform;
  d.language = s_.language;
  d.app_version = s_.app_version;
  d.seed = s_.seed;
  d.headless = s_.headless;
  d.analytics_ids = s_.analytics_ids;
  // The service is looked up when a quit is asked for; if it is unset, the request does nothing.
  d.request_quit = [this] {
    if (s_.request_quit) s_.request_quit();
  };
  return d;
}

// Called while root_ is being initialised. The hooks keep this, which stays valid because the
// class cannot be copied.
VorlixRecHooks FrameworkBoot::bind_hooks() {
  system_.set_tracker_init([this] {
    devices_.trackers().Init();
    return true;
  });
  VorlixRecHooks hooks;
  hooks.app_rate_init = [this] {
    devices_.app_rate().Init();
    return true;
  };
  hooks.try_rate_stars = [this] { devices_.start_counter().TryRateStars(); };
  hooks.enable_fcm = [this] { return devices_.core().GetGameConf().EnableFcm; };
  hooks.exec_application_quit = [this] { devices_.core().ExecApplicationQuit(); };
  hooks.game_ad_manager_init = s_.ad_manager_init;
  hooks.show_banner = s_.show_banner;
  hooks.start_compliance = s_.start_compliance;
  return hooks;
}

// Notices go first, so a Java message handled in the same update finds pause and focus already
// delivered.
void FrameworkBoot::deliver_notices() {
  Engine& engine = *s_.engine;
  for (const AppNotice& n : notices_.map(engine.input().window())) {
    engine.trace().emit(TraceEvent("app").add("notice", app_notice_name(n.kind)).add("state", n.state));
    // May be null, so the cases below check it before use.
    LKAppState* state = registry_.find<LKAppState>();
    switch (n.kind) {
      case AppNotice::Kind::Pause:
        if (state) state->on_pause(n.state);
        prefs_listener_.on_pause(n.state);
        // The kit hears a pause after the preferences listener and before the game's own on_pause.
        if (s_.compliance_pause) s_.compliance_pause(n.state);
        devices_.app_rate().AppGoesToBackground(n.state);
        if (s_.on_pause) s_.on_pause(n.state);
        break;
      case AppNotice::Kind::Focus:
        if (state) state->on_focus(n.state);
        prefs_listener_.on_focus(n.state);
        if (s_.compliance_focus) s_.compliance_focus(n.state);
        break;
      case AppNotice::Kind::Quit:
        prefs_listener_.on_quit();
        break;
    }
  }
  // Messages the Java side sent to scene objects go through the one operation registry.
  devices_.bridge().deliver_messages([&engine](const JavaMessage& m) {
    engine.ops().dispatch(OpCall{m.object, m.method, OpArg{m.arg}});
  });
}

}  // namespace zentrip::app
