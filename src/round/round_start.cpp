// Screen start, round preparation (StartSet), the start of a round and the waiting screen.
#include "engine/engine.h"
#include "round/round.h"
#include "round/scene_effects.h"
#include "state/player_record.h"
#include "state/screen_links.h"
#include "state/versus_field.h"

namespace zentrip::round {

void Round::screen_start(SizeI screen) {
  e().set_target_frame_rate(120);
  Thosei = shape_correction(screen.w, screen.h);
  // Every placement the round can make then lies within the runner's reach at this screen shape.
  if (SceneObject* layer = e().scene().get(o_.spaces)) {
    const float unit = (8.0f - 3.0f * Thosei) / 400.0f;
    layer->local.scale = {unit, unit, 1.0f};
  }
  set_text(o_.version, "Ver." + l_.app_version);
  StartSet();
  // The first menu is like every later one: no mode's HUD stands over the title.
  show_mode_hud(-1);
  set_status(kStatusWaiting);
  HiScore = l_.record->get_int("HiScorePP");
  set_text(o_.best_score, "最高分:" + std::to_string(HiScore));
  coin = l_.record->get_int("coinPP");
  if (l_.record->get_int("coinPP") > 99999999) l_.record->set_int("tiito", 1);
  l_.gatya->coin(0);
  if (l_.record->get_int("HiScorePP") == 0) {
    l_.record->set_int("mMax", 10);
    l_.record->set_int("mMax100", 80);
    l_.record->set_int("rank", 1);
    l_.record->set_int("exp", 0);
  }
  if (syokikioku == 0) {
    syokikioku = 1;
    // The stage screen may not be built yet: its point is taken when it is (bind_stage_object).
    const SceneGraph& s = e().scene();
    const std::pair<int, Handle> remembered[] = {
        {0, o_.intro[0]}, {1, o_.intro[1]}, {2, o_.start_board}, {4, o_.stage_object}, {5, o_.results.celebration},
        {6, o_.floor}};
    for (const auto& [i, h] : remembered) {
      if (h.is_null()) continue;
      const Vec3 p = s.world_position(h);
      syokiPoint[static_cast<std::size_t>(i)] = {p.x, p.y};
    }
  }
  kigae();
  const int tutorial_step = l_.record->get_int("tyuuto");
  if (tutorial_step != 0) {
    show(o_.intro_overlay, true);
    show(o_.player.root, false);
    show(o_.intro_companions[0], false);
    show(o_.intro_companions[1], false);
    set_world_y(o_.intro[0], 11.0f);
    set_world_y(o_.intro[1], 11.0f);
    invoke("tai", 0.1f);
    show(o_.tutorial_overlay, false);
  } else {
    show(o_.intro_overlay, false);
    tyuuto();
  }
  // The layout starts with every entry hidden; a fully unlocked menu no longer steps, so it is shown whole.
  const int step = l_.record->get_int("tyuuto");
  if (step <= 998) {
    tyuusinnkou();
  } else {
    show_menu_step(step);
  }
}

void Round::StartSet() {
  for (Handle h : o_.reserved) show(h, false);
  if (mode != kModeStage) {
    show(o_.stage_objects[0], false);
    show(o_.stage_objects[1], false);
    l_.stage->mark_rebuild();
  }
  set_text(o_.stage_rule, "");
  show(o_.exit_value, true);
  ex = 0;
  time = 0.3f;
  nann = 0;
  konn = 0;
  show(o_.stage_id, false);
  set_text(o_.stage_id, "");
  show(o_.exit_label, true);
  show_mode_hud(-1);
  show(o_.rule_icons[0], false);
  show(o_.rule_icons[1], false);
  if (mode != kModeStage) {
    speed = 15;
    dubleOn = 1;
    tenn = 0.0f;
    muzuf = 0.001f;
    muzuf2 = 0.005f;
    exgood = exbad = 0;
  }
  set_text(o_.stage_counter, "");
  set_text(o_.big_counter, "");
  set_text(o_.hud_text, "");
  const int r = l_.net->trank;
  switch (mode) {
    case kModeSolo:
      muzu = -15;
      smini = 3;
      smax = 4;
      show_mode_hud(kModeSolo);
      break;
    case kModeVersus:
      muzu = r > 32 ? 145 : 5 * r - 15;
      smini = r > 9 ? 2 : (r <= 0 ? 4 : 3);
      smax = 4;
      show_mode_hud(kModeVersus);
      break;
    case kModeHundred:
      muzu = -15;
      smini = 2;
      smax = 5;
      muzuf = 0.0008f;
      muzuf2 = 0.004f;
      show_mode_hud(kModeHundred);
      break;
    case kModeStage:
      stagedata();
      break;
    default:
      break;
  }
  kein = combo = comboMax = 0;
  Smuzu = ex = dai = 0;
  dais = 0.0f;
  rann = 0;
  daisB = 0.0f;
  rannB = duble = airann = 0;
  iti = 30;
  itic = 120;
  aiStart = 0;
  dash = dash2 = 0;
  gosa = gosaB = gosa2 = gosaB2 = kNoLanding;
  saku = 0;
  Score = 0;
  for (Handle h : o_.results.exp_items) show(h, false);
}

void Round::show_mode_hud(int m) {
  show(o_.solo_items, m == kModeSolo);
  show(o_.solo_stage_hud, m == kModeSolo);
  show(o_.versus_item, m == kModeVersus);
  show(o_.hundred_hud, m == kModeHundred);
  // The coins-per-Exit value belongs to every mode's round, never to the menu.
  show(o_.exit_value, m >= 0);
  // The field's dots are shown one by one at a round start; they never outlive the 100-player HUD.
  if (m != kModeHundred) {
    for (Handle h : o_.grid) show(h, false);
  }
}

void Round::kuriku() {
  if (sutato == kStatusWaiting) {
    cue(cue::kStart);
    timeleft = 0.0f;
    move_to(o_.title_logo, {-40.0f, 0, 0}, true, false, 1.0f);
    set_status(kStatusPlaying);
    // The restart put every mode's HUD away; a round from the waiting screen brings its own back.
    show_mode_hud(mode);
    if (mode == kModeVersus) show(o_.rival.root, true);
    if (mode == kModeHundred) {
      for (Handle h : o_.grid) show(h, true);
      for (Handle h : o_.hundred_counters) show(h, true);
      nokorininn = 100;
      nokorisuuha();
      Souto();
    }
    move_to(o_.start_board, {0, 20.0f, 0}, false, true, 2.5f);
  } else if (sutato == kStatusDead && !restart_refused()) {
    restart_after(0.1f);
  }
}

void Round::waiting_frame(float dt) {
  HiScore = l_.record->get_int("HiScorePP");
  set_text(o_.best_score, "最高分:" + std::to_string(HiScore));
  timeleft -= dt;
  if (timeleft <= 0.0f) {
    timeleft = 0.5f;
    SceneObject* p = e().scene().get(o_.start_prompt);
    if (p) show(o_.start_prompt, !p->active);
  }
}

void Round::tai() {
  cue(cue::kIntro);
  drop_in_intro(11.0f, 0.8f);
  Bstop = 1;
  show(o_.intro_companions[0], true);
  show(o_.intro_companions[1], true);
  invoke("tai1", 0.8f);
}

void Round::drop_in_intro(float from_y, float duration, const char* note) {
  // The two intro objects and the floor go back to where the screen start found them...
  SceneGraph& s = e().scene();
  s.set_world_position(o_.intro[0], {syokiPoint[0].x, syokiPoint[0].y, 0});
  s.set_world_position(o_.intro[1], {syokiPoint[1].x, syokiPoint[1].y, 0});
  s.set_world_position(o_.floor, {syokiPoint[6].x, syokiPoint[6].y, 0});
  if (note) log(note);
  // ...and the intro objects fall in from above.
  for (Handle h : o_.intro) move_from(h, {0, from_y, 0}, false, true, duration);
}

void Round::tai1() {
  cue(cue::kLand);
  shake(o_.intro[0], {0.5f, -0.3f, 0}, 0.3f);
  show(o_.player.root, true);
  l_.kyara->senntaku("0");
  invoke("jimodosi", 0.4f);
  show(o_.intro_overlay, false);
  invoke("tai2", 0.0f);
}

void Round::tai2() {
  track(track::kMenu);
  Bstop = 0;
}

void Round::jimodosi() {
  l_.kyara->modosi();
  show(o_.menu_bob, true);
  if (Bobbing* bob = bobbing_on(e().scene(), o_.menu_bob)) bob->set_enabled(true);
}

void Round::bind_stage_object(Handle stage) {
  o_.stage_object = stage;
  const Vec3 p = e().scene().world_position(stage);
  syokiPoint[4] = {p.x, p.y};
}

}  // namespace zentrip::round
