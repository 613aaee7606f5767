// The end of a round: the outcome marker, the continue offer and its answers, and the give-up.
#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "round/round.h"
#include "state/player_record.h"
#include "state/request_arrays.h"

namespace zentrip::round {

void Round::show_defeated(RunnerObjects& r) { show_runner(r, r.defeated); }

void Round::sibousyori(int kind) {
  e().trace().emit(TraceEvent("outcome").add("kind", kind).add("Smuzu", Smuzu).add("ex", ex));
  set_status(kStatusDead);
  dash = 0;
  if (l_.record->get_int("tyuuto") == 0) {
    l_.record->set_int("tyuuto", 1);
    tyu = 0;
  } else if (mode == kModeSolo && konn == 0 && Smuzu > 4) {
    show_defeated(o_.player);
    show(o_.solo_stage_hud, false);
    invoke("konnte", 0.5f);
    return;
  }
  if (kind == kOutcomeRivalCrushed || kind == kOutcomeBothCrushed) gosa2 = kMarkerVersusWin;
  if (kind == kOutcomeBothCrushed) gosa2 = kMarkerDraw;
  if (mode == kModeStage) gosa2 = kind == kOutcomeStageCleared ? kMarkerStageCleared : kMarkerStageFailed;
  log("i:" + std::to_string(kind));
  log("gosa2:" + format_float(gosa2));
  hyouka();
  if (mode == kModeVersus) expkeisann();
  invoke("sibou", 0.8f);
  track(track::kSilence);
  if (mode == kModeHundred && kind != kOutcomeLastStanding) show(o_.grid[0], false);
  if (kind == kOutcomePlayerCrushed || kind == kOutcomeBothCrushed) show_defeated(o_.player);
  if (kind == kOutcomeRivalCrushed || kind == kOutcomeBothCrushed) show_defeated(o_.rival);
}

void Round::konnte() {
  // Coins of the round never wait only in memory while the offer is up: the player may quit here.
  l_.record->set_int("coinPP", coin);
  offer_open_ = true;
  offer_answered_ = false;
  refusal_logged_ = false;
  show(o_.offers.continue_panel, true);
  e().trace().emit(TraceEvent("call").add("op", "main.konnte").add("Smuzu", Smuzu));
}

void Round::konnteGo() {
  // Only an open offer in a finished round can be taken, and only once: a reward that arrives
  // after a restart, or a second success report, must not resurrect a round.
  if (sutato != kStatusDead || !offer_open_ || offer_answered_) {
    log("[Round] continue dropped: no continue offer is open");
    return;
  }
  offer_answered_ = true;
  offer_open_ = false;
  cue(cue::kTap);
  show(o_.offers.continue_panel, false);
  set_status(kStatusPlaying);
  dash = 1;
  muzu -= 40;
  konn = 1;
  show_runner(o_.player, o_.player.stand);
  show(o_.solo_stage_hud, true);
  show(o_.pause_control, false);
  // The crushing drop is not counted and the cycle goes on from the raise; the player unpauses.
  itijiteisi();
  e().trace().emit(TraceEvent("call").add("op", "main.konnteGo").add("muzu", muzu).add("nann", nann));
}

void Round::konnteNo() {
  if (!offer_open_ || offer_answered_) return;
  offer_answered_ = true;
  offer_open_ = false;
  cue(cue::kTap);
  show(o_.offers.continue_panel, false);
  track(track::kSilence);
  hyouka();
  invoke("sibou", 0.4f);
}

bool Round::continue_video_ready() const { return l_.ads && l_.ads->IsVideoAdAvaliable(); }

bool Round::video_showing() const { return l_.ads && l_.ads->video_showing(); }

bool Round::restart_refused() const {
  // While the offer or a sponsor break stands over the round, the dead screen's keys wait.
  return offer_open_ || (l_.ads && l_.ads->video_showing());
}

void Round::TimeEnd() {
  // A round is judged once: giving up after its end would record it again.
  if (round_ended()) {
    log("[Round] give-up ignored: the round has already ended");
    if (pause_panel_open()) {
      e().set_time_scale(1.0f);
      show(o_.pause_panel, false);
    }
    return;
  }
  cue(cue::kTap);
  sibousyori(kOutcomePlayerCrushed);
  // Where the continue offer would come, the restart below cancels it and no results are computed;
  // the round's best score still counts, as the results would have kept it.
  if (e().delayed().pending("main", "konnte")) {
    const int score = Smuzu + ex;
    if (score > l_.record->get_int("HiScorePP")) l_.record->set_int("HiScorePP", score);
  }
  show(o_.coin_pop, false);
  e().set_time_scale(1.0f);
  show(o_.pause_panel, false);
  risuta();
  show(o_.player.defeated, false);
}

void Round::save_coins() {
  // An assignment, so a quit after the results or the offer never counts the coins twice.
  if (l_.record->get_int("coinPP") != coin) l_.record->set_int("coinPP", coin);
}

void Round::pozudayo() { show_runner(o_.player, pouzu == 1 ? o_.player.pose : o_.player.run_b); }

}  // namespace zentrip::round
