// Binding the round's objects by path.
#include "round/round_objects.h"

#include "engine/log.h"
#include "engine/scene_graph.h"

namespace zentrip::round {

namespace {
// Resolves the fixed scene paths of the round's objects into the handles that the rest of the
// round code shows, moves and writes text to. One short-lived Binder carries the scene, the log
// and a success flag through the pass. Each lookup goes through its call operator, which logs a
// null result and clears the flag but still hands the handle back, so the pass runs to its end and
// reports each missing path on the way. The layouts must be mounted before bind is called, since
// nothing here retries a lookup later.
class Binder {
 public:
  Binder(const SceneGraph& scene, const Log& log) : scene_(scene), log_(log) {}
  // The null handle is returned and stored like a found one. ok_ only ever goes from true to
  // false, so a later hit cannot hide an earlier miss.
  Handle operator()(const std::string& path) {
    const Handle h = scene_.find(path);
    if (h.is_null()) {
      log_.error("[Round] the scene has no object " + path);
      ok_ = false;
    }
    return h;
  }
  // The initialisers must keep the member order of RunnerObjects: they match by position and all
  // are handles, so a swapped pair would still compile and show the wrong sprite.
  RunnerObjects runner(const std::string& root) {
    const std::string p = root + "/";
    return {(*this)(root),        (*this)(p + "Stand"),    (*this)(p + "RunA"), (*this)(p + "RunB"),
            (*this)(p + "Extra"), (*this)(p + "Defeated"), (*this)(p + "Pose")};
  }
  bool ok() const { return ok_; }

