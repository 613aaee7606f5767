// The present's clock, countdown and claims.
#include "collection/idle_present.h"

#include <algorithm>
#include <limits>

#include "ads/game_ad_manager.h"
#include "collection/coin_counter.h"
#include "engine/engine.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/screen_links.h"

namespace zentrip::collection {

namespace {
// Runs the waiting present from clock to payout. Each frame update advances the countdown, and
// about once a second it ticks the clock and stores it; a full wait makes the present visible. A
// tap then moves claim_ from None to Dialog, from there to Plain through get or to Video through
// CMgo, and back to None when getModo or CMcoinnModo pays. Each of these steps checks claim_
// first, so a repeated or late call does nothing. The clock also runs before bind has found the
// objects, with ready_shown_ remembering what to show.
constexpr int32_t kBaseAmount = 50;
constexpr int32_t kVideoFactor = 5;
constexpr int32_t kTutorialDone = 2;  // the present appears once tyuuto has passed this
constexpr float kBobHeight = 0.12f;   // world units up and back
constexpr float kBobSeconds = 0.6f;   // one way

// Callers widen to 64 bits before adding or multiplying, and this brings the result back into
// range: 500,000,000 times 5 is 2,500,000,000, which becomes 2,147,483,647. Negative values become
// 0.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

void IdlePresent::bind() {
  root_ = kit_.find("Pure");
  present_ = kit_.find("Pure/Present");
  bob_ = kit_.find("Pure/Present/Bob");
  coins_ = kit_.find("Pure/Canvas/Coins");
  coins_label_ = kit_.find("Pure/Canvas/Coins/Label");
  // Must be read before any bobbing starts, because bob(false) puts the object back to this
  // position.
  if (const SceneObject* o = l_.engine->scene().get(bob_)) bob_rest_ = o->local.position;
  countdown_ = kit_.find("Pure/Countdown");
  countdown_text_ = kit_.find("Pure/Countdown/Text");
  dialog_ = kit_.find("Pure/Canvas/Dialog");
  amount_ = kit_.find("Pure/Canvas/Dialog/Amount");
  five_amount_ = kit_.find("Pure/Canvas/Dialog/Video/Amount");
  received_ = kit_.find("Pure/Canvas/Received");
  received_amount_ = kit_.find("Pure/Canvas/Received/Amount");
  five_panel_ = kit_.find("Pure/Canvas/FiveFold");
  five_panel_amount_ = kit_.find("Pure/Canvas/FiveFold/Amount");
  // The panel may come after the clock has already decided: show what it decided.
  bobbing_ = false;
  // show_ready returns early when the state is unchanged, so the flag is flipped first to force
  // the newly found objects into the right state.
  const bool ready = ready_shown_;
  ready_shown_ = !ready;
  show_ready(ready);
  kit_.show(root_, !held_);
  // An empty label differs from any countdown text, so tokei writes the text even if the time has
  // not changed since it last ran.
  labeljikann.clear();
  tokei();
}

void IdlePresent::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("pure", "purecoin", [this] { purecoin(); });
  ops.add("pure", "get", [this] { get(); });
  ops.add("pure", "getModo", [this] { getModo(); });
  ops.add("pure", "CMcoinnModo", [this] { CMcoinnModo(); });
  // The video payout arrives by name, so the trace shows it as the call it is.
  ops.add("pure", "CMgo", [this] { CMgo(); });
}

// Plain division would round towards zero: -1500 ms would give -1, while this gives -(2499 / 1000)
// = -2. An exact -2000 ms also stays -2.
int64_t IdlePresent::reading() const {
  const int64_t ms = l_.engine->clocks().wall_ms;
  // Whole seconds, rounded down also before 1970.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Counter and base belong together: a new counter with an old base would count the same seconds
// again. The base is an unsigned 32-bit value kept as a signed int, so 3,000,000,000 is stored as
// -1,294,967,296 and timeyomi casts it back.
void IdlePresent::store_clock() {
  KvGroup together(l_.record->store());
  l_.record->set_int("keika", clock_.keika());
  if (clock_.maenow()) l_.record->set_int("maenow", static_cast<int32_t>(*clock_.maenow()));
}

void IdlePresent::Start() {
  beesu = kPresentWait;
  // The wall clock is first read in the frame: the time away is counted there.
  started_ = false;
}

// Rebuilds the clock from the record and adds the time away: a stored counter of 100 and 150 s
// away give 250, leaving 50 s. The has() check separates a missing base, which makes the present
// ready, from a stored base of 0.
void IdlePresent::timeyomi() {
  state::PlayerRecord& r = *l_.record;
  std::optional<uint32_t> base;
  if (r.store().has("maenow")) base = static_cast<uint32_t>(r.get_int("maenow"));
  clock_ = IdleClock(r.get_int("keika"), base);
  now = reading();
  const int64_t elapsed = clock_.time_away(now);
  l_.engine->log().info("[pure] 放置時間:" + std::to_string(elapsed));
  store_clock();
  timeleft = 1.0f;
  l_.engine->log().info("[pure] 開始時時keika:" + std::to_string(clock_.keika()));
  l_.engine->trace().emit(TraceEvent("idle").add("away", elapsed).add("keika", clock_.keika()));
}

// The first frame after Start counts the time away before anything else. While the tutorial holds
// the present, the frame ends early with the counter kept full, so the present is ready as soon as
// the hold ends.
void IdlePresent::update(float dt, float) {
  if (!started_) {
    started_ = true;
    timeyomi();
  }
  const bool held = l_.record->get_int("tyuuto") <= kTutorialDone;
  if (held != held_) {
    held_ = held;
    if (bound()) kit_.show(root_, !held_);
  }
  if (held_) {
    clock_.hold_ready();
    return;
  }
  timeleft -= dt;
  if (timeleft <= 0.0f) {
    // Set to a full second rather than topped up, so one long frame causes a single tick, in line
    // with the one second that tick counts at most.
    timeleft = 1.0f;
    now = reading();
    clock_.tick(now);
    store_clock();
    // Only the change to ready is made here; purecoin hides the present again when it is opened.
    if (clock_.ready()) show_ready(true);
  }
  duration = clock_.duration();
  tokei();
}

// The flag is updated even before bind, which replays it once the objects exist.
void IdlePresent::show_ready(bool ready) {
  if (ready == ready_shown_) return;
  ready_shown_ = ready;
  if (bound()) {
    kit_.show(present_, ready);
    kit_.show(countdown_, !ready);
  }
  bob(ready);
  if (ready) l_.engine->trace().emit(TraceEvent("idle").add("ready", true));
}

// Runs every frame but touches the text only when the label changes. 299 seconds split into 0, 4
// and 59 and read "0:04:59".
void IdlePresent::tokei() {
  jikann = duration / 3600;
  funn = (duration % 3600) / 60;
  byou = duration % 60;
  std::string label = countdown_label(duration);
  if (label == labeljikann) return;
  labeljikann = std::move(label);
  if (!bound()) return;
  kit_.say(countdown_text_, labeljikann);
  l_.engine->trace().emit(TraceEvent("text").add("path", "Pure/Countdown/Text").add("text", labeljikann));
}

void IdlePresent::cue(int n) const { l_.se->request(n); }

// Before bind this returns without setting bobbing_, so the bob can still start later. One full
// cycle takes 1.2 s, 0.6 s each way.
void IdlePresent::bob(bool on) {
  if (!bound() || on == bobbing_) return;
  bobbing_ = on;
  Tweens& tweens = l_.engine->tweens();
  if (on) {
    TweenSpec t;
    t.kind = TweenKind::MoveBy;
    t.value = {0.0f, kBobHeight, 0.0f};
    t.axes = Axes::only_y();
    t.duration = kBobSeconds;
    t.ease = Ease::QuadInOut;
    t.local = true;
    t.ping_pong = true;
    tweens.start(bob_, t);
  } else {
    // Back where the layout put it, so the next bob starts from rest.
    tweens.stop(bob_);
    if (SceneObject* o = l_.engine->scene().get(bob_)) o->local.position = bob_rest_;
  }
  l_.engine->trace().emit(TraceEvent("idle").add("bob", on));
}

void IdlePresent::settle() {
  kit_.show(coins_, false);
  l_.main->set_mode(parked_mode_);
}

void IdlePresent::purecoin() {
  // Only a waiting present opens, and only once.
  if (!ready_shown_ || claim_ != Claim::None || held_) return;
  cue(state::cue::kTap);
  claim_ = Claim::Dialog;
  bob(false);
  // The present grows with the puresuu count: at 7 it is worth 7 + 50 = 57 coins, and 285 by
  // video.
  coin = saturate(int64_t{std::max(l_.record->get_int("puresuu"), 0)} + kBaseAmount);
  kit_.show(dialog_, true);
  kit_.say(amount_, std::to_string(coin));
  kit_.say(received_amount_, std::to_string(coin));
  kit_.say(five_amount_, std::to_string(saturate(int64_t{coin} * kVideoFactor)));
  kit_.say(five_panel_amount_, std::to_string(saturate(int64_t{coin} * kVideoFactor)));
  show_ready(false);
  // The next wait starts at opening, not at payout. It may run out while the dialog is still up,
  // but claim_ keeps a second present from opening until this one is settled.
  clock_.restart();
  store_clock();
  kit_.show(coins_, true);
  // Has to be read before the mode changes, since settle returns to it.
  parked_mode_ = l_.main->mode();
  l_.main->set_mode(state::kModeIdleCoins);
  l_.engine->trace().emit(TraceEvent("idle").add("open", coin));
}

// Leaving Dialog here settles the choice: a video payout arriving afterwards finds Plain and gives
// nothing. The coins follow in getModo.
void IdlePresent::get() {
  if (claim_ != Claim::Dialog) return;
  claim_ = Claim::Plain;
  cue(state::cue::kTap);
  kit_.show(dialog_, false);
  kit_.show(received_, true);
}

void IdlePresent::getModo() {
  if (claim_ != Claim::Plain) return;
  claim_ = Claim::None;
  cue(state::cue::kCoins);
  kit_.show(received_, false);
  kit_.show(dialog_, false);
  l_.gatya->coin(coin);
  // A plain claim raises the next present by 1 coin; the video claim raises it by 2.
  l_.record->set_int("puresuu", saturate(int64_t{l_.record->get_int("puresuu")} + 1));
  settle();
  l_.engine->trace().emit(TraceEvent("idle").add("paid", coin));
}

void IdlePresent::CMgo() {
  // A video that pays out after the present was settled (or before one was opened) pays nothing.
  if (claim_ != Claim::Dialog) {
    l_.engine->log().info("[pure] a video paid out with no present open: nothing to give");
    return;
  }
  // Only reserves the five-fold claim; CMcoinnModo pays it when the panel is closed.
  claim_ = Claim::Video;
  kit_.show(dialog_, false);
  kit_.show(five_panel_, true);
  if (l_.ads) l_.ads->RemoveBanner();
}

void IdlePresent::CMcoinnModo() {
  if (claim_ != Claim::Video) return;
  claim_ = Claim::None;
  cue(state::cue::kCoins);
  kit_.show(five_panel_, false);
  const int32_t paid = saturate(int64_t{coin} * kVideoFactor);
  l_.gatya->coin(paid);
  l_.record->set_int("puresuu", saturate(int64_t{l_.record->get_int("puresuu")} + 2));
  if (l_.ads) l_.ads->RemoveBanner();
  if (l_.bgm) l_.bgm->request(state::track::kMenu);
  settle();
  l_.engine->trace().emit(TraceEvent("idle").add("paid", paid));
}

// The base is kept, so only the counter jumps. A value above the cap lasts until the clock next
// adds time: 1000 comes back down to 300.
void IdlePresent::set_counter(int32_t in_memory, int32_t stored) {
  l_.record->set_int("keika", stored);
  clock_ = IdleClock(in_memory, clock_.maenow());
}

}  // namespace zentrip::collection
