// The scene objects the round drives, found by path once the layouts are mounted.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/handle.h"

namespace zentrip {
class SceneGraph;
class Log;
}  // namespace zentrip

namespace zentrip::round {

// A runner's sprite objects: stand, run A, run B, the extra one the round only hides, defeated, pose.
struct RunnerObjects {
  Handle root, stand, run_a, run_b, extra, defeated, pose;
};

// The results panel (Panels/Results) and what sits on it.
struct ResultsObjects {
  Handle panel;
  Handle tap_hint;  // hidden while the panel comes in, shown when it settles
  Handle earned;    // the coins-earned row, shown when the panel comes in
  Handle earned_text;
  Handle picture;      // the player's picture (or the draw picture)
  Handle celebration;  // bobs when the round deserves it
  Handle canvas;       // the texts of every mode but the 100-player one
  Handle title_text, score_text, summary_text, dodges_text, exits_text, best_text;
  std::array<Handle, 2> combo_text{};
  Handle new_best;
  Handle prev_best_caption;              // over the best text when it shows the best this round beat
  std::array<Handle, 6> title_badges{};  // solo, stage clear, stage fail, draw, win, loss
  std::array<Handle, 2> hundred_wins{};
  Handle hundred, placement_text, wins_text, list_text;
  Handle exp_panel, exp_fill, rank_text, exp_text, streak_text;
  std::array<Handle, 6> exp_items{};  // draw, win, loss, rank up, rank down, win streak
  Handle bonus_notice;
};

// The small panels of the round's end: continue offer, coin panel, review rewards and question.
struct OfferObjects {
  Handle continue_panel, coin_panel, review200, review500, review_question;
  std::array<Handle, 3> menu_group{};  // the first unlock step's three entries
  Handle menu_second, menu_third;
};

struct RoundObjects {
  Handle play, field, spaces, press, floor;
  RunnerObjects player, rival;
  Handle exit_label, coin_pop, combo1, combo2, exit_value;
  Handle start_prompt, title_logo, start_board, big_counter, best_score, version;
  Handle coin_label;
  std::array<Handle, 6> markers{};  // index 1..5 by space type
  Handle stage_counter, stage_rule, stage_id, solo_stage_hud, solo_items, versus_item;
  std::array<Handle, 2> rule_icons{}, stage_objects{};
  std::array<Handle, 6> reserved{};
  Handle hud_text;  // the extra HUD text cleared with the counters
  Handle hundred_hud, ticker, ticker_text;
  std::array<Handle, 3> hundred_counters{};
  Handle remaining_text;
  std::array<Handle, 100> grid{};
  Handle pause_panel, pause_control, pause_button;
  ResultsObjects results;
  OfferObjects offers;
  Handle tutorial_overlay, tutorial_hint;
  std::array<Handle, 5> instructions{};  // index 1..4
  Handle intro_overlay;
  std::array<Handle, 2> intro{}, intro_companions{};
  Handle menu_bob, menu_extra, stage_object;
  Handle preview;

  // Looks every object up; the missing ones are logged (and stay null, so their use is a no-op).
  bool bind(const SceneGraph& scene, const Log& log);
};

}  // namespace zentrip::round
