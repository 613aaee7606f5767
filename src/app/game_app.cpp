// Wiring the package, the store, the engine and the game screen.
#include "app/game_app.h"

#include <sys/random.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/kill_at_write_store.h"
#include "app/settings.h"
#include "app/traced_cloud_store.h"
#include "menus/opening_screen.h"
#include "platform/curl/curl_http.h"
#include "platform/null/fixed_network.h"
#include "platform/parse/parse_cloud_store.h"
#include "platform/posix/posix_network.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sqlite/sqlite_cloud_store.h"
#include "platform/sqlite/sqlite_kv_store.h"

#ifndef ZENTRIP_VERSION
#define ZENTRIP_VERSION "0.0.0"
#endif

namespace zentrip::app {

namespace {
// The kernel's random source; it blocks only until the pool is first seeded at boot.
void os_random_bytes(unsigned char* out, std::size_t n) {
  while (n > 0) {
    const ssize_t got = getrandom(out, n, 0);
    if (got <= 0) continue;  // interrupted: asked again
    out += got;
    n -= static_cast<std::size_t>(got);
  }
}
}  // namespace

namespace {
// The layouts are written for a 16:9 view; objects marked with an edge keep their distance to it.
constexpr float kDesignHalfWidth = 5.0f * 16.0f / 9.0f;
constexpr int kWorldOrderEnd = 45;
// Twice the art's pixels: the world moves in half-art-pixel steps, which reads smoother in motion.
constexpr int kWorldArtMultiple = 2;
}  // namespace

GameApp::GameApp(const Options& options, Log& log) : options_(options), log_(log) {}

GameApp::~GameApp() {
  quit();
  if (engine_) engine_->remove_update(&service_poll_);
  cloud_.reset();
  http_.reset();
  // The kit's canvas and timers are engine behaviours, and it hosts a class on the framework's bridge.
  compliance_.reset();
  // The game holds the framework's pause switch and trackers: it goes first.
  game_.reset();
  framework_.reset();
  engine_.reset();
  mixer_ = nullptr;
  audio_.reset();
  if (store_) store_->close();
}

bool GameApp::open(const std::string& package_path, const std::string& data_dir, std::string& error) {
  marks_.mark("options, data dir, log");
  auto pkg = PackageIndex::open(files_, package_path);
  if (!pkg.ok()) {
    error = "cannot read the game package " + package_path + ": " + pkg.error().describe();
    return false;
  }
  package_.emplace(std::move(pkg).value());
  resources_ = std::make_unique<PackageResourceSource>(*package_, log_);
  marks_.mark("package index");
  store_ = std::make_unique<SqliteKvStore>(data_dir, log_);
  if (options_.kill_at_write) {
    auto killer = std::make_unique<KillAtWriteStore>(std::move(store_), *options_.kill_at_write);
    kill_at_write_ = killer.get();
    store_ = std::move(killer);
  }
  marks_.mark("store open");
  if (options_.headless) {
    audio_ = std::make_unique<NullAudio>();
  } else {
    // The device is opened after the first frame is on screen (the desktop loop asks for it).
    auto mixer = std::make_unique<SdlAudio>(*resources_, log_, false);
    mixer_ = mixer.get();
    audio_ = std::move(mixer);
  }
  engine_ = std::make_unique<Engine>(log_, *resources_, options_.seed);
  engine_->trace().set_trace_tweens(options_.trace_tweens);
  marks_.mark("audio, engine");
  // The framework before the game: the game's ad side pauses through it and reports to its trackers.
  network_ = make_network();
  FrameworkServices fw;
  fw.engine = engine_.get();
  fw.log = &log_;
  fw.store = store_.get();
  fw.audio = audio_.get();
  fw.network = network_.get();
  fw.files = &files_;
  fw.resources = resources_.get();
  fw.package_path = package_path;
  fw.asset_override = options_.asset_override;
  fw.data_dir = data_dir;
  fw.platform = options_.platform;
  fw.language = system_language();
  fw.app_version = ZENTRIP_VERSION;
  fw.seed = options_.seed;
  fw.headless = options_.headless;
  fw.request_quit = [this] { request_quit(); };
  const Settings settings = load_settings(settings_path(options_.config, options_.headless), log_);
  fw.analytics_ids = {settings.analytics_app_id, settings.analytics_channel_id};
  make_cloud(settings, data_dir);
  engine_->add_update(UpdateSlot::Services, &service_poll_);
  marks_.mark("network, settings");
  // The game ad manager lives with the game; the root reaches it only when it boots, once both exist.
  fw.ad_manager_init = [this] {
    game_->ad_manager().Init();
    return true;
  };
  fw.show_banner = [this] { game_->ad_manager().ShowBanner(); };
  const ComplianceSettings kit_settings{settings.compliance_url, settings.compliance_ca_file,
                                        settings.compliance_scrambler_key, settings.compliance_region};
  fw.start_compliance = [this, kit_settings, data_dir](VorlixRec& root) {
    if (!compliance_) {
      if (!http_) http_ = std::make_unique<CurlHttp>(log_);
      // Headless runs never read the machine's locale: their region is the settings file's alone.
      const char* lang = options_.headless ? nullptr : std::getenv("LANG");
      compliance_ =
          std::make_unique<ComplianceBoot>(*engine_, log_, *http_, durable_files_, framework_->devices().bridge(),
                                           data_dir, kit_settings, lang ? lang : "");
    }
    compliance_->start([&root] { root.OnComplianceQuit(); }, [&root] { root.OnComplianceLoginSuccess(); });
  };
  fw.compliance_pause = [this](bool paused) {
    if (compliance_) compliance_->on_pause(paused);
  };
  fw.compliance_focus = [this](bool focused) {
    if (compliance_) compliance_->on_focus(focused);
  };
  framework_ = std::make_unique<FrameworkBoot>(fw);
  marks_.mark("framework built");
  GameServices services;
  services.engine = engine_.get();
  services.store = store_.get();
  services.audio = audio_.get();
  services.haptics = &haptics_;
  services.platform = options_.platform;
  services.app_version = ZENTRIP_VERSION;
  services.system_language = system_language();
  services.set_game_pause = [this](bool pause) { framework_->system().SetGamePauseActive(pause); };
  services.trackers = &framework_->devices().trackers().GetPlugin();
  services.cloud = cloud_.get();
  if (options_.headless) {
    // Ids made in a headless run come from a stream of their own, so traces stay the same run to run.
    services.id_random = [this](unsigned char* out, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(id_stream_.Range(0, 256));
    };
  } else {
    services.id_random = [](unsigned char* out, std::size_t n) { os_random_bytes(out, n); };
  }
  game_ = std::make_unique<GameContext>(services);
  marks_.mark("game built");
  return true;
}

std::unique_ptr<Network> GameApp::make_network() const {
  // Headless runs and replays answer a fixed value, so their traces never depend on the machine; a
  // recorded window run keeps the answer it started with, which its replay header carries.
  if (options_.headless || options_.offline) return std::make_unique<FixedNetwork>(!options_.offline);
  if (!options_.record.empty()) return std::make_unique<FixedNetwork>(PosixNetwork().connected());
  return std::make_unique<PosixNetwork>();
}

void GameApp::make_cloud(const Settings& settings, const std::string& data_dir) {
  const CloudBackend backend = options_.cloud.value_or(settings.cloud);
  std::unique_ptr<CloudStore> store;
  if (backend == CloudBackend::Parse) {
    if (settings.parse_url.empty() || settings.parse_app_id.empty()) {
      log_.warning("cloud: the Parse back end needs parse.url and parse.app_id in the settings file; no cloud store");
      return;
    }
    http_ = std::make_unique<CurlHttp>(log_);
    ParseConfig config;
    config.url = settings.parse_url;
    config.app_id = settings.parse_app_id;
    config.client_key = settings.parse_client_key;
    store = std::make_unique<ParseCloudStore>(*http_, durable_files_, log_, config, data_dir);
  } else {
    SqliteCloudConfig config;
    config.data_dir = data_dir;
    // Update dates follow the frame's wall clock: the runner's simulated one in headless runs.
    config.wall_ms = [this] { return engine_->clocks().wall_ms; };
    config.seed_source = resources_.get();
    std::error_code ec;
    const std::string fixture = options_.fixture.empty() ? "" : options_.fixture + "/cloud.jsonl";
    if (!fixture.empty() && std::filesystem::exists(fixture, ec)) config.fixture_path = fixture;
    config.id_seed = options_.seed;
    store = std::make_unique<SqliteCloudStore>(std::move(config), log_);
  }
  // Every request is traced; a fixture may lay faults on numbered requests.
  std::vector<CloudFault> faults;
  std::error_code ec;
  const std::string faults_file = options_.fixture.empty() ? "" : options_.fixture + "/cloud-faults.json";
  if (!faults_file.empty() && std::filesystem::exists(faults_file, ec)) {
    std::ifstream in(faults_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parse_cloud_faults(text.str(), faults, error)) log_.warning("[cloud] " + error + ": no faults laid");
  }
  cloud_ = std::make_unique<TracedCloudStore>(std::move(store), engine_->trace(), std::move(faults),
                                              [this] { return engine_->clocks().unscaled_time; });
}

void GameApp::ServicePoll::update(float, float) {
  if (app_.http_) app_.http_->poll();
  if (app_.cloud_) app_.cloud_->poll();
}

void GameApp::quit() {
  if (quit_done_ || !store_) return;
  quit_done_ = true;
  if (game_) game_->main().save_coins();
  if (framework_) framework_->quit();
  store_->close();
}

bool GameApp::apply_sets(std::string& error) {
  for (const std::string& s : options_.sets) {
    const std::size_t eq = s.find('=');
    std::string key = s.substr(0, eq);
    const std::string value = s.substr(eq + 1);
    std::optional<state::EntryType> forced;
    if (key.starts_with("int:")) forced = state::EntryType::Int;
    if (key.starts_with("str:")) forced = state::EntryType::String;
    if (forced) key = key.substr(4);
    const state::EntryDef* def = state::lookup_entry(key);
    if (!def && !forced) {
      error = "--set " + s + ": unknown key \"" + key + "\" (composite keys take int: or str:)";
      return false;
    }
    const state::EntryType type = forced ? *forced : def->type;
    if (type == state::EntryType::Int) {
      int32_t v = 0;
      const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (ec != std::errc{} || p != value.data() + value.size()) {
        error = "--set " + s + ": \"" + value + "\" is not a 32-bit integer";
        return false;
      }
      store_->set_int(key, v);
    } else {
      store_->set_string(key, value);
    }
  }
  // The run's own writes start here.
  if (kill_at_write_) kill_at_write_->arm();
  return true;
}

void GameApp::apply_anchors(Handle from) {
  const float half_width = engine_->camera().half_height * engine_->camera().aspect;
  const float shift = half_width - kDesignHalfWidth;
  SceneGraph& scene = engine_->scene();
  scene.walk_mut(from, [&](Handle, SceneObject& o) {
    if (o.anchor == Anchor::Left) o.local.position.x -= shift;
    if (o.anchor == Anchor::Right) o.local.position.x += shift;
    return true;
  });
}

bool GameApp::start(SizeI screen, std::string& error) {
  Camera& cam = engine_->camera();
  cam.aspect = static_cast<float>(screen.w) / static_cast<float>(screen.h);
  cam.half_height = 5.0f;
  cam.background = {12, 10, 28, 255};
  // The world's layers (backdrop 0-1, play and press 17-30, spaces 25-42, floor 40) are drawn at the
  // art's resolution; the markers (45) and everything above them at the window's.
  cam.world_order_end = kWorldOrderEnd;
  cam.world_art_multiple = kWorldArtMultiple;
  engine_->set_output_size(screen);
  // The opening screen first: it settles the display language, then names the game screen.
  menus::OpeningScreen opening(game_->record(), log_);
  const std::string next = opening.start(system_language());
  if (next != kGameScreen) {
    error = "the opening screen asked for the unknown screen \"" + next + "\"";
    return false;
  }
  marks_.mark("opening screen");
  // Panels built after the first frame are anchored like the rest, before the screens bind them.
  engine_->on_mounted([this](Handle root) { apply_anchors(root); });
  if (!game_->load_game_screen(error)) return false;
  apply_anchors(engine_->scene().root());
  marks_.mark("game screen layouts");
  // The framework root first, then the round, in the same frame.
  framework_->start();
  marks_.mark("framework start");
  game_->start(screen);
  marks_.mark("round start");
  return true;
}

void GameApp::frame(float dt, int64_t wall_ms) { engine_->frame(dt, wall_ms); }

void GameApp::idle() {
  // The screens nobody sees at start are built here, once the first frame is on screen.
  std::string error;
  if (!engine_->mount_deferred(error)) log_.error("layout: " + error);
  framework_->idle();
  // A checkpoint once the log has grown (it syncs the disk), and store writes that met a busy file.
  store_->maintain();
}

std::string GameApp::system_language() const {
  if (!options_.lang.empty()) return options_.lang;
  // Headless runs do not read the environment, so a trace never depends on the machine's locale.
  if (options_.headless) return "English";
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    const std::string locale = v ? v : "";
    if (locale.empty()) continue;
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    return menus::system_language_from_locale(locale);
  }
  return "English";
}

}  // namespace zentrip::app
