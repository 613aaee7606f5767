// The gacha: opening, the draw with its capsule and prize pop, the reveal and closing the result.
#include "collection/gacha_screen.h"

#include "collection/character_screen.h"
#include "collection/coin_counter.h"
#include "collection/draw_rules.h"
#include "engine/engine.h"
#include "platform/kv_store.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/roster.h"

namespace zentrip::collection {

namespace {
// Runs the capsule machines from opening to closing. gatyaGo checks the cost, rolls a slot, stores
// payment and copy together, then starts the tweens and schedules go2 and go3 by name. go3 shows
// the outcome from nam, slot_ and copies_, and gatyaGomodo closes it and refreshes the character
// screen. drawing_ spans that whole stretch: while it is set, a second draw and leaving the panel
// are both refused, so those three fields stay as the draw left them.
constexpr int kOverlay = 2;
constexpr int kCosts[3] = {200, 500, 800};
}  // namespace

void GachaScreen::bind() {
  panel_ = kit_.find("Collection/Gacha");
  overlay_ = kit_.find("Collection/Gacha/Draw");
  capsule_ = kit_.find("Collection/Gacha/Draw/Capsule");
  prize_ = kit_.find("Collection/Gacha/Draw/Prize");
  results_[0] = kit_.find("Collection/Gacha/Draw/Result1");
  results_[1] = kit_.find("Collection/Gacha/Draw/Result2");
  result_label_ = kit_.find("Collection/Gacha/Draw/ResultLabel");
  result_text_ = kit_.find("Collection/Gacha/Draw/ResultLabel/Text");
  share_ = kit_.find("Collection/Gacha/Draw/Share");
  third_ = kit_.find("Collection/Gacha/Canvas/Machines/M800");
  third_marker_ = kit_.find("Collection/Gacha/Canvas/Machines/M800/Marker");
  hint_ = kit_.find("Collection/Kyara/GachaHint");
  for (int i = 0; i < 3; ++i) {
    price_labels_[i] = kit_.find("Collection/Gacha/Canvas/Machines/M" + std::to_string(kCosts[i]) + "/Price/Text");
  }
}

void GachaScreen::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("gatya", "gatyahe", [this] { gatyahe(); });
  ops.add("gatya", "gatyamodo", [this] { gatyamodo(); });
  ops.add("gatya", "gatyaGo", [this](const OpArg& a) {
    if (const int* c = std::get_if<int>(&a)) {
      gatyaGo(*c);
    } else {
      l_.engine->log().warning("[gatya] gatyaGo needs a cost: ignored");
    }
  });
  ops.add("gatya", "go2", [this] { go2(); });
  ops.add("gatya", "go3", [this] { go3(); });
  ops.add("gatya", "syeabo", [this] { syeabo(); });
  ops.add("gatya", "gatyaGomodo", [this] { gatyaGomodo(); });
  ops.add("gatya", "riseto", [this] { riseto(); });
  ops.add("gatya", "share", [this] { share(); });
  // slide_out gets this operation by name. The open_ check keeps a panel that was reopened in the
  // meantime from being hidden by an earlier close.
  ops.add("gatya", "parked", [this] {
    if (!open_) kit_.show(panel_, false);
  });
}

void GachaScreen::cue(int n) const { l_.se->request(n); }

// Opening undoes what gatyamodo set up: it cancels a pending "parked" call before sliding in, and
// riseto clears the remains of an earlier result.
void GachaScreen::gatyahe() {
  if (open_) return;
  open_ = true;
  l_.fades->fade_out(kOverlay);
  kit_.show(hint_, false);
  kit_.show(third_, true);
  cue(state::cue::kTap);
  l_.engine->delayed().cancel("gatya", "parked");
  kit_.slide_in(panel_);
  riseto();
  l_.gatya->coin(0);
}

void GachaScreen::gatyamodo() {
  // A draw in progress finishes on screen first: its result is already owned.
  if (!open_ || drawing_) return;
  open_ = false;
  l_.fades->fade_in(kOverlay);
  cue(state::cue::kTap);
  kit_.slide_out(panel_, "gatya", "parked");
}

// Puts the prize back to its unrevealed state: scaled to zero, result objects hidden and its
// picture replaced. Both opening the panel and closing a result come through here, so the next
// draw starts from the same state.
void GachaScreen::riseto() {
  kit_.scale_to(prize_, 0.0f, 0.01f, 0.01f);
  kit_.show(results_[0], false);
  kit_.show(results_[1], false);
  kit_.show(result_label_, false);
  kit_.dress(prize_, "Pikutori/toume");
}

