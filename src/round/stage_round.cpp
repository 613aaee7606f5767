// A stage round: the selected stage's parameters and HUD at StartSet, and the stage-end check after
// every judged drop (clear, failure by the Exit rules, or on to the next drop).
#include "engine/engine.h"
#include "round/round.h"
#include "state/player_record.h"
#include "state/screen_links.h"
#include "state/stage_table.h"

namespace zentrip::round {

namespace {
const Color kTargetColour{179, 230, 255, 255};  // (0.7, 0.9, 1): Exits still to collect
const Color kLimitColour{255, 153, 153, 255};   // (1, 0.6, 0.6): a warning, not progress

std::string sized(int n, int size) {
  const std::string s = std::to_string(n);
  return n < 100 ? "<size=" + std::to_string(size) + ">" + s + "</size>" : s;
}
}  // namespace

void Round::stagedata() {
  const int id = l_.stage ? l_.stage->selected() : 0;
  const std::optional<state::StageRow> row = state::stage_row(id);
  if (!row) e().log().warning("[Stage] no stage " + std::to_string(id) + " is selected: the default rules apply");
  const state::StageRow r = row.value_or(state::StageRow{});
  suteid = row ? id : 0;
  kaisuu = r.kaisuu;
  smini = r.smini;
  smax = r.smax;
  muzu = r.muzu;
  tenn = r.tenn;
  speed = r.speed;
  dubleOn = r.dubleOn;
  muzuf = r.muzuf;
  muzuf2 = r.muzuf2;
  exgood = r.exgood;
  exbad = r.exbad;
  if (exgood > 0) log("main.exgood:" + std::to_string(exgood));
  e().trace().emit(TraceEvent("stage")
                       .add("id", suteid)
                       .add("kaisuu", kaisuu)
                       .add("smini", smini)
                       .add("smax", smax)
                       .add("muzu", muzu)
                       .add("tenn", tenn)
                       .add("speed", speed)
                       .add("exgood", exgood)
                       .add("exbad", exbad));

  set_text(o_.big_counter, "<size=60>0/" + std::to_string(kaisuu) + "</size>");
  show(o_.rule_icons[0], exgood > 0);
  show(o_.rule_icons[1], exgood == 0 && exbad > 0);
  if (SceneObject* rule = e().scene().get(o_.stage_rule); rule && rule->label) {
    if (exgood > 0) {
      rule->label->text = "0/" + std::to_string(exgood);
      rule->label->color = kTargetColour;
    } else if (exbad > 0) {
      rule->label->text = "0/" + std::to_string(exbad);
      rule->label->color = kLimitColour;
    }
  }
  show(o_.stage_counter, true);
  show(o_.stage_id, true);
  set_text(o_.stage_id, sized(suteid, 130));
  log("muzu：" + std::to_string(muzu));
}

void Round::kuria999() {
  // A crushed runner has ended the round already; the rules must not end it a second time.
  if (sutato == kStatusDead) return;
  if (exgood > 0 && ex >= exgood) {
    pozudayo();
  } else {
    if (exgood > 0 && kaisuu - Smuzu < exgood - ex) {
      sibousyori(kOutcomeStageFailed);
      return;
    }
    if (exbad > 0 && ex >= exbad) {
      pozudayo();
      sibousyori(kOutcomeStageFailed);
      return;
    }
    if (Smuzu < kaisuu) return;
    if (gosa < exit_half_width(dais) || gosaB < exit_half_width(daisB)) pozudayo();
  }
  // A clear is written once: a stage cleared again keeps its entry as it is.
  if (state::is_stage_id(suteid) && !state::kuri_set(*l_.record, suteid))
    l_.record->set_int(state::kuri_key(suteid), 1);
  sibousyori(kOutcomeStageCleared);
}

}  // namespace zentrip::round
