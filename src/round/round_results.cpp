// The results: score and title, the saved best and coins, the 100-player placement and list, the
// panel's entrance, the review check and the coin panel counter.
#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/markup.h"
#include "round/round.h"
#include "round/scene_effects.h"
#include "state/cloud_profile.h"
#include "state/player_record.h"
#include "state/rank_letters.h"
#include "state/screen_links.h"
#include "state/versus_field.h"

namespace zentrip::round {

namespace {
// Turns the state a finished round leaves behind into saved records and a filled results panel,
// then brings the panel in. hyouka comes first: it computes the score, saves best and coins and
// hands over to hundred_results or title_results; after a versus round expkeisann must follow it,
// because hyouka hides the experience block. The marker gosa2 has to be set before them, as
// titles, versus records and the celebration read it. sibou then moves the panel in and schedules
// sibou2, which settles it and adds to the bonus counter unless a review reward is due.
constexpr int kListVisibleLines = 10;
}  // namespace

std::string Round::pose_frame() const { return "Pikutori/" + youi + (pouzu == 1 ? "5" : "3"); }

// Returns early when the texture is already in place, so the trace gets a line only for a real
// change.
void Round::set_picture(const std::string& texture) {
  SceneObject* o = e().scene().get(o_.results.picture);
  if (!o || !o->sprite || o->sprite->texture == texture) return;
  o->sprite->texture = texture;
  e().trace().emit(TraceEvent("text").add("path", e().scene().path_of(o_.results.picture)).add("texture", texture));
}

void Round::hyouka() {
  ResultsObjects& r = o_.results;
  Score = Smuzu + ex;
  set_text(r.dodges_text, "通过关卡:" + std::to_string(Smuzu));
  set_text(r.exits_text, "逃脱:" + std::to_string(ex));
  for (Handle h : r.combo_text) set_text(h, "(Max:" + std::to_string(comboMax) + ")");
  show(r.tap_hint, false);
  // Read before the new best is written, so the text keeps the value this round beat: with a best
  // of 40, a score of 45 saves 45 while the text says 40. An equal score is not a new best.
  const int best = l_.record->get_int("HiScorePP");
  if (mode == kModeSolo) set_text(r.best_text, "最高分:" + std::to_string(best));
  new_best_ = mode == kModeSolo && Score > best;
  if (new_best_) l_.record->set_int("HiScorePP", Score);
  show(r.new_best, new_best_);
  show(r.prev_best_caption, new_best_);
  l_.record->set_int("coinPP", coin);
  show(r.hundred_wins[0], false);
  // Each mode's results show only its own blocks: the 100-player board, the title texts of the other
  // modes, the best of solo and the experience of versus (shown by expkeisann); no badge of a mode
  // played earlier stays.
  show(r.hundred, mode == kModeHundred);
  show(r.canvas, mode != kModeHundred);
  show(r.best_text, mode == kModeSolo);
  show(r.exp_panel, false);
  show(r.hundred_wins[1], false);
  for (Handle h : r.title_badges) show(h, false);
  if (mode == kModeHundred) {
    hundred_results();
  } else {
    title_results();
  }
  e().trace().emit(TraceEvent("call").add("op", "main.hyouka").add("Score", Score).add("syou", syou));
}

void Round::hundred_results() {
  ResultsObjects& r = o_.results;
  show(r.hundred_wins[1], false);
  const std::string base = "Pikutori/" + youi;
  const std::string pose = base + (gohantei(youi) == 1 ? "5" : "3");
  // nokorininn serves as the placement. First place adds to yuu and clears rennlose100, places 2
  // to 5 only clear it, and from 6 on it grows by one.
  if (nokorininn == 1) {
    l_.record->set_int("yuu", l_.record->get_int("yuu") + 1);
    show(r.hundred_wins[0], true);
    show(r.hundred_wins[1], true);
    set_picture(pose);
    l_.record->set_int("rennlose100", 0);
  } else if (nokorininn < 6) {
    l_.record->set_int("rennlose100", 0);
    set_picture(pose);
  } else {
    l_.record->set_int("rennlose100", l_.record->get_int("rennlose100") + 1);
    set_picture(base + "1");
  }
  set_text(r.placement_text, "<size=190>" + std::to_string(nokorininn) + "</size>/100");
  set_text(r.wins_text, std::to_string(l_.record->get_int("yuu")));
  state::RankLetters& k = *l_.keisann;
  k.rannku(l_.record->get_int("rank"));
  // Names are the players' own: never markup, whatever they contain. The field's board names are
  // markup already, built around escaped names.
  std::string list =
      std::to_string(nokorininn) + " : " + k.ra2 + k.kuu + " " + escape_markup(l_.record->get_string("name")) + "\n";
  // The player's own line already holds place nokorininn, so the loop fills the places below it.
  // Place i reads slot 102 - i: place 100 is slot 2 and place 13 is slot 89. The clamps keep the
  // slot inside jyunn and its entry within 0 to 100. At placement 100 the loop does not run.
  for (int i = nokorininn + 1; i <= 100; ++i) {
    const int slot = std::clamp(102 - i, 0, static_cast<int>(jyunn.size()) - 1);
    const auto who = static_cast<std::size_t>(std::clamp(jyunn[static_cast<std::size_t>(slot)], 0, 100));
    const std::string& name = l_.net->hname[who];
    log(std::to_string(i) + " : " + name);
    list += std::to_string(i) + " : " + name + "\n";
  }
  // The list opens at its top; the wheel moves it over the rest.
  hundred_list = list;
  list_top = 0;
  // Scrolling by zero lines draws the first window, so the visible text is built in one place.
  scroll_list(0);
}

void Round::scroll_list(int lines) {
  // The rows are views into hundred_list, valid because nothing here changes that string.
  std::vector<std::string_view> rows;
  const std::string_view all = hundred_list;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t nl = all.find('\n', at);
    // The newline stays with its row, so rows can be joined again unchanged. A last row without
    // one ends at the end of the text.
    const std::size_t end = nl == std::string_view::npos ? all.size() : nl + 1;
    rows.push_back(all.substr(at, end - at));
    at = end;
  }
  // First place gives 100 rows, so the top row can go down to 90. With ten rows or fewer the limit
  // is 0 and the list does not move.
  const int last_top = std::max(0, static_cast<int>(rows.size()) - kListVisibleLines);
  list_top = std::clamp(list_top + lines, 0, last_top);
  std::string shown;
  for (int i = list_top; i < std::min(static_cast<int>(rows.size()), list_top + kListVisibleLines); ++i) {
    shown += rows[static_cast<std::size_t>(i)];
  }
  set_text(o_.results.list_text, shown);
}

