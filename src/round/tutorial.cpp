// The guided first round: walk right, walk left, then two hovering drops that wait for the runner.
#include "engine/engine.h"
#include "round/round.h"
#include "state/player_record.h"
#include "state/request_arrays.h"

namespace zentrip::round {

void Round::tyuuto() {
  set_world_y(o_.intro[0], 11.0f);
  set_world_y(o_.intro[1], 11.0f);
  show(o_.solo_stage_hud, false);
  show(o_.menu_extra, false);
  l_.record->set_int("h0", 1);
  l_.record->set_string("jiki", "hh");
  set_text(o_.big_counter, "");
  set_world_x(o_.player.root, player_x() - 5.0f);
  set_status(kStatusPlaying);
  tyu = kTutorialRight;
  speed = 12;
  show(o_.instructions[1], true);
  track(e().gameplay_random().Range(2, 10));
}

void Round::restart_tutorial() {
  log("[Round] the tutorial starts again");
  e().tweens().stop_all();
  e().delayed().cancel_all("main");
  pushL = pushR = false;
  kii = ugoL = ugoR = kiidou = 0;
  // Exit coins of the abandoned try are kept, as with any abandoned round.
  l_.record->set_int("coinPP", coin);
  StartSet();
  saku = 1;  // sweeps the abandoned drop's spaces; the next drop's set-up lowers it again
  show_runner(o_.player, o_.player.stand);
  set_world_x(o_.player.root, 0.0f);
  move_to(o_.press, {0, kPressUp, 0}, false, true, 0.01f);
  move_to(o_.exit_label, {12.5f, 0, 0}, true, false, 0.1f);
  show(o_.coin_pop, false);
  for (std::size_t i = 2; i < o_.instructions.size(); ++i) show(o_.instructions[i], false);  // tyuuto() shows the first
  show(o_.tutorial_hint, false);
  show(o_.tutorial_overlay, true);
  tyuuto();
}

void Round::tutorial_checks(bool& skip_step) {
  const float x = player_x();
  switch (tyu) {
    case kTutorialRight:
      if (x > 3.0f) {
        show(o_.instructions[1], false);
        show(o_.instructions[2], true);
        tyu = kTutorialLeft;
        cue(cue::kExit);
      }
      break;
    case kTutorialLeft:
      if (x < -3.0f) {
        show(o_.instructions[2], false);
        show(o_.instructions[3], true);
        tyu = kTutorialFirstDrop;
        cue(cue::kExit);
      }
      break;
    case kTutorialFirstDrop:
      if (x > 4.0f) {
        time = 0.0f;
        show(o_.instructions[3], false);
        tyu = kTutorialSecondDrop;
      }
      break;
    case kTutorialSecondDrop:
      if (nann == 1) show(o_.instructions[4], true);
      if (x < -4.0f) {
        time = 0.0f;
        show(o_.instructions[4], false);
        tyu = kTutorialFree;
        muzu = -35;
        speed = 15;
        tenn = 2.0f;
      }
      break;
    case kTutorialFree:
      if (Smuzu == 3)
        tenn = 0.8f;
      else if (Smuzu == 4)
        tenn = 0.5f;
      else if (Smuzu >= 5 && Smuzu <= 7)
        tenn = 0.2f;
      else if (Smuzu >= 8)
        tenn = 0.0f;
      break;
    default:
      break;
  }
  // While the runner learns to walk, no drop comes; the timer keeps running down meanwhile.
  skip_step = tyu == kTutorialRight || tyu == kTutorialLeft;
}

}  // namespace zentrip::round
