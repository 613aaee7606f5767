// Figures for the bench mode: per-frame costs with their percentiles, start-up time and peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrip {
struct DrawList;
}

namespace zentrip::app {

struct FrameCosts {
  std::vector<double> us;
  void print(const char* what) const;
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
