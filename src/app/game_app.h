// The composition root's core: the package, the key store, the engine and the game, wired together.
// The desktop loop and the headless runner both drive one GameApp frame by frame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/compliance_boot.h"
#include "app/desktop_share.h"
#include "app/framework_boot.h"
#include "app/options.h"
#include "app/resource_overlay.h"
#include "engine/engine.h"
#include "framework/resources/package_index.h"
#include "framework/resources/package_resource_source.h"
#include "game/game_context.h"
#include "platform/cloud_store.h"
#include "platform/http.h"
#include "platform/notifications.h"
#include "platform/null/null_backends.h"
#include "platform/posix/durable_files_posix.h"
#include "platform/posix/posix_files.h"
#include "platform/ranking_board.h"
#include "platform/sdl/sdl_start_marks.h"
#include "platform/url_opener.h"

namespace zentrip {
class SdlAudio;
class SqliteRankingBoard;
}  // namespace zentrip

namespace zentrip::app {

class KillAtWriteStore;
class LinkPages;
struct Settings;

class GameApp {
 public:
  // `log` is the app's: the framework root applies its debug switch to it.
  GameApp(const Options& options, Log& log);
  ~GameApp();

  // Opens the package and the store and builds the game screen. On failure `error` says why and
  // `fatal` whether the game cannot go on (no package).
  bool open(const std::string& package_path, const std::string& data_dir, std::string& error);
  // Applies the typed --set entries; a bad one is an error naming it.
  bool apply_sets(std::string& error);
  // The game screen starts with the output size of this moment; false when its layouts are broken.
  bool start(SizeI screen, std::string& error);
  void frame(float dt, int64_t wall_ms);
  // Housekeeping for the frame's spare time, after it was drawn: never changes what the game sees.
  void idle();
  // A normal quit, once: the preferences are saved and the key store checkpointed and closed. The loops
  // call it when they end (window closed, quit requested, the run's time used up).
  void quit();
  // Asks the loop to end after this frame with a normal quit (the compliance kit's quit, for one).
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // The device language the opening screen sees (--lang, else the locale; headless: English).
  // The share sheet; null before open().
  DesktopShare* share() { return share_.get(); }
  std::string system_language() const;
  bool engine_ready() const { return static_cast<bool>(engine_); }
  Engine& engine() { return *engine_; }
  GameContext& game() { return *game_; }
  KvStore& store() { return *store_; }
  ResourceSource& resources() { return *resources_; }
  Audio& audio() { return *audio_; }
  // The window's mixer, for the bench's cue latency; null in headless runs.
  SdlAudio* mixer() { return mixer_; }
  void route_haptics(Haptics* target) { haptics_.route_to(target); }
  Network& network() { return *network_; }
  // The cloud object store the settings or --cloud chose (embedded by default), traced; nullptr only
  // when the Parse back end was chosen without its address. Polled in frame step 3.
  CloudStore* cloud() { return cloud_.get(); }
  // The HTTP client, made only when a back end needs one; polled before the cloud store.
  Http* http() { return http_.get(); }
  FrameworkBoot& framework() { return *framework_; }
  // Start-up steps on the steady clock, for the bench's breakdown (they never reach the trace).
  StartMarks& start_marks() { return marks_; }

 private:
  void apply_anchors(Handle from);
  std::unique_ptr<Network> make_network() const;
  // The ad bridge stand-in's objects and words, once the game screen is up.
  void bind_ad_bridge();
  void make_cloud(const Settings& settings, const std::string& data_dir);

  // Frame step 3: the HTTP transfers move on, then the cloud store hands over what completed.
  class ServicePoll final : public Behaviour {
   public:
    explicit ServicePoll(GameApp& app) : app_(app) {}
    void update(float, float) override;

   private:
    GameApp& app_;
  };

  const Options& options_;
  Log& log_;
  // Read with pread, not mapped: a read fault maps the pages around it too, so a mapped package was
  // 1.8 MB resident at the first frame for the few entries read; pread costs only what is read.
  PosixFileSystem files_{false};
  std::optional<PackageIndex> package_;
  std::unique_ptr<PackageResourceSource> resources_;
  std::unique_ptr<ResourceOverlay> overlay_;  // a test's resources over the package's, else none
  std::unique_ptr<KvStore> store_;
  // New cloud ids in headless runs: seeded, apart from the gameplay and effects streams.
  RandomStream id_stream_{options_.seed, 0x1d5eedULL};
  // The --kill-at-write decorator around the store, when the run asked for one.
  KillAtWriteStore* kill_at_write_ = nullptr;
  // The window plays through the mixer; headless runs stay silent (the players still trace).
  std::unique_ptr<Audio> audio_;
  SdlAudio* mixer_ = nullptr;
  // Silent until the window binds its controllers (headless runs stay silent).
  RoutedHaptics haptics_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GameContext> game_;
  std::unique_ptr<Network> network_;
  PosixDurableFiles durable_files_;
  std::unique_ptr<DesktopShare> share_;
  // The store sends through the client: it goes first.
  std::unique_ptr<Http> http_;
  std::unique_ptr<Http> kit_http_;  // the headless responder, when a run names one
  std::unique_ptr<CloudStore> cloud_;
  std::unique_ptr<RankingBoard> board_;
  std::unique_ptr<LocalNotifications> notifications_;
  std::unique_ptr<UrlOpener> url_opener_;
  std::unique_ptr<LinkPages> link_pages_;
  // The embedded boards, opened (and on first use seeded) in the spare time after the first frame.
  SqliteRankingBoard* embedded_board_ = nullptr;
  bool board_opened_ = false;
  ServicePoll service_poll_{*this};
  std::unique_ptr<FrameworkBoot> framework_;
  // Made when `fcm` first starts the kit; it goes before the framework whose bridge it uses.
  std::unique_ptr<ComplianceBoot> compliance_;
  bool quit_requested_ = false;
  bool quit_done_ = false;
  StartMarks marks_;
};

}  // namespace zentrip::app
