// What the benchmarks share: a scratch directory removed afterwards, and per-iteration samples that
// report the tail a mean hides.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zentrip::bench {

using Clock = std::chrono::steady_clock;

// This thread's CPU time in seconds: beside a wall time, it tells work from time the thread lost to
// others on a busy machine.
inline double thread_cpu_s() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// mkdtemp fills in the name in place, so pattern then holds the real path. If it fails, path_
// stays empty and the destructor removes nothing.
class BenchDir {
 public:
  explicit BenchDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class Samples {
 public:
  double time(Clock::time_point start, benchmark::State& state) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    us_.push_back(seconds * 1e6);
    return seconds;
  }
  // A time measured by the caller (the longest of several steps, say).
  void record(double seconds, benchmark::State& state) {
    state.SetIterationTime(seconds);
    us_.push_back(seconds * 1e6);
  }
  // Seconds kept without setting the iteration's time (a second measure of the same steps).
  void keep(double seconds) { us_.push_back(seconds * 1e6); }
  void report(benchmark::State& state, const std::string& prefix = "") {
    if (us_.empty()) return;
    std::sort(us_.begin(), us_.end());
    const auto at = [&](double q) { return us_[static_cast<size_t>(q * static_cast<double>(us_.size() - 1))]; };
    state.counters[prefix + "p50_us"] = at(0.50);
    state.counters[prefix + "p99_us"] = at(0.99);
    state.counters[prefix + "max_us"] = us_.back();
  }

 private:
  std::vector<double> us_;
};

}  // namespace zentrip::bench
