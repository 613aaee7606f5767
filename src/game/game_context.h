// Every screen of the game and the shared request arrays, built in two phases: construct them all,
// then bind the references and the scene objects once the layouts are mounted.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/game_ad_manager.h"
#include "ads/google_ads.h"
#include "ads/google_ads_re.h"
#include "ads/lumakit_ad_mgr.h"
#include "collection/character_screen.h"
#include "collection/coin_counter.h"
#include "collection/gacha_screen.h"
#include "collection/idle_present.h"
#include "collection/roulette.h"
#include "game/round_starter_binding.h"
#include "menus/genngo.h"
#include "menus/name_entry.h"
#include "menus/ranking_screen.h"
#include "menus/settings_screen.h"
#include "menus/social_share.h"
#include "menus/store_links.h"
#include "online/cloud_save.h"
#include "online/versus_net.h"
#include "round/audio_players.h"
#include "round/fade_overlay.h"
#include "round/round.h"
#include "stage/stage_screen.h"
#include "state/player_record.h"
#include "state/rank_letters.h"
#include "state/request_arrays.h"
#include "state/words.h"

namespace zentrip {

class Engine;
class Audio;
class Haptics;
class KvStore;
class JavaBridge;
class XPlayerStore;

// The game screen's name, as the opening screen asks for it.
inline constexpr const char* kGameScreen = "1";

struct GameServices {
  Engine* engine = nullptr;
  KvStore* store = nullptr;
  Audio* audio = nullptr;
  Haptics* haptics = nullptr;
  PlatformKind platform = PlatformKind::Desktop;
  std::string app_version;
  std::string system_language;
  // The framework's pause switch (time scale and sound); the ad bridge pauses through it.
  std::function<void(bool)> set_game_pause;
  // The Java bridge the ad layer talks to, the preferences ("inst_interval"), the package's
  // streaming-asset reader and the settings' real ad ids (never logged).
  JavaBridge* bridge = nullptr;
  XPlayerStore* prefs = nullptr;
  std::function<void()> init_streaming_assets;
  std::map<std::string, std::string> ad_ids;
  // The tracker plug-in that hears of each paid-out video.
  ads::AdEventRecorder* trackers = nullptr;
  // The cloud object store the versus search and the profile use (none: searches time out).
  CloudStore* cloud = nullptr;
  // The online ranking boards (none: every board reads as not available).
  RankingBoard* board = nullptr;
  // Local notifications (none: nothing is scheduled).
  LocalNotifications* notifications = nullptr;
  // Opens a page named in the settings file (none: the request is only traced).
  std::function<void(const std::string&)> open_page;
  // Random bytes for new cloud ids.
  online::RandomBytes id_random;
  // The share sheet and the addresses the game opens (none: sharing is logged and does nothing).
  ShareSheet* share = nullptr;
  // The running app's package identifier, and the framework's flag for the Chinese edition (which
  // privacy page Android opens).
  std::string bundle_id = "invalid.zentrip.Zentrip";
  bool is_cn = true;
  menus::LinkSettings links;
};

class GameContext {
 public:
  explicit GameContext(const GameServices& services);
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // Mounts the game screen's layouts, binds every screen to its objects and registers the updates.
  // False (with `error` naming the file and value) when a layout is malformed or an object missing.
  bool load_game_screen(std::string& error);
  // The game screen's start: the round measures the screen and prepares the first round.
  void start(SizeI screen);
  // The app went to the background (true) or came back (false).
  void on_app_pause(bool paused);

  state::PlayerRecord& record() { return record_; }
  const state::Words& words() const { return words_; }
  round::Round& main() { return round_; }
  state::SoundRequests& se() { return se_; }
  state::MusicRequests& bgm() { return bgm_; }
  online::VersusNet& net() { return net_; }
  stage::StageScreen& stage() { return stage_; }
  round::MusicPlayer& music() { return music_; }
  ads::GameAdManager& ad_manager() { return ads_; }
  ads::LumakitAdMgr& ad_layer() { return ad_layer_; }
  ads::GoogleAdsRe& reward() { return reward_; }
  online::CloudSave& cloud_profile() { return profile_; }
  collection::CharacterScreen& kyara() { return kyara_; }
  menus::Genngo& genngo() { return genngo_; }
  menus::InputManager& name_entry() { return name_; }
  menus::SocialC& social() { return social_; }
  collection::IdlePresent& pure() { return pure_; }

 private:
  // The collection screens find their objects once their panels exist.
  void bind_collection();
  void bind_present();
  void bind_stage(Handle root);
  void show_menu_extras(int step);

  GameServices s_;
  state::PlayerRecord record_;
  state::Words words_;
  state::RankLetters keisann_;
  state::FadeRequests fades_;
  online::CloudSave profile_;
  menus::StoreLinks settei_;
  ads::LumakitAdMgr ad_layer_;
  ads::GameAdManager ads_;
  ads::GoogleAds google_ads_{ads_};
  state::SoundRequests se_;
  state::MusicRequests bgm_;
  Handle preview_;  // the menu's figure the character screen bounces
  online::VersusNet net_;
  round::Round round_;
  RoundStarterBinding starter_{round_};
  collection::CoinCounter gatya_;
  collection::CharacterScreen kyara_;
  collection::GachaScreen gacha_;
  collection::Roulette ruuretto_;
  stage::StageScreen stage_;
  collection::IdlePresent pure_;
  menus::RankingScreen ranking_;
  menus::SettingsScreen settings_;
  round::SoundPlayer sound_;
  round::MusicPlayer music_;
  ads::GoogleAdsRe reward_;
  menus::Genngo genngo_;
  menus::InputManager name_;
  menus::SocialC social_;
};

}  // namespace zentrip
