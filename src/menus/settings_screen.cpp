// The settings panel, its switches, the idle-coin notification and the links.
#include "menus/settings_screen.h"

#include "engine/engine.h"
#include "platform/haptics.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/screen_links.h"

namespace zentrip::menus {

namespace {
// Drives the settings panel, whose four switches live in the player record. A tap flips the saved
// entry first, then a follow-up method redraws the switch from the record and applies the effect,
// so the record remains the one source of state. Start applies the same state once without a tap.
// Pausing the app schedules the idle-coin notification when its conditions hold, and resuming
// cancels it. bind must come before the panel is used, as it finds the handles.
constexpr int kOverlay = 1;
constexpr float kSlideIn = 0.4f;
constexpr float kSlideOut = 0.8f;
constexpr float kParkedX = -40.0f;
constexpr int kVibrateMs = 200;
constexpr int kIosVibrateSound = 1102;
constexpr int kWait = 300;  // the idle-coin present's wait
constexpr int kTutorialDone = 3;
}  // namespace

void SettingsScreen::bind() {
  SceneGraph& s = l_.engine->scene();
  panel_ = s.find("Settings/Panel");
  marker_ = s.find("Settings/Panel/Name/Marker");
  links_ = s.find("Settings/Panel/Links");
  // The order of kSwitches gives the numbers used below: 0 is "bgmon", 2 is "baon" and 3 is
  // "tuution". Each switch has two indicators, On0 and On1, and is drawn at once from the record.
  for (std::size_t i = 0; i < kSwitches.size(); ++i) {
    const std::string base = std::string("Settings/Panel/") + kSwitches[i].path;
    indicators_[i] = {s.find(base + "/On0"), s.find(base + "/On1")};
    draw_switch(static_cast<int>(i));
  }
  if (panel_.is_null()) l_.engine->log().warning("[settei] the layout has no settings panel");
}

void SettingsScreen::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("settei", "setteihe", [this] { setteihe(); });
  ops.add("settei", "setteimodo", [this] { setteimodo(); });
  ops.add("settei", "bgmsettei", [this] { bgmsettei(); });
  ops.add("settei", "sesettei", [this] { sesettei(); });
  ops.add("settei", "baibusettei", [this] { baibusettei(); });
  ops.add("settei", "tuutisettei", [this] { tuutisettei(); });
  ops.add("settei", "rebew", [this] { link("review"); });
  ops.add("settei", "hokagame", [this] { link("other_game"); });
  ops.add("settei", "tui", [this] { link("social"); });
  ops.add("settei", "tuutitesu", [this] { tuutitesu(); });
  // Ends the slide out; a panel reopened in the meantime has open_ set and stays visible.
  ops.add("settei", "settings_parked", [this] {
    if (!open_) show(panel_, false);
  });
}

void SettingsScreen::show(Handle h, bool on) const {
  if (l_.engine->scene().get(h)) l_.engine->show(h, on);
}

void SettingsScreen::Start() {
  // Passing 0 means no tap: the menu track is not requested here, but silence still is when the
  // music is off.
  otohannei(0);
  otohannei2();
  otohannei3();
  otohannei4();
  if (l_.notifications) l_.notifications->register_channel({kChannel, "Runwick", "This is a game", true});
}

// Shows the indicator matching the saved value and hides the other. A value other than 1 counts as
// 0.
void SettingsScreen::draw_switch(int i) {
  const int v = l_.record->get_int(kSwitches[static_cast<std::size_t>(i)].entry) == 1 ? 1 : 0;
  for (int k = 0; k < 2; ++k) show(indicators_[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], k == v);
}

// For "bgmon" 0 means music and 1 means silence, the reverse of "tuution", where 1 is on. The menu
// track is requested only after a tap (j is 1).
void SettingsScreen::otohannei(int j) {
  draw_switch(0);
  const int v = l_.record->get_int("bgmon");
  if (v == 0 && j == 1) l_.bgm->request(state::track::kMenu);
  if (v == 1) l_.bgm->request(state::track::kSilence);
}

void SettingsScreen::otohannei2() { draw_switch(1); }
void SettingsScreen::otohannei3() { draw_switch(2); }

void SettingsScreen::otohannei4() {
  draw_switch(3);
  // Switching notifications off also withdraws those already scheduled.
  if (l_.record->get_int("tuution") == 0) {
    if (l_.notifications) l_.notifications->cancel_all();
  } else {
    l_.engine->log().info("[settei] 通知あり！");
  }
}

// Toggles between 0 and 1, and a value other than 1 becomes 1. The callers redraw afterwards,
// since they read the new value from the record.
void SettingsScreen::flip(int i) {
  l_.se->request(state::cue::kTap);
  const char* entry = kSwitches[static_cast<std::size_t>(i)].entry;
  l_.record->set_int(entry, l_.record->get_int(entry) == 1 ? 0 : 1);
}

void SettingsScreen::bgmsettei() {
  flip(0);
  otohannei(1);
}

void SettingsScreen::sesettei() {
  flip(1);
  otohannei2();
}

