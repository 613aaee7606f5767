// The playing frame: escape, the direction rule with its cut-back, movement, the running
// animation, the on-screen buttons and pause.
#include "engine/engine.h"
#include "round/round.h"

namespace zentrip::round {

// Runs one frame of play and answers the on-screen buttons. Held keys and the button flags pushL
// and pushR become ugoL or ugoR in read_direction; move_player turns those into a step and sets
// dash, and run_animation reads dash, so the three must run in this order. With nann at 4 a
// landing pose takes the place of the player's movement. Pausing goes through itijiteisi, which
// clears the whole direction state.
void Round::playing_frame(float dt) {
  InputSnapshot& in = e().input();
  if (in.went_down(Key::Escape)) restart_after(0.2f);  // the device's back key; the frame goes on
  read_direction();
  if (nann == 4) {
    landing_pose();
  } else {
    move_player(dt);
    run_animation(o_.player, dash, timeleft, dt);
  }
  if (nann != 4) move_rival(dt);
  run_animation(o_.rival, dash2, timeleft2, dt);
  bool skip_step = false;
  time -= dt;
  tutorial_checks(skip_step);
  if (!skip_step && time <= 0.0f) phase_step();
}

// kii holds the direction in force, 1 for left and 2 for right, and kiidou allows one cut-back for
// as long as both sides are held. Running left and then adding right sets kii to 2 in that frame,
// and ugoR follows in the next; letting go of right turns back to left.
void Round::read_direction() {
  const InputSnapshot& in = e().input();
  const bool L = in.held(Key::Left) || pushL;
  const bool R = in.held(Key::Right) || pushR;
  if (!(L && R)) kiidou = 0;
  if (L && kii == 0) kii = 1;
  if (kii == 1 && (L || R)) {
    ugoL = 1;
    if (R && kiidou == 0) {
      kiidou = 1;
      kii = 2;
      ugoL = 0;
      log("cut back to the right");
    }
  } else {
    if (R && kii == 0) kii = 2;
    if (!L && !R) kii = 0;
    ugoR = kii == 2 ? 1 : 0;
    if (kii != 2) ugoL = 0;
    if (L && kii == 2 && kiidou == 0) {
      kii = 1;
      ugoR = 0;
      kiidou = 1;
      log("cut back to the left");
    }
  }
}

void Round::move_player(float dt) {
  SceneGraph& s = e().scene();
  SceneObject* root = s.get(o_.player.root);
  if (!root) return;
  const float x = player_x();
  // Thosei narrows the range on both sides: 0 gives -8 to 8, 1 gives -5 to 5.
  const float bound = 8.0f - 3.0f * Thosei;
  bool moving = false;
  if (ugoL == 1 && x > 3.0f * Thosei - 8.0f) {
    set_world_x(o_.player.root, x - frame_distance(dt));
    root->local.rot_y = 0.0f;
    moving = true;
  } else if (ugoR == 1 && x < bound) {
    set_world_x(o_.player.root, x + frame_distance(dt));
    root->local.rot_y = 180.0f;
    moving = true;
  } else {
    dash = 0;
    show_runner(o_.player, o_.player.stand);
  }
  // Only a standing runner starts the run; setting 1 on each moving frame would restart the
  // animation before its sprites could swap.
  if (moving && dash == 0) dash = 1;
}

void Round::run_animation(RunnerObjects& r, int& dash_state, float& timer, float dt) {
  if (dash_state == 1) {
    dash_state = 2;
    show(r.pose, false);
    show(r.stand, false);
    show(r.run_a, true);
  } else if (dash_state == 2) {
    timer -= dt;
    if (timer <= 0.0f) {
      timer = 0.08f;
      const SceneObject* a = e().scene().get(r.run_a);
      const bool a_visible = a && a->active;
      show(r.run_a, !a_visible);
      show(r.run_b, a_visible);
    }
  }
}

void Round::PushDownL() {
  if (!pause_panel_open()) pushL = true;
}
void Round::PushUpL() {
  if (!pause_panel_open()) pushL = false;
}
void Round::PushDownR() {
  if (!pause_panel_open()) pushR = true;
}
void Round::PushUpR() {
  if (!pause_panel_open()) pushR = false;
}

void Round::kurikuL() {
  if (nann == 4 || pause_panel_open()) return;
  const float x = player_x();
  if (x > -8.0f) set_world_x(o_.player.root, x - frame_distance(e().clocks().scaled_dt));
  if (SceneObject* r = e().scene().get(o_.player.root)) r->local.rot_y = 0.0f;
  if (dash == 0) dash = 1;
}

void Round::kurikuR() {
  if (nann == 4 || pause_panel_open()) return;
  const float x = player_x();
  if (x < 8.0f) set_world_x(o_.player.root, x + frame_distance(e().clocks().scaled_dt));
  if (SceneObject* r = e().scene().get(o_.player.root)) r->local.rot_y = 180.0f;
  if (dash == 0) dash = 1;
}

void Round::itijiteisiButton() {
  // Over an ended round the pause would only offer a second give-up; a pause from before still closes.
  if (round_ended() && !pause_panel_open()) return;
  // The control sits under the pause panel and konnteGo hides it, so a normal pause has to bring
  // it back.
  show(o_.pause_control, true);
  itijiteisi();
}

void Round::itijiteisi() {
  if (sutato == kStatusWaiting) return;
  if (round_ended() && !pause_panel_open()) return;
  // konnteGo closes this panel before it calls here, or its own pause would be turned away.
  if (e().scene().active_in_hierarchy(o_.offers.continue_panel)) return;
  cue(cue::kTap);
  // PushUpL and PushUpR ignore a release while the panel is open, so a flag left set here would
  // keep the runner moving after the pause.
  pushL = pushR = false;
  kii = ugoL = ugoR = kiidou = 0;
  if (e().time_scale() != 0.0f) {
    e().set_time_scale(0.0f);
    show(o_.pause_panel, true);
  } else {
    e().set_time_scale(1.0f);
    show(o_.pause_panel, false);
  }
}

}  // namespace zentrip::round