void Round::title_results() {
  ResultsObjects& r = o_.results;
  for (Handle h : r.title_badges) show(h, false);
  log("gosa2:" + format_float(gosa2));
  const std::string frame = "Pikutori/" + youi;
  std::size_t badge = 0;
  // Solo and stage are tested first because the remaining branches look at gosa2 alone. There, a
  // marker that is neither a draw nor a versus win counts as a loss.
  if (mode == kModeSolo) {
    syou = "１人モード終了！";
    set_picture(new_best_ ? pose_frame() : frame + "1");
    badge = 0;
  } else if (mode == kModeStage) {
    const bool cleared = gosa2 == kMarkerStageCleared;
    syou = cleared ? "ステージクリア！" : "クリア失敗！";
    set_picture(cleared ? pose_frame() : frame + "4");
    badge = cleared ? 1 : 2;
  } else if (gosa2 == kMarkerDraw) {
    syou = "対戦で引き分け！";
    set_picture("s11");
    badge = 3;
  } else if (gosa2 == kMarkerVersusWin) {
    syou = "対戦に勝利！！";
    set_picture(pose_frame());
    badge = 4;
  } else {
    syou = "対戦に敗北…";
    set_picture(frame + "4");
    badge = 5;
  }
  show(r.title_badges[badge], true);
  set_text(r.title_text, "称号:" + syou);
  set_text(r.score_text, "分数:" + std::to_string(Score));
  set_text(r.summary_text, "通过关卡:" + std::to_string(Smuzu) + "　逃脱:" + std::to_string(ex));
}

