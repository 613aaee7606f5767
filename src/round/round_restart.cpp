// The restart chain back to a waiting round, with the coin panel, the menu unlock steps and the
// review rewards on the way, and the dead screen's keys that start it.
#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "round/fade_overlay.h"
#include "round/round.h"
#include "state/player_record.h"
#include "state/screen_links.h"

namespace zentrip::round {

void Round::dead_frame() {
  const InputSnapshot& in = e().input();
  // The wheel walks the 100-player list while the results are up (three lines a notch).
  if (in.scroll() != 0 && mode == kModeHundred && e().scene().active_in_hierarchy(o_.results.panel)) {
    scroll_list(-3 * in.scroll());
  }
  const bool up = in.went_down(Key::Up);
  const bool del = in.went_down(Key::Delete);
  if (!up && !del) return;
  if (restart_refused()) {
    // Once per offer: a key held or hammered while the offer waits is one refusal, not a log flood.
    if (!refusal_logged_) log("[Round] restart waits: the continue offer is open");
    refusal_logged_ = true;
    return;
  }
  if (del) l_.record->set_int("HiScorePP", 0);
  restart_after(0.2f);
}

void Round::risuta() {
  log("リスタート");
  // A restart ends the offer: its buttons and a reward still on its way no longer count.
  offer_open_ = false;
  offer_answered_ = true;
  show(o_.offers.continue_panel, false);
  e().tweens().stop_all();
  e().delayed().cancel_all("main");
  pushL = pushR = false;
  kii = ugoL = ugoR = kiidou = 0;
  // The coins of a round that ends here (a give-up during the offer) are saved, not left in memory.
  l_.record->set_int("coinPP", coin);
  show(o_.results.earned, false);
  move_to(o_.results.panel, {0, 20.0f, 0}, false, true, 0.5f);
  if (mode == kModeStage) {
    invoke("risuta2b", 0.1f);
  } else {
    cue(cue::kIntro);
    invoke("risuta2", 0.1f);
  }
}

void Round::risuta2() {
  drop_in_intro(14.0f, 0.5f, "位置調整３３３３３３");
  Bstop = 1;
  invoke("risuta3", 0.5f);
}

void Round::risuta2b() {
  Bstop = 1;
  SceneGraph& s = e().scene();
  if (gosa2 == kMarkerStageCleared) {
    s.set_world_position(o_.stage_object, {syokiPoint[4].x, syokiPoint[4].y, 0});
    move_from(o_.stage_objects[1], {-40.0f, 0, 0}, true, false, 0.3f);
  } else {
    s.set_world_position(o_.stage_object, {syokiPoint[3].x, syokiPoint[3].y, 0});
    move_from(o_.stage_object, {0, 14.0f, 0}, false, true, 0.3f);
  }
  invoke("risuta3", 0.3f);
}

void Round::menumodosi() {
  SceneGraph& s = e().scene();
  s.set_world_position(o_.intro[0], {syokiPoint[0].x, syokiPoint[0].y, 0});
  s.set_world_position(o_.intro[1], {syokiPoint[1].x, syokiPoint[1].y, 0});
  s.set_world_position(o_.floor, {syokiPoint[6].x, syokiPoint[6].y, 0});
  log("位置調整２２２２２２２２２２");
}

void Round::risuta3() {
  const bool stage_cleared = mode == kModeStage && gosa2 == kMarkerStageCleared;
  Bstop = 0;
  if (mode == kModeStage) {
    menumodosi();
  } else {
    cue(cue::kLand);
    shake(o_.intro[0], {0.5f, -0.3f, 0}, 0.3f);
  }
  if (!stage_cleared) {
    l_.kyara->senntaku("0");
    invoke("jimodosi", 0.4f);
  }
  if (mode == kModeStage) {
    l_.stage->mark_rebuild();
    show(o_.stage_objects[0], true);
    show(o_.stage_objects[1], true);
    l_.stage->mark_returning();
    if (stage_cleared) {
      if (l_.fades) {
        l_.fades->nowid = 4;
        l_.fades->isFadeIn = true;
      }
      l_.stage->seisei(1);
    } else {
      l_.stage->retry();
    }
  }
  const int tiito = l_.record->get_int("tiito");
  if (tiito != 1 && (innsute < innti || innsute == 0)) {
    track(track::kMenu);
  } else {
    innsute = 0;
    Bstop2 = 1;
    invoke("Bsotp2kesi", 2.0f);
    track(track::kMenu);
    inncoinnGET();
  }
  // Menu unlock steps: a new entry after a few rounds, or once the player tried the last one.
  pureisuu += 1;
  const int t = l_.record->get_int("tyuuto");
  if ((t == 1 && pureisuu > 2) || (t == 2 && pureisuu > 1)) {
    pureisuu = 0;
    l_.record->set_int("tyuuto", 3);
  } else if (t == 3 && (mode == kModeVersus || pureisuu > 2)) {
    pureisuu = 0;
    l_.record->set_int("tyuuto", 4);
  } else if (t == 4 && (mode == kModeHundred || pureisuu > 2)) {
    l_.record->set_int("tyuuto", 5);
  }
  StartSet();
  // The waiting screen is the menu's: no mode's HUD stands over the title.
  show_mode_hud(-1);
  set_status(kStatusWaiting);
  set_text(o_.best_score, "最高分:" + std::to_string(l_.record->get_int("HiScorePP")));
  nann = 0;
  saku = 1;
  show_runner(o_.player, o_.player.stand);
  show_runner(o_.rival, o_.rival.stand);
  SceneGraph& s = e().scene();
  show(o_.start_board, false);
  s.set_world_position(o_.start_board, {syokiPoint[2].x, syokiPoint[2].y, 0});
  show(o_.intro[0], true);
  show(o_.intro[1], true);
  if (SceneObject* p = s.get(o_.play)) p->order = 17;
  set_world_x(o_.player.root, 0.0f);
  set_world_x(o_.rival.root, 0.0f);
  set_world_x(o_.title_logo, 0.0f);
  show(o_.results.panel, false);
  if (SceneObject* r = s.get(o_.results.panel)) r->local.position = {0.0f, 60.0f, r->local.position.z};
  set_text(o_.stage_counter, "");
  set_text(o_.hud_text, "");
  show(o_.rule_icons[0], false);
  show(o_.rule_icons[1], false);
  move_to(o_.press, {0, kPressUp, 0}, false, true, 0.01f);
  move_to(o_.exit_label, {12.5f, 0, 0}, true, false, 0.1f);
  show(o_.results.tap_hint, false);
  show(o_.rival.root, false);
  for (Handle h : o_.hundred_counters) show(h, false);
  set_text(o_.big_counter, "");
  if (l_.record->get_int("tyuuto") == 1) l_.record->set_int("tyuuto", 2);
  if (l_.record->get_int("tyuuto") <= 998) tyuusinnkou();
  if (revewGo == 1) {
    revewGo = 0;
    l_.record->set_int("revewZUMI", 1);
    show(o_.offers.review200, true);
    cue(cue::kCoins);
    l_.gatya->coin(200);
  } else if (revewGo == 2) {
    revewGo = 0;
    l_.record->set_int("revew2", 1);
    show(o_.offers.review500, true);
    cue(cue::kCoins);
    l_.gatya->coin(500);
  } else if (mode != kModeStage && l_.ads) {
    l_.ads->RemoveBanner();
  }
}

void Round::tyuusinnkou() {
  const int t = l_.record->get_int("tyuuto");
  if (t > 998) return;
  show_menu_step(t);
  if (t > 4) l_.record->set_int("tyuuto", 999);
}

void Round::show_menu_step(int step) {
  OfferObjects& m = o_.offers;
  for (Handle h : m.menu_group) show(h, step > 2);
  show(m.menu_second, step > 3);
  show(m.menu_third, step > 4);
  if (l_.menu_step) l_.menu_step(step);
}

void Round::inncoinnGET() {
  coin_panel_paid_ = false;
  show(o_.offers.coin_panel, true);
}

void Round::inncoinngo() {
  // One payout per panel, however fast the button is tapped.
  if (coin_panel_paid_) return;
  coin_panel_paid_ = true;
  cue(cue::kCoins);
  show(o_.offers.coin_panel, false);
  l_.gatya->coin(20);
  Bstop2 = 0;
}

void Round::rebewcoinend() {
  cue(cue::kTap);
  show(o_.offers.review200, false);
  show(o_.offers.review_question, true);
}

void Round::rebewcoinend100() {
  cue(cue::kTap);
  show(o_.offers.review500, false);
  if (l_.record->get_int("revewOK") != 1) show(o_.offers.review_question, true);
}

void Round::rebewOK() {
  cue(cue::kTap);
  show(o_.offers.review_question, false);
  if (l_.settei) l_.settei->rebew();
  l_.record->set_int("revewOK", 1);
}

void Round::rebewNO() {
  cue(cue::kTap);
  show(o_.offers.review_question, false);
}

}  // namespace zentrip::round