void GachaScreen::gatyaGo(int cost) {
  const auto series = series_of_cost(cost);
  if (!series) {
    l_.engine->log().warning("[gatya] no machine costs " + std::to_string(cost) + ": ignored");
    return;
  }
  // This must come before nam, slot_ and copies_ are written: go3 reads them 0.58 s after the
  // payment, and a second draw in between would change what the first one reveals.
  if (drawing_) {
    l_.engine->log().info("[gatya] a draw is still showing: ignored");
    return;
  }
  nam = std::string(1, *series);
  if (!l_.gatya->can_pay(cost)) {
    cue(state::cue::kRefused);
    // The index follows the order of kCosts, which bind used to fill price_labels_: 200 gives 0,
    // 500 gives 1 and the remaining machine gives 2.
    const int i = cost == 200 ? 0 : (cost == 500 ? 1 : 2);
    l_.gatya->flash(price_labels_[i]);
    return;
  }
  // The draw is decided and stored with its payment; the animation only reveals it.
  slot_ = gacha_slot(l_.engine->gameplay_random());
  const std::string key = state::ownership_key(*series, slot_);
  // Counts the copy being granted, so a stored 0 becomes 1, the value go3 treats as a new
  // character.
  copies_ = l_.record->get_int(key) + 1;
  {
    // The inner block ends the group right after the two writes, before any animation starts, so
    // coins and copy are stored together.
    KvGroup together(l_.record->store());
    l_.gatya->coin(-cost);
    l_.record->set_int(key, copies_);
  }
  drawing_ = true;
  l_.engine->trace().emit(TraceEvent("draw").add("series", nam).add("slot", slot_).add("copies", copies_));
  cue(state::cue::kCoins);
  kit_.show(overlay_, true);
  kit_.show(capsule_, true);
  TweenSpec in;
  in.kind = TweenKind::MoveFrom;
  in.axes = Axes::only_y();
  in.local = true;
  in.value = {0.0f, 16.0f, 0.0f};
  in.duration = 0.3f;
  in.delay = 0.01f;
  // The drop starts 16 units above the capsule's own resting height: with a local y of 2 it starts
  // at 18. Without this the start would ignore where the layout put it.
  if (SceneObject* c = l_.engine->scene().get(capsule_)) in.value.y += c->local.position.y;
  l_.engine->tweens().start(capsule_, in);
  // The two moves cancel out, up 0.5 and down 0.5, so the capsule ends at its resting height and
  // repeated draws don't shift it.
  kit_.move_by_y(capsule_, 0.5f, 0.1f, 0.32f);
  kit_.move_by_y(capsule_, -0.5f, 0.1f, 0.44f);
  kit_.scale_to(prize_, 0.02266f, 0.1f, 0.5f);
  kit_.scale_to(prize_, 0.01666f, 0.1f, 0.6f);
  // The drop lasts 0.3 s after a 0.01 s delay, so go2 sounds its cue just before landing, and go3
  // follows 0.3 s after go2.
  l_.engine->delayed().invoke("gatya", "go2", 0.28f);
  l_.engine->delayed().invoke("gatya", "go3", 0.58f);
}

void GachaScreen::go2() { cue(state::cue::kCapsule); }

void GachaScreen::go3() {
  if (!drawing_) return;
  const char series = nam.empty() ? 'j' : nam[0];
  const auto letter = state::kyaradata(series, slot_);
  // The picture name is series, letter and "1": series j with letter b gives "Pikutori/jb1". A
  // slot without a letter falls back to k.
  kit_.dress(prize_, "Pikutori/" + nam + std::string(1, letter.value_or('k')) + "1");
  if (copies_ == 1) {
    cue(state::cue::kNewCharacter);
    kit_.say(result_text_, "NEW!");
    l_.main->set_mode(state::kModeNewCharacter);
    l_.engine->delayed().invoke("gatya", "syeabo", 0.1f);
  } else {
    cue(state::cue::kPrize);
    kit_.say(result_text_, std::to_string(copies_) + " ");
  }
  kit_.show(result_label_, true);
  kit_.show(results_[0], true);
  kit_.show(results_[1], true);
}

void GachaScreen::syeabo() { kit_.show(share_, true); }

void GachaScreen::gatyaGomodo() {
  // Closing before the reveal would leave a paid draw unseen: the result waits for it.
  if (!drawing_ || kit_.shown(result_label_) == false) return;
  // From here gatyaGo and gatyamodo are accepted again.
  drawing_ = false;
  kit_.show(overlay_, false);
  kyara_.SyojiHanntei();
  kit_.show(third_, true);
  kit_.show(third_marker_, true);
  kyara_.newkyara();
  kyara_.redraw();
  // A result closed within 0.1 s of the reveal still has syeabo pending; left alone, it would show
  // the share button after the draw is gone.
  l_.engine->delayed().cancel("gatya", "syeabo");
  kit_.show(share_, false);
  riseto();
  if (kyara_.is_open()) l_.main->set_mode(state::kModeCharacters);
}

void GachaScreen::share() {
  l_.engine->log().info("[gatya] share: a new character (" + nam + "), sharing is not built yet");
  l_.engine->trace().emit(TraceEvent("call").add("op", "gatya.share").add("mode", l_.main->mode()));
}

}  // namespace zentrip::collection