void Round::set_slider(float value, float max) {
  SceneObject* o = e().scene().get(o_.results.exp_fill);
  if (!o) return;
  // The bar is filled by scaling x: 30 of 100 gives 0.3. A max of zero or less gives an empty bar
  // instead of a division by zero.
  o->local.scale.x = max > 0.0f ? std::clamp(value / max, 0.0f, 1.0f) : 0.0f;
}

void Round::expkeisann() {
  ResultsObjects& r = o_.results;
  state::PlayerRecord& rec = *l_.record;
  show(r.exp_panel, true);
  int exp = rec.get_int("exp");
  int rank = rec.get_int("rank");
  set_slider(static_cast<float>(exp), 100.0f);
  show(r.exp_items[5], false);
  const bool win = gosa2 == kMarkerVersusWin;
  const bool draw = gosa2 == kMarkerDraw;
  {
    // A kill between these writes must not leave a win without its streak, or a rank without its
    // experience: the record and the experience step commit as one.
    KvGroup group(rec.store());
    if (win) {
      rec.set_int("win", rec.get_int("win") + 1);
      rec.set_int("rennwin", rec.get_int("rennwin") + 1);
      rec.set_int("rennlose", 0);
      rec.set_int("data2", Smuzu);
    } else if (draw) {
      // A draw leaves both streaks and data2 as they were.
      rec.set_int("draw", rec.get_int("draw") + 1);
    } else {
      rec.set_int("lose", rec.get_int("lose") + 1);
      rec.set_int("rennlose", rec.get_int("rennlose") + 1);
      rec.set_int("rennwin", 0);
      rec.set_int("data2", Smuzu);
    }
    if (draw) {
      show(r.exp_items[0], true);
    } else if (win) {
      show(r.exp_items[1], true);
      // A win at rank 3 with 80 experience gives 110, which carries over to rank 4 with 10.
      exp += 30;
      if (exp >= 100) {
        exp -= 100;
        rank += 1;
        show(r.exp_items[3], true);
      }
    } else {
      show(r.exp_items[2], true);
      // A loss at rank 3 with 10 experience gives -10, which borrows from the rank and becomes
      // rank 2 with 90.
      exp -= 20;
      if (exp < 0) {
        exp += 100;
        if (rank > 0) rank -= 1;
        show(r.exp_items[4], true);
      }
    }
    // Rank 1 is the floor. A loss there with 10 experience arrives as rank 0 with 90 and becomes
    // rank 1 with 0; the rank-down item is hidden again because the rank did not drop.
    if (rank == 0) {
      rank = 1;
      exp = 0;
      show(r.exp_items[4], false);
    }
    rec.set_int("exp", exp);
    rec.set_int("rank", rank);
  }
  if (win) {
    show(r.exp_items[5], true);
    // Read back after the group has closed, so the streak shown includes this win.
    set_text(r.streak_text, std::to_string(rec.get_int("rennwin")));
  }
  state::RankLetters& k = *l_.keisann;
  k.rannku(rank);
  // Ranks above 12 show S and the excess, so rank 15 reads S with a small +3.
  set_text(r.rank_text, rank > 12 ? "S<size=25>+" + std::to_string(rank - 12) + "</size>" : k.ra2);
  set_text(r.exp_text, std::to_string(exp) + "<size=14>/100</size>");
  set_slider(static_cast<float>(exp), 100.0f);
  if (rank > 1) {
    log("対戦データ保存");
    if (l_.profile) l_.profile->save();
  }
}

void Round::sibou() {
  ResultsObjects& r = o_.results;
  show(r.panel, true);
  move_from(r.panel, {0, 14.0f, 0}, false, true, 0.5f);
  cue(cue::kIntro);
  if (mode != kModeSolo || Thosei > 0.2f) set_text(o_.big_counter, "");
  // The delay equals the length of the move above, so the shake and the landing cue come as the
  // panel arrives. Change both together.
  invoke("sibou2", 0.5f);
  set_text(r.earned_text, "(+" + std::to_string(kein) + ")");
  show(r.earned, true);
  if (mode == kModeHundred) {
    for (Handle h : o_.hundred_counters) show(h, false);
  }
  show(o_.exit_label, false);
  // risuta3 sets this order back to 17 for the waiting screen.
  if (SceneObject* p = e().scene().get(o_.play)) p->order = 10;
}

