// The landing: distances, the outcome in its fixed order, the Exit step with coins and combo,
// the difficulty ramp, and the landing pose held until the press rises.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "platform/haptics.h"
#include "round/round.h"
#include "state/player_record.h"
#include "state/screen_links.h"

namespace zentrip::round {

namespace {
float distance(float a, float b) { return std::fabs(a - b); }
}  // namespace

// Runs once per drop: measures both runners against the spaces, settles one outcome, then updates
// counters and starts the next phase. The order is load-bearing, because sibou100 and ramp both
// read Smuzu before it goes up, while the labels below show it after.
void Round::judge() {
  aiStart = 2;
  if (l_.record->get_int("baon") == 1) {
    if (l_.platform == PlatformKind::Android) {
      l_.haptics->vibrate(200);
      e().trace().emit(TraceEvent("vibrate").add("ms", 200));
    } else {
      l_.haptics->system_sound(1102);
      e().trace().emit(TraceEvent("vibrate").add("system_sound", 1102));
    }
  }
  cue(cue::kLand);
  shake(o_.play, {0.5f, 0.3f, 0}, 0.3f);
  shake(o_.floor, {0.5f, -0.3f, 0}, 0.3f);

  const float px = player_x();
  const float ax = e().scene().world_position(o_.rival.root).x;
  const float s1 = space_world_x(space1);
  gosa = distance(px, s1);
  gosa2 = distance(ax, s1);
  // Both the flag and a live handle are required, since the position of a missing space would give
  // a meaningless distance.
  if (duble == 1 && !space2.is_null()) {
    const float s2 = space_world_x(space2);
    gosaB = distance(px, s2);
    gosaB2 = distance(ax, s2);
  } else {
    // 99999 is wider than any half-width, so the second half of each "out" test holds and the
    // second half of each Exit test fails. The first space alone then decides.
    gosaB = gosaB2 = kNoSecondSpace;
  }
  show(o_.tutorial_hint, false);

  // A runner is out only when outside both spaces. The comparison is strict, so a landing exactly
  // on the edge survives.
  const bool p_out =
      static_cast<double>(gosa) > safe_half_width(dais) && static_cast<double>(gosaB) > safe_half_width(daisB);
  const bool a_out =
      static_cast<double>(gosa2) > safe_half_width(dais) && static_cast<double>(gosaB2) > safe_half_width(daisB);
  const bool p_exit = gosa < exit_half_width(dais) || gosaB < exit_half_width(daisB);
  int outcome = -1;
  // The first matching branch wins. In versus, a crushed rival ends the chain before the Exit
  // branch, so a player who made an Exit on that drop gets no Exit coins and keeps the old combo.
  if (p_out && a_out) {
    outcome = kOutcomeBothCrushed;
  } else if (a_out && mode == kModeVersus) {
    outcome = kOutcomeRivalCrushed;
  } else if (p_exit) {
    exit_step();
  } else if (p_out) {
    outcome = kOutcomePlayerCrushed;
  } else {
    // Survived, but too far from a centre for an Exit: only this branch breaks the combo.
    combo = 0;
  }
  e().trace().emit(TraceEvent("judge")
                       .add("gosa", gosa)
                       .add("gosaB", gosaB)
                       .add("gosa2", gosa2)
                       .add("gosaB2", gosaB2)
                       .add("p_out", p_out)
                       .add("a_out", a_out)
                       .add("p_exit", p_exit)
                       .add("outcome", outcome)
                       .add("combo", combo)
                       .add("coin", coin));
  if (outcome >= 0) sibousyori(outcome);
  // Must come before Smuzu is raised, because sibou100 drops the players whose hrank equals Smuzu
  // + 1. With Smuzu at 4, those ranked 5 leave now. It can also end the round itself, when one
  // player remains.
  if (mode == kModeHundred && !p_out) sibou100();
  ramp();
  // The status is read again here because the calls above may have ended the round; a fatal drop
  // is not counted as survived.
  if (sutato != kStatusDead) Smuzu += 1;

  if (mode == kModeStage) {
    set_text(o_.big_counter, "<size=60>" + std::to_string(Smuzu) + "/" + std::to_string(kaisuu) + "</size>");
  } else {
    set_text(o_.big_counter, std::to_string(Smuzu));
  }
  if (Smuzu != 0 && Smuzu % 10 == 0) {
    punch(o_.big_counter, 1.5f, 1.3f);
  } else {
    punch(o_.big_counter, 1.01f, 0.1f);
  }
  if (combo > 4) punch(o_.exit_label, combo > 9 ? 0.5f : 0.3f, 0.2f, 0.1f);
  // The Exit target takes precedence: with both rules set, only the target is shown.
  if (exgood > 0) {
    set_text(o_.stage_rule, std::to_string(ex) + "/" + std::to_string(exgood));
  } else if (exbad > 0) {
    set_text(o_.stage_rule, std::to_string(ex) + "/" + std::to_string(exbad));
  }
  if (mode == kModeSolo && Smuzu > 99) show(o_.solo_stage_hud, false);
  if (mode == kModeStage) kuria999();
  l_.gatya->coin(0);
  // Uses the level ramp has just raised. With muzuf 0.001 and muzu 100, the phase lasts 0.5 - 0.1
  // = 0.4 s.
  time = 0.5f - m1();
  nann = 4;
  StratSet2();
}

// Steep at first, then flatter: from 0 the level goes 15, 30, 34, 37 and so on. Above 120 it rises
// only on drops where Smuzu, not yet raised for this drop, is odd, so every second one.
void Round::ramp() {
  if (muzu < 16)
    muzu += 15;
  else if (muzu <= 30)
    muzu += 4;
  else if (muzu <= 50)
    muzu += 3;
  else if (muzu <= 70)
    muzu += 2;
  else if (muzu <= 120)
    muzu += 1;
  else if (Smuzu % 2 == 1)
    muzu += 1;
}

// Pays 3 coins, 4 from a combo of 5 and 5 from a combo of 10. The combo is raised first, so the
// fifth Exit in a row already earns the bonus.
void Round::exit_step() {
  ex += 1;
  // Kept so that kein receives the base pay and the bonus together, whichever branch runs.
  const int c0 = coin;
  coin += 3;
  show(o_.combo1, false);
  show(o_.combo2, false);
  combo += 1;
  comboMax = std::max(comboMax, combo);
  const std::string n = std::to_string(combo);
  std::string text;
  if (combo == 1) {
    cue(cue::kExit);
    text = "Exit";
  } else if (combo <= 4) {
    // Cue numbers follow the combo: 2 plays 15 and 4 plays 17. The next branch carries on from 18
    // to 22.
    cue(combo + 13);
    text = "Exit<size=30>×</size><size=55>" + n + "</size>";
  } else if (combo <= 9) {
    cue(combo + 13);
    coin += 1;
    show(o_.combo1, true);
    text = "Exit<color=#ffff00ff><size=30>×</size><size=55>" + n + "</size></color>";
  } else {
    cue(cue::kExitCombo10);
    coin += 2;
    show(o_.combo2, true);
    text = "<color=#ffff00ff>Exit<size=30>×</size><size=55>" + n + "</size></color>";
  }
  kein += coin - c0;
  set_text(o_.exit_label, text);
  move_to(o_.exit_label, {exit_label_x(), 0, 0}, true, false, 0.1f);
  show(o_.coin_pop, true);
  TweenSpec up;
  up.kind = TweenKind::MoveBy;
  up.value = {0, 0.25f, 0};
  up.axes = Axes::only_y();
  up.duration = 0.1f;
  up.delay = 0.01f;
  e().tweens().start(o_.coin_pop, up);
  // The same move reversed. The rise ends at 0.11 s and the fall starts at 0.13 s, so the two
  // relative moves do not overlap and the coin ends where it began.
  TweenSpec down = up;
  down.value = {0, -0.25f, 0};
  down.delay = 0.13f;
  e().tweens().start(o_.coin_pop, down);
  invoke("purasukesi", 0.5f);
}

float Round::exit_label_x() {
  // Over the runner, but never so near a side that the combo count leaves the screen. The box holds
  // the text and its markers at the punch's peak; it is measured at the label's rest scale, so a punch
  // still running does not move the clamp.
  const float x = player_x();
  const SceneObject* o = e().scene().get(o_.exit_label);
  if (!o || !o->label) return x;
  const Affine m = e().scene().world_matrix(o_.exit_label);
  // Undoes a running punch: at 1.5 times the rest scale this gives 0.67, which cancels the growth
  // in the world matrix. A zero scale falls back to 1 to avoid dividing by it.
  const float rest = o->local.scale.x != 0.0f ? std::fabs(o->rest_scale.x / o->local.scale.x) : 1.0f;
  const float half_box = 0.5f * o->label->box.x * static_cast<float>(std::hypot(m.a, m.b)) * rest;
  const float room = e().camera().half_height * e().camera().aspect - half_box;
  // A label wider than the screen leaves no room and is centred; std::clamp also needs its lower
  // bound not above its upper one.
  return room > 0.0f ? std::clamp(x, -room, room) : 0.0f;
}

// Works the result out again from the distances judge stored, with the same limits, so a change to
// the rules there must be repeated here.
void Round::landing_pose() {
  const bool p_exit = gosa < exit_half_width(dais) || gosaB < exit_half_width(daisB);
  const bool p_out =
      static_cast<double>(gosa) > safe_half_width(dais) && static_cast<double>(gosaB) > safe_half_width(daisB);
  dash = 0;
  // Exit is tested first. Characters without a pose frame show the second running frame instead.
  show_runner(o_.player, p_exit ? (pouzu == 1 ? o_.player.pose : o_.player.run_b)
                                : (p_out ? o_.player.defeated : o_.player.stand));
  const bool a_exit = gosa2 < exit_half_width(dais) || gosaB2 < exit_half_width(daisB);
  const bool a_out =
      static_cast<double>(gosa2) > safe_half_width(dais) && static_cast<double>(gosaB2) > safe_half_width(daisB);
  dash2 = 0;
  show_runner(o_.rival,
              a_exit ? (pouzuai == 1 ? o_.rival.pose : o_.rival.run_b) : (a_out ? o_.rival.defeated : o_.rival.stand));
}

}  // namespace zentrip::round
