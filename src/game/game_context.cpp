// Construction and binding of the game's screens.
#include "game/game_context.h"

#include "engine/engine.h"
#include "round/scene_effects.h"
#include "round/space_sweep.h"

namespace zentrip {

namespace {
// Builds the screens, joins them to one another and hooks them into the engine, in phases that
// must run in order. The constructor hands out services, addresses and callbacks, some of them to
// members that do not exist yet. load_game_screen() then registers the scene behaviours, loads the
// layouts, binds screens to their objects, and registers operations and updates; panels mounted
// later are bound through a callback. start() follows a successful load, and on_app_pause() passes
// background changes to the settings and present screens.
struct Screens {
  state::PlayerRecord& record;
  state::SoundRequests& se;
  state::MusicRequests& bgm;
  collection::CoinCounter& gatya;
  collection::CharacterScreen& kyara;
  state::StageList& stage;
  online::VersusNet& net;
  state::CloudProfile& profile;
  state::RankLetters& keisann;
  state::FadeRequests& fades;
  ads::GameAdManager& ads;
  menus::StoreLinks& settei;
  std::function<void(int)> menu_step;
};

// Only addresses are taken from `c`, because the counter, character and stage screens are
// constructed after the round that receives these links. The pointers lead to the members of
// GameContext, so they stay good after the temporary Screens is gone.
round::RoundLinks links(const GameServices& s, const Screens& c) {
  round::RoundLinks l;
  l.engine = s.engine;
  l.record = &c.record;
  l.se = &c.se;
  l.bgm = &c.bgm;
  l.gatya = &c.gatya;
  l.kyara = &c.kyara;
  l.stage = &c.stage;
  l.net = &c.net;
  l.profile = &c.profile;
  l.keisann = &c.keisann;
  l.fades = &c.fades;
  l.ads = &c.ads;
  l.settei = &c.settei;
  l.system_language = s.system_language;
  l.haptics = s.haptics;
  l.platform = s.platform;
  l.app_version = s.app_version;
  l.menu_step = c.menu_step;
  return l;
}

ads::AdLayerServices ad_layer_services(const GameServices& s) {
  ads::AdLayerServices a;
  a.engine = s.engine;
  a.bridge = s.bridge;
  a.set_game_pause = s.set_game_pause;
  a.init_streaming_assets = s.init_streaming_assets;
  a.ids = s.ad_ids;
  return a;
}
}  // namespace

// Members are built in the header's declaration order, whatever the order of this list. round_
// must come before gatya_, which takes round_.coin, and ads_ after ad_layer_. The engine, store
// and audio services are dereferenced here and must not be null. Many callbacks capture `this`, so
// the object has to stay at one address.
GameContext::GameContext(const GameServices& services)
    : s_(services),
      record_(*services.store, services.engine->trace(), services.engine->log()),
      profile_(record_, services.engine->log(), services.id_random),
      settei_(services.platform, services.engine->log(), services.engine->trace(),
              menus::game_consts(services.platform, services.bundle_id, services.is_cn, services.links)),
      ad_layer_(ad_layer_services(services)),
      ads_(*services.engine, ad_layer_, services.prefs, services.trackers),
      round_(links(services, {record_, se_, bgm_, gatya_, kyara_, stage_, net_, profile_, keisann_, fades_, ads_,
                              settei_, [this](int step) { show_menu_extras(step); }})),
      gatya_(round_.coin, record_, *services.engine),
      kyara_({services.engine, &record_, &se_, &fades_, &starter_, &ads_, &gatya_}),
      gacha_({services.engine, &record_, &se_, &fades_, &starter_, &ads_, &gatya_}, kyara_),
      ruuretto_({services.engine, &record_, &se_, &fades_, &starter_, &ads_, &gatya_}),
      stage_({services.engine, &record_, &se_, &fades_, &starter_, &ads_, &gatya_, &kyara_, services.platform}),
      pure_({services.engine, &record_, &se_, &fades_, &starter_, &ads_, &gatya_, &bgm_}),
      ranking_({services.engine, &record_, &se_, &fades_, &starter_, &keisann_, services.board,
                [this] { return settings_.is_open(); }}),
      settings_({services.engine, &record_, &se_, &bgm_, &fades_, &starter_, &settei_, services.haptics,
                 services.notifications, services.platform, [this] { ads_.RemoveBanner(); },
                 [this](const std::string& page) { settei_.open(page); }, [this] { return pure_.indicator_shown(); },
                 [this] { return pure_.counter(); }}),
      sound_(se_, *services.audio, record_, services.engine->trace()),
      music_(bgm_, *services.audio, record_, services.engine->trace()),
      reward_(*services.engine, ads_,
              ads::RewardTargets{[this] { return round_.mode; }, [this] { round_.konnteGo(); },
                                 [this] {
                                   // Sent by target and method name through the operation table
                                   // instead of calling pure_ directly, so it depends on that name
                                   // being registered.
                                   s_.engine->ops().dispatch(OpCall{"pure", "CMgo", {}});
                                 },
                                 [this] { ruuretto_.show_panel(); }, [this](int t) { bgm_.request(t); },
                                 [this] { return net_.bgmnow; }}),
      genngo_({services.engine, &record_, &se_, &fades_,
               [this](const std::string& language) {
                 // Genngo runs this last, after the new language is stored and its own labels are
                 // updated.
                 state::apply_words(s_.engine->scene(), s_.engine->trace(), words_, language);
               }}),
      name_(*services.engine, record_),
      social_({services.engine, &se_, services.share,
               [this] {
                 // The round's values are read when the share screen asks for them, not when it is
                 // constructed, so they describe the round as it stands at that moment.
                 return menus::ShareResult{round_.mode, round_.Score, record_.get_int("win"), round_.nokorininn,
                                           round_.gosa2};
               },
               [this] { return genngo_.sabutai(); },
               [this] {
                 return menus::RoundPost{round_.syou, round_.Score, round_.Smuzu, round_.ex};
               },
               services.links}) {
  settei_.bind_opener(services.open_page);
  // Feeds RoundStarterBinding::held(): while any of these six screens is open, menu entries are
  // held even if the round is waiting. A new screen that opens over the menu has to be added here.
  starter_.bind_screens_over_menu([this] {
    return kyara_.is_open() || gacha_.is_open() || ruuretto_.is_up() || stage_.is_open() || ranking_.is_open() ||
           settings_.is_open();
  });
  // net_ is constructed without links and gets them here, once all the members it points to exist.
  net_.bind({services.engine, &starter_, &record_, &se_, &bgm_, &keisann_, &ads_, &kyara_, services.cloud, &stage_});
  profile_.bind(services.cloud);
}

// Both failure returns come before the round is bound and before any operation or update is
// registered, though the behaviours and the scene have been added by then.
bool GameContext::load_game_screen(std::string& error) {
  Engine& e = *s_.engine;
  // Behaviours are registered before load_scene(), since the layouts it mounts refer to them by
  // name. The factories keep `this` and the engine by reference, so both must outlive any later
  // mounting.
  e.layouts().add_behaviour("dest", [this, &e](Handle h, const std::vector<float>&) {
    return std::make_unique<round::SpaceSweep>(e, round_, h);
  });
  // Scene components with their settings from the layout: "Move habax habay sokudo",
  // "FadeController id", "kaitenn".
  e.layouts().add_behaviour("Move", [&e](Handle h, const std::vector<float>& a) {
    // Missing trailing settings take their defaults: "Move 0.5" gives 0.5, 0.2 and 0.6.
    const auto arg = [&a](std::size_t i, float def) { return i < a.size() ? a[i] : def; };
    return std::make_unique<round::Bobbing>(e.scene(), e.tweens(), h, arg(0, 0.0f), arg(1, 0.2f), arg(2, 0.6f));
  });
  e.layouts().add_behaviour("FadeController", [this, &e](Handle h, const std::vector<float>& a) {
    // Without a setting the id is 0; a fraction is cut off, so 2.9 becomes 2.
    return std::make_unique<round::FadeController>(e.scene(), fades_, h, a.empty() ? 0 : static_cast<int>(a[0]));
  });
  e.layouts().add_behaviour(
      "kaitenn", [&e](Handle h, const std::vector<float>&) { return std::make_unique<round::Spinner>(e.scene(), h); });
  e.add_scene(kGameScreen, "layout/game");
  e.buttons().focus().set_frame_path("Focus/Frame");
  if (!e.load_scene(kGameScreen, error)) return false;
  // Our own words follow the language the opening screen settled; the game's fixed texts do not.
  const std::string language = record_.get_string("genngo");
  // The words must be loaded before they are applied here, in the mount callback or after a
  // language change.
  words_.load(e.resources(), e.log());
  state::apply_words(e.scene(), e.trace(), words_, language);
  round::RoundObjects objects;
  if (!objects.bind(e.scene(), e.log())) {
    error = "the game screen's layouts lack objects the round drives (see the log)";
    return false;
  }
  round_.bind(objects);
  reward_.bind(e.scene().find("Panels/Continue/Box/Count"));
  gatya_.bind({objects.coin_label});
  // Kept in a member because the collection panel may be mounted long after `objects` has gone out
  // of scope.
  preview_ = objects.preview;
  // Panels built after the first frame take their words and their screen's bindings as they come.
  e.on_mounted([this, &e](Handle root) {
    // The language is read again for each panel, since the player may have changed it since the
    // screen loaded.
    state::apply_words(e.scene(), e.trace(), words_, record_.get_string("genngo"), root);
    const std::string path = e.scene().path_of(root);
    if (path == "Collection") bind_collection();
    if (path == "Stage") bind_stage(root);
    // Genngo's labels are spread over both panels, so either one arriving makes it look them all
    // up again.
    if (path == "Language" || path == "Name") genngo_.bind();
    if (path == "Name") name_.bind();
    if (path == "Share") social_.bind();
    if (path == "Pure") bind_present();
    if (path == "Ranking") ranking_.bind();
    if (path == "Settings") settings_.bind();
    // These panels bring their own menu entries, whose visibility must be set from the stored
    // step.
    if (path == "Settings" || path == "Ranking") show_menu_extras(record_.get_int("tyuuto"));
  });
  // Panels mounted during load_scene() came before the callback above was registered, so they are
  // bound here. Those still absent are left to the callback.
  if (!e.scene().find("Collection").is_null()) bind_collection();
  if (const Handle stage = e.scene().find("Stage"); !stage.is_null()) bind_stage(stage);
  if (!e.scene().find("Language").is_null()) genngo_.bind();
  if (!e.scene().find("Name").is_null()) name_.bind();
  if (!e.scene().find("Share").is_null()) social_.bind();
  if (!e.scene().find("Pure").is_null()) bind_present();
  if (!e.scene().find("Ranking").is_null()) ranking_.bind();
  if (!e.scene().find("Settings").is_null()) settings_.bind();
  round_.register_operations();
  gatya_.register_operations();
  kyara_.register_operations();
  gacha_.register_operations();
  ruuretto_.register_operations();
  stage_.register_operations();
  ads_.register_operations();
  e.ops().add("GoogleAds", "RequestBanner", [this] { google_ads_.RequestBanner(); });
  e.ops().add("GoogleAds", "DestroyBanner", [this] { google_ads_.DestroyBanner(); });
  pure_.register_operations();
  ranking_.register_operations();
  settings_.register_operations();
  net_.bind_objects();
  net_.register_operations();
  // Developer actions: no button sends them; the runner's scripts may.
  e.ops().add("net", "save", [this] { profile_.save(); });
  e.ops().add("net", "syokika", [this] { profile_.syokika(); });
  e.ops().add("settei", "tuutitesu2", [this] { pure_.set_counter(434646465, 5311651); });
  e.ops().add("settei", "test", [this] { record_.set_int("rank", 24); });
  reward_.register_operations();
  genngo_.register_operations();
  name_.register_operations();
  social_.register_operations();
  // The engine is given addresses of members, so this object must live as long as the updates run.
  e.add_update(UpdateSlot::Round, &round_);
  e.add_update(UpdateSlot::Components, &stage_);
  e.add_update(UpdateSlot::Components, &pure_);
  e.add_update(UpdateSlot::Players, &sound_);
  e.add_update(UpdateSlot::Players, &music_);
  e.add_update(UpdateSlot::Components, &ads_);
  e.add_update(UpdateSlot::Services, &social_);
  e.add_update(UpdateSlot::AdReward, &reward_);
  return true;
}

// One panel holds three screens and two coin labels. The labels are added to the counter that
// already drives the round's own label. preview_ must be set before this runs.
void GameContext::bind_collection() {
  SceneGraph& scene = s_.engine->scene();
  gatya_.add_labels({scene.find("Collection/Kyara/Coins/Label"), scene.find("Collection/Gacha/Canvas/Coins/Label")});
  kyara_.bind(preview_);
  gacha_.bind();
  ruuretto_.bind();
}

// Called by the round through menu_step and again when one of the two panels is mounted.
void GameContext::show_menu_extras(int step) {
  // The ranking and settings entries come with the mode entries, once the tutorial has shown the menu.
  for (const char* path : {"Settings/Entry", "Ranking/Entry"}) {
    // Step 2 hides the entries and step 3 shows them; an entry whose panel is not built is
    // skipped.
    if (const Handle h = s_.engine->scene().find(path); !h.is_null()) s_.engine->show(h, step > 2);
  }
}

// pure_ is bound first, so its coin label is asked for only after the panel's objects have been
// looked up.
void GameContext::bind_present() {
  pure_.bind();
  gatya_.add_labels({pure_.coin_label()});
}

void GameContext::bind_stage(Handle root) {
  round_.bind_stage_object(root);
  net_.bind_stage_group(root);
  stage_.bind();
}

void GameContext::start(SizeI screen) {
  round_.screen_start(screen);
  pure_.Start();
  settings_.Start();
}

void GameContext::on_app_pause(bool paused) {
  // The notification speaks the language the player chose.
  settings_.tuuti1 = genngo_.tuuti1();
  // Both texts are copied before on_pause(), so the settings screen already holds the current
  // language when it handles the change.
  settings_.tuuti2 = genngo_.tuuti2();
  settings_.on_pause(paused);
  // Only a return to the foreground reaches the present screen.
  if (!paused) pure_.timeyomi();
}

}  // namespace zentrip
