// The end of a round as far as the round itself goes: the crushed screen, the dead-screen keys and
// the restart chain back to a waiting round. Results, continue and rewards build on this.
#include "collection/character_screen.h"
#include "engine/engine.h"
#include "round/player_record.h"
#include "round/round.h"

namespace zentrip::round {

void Round::sibousyori(int kind) {
  e().trace().emit(TraceEvent("outcome").add("kind", kind).add("Smuzu", Smuzu).add("ex", ex));
  set_status(kStatusDead);
  dash = 0;
  if (l_.record->get_int("tyuuto") == 0) {
    l_.record->set_int("tyuuto", 1);
    tyu = 0;
  }
  if (kind == kOutcomePlayerCrushed || kind == kOutcomeBothCrushed) show_runner(o_.player, o_.player.defeated);
  if (kind == kOutcomeRivalCrushed || kind == kOutcomeBothCrushed) show_runner(o_.rival, o_.rival.defeated);
  set_text(o_.crushed_label, kind == kOutcomeRivalCrushed || kind == kOutcomeLastStanding ? "WIN!" : "CRUSHED!");
  show(o_.results, true);
  // The panel waits above the view; it drops in over the field.
  move_to(o_.results, {0, 0.6f, 0}, false, true, 0.4f, 0.3f);
}

void Round::dead_frame() {
  const InputSnapshot& in = e().input();
  if (in.went_down(Key::Up)) {
    restart_after(0.2f);
  } else if (in.went_down(Key::Delete)) {
    l_.record->set_int("HiScorePP", 0);
    restart_after(0.2f);
  }
}

void Round::risuta() {
  log("リスタート");
  e().tweens().stop_all();
  e().delayed().cancel_all("main");
  pushL = pushR = false;
  kii = ugoL = ugoR = kiidou = 0;
  show(o_.results_extra, false);
  move_to(o_.results, {0, 20.0f, 0}, false, true, 0.5f);
  cue(cue::kIntro);
  invoke("risuta2", 0.1f);
}

void Round::risuta2() {
  drop_in_intro(14.0f, 0.5f, "位置調整３３３３３３");
  Bstop = 1;
  invoke("risuta3", 0.5f);
}

void Round::risuta3() {
  Bstop = 0;
  cue(cue::kLand);
  shake(o_.intro[0], {0.5f, -0.3f, 0}, 0.3f);
  l_.kyara->senntaku("0");
  invoke("jimodosi", 0.4f);
  track(track::kMenu);
  StartSet();
  show(o_.solo_stage_hud, false);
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
  show(o_.results, false);
  if (SceneObject* r = s.get(o_.results)) r->local.position = {0.0f, 60.0f, r->local.position.z};
  set_text(o_.stage_counter, "");
  set_text(o_.hud_text, "");
  show(o_.rule_icons[0], false);
  show(o_.rule_icons[1], false);
  move_to(o_.press, {0, kPressUp, 0}, false, true, 0.01f);
  move_to(o_.exit_label, {12.5f, 0, 0}, true, false, 0.1f);
  show(o_.results_object, false);
  show(o_.rival.root, false);
  for (Handle h : o_.hundred_counters) show(h, false);
  set_text(o_.big_counter, "");
  if (l_.record->get_int("tyuuto") == 1) l_.record->set_int("tyuuto", 2);
  if (l_.record->get_int("tyuuto") <= 998) tyuusinnkou();
}

void Round::tyuusinnkou() {
  // The menu entries it reveals arrive with the menu; until then there is nothing to show.
  if (l_.record->get_int("tyuuto") > 998) return;
}

}  // namespace zentrip::round
