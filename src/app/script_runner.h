// Plays a parsed script into the frames of a run: time-based lines at their frame, event-based lines
// when the trace shows their event, each action through the same input paths a player uses.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <queue>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/geometry.h"

namespace zentrip {
class Engine;
class GameContext;
}  // namespace zentrip

namespace zentrip::app {

class ScriptRunner;
// Reads and parses a script file; null with `error` saying why.
std::unique_ptr<ScriptRunner> load_script(const std::string& path, float dt, std::string& error);

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptEntry> entries, float dt);

  // Before frame `frame` runs (its snapshot already begun): applies what is due. False on an error.
  bool before_frame(uint64_t frame, Engine& engine, GameContext& game, std::string& error);
  // Every trace line, so that `after` lines can wait for their event.
  void observe(const std::string& line, double unscaled_time);
  bool quit_requested() const { return quit_; }
  // The run's wall clock before any `clock` line (set before each frame), and the shift those lines made.
  void set_base_wall(int64_t wall_ms) { base_wall_ms_ = wall_ms; }
  int64_t wall_shift_ms() const { return wall_shift_ms_; }
  bool finished() const { return fired_count_ == entries_.size(); }

 private:
  bool apply(const ScriptAction& a, Engine& engine, GameContext& game, std::string& error);
  bool matches(const ScriptEntry& e, const nlohmann::json& j) const;
  uint64_t frame_of(double t) const;

  void fire(std::size_t entry, uint64_t frame);

  using Due = std::pair<uint64_t, std::size_t>;  // frame, entry
  std::vector<ScriptEntry> entries_;
  float dt_;
  // `at` lines by their frame (then file order), and the first one not yet fired.
  std::vector<Due> timed_;
  std::size_t next_timed_ = 0;
  // `after` lines in file order, each with the text its event's lines carry ("ev":"status"): a trace
  // line without it is passed over unparsed.
  std::vector<std::size_t> afters_;
  std::vector<std::string> after_keys_;
  std::size_t armed_after_ = 0;  // index into afters_: the next `after` line that may fire
  std::priority_queue<Due, std::vector<Due>, std::greater<>> scheduled_;
  std::size_t fired_count_ = 0;
  std::vector<std::size_t> due_;
  std::map<int, Vec2> pressed_at_;
  std::deque<std::string> typing_;  // code points still to type, one a frame
  int64_t base_wall_ms_ = 0;
  int64_t wall_shift_ms_ = 0;
  bool quit_ = false;
};

}  // namespace zentrip::app