void SettingsScreen::baibusettei() {
  flip(2);
  otohannei3();
  // Reads the value after the flip, so the player feels a sample when turning vibration on and
  // nothing when turning it off.
  if (l_.record->get_int("baon") != 1 || !l_.haptics) return;
  // iOS has a system sound for it; Android and the desktop's controller rumble.
  if (l_.platform == PlatformKind::Ios) {
    l_.haptics->system_sound(kIosVibrateSound);
    l_.engine->trace().emit(TraceEvent("vibrate").add("system_sound", kIosVibrateSound));
  } else {
    l_.haptics->vibrate(kVibrateMs);
    l_.engine->trace().emit(TraceEvent("vibrate").add("ms", kVibrateMs));
  }
}

void SettingsScreen::tuutisettei() {
  flip(3);
  otohannei4();
}

// Activates the panel before it slides in, and delays hiding it until the slide out has finished.
// The pending hide is cancelled in both directions, so quick taps leave at most one waiting.
void SettingsScreen::slide(bool in) {
  Engine& e = *l_.engine;
  if (!e.scene().get(panel_)) return;
  if (in) e.scene().set_active(panel_, true);
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  t.axes = {true, false, false};
  t.value = {in ? 0.0f : kParkedX, 0.0f, 0.0f};
  t.duration = in ? kSlideIn : kSlideOut;
  e.tweens().start(panel_, t);
  e.delayed().cancel("settei", "settings_parked");
  if (!in) e.delayed().invoke("settei", "settings_parked", kSlideOut);
}

void SettingsScreen::setteihe() {
  // A second opening is ignored, so the fade and the slide start once.
  if (l_.main->stopped() || open_) return;
  open_ = true;
  l_.fades->fade_out(kOverlay);
  l_.se->request(state::cue::kTap);
  slide(true);
  state::PlayerRecord& r = *l_.record;
  // The name-entry marker shows on the very first opening only.
  const bool first = r.get_int("nameya") == 0;
  // Stored straight away, so the next opening hides the marker even if no name was entered.
  if (first) r.set_int("nameya", 1);
  show(marker_, first);
  const int yuu = r.get_int("yuu");
  const bool ios = l_.platform == PlatformKind::Ios;
  // The links need Japanese as the stored language. Android then shows them; iOS needs "yuu" above
  // 5, or above 2 once "revewOK" is set, so a "yuu" of 4 depends on that entry. Other platforms
  // show none.
  const bool with_links =
      r.get_string("genngo") == "Japanese" &&
      (l_.platform == PlatformKind::Android || (ios && yuu > 5) || (ios && r.get_int("revewOK") > 0 && yuu > 2));
  show(links_, with_links);
  if (l_.hide_banner) l_.hide_banner();
}

void SettingsScreen::setteimodo() {
  if (!open_) return;
  open_ = false;
  l_.fades->fade_in(kOverlay);
  l_.se->request(state::cue::kTap);
  slide(false);
  if (l_.hide_banner) l_.hide_banner();
}

// The review page goes to the review object when there is one, on whatever platform. Without it,
// the page is subject to the platform test below like the other game's page.
void SettingsScreen::link(const char* page) {
  // Store pages exist on the phones only; the opener itself is the store links' (one per click).
  if (std::string_view(page) == "review" && l_.review) {
    l_.review->rebew();
    return;
  }
  // Another game's store page exists on the phones only; the social page everywhere.
  if (l_.platform != PlatformKind::Android && l_.platform != PlatformKind::Ios && std::string_view(page) != "social")
    return;
  if (l_.open_page) l_.open_page(page);
}

void SettingsScreen::on_pause(bool paused) {
  if (!l_.notifications) return;
  // Coming back to the app withdraws what was scheduled, so the reminder is for a player who is
  // away.
  if (!paused) {
    l_.notifications->cancel_all();
    return;
  }
  state::PlayerRecord& r = *l_.record;
  const int on = r.get_int("tuution");
  const int tyuuto = r.get_int("tyuuto");
  l_.engine->log().info("[settei] tuution:" + std::to_string(on));
  l_.engine->log().info("[settei] tyuuto:" + std::to_string(tyuuto));
  const bool waiting = l_.present_waiting && l_.present_waiting();
  // Nothing is scheduled with the switch off, before the tutorial is done, or when a present is
  // already waiting. The two values are logged above in any case.
  if (on != 1 || tyuuto < kTutorialDone || waiting) return;
  l_.engine->log().info("[settei] 通知設定をしました");
  const int counter = l_.idle_counter ? l_.idle_counter() : 0;
  // A counter still owing time (a clock set back) waits longer; the present is ready then.
  const double delay = static_cast<double>(kWait) - static_cast<double>(counter);
  // The delay is the rest of the wait: a counter of 120 leaves 180, one of -60 gives 360, and one
  // of 400 is clamped to 0.
  l_.notifications->schedule({tuuti1, tuuti2, 1, delay < 0.0 ? 0.0 : delay, kChannel});
}

// Schedules a sample with a delay of 5, subject to the same switch but not to the tutorial or the
// waiting present.
void SettingsScreen::tuutitesu() {
  if (!l_.notifications || l_.record->get_int("tuution") != 1) return;
  l_.notifications->schedule(
      {"プッシュ通知テスツ", "本文の内容だよおおおおおおおおおおおお！！！！！", 2, 5.0, kChannel});
}

}  // namespace zentrip::menus
