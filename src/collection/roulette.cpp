// The roulette's spin, wheel steps, prize and collection.
#include "collection/roulette.h"

#include "collection/coin_counter.h"
#include "engine/engine.h"
#include "platform/kv_store.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"

namespace zentrip::collection {

namespace {
// Plays a spin whose outcome is fixed before the wheel moves. rurestart draws the tier, stores
// counters and coins in one group and calls zure, which then reschedules itself with growing
// delays until it stops on the drawn cell. atariGo shows the amount and atariGoModo closes the
// panel. spinning_ stays set from the start until that close and blocks another spin.
const Color kOutline = rgba(0.07f, 0.56f, 0.25f);
const Color kLit = rgba(1.0f, 0.0f, 0.0f);
constexpr float kFirstDelay = 0.05f;
constexpr float kSlowing = 0.01f;
constexpr float kSlowEnough = 0.25f;
constexpr float kPrizeDelay = 0.7f;
}  // namespace

void Roulette::bind() {
  panel_ = kit_.find("Collection/Ruuretto");
  start_ = kit_.find("Collection/Ruuretto/Start");
  result_ = kit_.find("Collection/Ruuretto/Result");
  result_text_ = kit_.find("Collection/Ruuretto/Result/Amount");
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i] = kit_.find("Collection/Ruuretto/Cells/Cell" + std::to_string(i));
  }
}

void Roulette::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("Ruuretto", "rurestart", [this] { rurestart(); });
  ops.add("Ruuretto", "zure", [this] { zure(); });
  ops.add("Ruuretto", "wakumodosi", [this] { wakumodosi(); });
  ops.add("Ruuretto", "atariGo", [this] { atariGo(); });
  ops.add("Ruuretto", "atariGoModo", [this] { atariGoModo(); });
}

void Roulette::cue(int n) const { l_.se->request(n); }

void Roulette::show_panel() {
  kit_.show(panel_, true);
  // The start button stays hidden if a spin is still running when the panel comes up.
  kit_.show(start_, !spinning_);
  kit_.show(result_, false);
}

void Roulette::rurestart() {
  // A spin is what a watched video paid for: only the panel's own start button begins one.
  if (spinning_ || !kit_.shown(panel_)) {
    l_.engine->log().info("[Ruuretto] no spin is offered now: ignored");
    return;
  }
  spinning_ = true;
  cue(state::cue::kTap);
  iti = 0;
  ne = kFirstDelay;
  state::PlayerRecord& r = *l_.record;
  // The counters are read into c, handed to the spin and written back below, so each spin builds
  // on the stored results of earlier ones.
  SpinCounters c{r.get_int("rure4"), r.get_int("rurekei"), r.get_int("rure1")};
  const Spin s = spin(l_.engine->gameplay_random(), c);
  atari = s.tier;
  get = kRoulettePrizes[static_cast<std::size_t>(atari)];
  {
    // The counters and the prize are stored as one: a kill during the wheel keeps both.
    KvGroup together(r.store());
    r.set_int("rure4", c.rure4);
    r.set_int("rurekei", c.rurekei);
    r.set_int("rure1", c.rure1);
    l_.gatya->coin(get);
  }
  l_.engine->trace().emit(TraceEvent("spin")
                              .add("x", s.x)
                              .add("tier", atari)
                              .add("rure4", c.rure4)
                              .add("rurekei", c.rurekei)
                              .add("rure1", c.rure1));
  kit_.show(start_, false);
  zure();
}

// One wheel step. The cells are reset before the new one is lit, otherwise the previous cell would
// stay lit too.
void Roulette::zure() {
  cue(state::cue::kTap);
  wakumodosi();
  // Adding 4 modulo 5 steps back by one without going negative: 0, 4, 3, 2, 1, 0.
  iti = (iti + 4) % 5;
  ne += kSlowing;
  kit_.tint(cells_[static_cast<std::size_t>(iti)], kLit);
  // Both conditions are needed. The delay grows from 0.06 s by 0.01 s a step, so it is slow enough
  // after about twenty steps, and then the wheel goes on for up to a few more until it reaches the
  // drawn cell.
  if (ne >= kSlowEnough && iti == atari) {
    l_.engine->delayed().invoke("Ruuretto", "atariGo", kPrizeDelay);
  } else {
    l_.engine->delayed().invoke("Ruuretto", "zure", ne);
  }
}

void Roulette::wakumodosi() {
  for (Handle h : cells_) kit_.tint(h, kOutline);
}

void Roulette::atariGo() {
  cue(atari == 0 ? state::cue::kNewCharacter : state::cue::kPrize);
  get = kRoulettePrizes[static_cast<std::size_t>(atari)];
  kit_.say(result_text_, "+" + std::to_string(get));
  kit_.show(result_, true);
}

void Roulette::atariGoModo() {
  // Collecting is refused until atariGo has shown the result, so the wheel can't be cut short.
  if (!spinning_ || !kit_.shown(result_)) return;
  cue(state::cue::kCoins);
  // The amount is zero because rurestart already paid the prize.
  l_.gatya->coin(0);
  kit_.show(result_, false);
  kit_.show(panel_, false);
  kit_.show(start_, true);
  wakumodosi();
  spinning_ = false;
}

}  // namespace zentrip::collection
