// The guided first round: walk right, walk left, then two hovering drops that wait for the runner.
#include "engine/engine.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "round/round.h"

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
      if (Smuzu == 3) tenn = 0.8f;
      else if (Smuzu == 4) tenn = 0.5f;
      else if (Smuzu >= 5 && Smuzu <= 7) tenn = 0.2f;
      else if (Smuzu >= 8) tenn = 0.0f;
      break;
    default:
      break;
  }
  // While the runner learns to walk, no drop comes; the timer keeps running down meanwhile.
  skip_step = tyu == kTutorialRight || tyu == kTutorialLeft;
}

}  // namespace zentrip::round
