// The detail panel of a normal stage (shown, never written into the round) and the bonus claim.
// A claim writes its reward and its kuri entry in one group: a kill between them moves both or neither.
#include "ads/game_ad_manager.h"
#include "engine/engine.h"
#include "platform/kv_store.h"
#include "stage/stage_screen.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/roster.h"
#include "state/stage_table.h"

namespace zentrip::stage {

namespace {
void say(Engine& e, Handle h, const std::string& text) {
  if (SceneObject* o = e.scene().get(h); o && o->label) o->label->text = text;
}
}  // namespace

void StageScreen::stagedata() {
  Engine& e = *l_.engine;
  if (fukki == 1) {
    fukki = 0;
    e.show(window_, true);
  }
  e.show(d_.cleared, state::kuri_set(*l_.record, sentaku));
  for (Handle h : d_.backdrops) e.show(h, false);
  const std::optional<state::StageRow> row = state::stage_row(sentaku);
  if (!row) {
    e.log().warning("[Stage] no stage " + std::to_string(sentaku) + " to show");
    return;
  }
  kaisuu = row->kaisuu;
  e.show(d_.backdrops[static_cast<std::size_t>((row->block + 1) % 5)], true);
  say(e, d_.target, std::to_string(kaisuu));
  say(e, d_.id_text, std::to_string(sentaku));
  // A rule the stage does not have is blanked, not shown as 0.
  e.show(d_.exit_target_row, row->exgood > 0);
  say(e, d_.exit_target, row->exgood > 0 ? std::to_string(row->exgood) : "");
  if (row->exgood > 0) e.log().info("main.exgood:" + std::to_string(row->exgood));
  e.show(d_.exit_limit_row, row->exbad > 0);
  say(e, d_.exit_limit, row->exbad > 0 ? std::to_string(row->exbad) : "");
}

void StageScreen::bounasudata() {
  Engine& e = *l_.engine;
  const int id = suteid;
  // The tap was checked; the claim checks again, from the id alone, so nothing pays twice or early.
  const std::optional<state::BonusReward> r = state::bonus_reward(id);
  if (!r || state::kuri_set(*l_.record, id) || state::block_cleared(*l_.record, state::stage_block(id)) < 5) {
    e.log().warning("[Stage] bonus " + std::to_string(id) + " cannot be claimed: refused");
    cue(state::cue::kRefused);
    return;
  }
  e.show(b_.panel, true);
  e.show(window_, false);
  clear_buttons();
  e.show(b_.chara, false);
  e.show(b_.coin, false);
  const auto letter = r->character_slot > 0 ? state::kyaradata('h', r->character_slot) : std::nullopt;
  {
    KvGroup together(l_.record->store());
    if (letter) {
      const std::string key = state::ownership_key('h', r->character_slot);
      if (l_.record->get_int(key) < 1) l_.record->set_int(key, 1);
    } else {
      l_.gatya->coin(r->coins);
    }
    l_.record->set_int(state::kuri_key(id), 1);
  }
  if (letter) {
    e.show(b_.chara, true);
    if (SceneObject* o = e.scene().get(b_.chara); o && o->sprite)
      o->sprite->texture = std::string("Pikutori/h") + *letter + "1";
  } else {
    e.show(b_.coin, true);
    say(e, b_.amount, "+" + std::to_string(r->coins));
  }
}

void StageScreen::bomodo() {
  if (!l_.engine->scene().active_in_hierarchy(b_.panel)) return;
  cue(state::cue::kTap);
  l_.engine->show(b_.panel, false);
  sinn = 1;
  seisei(0);
}

void StageScreen::syousai() {
  if (l_.main->stopped()) return;
  cue(state::cue::kTap);
  slide_in(d_.panel, "detail_parked");
}

void StageScreen::modosyousai() {
  if (l_.main->stopped()) return;
  l_.fades->fade_in(4);
  cue(state::cue::kTap);
  slide_out(d_.panel, "detail_parked");
  seisei(3);
}

void StageScreen::leave_for_round() {
  madokesi();
  l_.engine->show(d_.panel, false);
  l_.engine->show(b_.panel, false);
}

void StageScreen::retry() {
  // The list window stays away until the detail panel closes: it is rebuilt then.
  l_.engine->show(d_.panel, true);
  open_ = true;
}

}  // namespace zentrip::stage
