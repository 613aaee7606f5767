// Binding the round's objects by path.
#include "round/round_objects.h"

#include "engine/log.h"
#include "engine/scene_graph.h"

namespace zentrip::round {

namespace {
class Binder {
 public:
  Binder(const SceneGraph& scene, const Log& log) : scene_(scene), log_(log) {}
  Handle operator()(const std::string& path) {
    const Handle h = scene_.find(path);
    if (h.is_null()) {
      log_.error("[Round] the scene has no object " + path);
      ok_ = false;
    }
    return h;
  }
  RunnerObjects runner(const std::string& root) {
    const std::string p = root + "/";
    return {(*this)(root), (*this)(p + "Stand"), (*this)(p + "RunA"), (*this)(p + "RunB"),
            (*this)(p + "Extra"), (*this)(p + "Defeated"), (*this)(p + "Pose")};
  }
  bool ok() const { return ok_; }

 private:
  const SceneGraph& scene_;
  const Log& log_;
  bool ok_ = true;
};
}  // namespace

bool RoundObjects::bind(const SceneGraph& scene, const Log& log) {
  Binder b(scene, log);
  play = b("Play");
  field = b("Play/Field");
  spaces = b("Play/Field/Spaces");
  press = b("Play/Press");
  floor = b("Floor");
  player = b.runner("Play/Field/Player");
  rival = b.runner("Play/Field/Rival");
  exit_label = b("Hud/ExitLabel");
  coin_pop = b("Hud/ExitLabel/CoinPop");
  combo1 = b("Hud/ExitLabel/Combo1");
  combo2 = b("Hud/ExitLabel/Combo2");
  exit_value = b("Hud/ExitValue");
  start_prompt = b("Menu/Board/TitleLogo/Prompt");
  title_logo = b("Menu/Board/TitleLogo");
  start_board = b("Hud/StartBoard");
  big_counter = b("Hud/BigCounter");
  best_score = b("Menu/Board/BestScore");
  version = b("Menu/Board/Version");
  coin_label = b("Hud/Coins/Label");
  for (int i = 1; i <= 5; ++i) markers[static_cast<std::size_t>(i)] = b("Hud/Markers/M" + std::to_string(i));
  stage_counter = b("Hud/StageCounter");
  stage_rule = b("Hud/StageRule");
  stage_id = b("Hud/StageId");
  solo_stage_hud = b("Hud/SoloStageHud");
  solo_items = b("Hud/SoloItems");
  versus_item = b("Hud/VersusItem");
  for (std::size_t i = 0; i < 2; ++i) {
    rule_icons[i] = b("Hud/RuleIcon" + std::to_string(i + 1));
    stage_objects[i] = b("Hud/StageObject" + std::to_string(i + 1));
    intro[i] = b(i == 0 ? "Menu/Board" : "Menu/Shelf");
    intro_companions[i] = b("Menu/Companion" + std::to_string(i + 1));
  }
  for (std::size_t i = 0; i < reserved.size(); ++i) reserved[i] = b("Hud/Reserved/R" + std::to_string(i));
  hud_text = b("Hud/SubCounter");
  hundred_hud = b("Hud/Hundred");
  ticker = b("Hud/Ticker");
  ticker_text = b("Hud/Ticker/Text");
  for (std::size_t i = 0; i < 3; ++i) hundred_counters[i] = b("Hud/Hundred/Counter" + std::to_string(i + 1));
  remaining_text = b("Hud/Hundred/Counter1/Text");
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = b("Hud/Hundred/Grid/D" + std::to_string(i));
  pause_panel = b("Panels/Pause");
  pause_control = b("Panels/Pause/Control");
  results = b("Panels/Results");
  results_extra = b("Panels/Results/Extra");
  results_object = b("Panels/Results/Object");
  celebration = b("Panels/Results/Celebration");
  crushed_label = b("Panels/Results/Crushed");
  for (std::size_t i = 0; i < exp_items.size(); ++i) exp_items[i] = b("Panels/Results/Exp" + std::to_string(i));
  continue_panel = b("Panels/Continue");
  coin_panel = b("Panels/CoinPanel");
  tutorial_overlay = b("Tutorial/Overlay");
  tutorial_hint = b("Tutorial/Hint");
  for (int i = 1; i <= 4; ++i) instructions[static_cast<std::size_t>(i)] = b("Tutorial/Step" + std::to_string(i));
  intro_overlay = b("Intro/Overlay");
  menu_bob = b("Menu/Shelf/Bob");
  menu_extra = b("Menu/Extra");
  stage_object = b("Menu/StageEntry");
  preview = b("Menu/Shelf/Preview");
  return b.ok();
}

}  // namespace zentrip::round