void Round::sibou2() {
  ResultsObjects& r = o_.results;
  show(o_.tutorial_hint, false);
  show(o_.tutorial_overlay, false);
  shake(r.panel, {0.5f, -0.3f, 0}, 0.3f);
  saku = 1;
  show(o_.player.defeated, false);
  show(o_.rival.defeated, false);
  cue(cue::kLand);
  set_text(o_.ticker_text, "");
  show(o_.ticker, false);
  show(o_.rival.root, false);
  e().scene().set_world_position(r.celebration, {syokiPoint[5].x, syokiPoint[5].y, 0});
  show(r.tap_hint, true);
  // A cleared stage celebrates only when suteid is a multiple of five: 10 does, 12 does not. The
  // result is applied either way, so bobbing left on by an earlier round stops.
  const bool celebrate = (mode == kModeSolo && new_best_) || (mode == kModeVersus && gosa2 == kMarkerVersusWin) ||
                         (mode == kModeHundred && nokorininn <= 30) ||
                         (mode == kModeStage && gosa2 == kMarkerStageCleared && suteid % 5 == 0);
  if (Bobbing* bob = bobbing_on(e().scene(), r.celebration)) bob->set_enabled(celebrate);
  // Has to run before the test of revewGo below, which it sets. When a reward is due the method
  // ends there, so innsute gains nothing and the notice stays hidden.
  rebyuhanntei();
  show(r.bonus_notice, false);
  if (revewGo != 0) return;
  // Every mode earns by the drops survived; a stage round adds its own amount on top (a failed stage
  // takes some back).
  if (Smuzu >= 3 && konn == 0) {
    // Tested from the highest tier down so that one applies: 65 drops add 100, 3 to 9 add 20.
    // Fewer than three, or a round that was continued, add nothing here.
    if (Smuzu >= 80)
      innsute += 150;
    else if (Smuzu >= 60)
      innsute += 100;
    else if (Smuzu >= 30)
      innsute += 50;
    else if (Smuzu >= 10)
      innsute += 30;
    else
      innsute += 20;
  }
  // A stage cleared with 12 drops adds 30 and 25, so 55; one failed with 2 drops only takes 10
  // off.
  if (mode == kModeStage) innsute += gosa2 == kMarkerStageCleared ? 25 : -10;
  // risuta3 compares innsute with this same threshold to open the coin panel, so the notice shown
  // here announces what the restart will do.
  innti = l_.system_language == "Japanese" ? 80 : 30;
  if (innsute >= innti || l_.record->get_int("tiito") == 1) show(r.bonus_notice, true);
  e().trace().emit(TraceEvent("call").add("op", "main.sibou2").add("innsute", innsute).add("revewGo", revewGo));
}

void Round::rebyuhanntei() {
  revewGo = 0;
  const bool android = l_.platform == PlatformKind::Android;
  const bool failed_stage = mode == kModeStage && gosa2 != kMarkerStageCleared;
  if (android && !failed_stage) l_.record->set_int("revew", l_.record->get_int("revew") + 1);
  // Each clause limits its own mode and lets the others through, so a stage round passes whatever
  // its result.
  const bool good = (mode != kModeSolo || Smuzu > 9) && (mode != kModeVersus || gosa2 == kMarkerVersusWin) &&
                    (mode != kModeHundred || nokorininn <= 50);
  if (l_.record->get_int("revew") >= (android ? 10 : 100) && l_.record->get_int("revewZUMI") == 0 && good) {
    revewGo = 1;
  }
  // Comes last so that a first place overrides the smaller reward chosen above. risuta3 sets
  // revew2 when it pays, which keeps this from repeating.
  if (mode == kModeHundred && nokorininn == 1 && l_.record->get_int("revew2") == 0) revewGo = 2;
}

void Round::rizaiti() {
  // The position is read back first so that only the height changes.
  Vec3 p = e().scene().world_position(o_.results.panel);
  p.y = 60.0f;
  e().scene().set_world_position(o_.results.panel, p);
}

}  // namespace zentrip::round
