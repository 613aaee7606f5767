// The publisher framework as the app holds it: the event bus and singleton registry, the framework
// system, the preferences store with its app listener, the device side, sound pause and the root object,
// with the root's hooks bound here. Also turns each frame's window events into the platform's notices.
#pragma once

#include <functional>
#include <string>

#include "app/framework_devices.h"
#include "engine/behaviour.h"
#include "engine/log.h"
#include "framework/core/app_notices.h"
#include "framework/core/game_event_mgr.h"
#include "framework/core/lumakit_system.h"
#include "framework/core/singleton.h"
#include "framework/core/sound_pause_components.h"
#include "framework/core/vorlix_rec.h"
#include "framework/prefs/app_listener.h"
#include "framework/prefs/xplayer_store.h"
#include "platform/audio.h"
#include "platform/kv_store.h"
#include "platform/network.h"
#include "platform/posix/durable_files_posix.h"

namespace zentrip {
class Engine;
}

namespace zentrip::app {

struct FrameworkServices {
  Engine* engine = nullptr;
  Log* log = nullptr;
  KvStore* store = nullptr;
  Audio* audio = nullptr;
  Network* network = nullptr;
  FileSystem* files = nullptr;  // reads the package's assets
  ResourceSource* resources = nullptr;
  std::string package_path;
  std::string asset_override;  // test fixture: DIR/assets/NAME in place of the package's entry
  std::string data_dir;        // the preferences file lives here (the private files directory)
  PlatformKind platform = PlatformKind::Desktop;
  std::string language;  // the device language, as the engine names it
  std::string app_version;
  uint64_t seed = 1;
  bool headless = false;
  std::function<void()> request_quit;  // a normal quit at the end of this frame
  ads::AnalyticsIds analytics_ids;     // from the settings file
  BootHook ad_manager_init;            // the game ad manager's Init
  std::function<void()> show_banner;   // the game ad manager's banner
  std::function<void(bool)> on_pause;  // the game hears the app go to the background and back
  // The compliance kit: started by `fcm` with EnableFcm set; told of the app's pause and focus.
  std::function<void(VorlixRec&)> start_compliance;
  std::function<void(bool)> compliance_pause;
  std::function<void(bool)> compliance_focus;
};

class FrameworkBoot {
 public:
  explicit FrameworkBoot(const FrameworkServices& services);
  ~FrameworkBoot();
  FrameworkBoot(const FrameworkBoot&) = delete;
  FrameworkBoot& operator=(const FrameworkBoot&) = delete;

  // The game screen's start: the root boots before the round starts, in the same frame.
  void start() { root_.Start(); }
  // A normal quit: the preferences are saved (free when nothing changed).
  void quit() { prefs_listener_.on_quit(); }
  // The frame's spare time: a preferences save asked for during the frame is made here.
  void idle() { prefs_.save_if_wanted(); }

  SingletonRegistry& registry() { return registry_; }
  GameEventMgr& events() { return events_; }
  LumakitSystem& system() { return system_; }
  XPlayerStore& prefs() { return prefs_; }
  FrameworkDevices& devices() { return devices_; }
  VorlixRec& root() { return root_; }

 private:
  // Frame step 3: the platform's notices and the Java side's messages, in arrival order.
  class NoticePump final : public Behaviour {
   public:
    explicit NoticePump(FrameworkBoot& owner) : owner_(owner) {}
    void update(float, float) override { owner_.deliver_notices(); }

   private:
    FrameworkBoot& owner_;
  };
  void deliver_notices();
  DeviceSetup device_setup();
  VorlixRecHooks bind_hooks();

  FrameworkServices s_;
  PosixDurableFiles files_;
  SingletonRegistry registry_;
  GameEventMgr& events_;
  LumakitSystem system_;
  XPlayerStore prefs_;
  XPlayerStoreAppListener prefs_listener_;
  FrameworkDevices devices_;
  SoundPauseComponents sound_pause_;
  VorlixRec root_;
  AppNoticeMapper notices_;
  NoticePump pump_;
};

}  // namespace zentrip::app
