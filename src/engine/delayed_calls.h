// Named delayed calls: invoke(obj, op, t), cancel(obj, op), cancel_all(obj), on scaled game time.
// A call made in frame N is eligible from frame N+1; calls of a removed object are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/operations.h"

namespace zentrip {

class SceneGraph;
class Trace;

class DelayedCalls {
 public:
  DelayedCalls(Operations& ops, const SceneGraph& scene, Trace& trace) : ops_(ops), scene_(scene), trace_(trace) {}

  // `owner` names the object ("main"); `holder` (optional) is its scene object, whose removal drops
  // the call. Deactivation does not cancel.
  void invoke(const std::string& owner, const std::string& op, float delay, Handle holder = {});
  void cancel(const std::string& owner, const std::string& op);
  // Drops only the calls pending now: a call scheduled later by the cancelling code survives.
  void cancel_all(const std::string& owner);
  bool pending(const std::string& owner, const std::string& op) const;
  std::size_t pending_count() const;

  // Called at the start of every frame, so calls made during the frame are stamped with it.
  void set_clock(uint64_t frame, double game_time) {
    frame_ = frame;
    now_ = game_time;
  }
  // Frame step 8: fires every eligible call whose time has come, earliest first.
  void run_due();

 private:
  struct Call {
    std::string owner;
    std::string op;
    Handle holder;
    bool has_holder = false;
    double due = 0.0;
    uint64_t frame = 0;
    uint64_t seq = 0;
    bool dead = false;
  };
  void note(const Call& c, std::string_view what);

  Operations& ops_;
  const SceneGraph& scene_;
  Trace& trace_;
  std::vector<Call> calls_;
  uint64_t seq_ = 0;
  uint64_t frame_ = 0;
  double now_ = 0.0;
};

}  // namespace zentrip