 private:
  // Held by reference, so a Binder must not outlive the scene and log it was given; bind keeps it
  // on its own stack.
  const SceneGraph& scene_;
  const Log& log_;
  bool ok_ = true;
};
}  // namespace

// A false result does not roll anything back: the members assigned here already hold the new
// handles, null ones included.
bool RoundObjects::bind(const SceneGraph& scene, const Log& log) {
  Binder b(scene, log);
  play = b("Play");
  field = b("Play/Field");
  spaces = b("Play/Field/Spaces");
  press = b("Play/Press");
  floor = b("Floor");
  player = b.runner("Play/Field/Player");
  rival = b.runner("Play/Field/Rival");
  exit_label = b("Hud/ExitCanvas/ExitLabel");
  coin_pop = b("Hud/ExitCanvas/ExitLabel/CoinPop");
  combo1 = b("Hud/ExitCanvas/ExitLabel/Combo1");
  combo2 = b("Hud/ExitCanvas/ExitLabel/Combo2");
  exit_value = b("Hud/ExitValue");
  start_prompt = b("Menu/Board/TitleLogo/Prompt");
  title_logo = b("Menu/Board/TitleLogo");
  start_board = b("Hud/StartBoard");
  big_counter = b("Hud/BigCounter");
  best_score = b("Menu/Board/TitleLogo/BestScore");
  version = b("Menu/Board/Version");
  coin_label = b("Hud/Coins/Label");
  // Slot 0 is left at its default so that a space type from 1 to 5 indexes the array directly:
  // markers[3] is "Hud/Markers/M3".
  for (int i = 1; i <= 5; ++i) markers[static_cast<std::size_t>(i)] = b("Hud/Markers/M" + std::to_string(i));
  stage_counter = b("Hud/StageCounter");
  stage_rule = b("Hud/StageRule");
  stage_id = b("Hud/StageId");
  solo_stage_hud = b("Hud/SoloStageHud");
  solo_items = b("Hud/SoloItems");
  versus_item = b("Hud/VersusItem");
  // Indexes start at 0 but the scene names at 1, so rule_icons[0] is "Hud/RuleIcon1". The two
  // intro objects share no numbered name, hence the choice by index.
  for (std::size_t i = 0; i < 2; ++i) {
    rule_icons[i] = b("Hud/RuleIcon" + std::to_string(i + 1));
    stage_objects[i] = b("Hud/StageObject" + std::to_string(i + 1));
    intro[i] = b(i == 0 ? "Menu/Board" : "Menu/Shelf");
    intro_companions[i] = b("Menu/Companion" + std::to_string(i + 1));
  }
  // These names count from 0, unlike the icons above: R0 to R5.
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
  pause_button = b("Controls/Pause");
  const std::string r = "Panels/Results/";
  ResultsObjects& o = results;
  o.panel = b("Panels/Results");
  o.tap_hint = b(r + "TapHint");
  o.earned = b(r + "Earned");
  o.earned_text = b(r + "Earned/Text");
  o.picture = b(r + "Picture");
  o.celebration = b(r + "Celebration");
  o.canvas = b(r + "Canvas");
  o.title_text = b(r + "Canvas/Title");
  o.score_text = b(r + "Canvas/Score");
  o.summary_text = b(r + "Canvas/Summary");
  o.dodges_text = b(r + "Canvas/Dodges");
  o.exits_text = b(r + "Canvas/Exits");
  o.best_text = b(r + "Canvas/Best");
  o.prev_best_caption = b(r + "Canvas/PrevBest");
  o.combo_text = {b(r + "Canvas/Combo1"), b(r + "Canvas/Combo2")};
  o.new_best = b(r + "NewBest");
  // The order is a contract with title_results, which picks its badge by number. The loop is
  // bounded by title_badges, so this list needs a name for each of its slots.
  const char* badges[] = {"Solo", "StageClear", "StageFail", "Draw", "Win", "Loss"};
  for (std::size_t i = 0; i < o.title_badges.size(); ++i) o.title_badges[i] = b(r + "Badges/" + badges[i]);
  o.hundred_wins = {b(r + "HundredWin1"), b(r + "HundredWin2")};
  o.hundred = b(r + "Hundred");
  o.placement_text = b(r + "Hundred/Placement");
  o.wins_text = b(r + "Hundred/Wins");
  o.list_text = b(r + "Hundred/List");
  o.exp_panel = b(r + "Exp");
  o.exp_fill = b(r + "Exp/Bar/Fill");
  o.rank_text = b(r + "Exp/Rank");
  o.exp_text = b(r + "Exp/Value");
  // Same contract with expkeisann: 0 to 2 are draw, win and loss, 3 and 4 the rank changes, 5 the
  // streak.
  const char* items[] = {"DrawItem", "WinItem", "LossItem", "RankUp", "RankDown", "Streak"};
  for (std::size_t i = 0; i < o.exp_items.size(); ++i) o.exp_items[i] = b(r + "Exp/" + items[i]);
  o.streak_text = b(r + "Exp/Streak/Text");
  o.bonus_notice = b(r + "BonusNotice");
  offers.continue_panel = b("Panels/Continue");
  offers.coin_panel = b("Panels/CoinPanel");
  offers.review200 = b("Panels/Review200");
  offers.review500 = b("Panels/Review500");
  offers.review_question = b("Panels/ReviewQuestion");
  for (std::size_t i = 0; i < offers.menu_group.size(); ++i)
    offers.menu_group[i] = b("Menu/Board/TitleLogo/Modes/Group" + std::to_string(i + 1));
  offers.menu_second = b("Menu/Board/TitleLogo/Modes/Second");
  offers.menu_third = b("Menu/Board/TitleLogo/Modes/Third");
  tutorial_overlay = b("Tutorial/Overlay");
  tutorial_hint = b("Tutorial/Hint");
  for (int i = 1; i <= 4; ++i) instructions[static_cast<std::size_t>(i)] = b("Tutorial/Step" + std::to_string(i));
  intro_overlay = b("Intro/Overlay");
  menu_bob = b("Menu/Shelf/Bob");
  menu_extra = b("Menu/Extra");
  preview = b("Menu/Shelf/Preview");
  return b.ok();
}

}  // namespace zentrip::round
