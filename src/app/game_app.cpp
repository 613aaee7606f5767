// Wiring the package, the store, the engine and the game screen.
#include "app/game_app.h"

#include <sys/random.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/kill_at_write_store.h"
#include "app/kit_responder.h"
#include "app/link_pages.h"
#include "app/resource_overlay.h"
#include "app/settings.h"
#include "app/traced_cloud_store.h"
#include "app/traced_notifications.h"
#include "menus/game_consts.h"
#include "menus/opening_screen.h"
#include "platform/curl/curl_http.h"
#include "platform/desktop/gdbus_notifications.h"
#include "platform/null/fixed_network.h"
#include "platform/parse/parse_cloud_store.h"
#include "platform/parse/parse_ranking_board.h"
#include "platform/posix/posix_network.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_url_opener.h"
#include "platform/sqlite/sqlite_cloud_store.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "platform/sqlite/sqlite_ranking_board.h"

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
// 50 of the layouts' 1000 units: the banner's height.
constexpr float kBannerBand = 0.5f;
}  // namespace

GameApp::GameApp(const Options& options, Log& log) : options_(options), log_(log) {}

GameApp::~GameApp() {
  quit();
  if (engine_) engine_->remove_update(&service_poll_);
  board_.reset();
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
  if (!options_.test_overlays.empty()) {
    overlay_ = std::make_unique<ResourceOverlay>(*resources_);
    for (const std::string& assignment : options_.test_overlays) {
      if (!lay_overlay(*overlay_, assignment, error)) return false;
    }
  }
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
  engine_ =
      std::make_unique<Engine>(log_, overlay_ ? static_cast<ResourceSource&>(*overlay_) : *resources_, options_.seed);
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
  // The boards live where the profiles do: embedded, or on the server (none when it is not set up).
  if (options_.cloud.value_or(settings.cloud) == CloudBackend::Embedded) {
    SqliteBoardConfig boards;
    boards.data_dir = data_dir;
    boards.seed_source = resources_.get();
    auto embedded = std::make_unique<SqliteRankingBoard>(std::move(boards), log_);
    embedded_board_ = embedded.get();
    board_ = std::move(embedded);
  } else if (http_ && cloud_) {
    ParseConfig config;
    config.url = settings.parse_url;
    config.app_id = settings.parse_app_id;
    config.client_key = settings.parse_client_key;
    board_ = std::make_unique<ParseRankingBoard>(*http_, *cloud_, log_, config);
  }
  engine_->add_update(UpdateSlot::Services, &service_poll_);
  marks_.mark("network, settings");
  // The game ad manager lives with the game; the root reaches it only when it boots, once both exist.
  fw.ad_manager_init = [this] {
    game_->ad_manager().Init();
    return true;
  };
  fw.show_banner = [this] { game_->ad_manager().ShowBanner(); };
  fw.on_pause = [this](bool paused) {
    if (game_) game_->on_app_pause(paused);
  };
  ComplianceSettings kit_settings{settings.compliance_url,
                                  settings.compliance_ca_file,
                                  settings.compliance_scrambler_key,
                                  settings.compliance_region,
                                  {},
                                  options_.kit_simulate_login};
  if (!options_.kit_responder.empty()) {
    auto responder = std::make_unique<KitResponder>();
    if (!responder->load(options_.kit_responder, error)) return false;
    // Its delays follow the run's own time, so a slow answer is as slow in every run.
    responder->set_clock([this] { return engine_->clocks().unscaled_time; });
    kit_http_ = std::move(responder);
    // The responder takes any address; the kit still needs one to send to.
    if (kit_settings.url.empty()) kit_settings.url = "https://127.0.0.1/";
  }
  if (options_.headless) {
    // A headless run's play time follows its frames, so a run counts the same on any machine.
    kit_settings.monotonic_ms = [this] {
      return static_cast<int64_t>(std::llround(engine_->clocks().unscaled_time * 1000.0));
    };
  }
  fw.start_compliance = [this, kit_settings, data_dir](VorlixRec& root) {
    if (!compliance_) {
      Http* kit_http = kit_http_.get();
      if (!kit_http) {
        if (!http_) http_ = std::make_unique<CurlHttp>(log_);
        kit_http = http_.get();
      }
      // --locale, else the machine's (never in a headless run: its region is the settings file's alone).
      const char* lang = !options_.locale.empty() ? options_.locale.c_str()
                         : options_.headless      ? nullptr
                                                  : std::getenv("LANG");
      compliance_ =
          std::make_unique<ComplianceBoot>(*engine_, log_, *kit_http, durable_files_, framework_->devices().bridge(),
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
  framework_->devices().ad_bridge().set_video_mode(settings.ad_video);
  marks_.mark("framework built");
  share_ = std::make_unique<DesktopShare>(durable_files_, log_, data_dir, options_.headless);
  GameServices services;
  services.engine = engine_.get();
  services.share = share_.get();
  services.links = settings.links;
  services.store = store_.get();
  services.audio = audio_.get();
  services.haptics = &haptics_;
  services.platform = options_.platform;
  services.app_version = ZENTRIP_VERSION;
  services.system_language = system_language();
  services.set_game_pause = [this](bool pause) { framework_->system().SetGamePauseActive(pause); };
  services.trackers = &framework_->devices().trackers().GetPlugin();
  services.bridge = &framework_->devices().bridge();
  services.prefs = &framework_->prefs();
  services.init_streaming_assets = [this] { framework_->devices().init_streaming_assets(); };
  services.ad_ids = settings.ad_ids;
  services.is_cn = framework_->devices().core().GetGameConf().IsCn;
  // Headless runs trace a page request and launch nothing. The review page is the platform's store
  // page unless the settings name one.
  if (!options_.headless) url_opener_ = std::make_unique<SdlUrlOpener>();
  std::map<std::string, std::string> pages = settings.pages;
  if (pages.count("review") == 0) {
    pages["review"] =
        menus::game_consts(options_.platform, services.bundle_id, services.is_cn, settings.links).GAME_REVIEW_URL;
  }
  link_pages_ = std::make_unique<LinkPages>(std::move(pages), url_opener_.get(), log_, engine_->trace());
  services.cloud = cloud_.get();
  services.board = board_.get();
  // Headless runs only trace what would be shown: the machine's notification service stays out of it.
  notifications_ = std::make_unique<TracedNotifications>(
      options_.headless ? nullptr : std::make_unique<GdbusNotifications>(log_), engine_->trace());
  services.notifications = notifications_.get();
  services.open_page = [this](const std::string& page) { link_pages_->open(page); };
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
  if (app_.kit_http_) app_.kit_http_->poll();
  if (app_.cloud_) app_.cloud_->poll();
  if (app_.board_) app_.board_->poll();
  // A notification's deadline runs on the monotonic clock: a clock set back or forward never moves it.
  if (app_.notifications_) app_.notifications_->poll(app_.engine_->clocks().unscaled_time);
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
  // The banner's band is kept below the scene, which keeps the screen's shape (letterboxed beside it), so
  // the round and the layouts see the same world with or without the band.
  cam.band_bottom = kBannerBand;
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
  bind_ad_bridge();
  marks_.mark("game screen layouts");
  // The framework root first, then the round, in the same frame.
  framework_->start();
  marks_.mark("framework start");
  game_->start(screen);
  marks_.mark("round start");
  return true;
}

void GameApp::bind_ad_bridge() {
  const SceneGraph& scene = engine_->scene();
  const state::Words& words = game_->words();
  const std::string language = game_->record().get_string("genngo");
  AdBridgeObjects o;
  o.sponsor = scene.find("SponsorBreak");
  o.sponsor_count = scene.find("SponsorBreak/Count");
  o.sponsor_title = scene.find("SponsorBreak/Promo");
  o.sponsor_text = scene.find("SponsorBreak/Text");
  o.sponsor_art = scene.find("SponsorBreak/Art");
  o.count_format = words.text("sponsor_count", language);
  o.banner = scene.find("AdBand/Strip");
  o.banner_title = scene.find("AdBand/Strip/Title");
  o.banner_art = scene.find("AdBand/Strip/Art");
  o.card = scene.find("AdCard");
  o.card_title = scene.find("AdCard/Title");
  o.card_text = scene.find("AdCard/Text");
  o.card_art = scene.find("AdCard/Art");
  // Our own house promotions, in the game's art.
  const char* arts[] = {"Pikutori/hh1", "Sprites/capsule", "Pikutori/sa1"};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    o.promotions.push_back(
        {words.text("promo" + n + "_title", language), words.text("promo" + n + "_text", language), arts[i]});
  }
  framework_->devices().ad_bridge().bind(std::move(o));
}

void GameApp::frame(float dt, int64_t wall_ms) { engine_->frame(dt, wall_ms); }

void GameApp::idle() {
  // The screens nobody sees at start are built here, once the first frame is on screen.
  std::string error;
  if (!engine_->mount_deferred(error)) log_.error("layout: " + error);
  framework_->idle();
  // Seeding a new board file takes milliseconds: never inside a frame.
  if (embedded_board_ && !board_opened_) {
    board_opened_ = true;
    embedded_board_->open();
  }
  // A checkpoint once the log has grown (it syncs the disk), and store writes that met a busy file.
  store_->maintain();
}

std::string GameApp::system_language() const {
  if (!options_.lang.empty()) return options_.lang;
  if (!options_.locale.empty()) return menus::system_language_from_locale(options_.locale);
  // Headless runs do not read the environment, so a trace never depends on the machine's locale.
  if (options_.headless) return "English";
  return menus::system_language_from_environment([](const char* var) { return std::getenv(var); });
}

}  // namespace zentrip::app
