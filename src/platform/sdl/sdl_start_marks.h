// Start-up marks: named points on the steady clock from process start to the first presented frame,
// printed by the bench as a step-by-step breakdown. Header-only: the app and the window both mark.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zentrip {

class StartMarks {
 public:
  using Clock = std::chrono::steady_clock;

  // Marks are recorded until the first frame is on screen; later calls cost one branch.
  void mark(std::string step) {
    if (!done_) marks_.emplace_back(std::move(step), Clock::now());
  }
  void finish() { done_ = true; }
  bool done() const { return done_; }
  const std::vector<std::pair<std::string, Clock::time_point>>& marks() const { return marks_; }

  // One line per step: the time since the previous mark and since process start. `origin` is the
  // moment main() began and `before_main_ms` what the process had spent before it.
  std::string report(Clock::time_point origin, double before_main_ms, const StartMarks* other = nullptr) const {
    auto all = marks_;
    if (other != nullptr) all.insert(all.end(), other->marks_.begin(), other->marks_.end());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "start %-28s %7.2f ms  at %7.2f ms\n", "before main", before_main_ms,
                  before_main_ms);
    out += line;
    Clock::time_point prev = origin;
    for (const auto& [step, at] : all) {
      const double step_ms = std::chrono::duration<double, std::milli>(at - prev).count();
      const double at_ms = before_main_ms + std::chrono::duration<double, std::milli>(at - origin).count();
      std::snprintf(line, sizeof line, "start %-28s %7.2f ms  at %7.2f ms\n", step.c_str(), step_ms, at_ms);
      out += line;
      prev = at;
    }
    return out;
  }

 private:
  std::vector<std::pair<std::string, Clock::time_point>> marks_;
  bool done_ = false;
};

}  // namespace zentrip
