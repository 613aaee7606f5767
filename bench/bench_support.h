// What the benchmarks share: a scratch directory removed afterwards, and per-iteration samples that
// report the tail a mean hides.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zentrip::bench {

using Clock = std::chrono::steady_clock;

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
  void report(benchmark::State& state) {
    if (us_.empty()) return;
    std::sort(us_.begin(), us_.end());
    const auto at = [&](double q) { return us_[static_cast<size_t>(q * static_cast<double>(us_.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us_.back();
  }

 private:
  std::vector<double> us_;
};

}  // namespace zentrip::bench
