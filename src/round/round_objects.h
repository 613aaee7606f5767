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
  Handle pause_panel, pause_control;
  Handle results, results_extra, results_object, celebration, crushed_label;
  std::array<Handle, 6> exp_items{};
  Handle continue_panel, coin_panel;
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
