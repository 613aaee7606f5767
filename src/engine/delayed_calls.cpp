// Named delayed calls: scheduling, cancellation and the per-frame dispatch.
#include "engine/delayed_calls.h"

#include <algorithm>

#include "engine/scene_graph.h"
#include "engine/trace.h"

namespace zentrip {

// Keeps scheduled operations in one list and fires them by name when game time reaches them.
// invoke stamps a call with the clock from set_clock, cancelling only marks entries dead, and
// run_due dispatches what is due, then sweeps out the dead. Each scheduling, cancellation, drop
// and firing is traced here.
void DelayedCalls::note(const Call& c, std::string_view what) {
  trace_.emit(TraceEvent("delay").add("op", c.owner + "." + c.op).add("what", what));
}

void DelayedCalls::invoke(const std::string& owner, const std::string& op, float delay, Handle holder) {
  Call c;
  c.owner = owner;
  c.op = op;
  c.holder = holder;
  c.has_holder = !holder.is_null();
  // A negative delay counts as zero, and even then the frame stamp holds the call back: invoked in
  // frame 10 with delay 0, it fires in frame 11 at the earliest.
  c.due = now_ + static_cast<double>(std::max(delay, 0.0f));
  c.frame = frame_;
  c.seq = seq_++;
  note(c, "scheduled");
  calls_.push_back(std::move(c));
}

void DelayedCalls::cancel(const std::string& owner, const std::string& op) {
  for (Call& c : calls_) {
    if (!c.dead && c.owner == owner && c.op == op) {
      c.dead = true;
      note(c, "cancelled");
    }
  }
}

void DelayedCalls::cancel_all(const std::string& owner) {
  for (Call& c : calls_) {
    if (!c.dead && c.owner == owner) {
      c.dead = true;
      note(c, "cancelled");
    }
  }
}

bool DelayedCalls::pending(const std::string& owner, const std::string& op) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.dead && c.owner == owner && c.op == op; });
}

std::size_t DelayedCalls::pending_count() const {
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.dead; }));
}

void DelayedCalls::run_due() {
  const uint64_t frame = frame_;
  const double game_time = now_;
  // Collect the due calls first: what they schedule belongs to the next frame.
  std::vector<uint64_t> due;
  for (const Call& c : calls_) {
    if (!c.dead && c.frame < frame && c.due <= game_time) due.push_back(c.seq);
  }
  // Equal due times fall back to seq, so calls fire in the order they were scheduled.
  std::sort(due.begin(), due.end(), [&](uint64_t a, uint64_t b) {
    const auto ca = std::find_if(calls_.begin(), calls_.end(), [a](const Call& c) { return c.seq == a; });
    const auto cb = std::find_if(calls_.begin(), calls_.end(), [b](const Call& c) { return c.seq == b; });
    return ca->due != cb->due ? ca->due < cb->due : a < b;
  });
  // Holds seq numbers, not iterators, because a dispatched operation may call invoke and
  // reallocate calls_.
  for (uint64_t seq : due) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [seq](const Call& c) { return c.seq == seq; });
    if (it == calls_.end() || it->dead) continue;  // cancelled by an earlier call this frame
    // Marked before dispatch, so an operation that reschedules itself or asks pending() does not
    // meet its own finished entry.
    it->dead = true;
    const SceneObject* holder = it->has_holder && scene_.alive(it->holder) ? scene_.get(it->holder) : nullptr;
    if (it->has_holder && (!holder || holder->pending_removal)) {
      note(*it, "dropped");
      continue;
    }
    // Copies the names out, since the dispatch may move the entry they came from.
    const OpCall call{it->owner, it->op, {}};
    note(*it, "fired");
    ops_.dispatch(call);
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.dead; }), calls_.end());
}

}  // namespace zentrip
