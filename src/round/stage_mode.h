// The stage list's state that the round reads and writes (Stage.sinn, Stage.fukki), and the stage
// round's hooks. The stage mode itself comes with its own screen; until then its hooks do nothing.
#pragma once

namespace zentrip::round {

class StageMode {
 public:
  int sinn = 0;    // 1: the stage list is rebuilt when next shown
  int fukki = 0;   // 1: returning from a stage round
  int target = 0;  // drops to survive in the current stage (0 outside stage mode)
  int suteid = 0;  // the current stage's number

  // Whether the stage list exists to be opened; until it does, the menu keeps its entry hidden.
  bool has_list() const { return false; }
  // Loads the current stage's parameters into the round (stage mode only).
  void stagedata() {}
  // The check after each judged drop in stage mode.
  void kuria999() {}
  // Rebuilds the stage list (1: after a clear).
  void seisei(int) {}
};

}  // namespace zentrip::round
