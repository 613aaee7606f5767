// Figures for the bench mode: per-frame costs with their percentiles, start-up time and peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrip {
struct DrawList;
}

namespace zentrip::app {

// Frame costs in a fixed histogram of 1 % wide buckets, so a long bench run holds the same memory at
// its end as at its start (every sample kept would itself be the growth the run is measuring).
class FrameCosts {
 public:
  FrameCosts();
  void add(double us);
  // Mean and max are exact; the percentiles are the middle of their bucket (within 0.5 %).
  double percentile(double q) const;
  void print(const char* what) const;

 private:
  std::vector<uint64_t> buckets_;
  uint64_t count_ = 0;
  double sum_ = 0.0;
  double max_ = 0.0;
};

// CPU time used before main() plus wall time since, as the bare program measures it.
double ms_since_process_start(double cpu_ms_at_main, double wall_ms_since_main);
double process_cpu_ms();
long peak_rss_kb();
// The process's memory now: VmRSS with its anonymous and file-backed parts, and the malloc heap's
// arena, in-use and free bytes (free bytes that stay in the arena are fragmentation or slack).
std::string memory_report();
// Resident bytes by mapping from /proc/self/smaps: every file (libraries, fonts, the package, caches)
// and the anonymous kinds ([heap], [stack], anonymous maps), largest first, one per line.
std::string smaps_report();
bool dump_draw_list(const DrawList& list, const std::string& file, bool append = false);

struct Screenshot;
// Writes `list` to every dump asked for at `frame` (--dump-frame).
void dump_frames(const std::vector<Screenshot>& dumps, uint64_t frame, const DrawList& list);

}  // namespace zentrip::app
