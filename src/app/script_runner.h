// Plays a parsed script into the frames of a run: time-based lines at their frame, event-based lines
// when the trace shows their event, each action through the same input paths a player uses.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/script.h"
#include "engine/geometry.h"

namespace zentrip {
class Engine;
class GameContext;
}  // namespace zentrip

namespace zentrip::app {

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptEntry> entries, float dt) : entries_(std::move(entries)), dt_(dt) {
    fired_.assign(entries_.size(), false);
  }

  // Before frame `frame` runs (its snapshot already begun): applies what is due. False on an error.
  bool before_frame(uint64_t frame, Engine& engine, GameContext& game, std::string& error);
  // Every trace line, so that `after` lines can wait for their event.
  void observe(const std::string& line, double unscaled_time);
  bool quit_requested() const { return quit_; }
  bool finished() const;

 private:
  bool apply(const ScriptAction& a, Engine& engine, GameContext& game, std::string& error);
  bool matches(const ScriptEntry& e, const nlohmann::json& j) const;
  uint64_t frame_of(double t) const;

  std::vector<ScriptEntry> entries_;
  std::vector<bool> fired_;
  std::vector<std::pair<uint64_t, std::size_t>> scheduled_;  // frame, entry
  std::map<int, Vec2> pressed_at_;
  float dt_;
  bool quit_ = false;
  std::size_t armed_after_ = 0;  // the next `after` line that may fire
};

}  // namespace zentrip::app
