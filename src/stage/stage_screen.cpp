// The stage list: opening and leaving it, the page tabs, the page of buttons and the per-frame
// requests of the buttons.
#include "stage/stage_screen.h"

#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/stage_table.h"

namespace zentrip::stage {

namespace {
constexpr int kListOverlay = 1;
constexpr float kSlideIn = 0.4f;
// Also the delay of the hide operation in slide_out, so a panel is hidden just as its slide ends;
// the two must stay equal.
constexpr float kSlideOut = 0.8f;
constexpr float kParkedX = -40.0f;
constexpr Color kTab{240, 235, 212, 255};        // (0.94, 0.92, 0.83)
constexpr Color kTabShown{252, 252, 59, 255};    // (0.99, 0.99, 0.23)
constexpr Color kTabOutline{90, 70, 140, 255};   // a page still to finish
constexpr Color kTabAllClear{255, 128, 0, 255};  // (1, 0.5, 0): every stage of the page cleared
}  // namespace

// Looks every object up once by its layout path. A missing one only logs a warning and leaves a
// null handle, which the tint and slide code skips because it tests the scene lookup first.
void StageScreen::bind() {
  SceneGraph& s = l_.engine->scene();
  const auto f = [&](const std::string& path) {
    const Handle h = s.find(path);
    if (h.is_null()) l_.engine->log().warning("[Stage] the layout has no object " + path);
    return h;
  };
  window_ = f("Stage/List");
  buttons_ = f("Stage/List/Buttons");
  bonus_ = f("Stage/List/Bonus");
  // The tab's number is its page index from 0; potikae and sutekousinn rely on that match.
  for (std::size_t p = 0; p < tabs_.size(); ++p) {
    tabs_[p] = f("Stage/List/Tabs/Tab" + std::to_string(p));
    tab_outlines_[p] = f("Stage/List/Tabs/Tab" + std::to_string(p) + "/Outline");
  }
  const std::string d = "Stage/Detail/";
  d_.panel = f("Stage/Detail");
  d_.cleared = f(d + "Cleared");
  d_.target = f(d + "Target/Value");
  d_.exit_target_row = f(d + "ExitTarget");
  d_.exit_target = f(d + "ExitTarget/Value");
  d_.exit_limit_row = f(d + "ExitLimit");
  d_.exit_limit = f(d + "ExitLimit/Value");
  d_.id_text = f(d + "Id");
  for (std::size_t i = 0; i < d_.backdrops.size(); ++i) d_.backdrops[i] = f(d + "Backdrops/B" + std::to_string(i));
  b_.panel = f("Stage/BonusResult");
  b_.chara = f("Stage/BonusResult/Chara");
  b_.coin = f("Stage/BonusResult/Coin");
  b_.amount = f("Stage/BonusResult/Coin/Amount");
}

// Binds names to methods. The delayed calls here find "Sstopkesi", "jimodosi", "madokesi" and
// "detail_parked" by these strings, so renaming one means changing both places. The lambdas hold
// `this`, so the screen must outlive their use.
void StageScreen::register_operations() {
  Operations& ops = l_.engine->ops();
  // An argument that is not an int makes the operation do nothing, without a message.
  const auto with_int = [](auto fn) {
    return [fn](const OpArg& a) {
      if (const int* n = std::get_if<int>(&a)) fn(*n);
    };
  };
  ops.add("Stage", "seisei2", with_int([this](int j) { seisei2(j); }));
  ops.add("Stage", "seisei", with_int([this](int j) { seisei(j); }));
  ops.add("Stage", "next", [this] { next(); });
  ops.add("Stage", "next2", [this] { next2(); });
  ops.add("Stage", "potiButton", with_int([this](int j) { potiButton(j); }));
  ops.add("Stage", "setumei", with_int([this](int id) { setumei(id); }));
  ops.add("Stage", "syousai", [this] { syousai(); });
  ops.add("Stage", "modosyousai", [this] { modosyousai(); });
  ops.add("Stage", "bomodo", [this] { bomodo(); });
  ops.add("Stage", "modo", [this] { modo(); });
  ops.add("Stage", "madokesi", [this] { madokesi(); });
  ops.add("Stage", "Sstopkesi", [this] { Sstopkesi(); });
  ops.add("Stage", "jimodosi", [this] {
    if (l_.kyara) l_.kyara->modosi();
  });
  // The ends of the slides out: a parked panel is hidden, so it takes no focus and no taps.
  ops.add("Stage", "detail_parked", [this] { l_.engine->show(d_.panel, false); });
}

void StageScreen::cue(int n) const { l_.se->request(n); }

// Asking also takes the lock, so call it once per tap and only where a tap is really being
// handled.
bool StageScreen::tap_locked() {
  // Two page taps in one frame on a phone would turn two pages; the lock lasts until the next frame.
  if (l_.platform == PlatformKind::Android && Sstop == 1) return true;
  Sstop = 1;
  l_.engine->delayed().invoke("Stage", "Sstopkesi", 0.0f);
  return false;
}

void StageScreen::slide_in(Handle h, const char* parked_op) const {
  if (!l_.engine->scene().get(h)) return;
  // A panel reopened within 0.8 seconds of its slide out still has its hide pending; left alone,
  // that would hide the panel after it had slid back in.
  l_.engine->delayed().cancel("Stage", parked_op);
  l_.engine->show(h, true);
  TweenSpec t;
  t.axes = Axes::only_x();
  t.value = {0.0f, 0.0f, 0.0f};
  t.duration = kSlideIn;
  l_.engine->tweens().start(h, t);
}

void StageScreen::slide_out(Handle h, const char* hide_op) const {
  if (!l_.engine->scene().get(h)) return;
  TweenSpec t;
  t.axes = Axes::only_x();
  t.value = {kParkedX, 0.0f, 0.0f};
  t.duration = kSlideOut;
  l_.engine->tweens().start(h, t);
  // Drops an earlier hide first, so the delay counts from the latest slide.
  l_.engine->delayed().cancel("Stage", hide_op);
  l_.engine->delayed().invoke("Stage", hide_op, kSlideOut);
}

void StageScreen::seisei2(int j) {
  if (l_.main->held()) return;
  // `bana` stays 1 until modo() resets it, so repeated calls while the list is open do not remove
  // the banner again.
  if (bana == 0) {
    l_.ads->RemoveBanner();
    bana = 1;
  }
  seisei(j);
}

// `j` says where the call comes from: 0 opens the list with fade and tap sound, 1 returns from a
// cleared stage with neither, 2 is a page turn and 3 the way back from the detail panel, both with
// sound but no fade.
void StageScreen::seisei(int j) {
  if (l_.main->stopped()) return;
  if (j != 1 && j != 2 && j != 3) l_.fades->fade_out(kListOverlay);
  if (j == 0 || j == 2 || j == 3) cue(state::cue::kTap);
  // Back from a cleared stage the list comes first: the detail panel has done its work.
  if (j == 1) slide_out(d_.panel, "detail_parked");
  l_.ads->ShowBanner();
  l_.engine->delayed().invoke("Stage", "jimodosi", 0.6f);
  // The rebuild branch below does not go through slide_in, so a pending hide has to be cancelled
  // here, or it would empty the new page.
  l_.engine->delayed().cancel("Stage", "madokesi");
  open_ = true;
  l_.engine->show(window_, true);
  // Rebuilds only on request: potiButton, madokesi and bomodo set `sinn`. Otherwise the buttons
  // already built slide in again unchanged.
  if (sinn == 1) {
    potikae(iti);
    l_.engine->show(buttons_, true);
    l_.engine->show(bonus_, true);
    TweenSpec t;
    t.axes = Axes::only_x();
    t.value = {0.0f, 0.0f, 0.0f};
    t.duration = kSlideIn;
    t.delay = 0.3f;
    l_.engine->tweens().start(window_, t);
    sinn = 0;
    sutekousinn();
  } else {
    slide_in(window_, "madokesi");
  }
}

// Wraps round: the last page leads to page 0, and next2 goes from page 0 to the last.
void StageScreen::next() { potiButton(iti == state::kStagePages - 1 ? 0 : iti + 1); }

void StageScreen::next2() { potiButton(iti == 0 ? state::kStagePages - 1 : iti - 1); }

void StageScreen::potiButton(int j) {
  if (j < 0 || j >= state::kStagePages) {
    l_.engine->log().warning("[Stage] no page " + std::to_string(j) + ": ignored");
    return;
  }
  // Under the stop flag the list could not be shown again: the page stays as it is.
  if (l_.main->stopped() || tap_locked()) return;
  // The page must be set before seisei, whose rebuild reads `iti` for both the tab colour and the
  // ids.
  iti = j;
  sinn = 1;
  clear_buttons();
  seisei(2);
}

void StageScreen::potikae(int j) {
  SceneGraph& s = l_.engine->scene();
  for (std::size_t p = 0; p < tabs_.size(); ++p) {
    if (SceneObject* o = s.get(tabs_[p]); o && o->sprite) o->sprite->tint = static_cast<int>(p) == j ? kTabShown : kTab;
  }
}

void StageScreen::sutekousinn() {
  SceneGraph& s = l_.engine->scene();
  // One reading serves the tab outlines and all the buttons, so they agree with each other.
  const Clears c = read_clears();
  for (int p = 0; p < state::kStagePages; ++p) {
    int cleared = 0;
    // Ids start at 1 and pages at 0: page 2 covers stages 51 to 75.
    for (int id = 25 * p + 1; id <= 25 * p + 25; ++id) cleared += c.stage[static_cast<std::size_t>(id)] ? 1 : 0;
    if (SceneObject* o = s.get(tab_outlines_[static_cast<std::size_t>(p)]); o && o->sprite) {
      o->sprite->tint = cleared == state::kStagesPerPage ? kTabAllClear : kTabOutline;
    }
  }
  // make_buttons adds to the containers and to `built_`, so without this a rebuild would lay the
  // new page over the old one.
  clear_buttons();
  std::vector<int> stages, bonuses;
  for (int id = 25 * iti + 1; id <= 25 * iti + 25; ++id) stages.push_back(id);
  // Bonus ids run on from page to page: page 2 gets 1011 to 1015.
  for (int k = 1; k <= state::kBonusPerPage; ++k) bonuses.push_back(1000 + 5 * iti + k);
  const std::vector<Handle> made = make_buttons(buttons_, "Blueprints/StageButton", "Stage", stages);
  // Buttons come back in the order of the ids, which pairs them by index. If the build failed the
  // vector is empty and nothing is set up.
  for (std::size_t i = 0; i < made.size(); ++i) set_up_stage(made[i], stages[i], c);
  const std::vector<Handle> made_bonus = make_buttons(bonus_, "Blueprints/StageBounasuButton", "Bonus", bonuses);
  for (std::size_t i = 0; i < made_bonus.size(); ++i) set_up_bonus(made_bonus[i], bonuses[i], c);
  // The page fits its window whole, so the first build's scroll to the top is where it starts.
  itido = true;
}

void StageScreen::clear_buttons() {
  // Hiding the containers removes their buttons, so a rebuilt page never shows an old one.
  for (Handle h : built_) l_.engine->scene().destroy(h);
  built_.clear();
}

// Only records what was tapped; update() opens the panel or pays the bonus. A claimed or locked
// bonus just gets its sound and leaves `go` alone.
void StageScreen::setumei(int id) {
  if (state::is_bonus_id(id)) {
    suteid = id;
    if (state::kuri_set(*l_.record, id)) {
      cue(state::cue::kCapsule);
    } else if (state::block_cleared(*l_.record, state::stage_block(id)) < 5) {
      cue(state::cue::kRefused);
    } else {
      cue(state::cue::kPrize);
      go = 2;
    }
    return;
  }
  if (!state::is_stage_id(id)) {
    l_.engine->log().warning("[Stage] no stage " + std::to_string(id) + ": ignored");
    return;
  }
  cue(state::cue::kTap);
  go = 1;
  suteid = id;
  // stagedata() reads `sentaku`, while the bonus claim reads `suteid`, so a bonus tap does not
  // change the stage shown in the detail panel.
  sentaku = id;
}

void StageScreen::update(float, float) {
  if (go == 1) {
    // Cleared before the work, so each request is served once.
    go = 0;
    slide_in(d_.panel, "detail_parked");
    l_.fades->fade_out(4);
    stagedata();
  } else if (go == 2) {
    go = 0;
    bounasudata();
  }
}

void StageScreen::modo() {
  // `open_` turns false at the first successful call, so a second tap during the slide out does
  // nothing.
  if (tap_locked() || l_.main->stopped() || !open_) return;
  l_.fades->fade_in(kListOverlay);
  cue(state::cue::kTap);
  if (bana == 1) {
    l_.ads->RemoveBanner();
    bana = 0;
  }
  slide_out(window_, "madokesi");
  open_ = false;
  // The menu's next round is a solo round with solo rules, whatever the list last showed.
  l_.main->set_mode(state::kModeSolo);
  // StartSet picks its rules by mode, so the mode has to be set first; still in stage mode it
  // would load the selected stage's parameters.
  l_.main->StartSet();
}

void StageScreen::madokesi() {
  l_.engine->show(window_, false);
  clear_buttons();
  // The buttons are gone now, so the next opening has to build them again.
  sinn = 1;
  // While the detail panel is up the list still counts as open, because closing that panel brings
  // it back through seisei(3).
  if (!l_.engine->scene().active_in_hierarchy(d_.panel)) open_ = false;
}

}  // namespace zentrip::stage
