// Bench-mode figures.
#include "app/bench_stats.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "app/options.h"
#include "engine/draw_list_json.h"

namespace zentrip::app {

void FrameCosts::print(const char* what) const {
  if (us.empty()) return;
  std::vector<double> s = us;
  std::sort(s.begin(), s.end());
  double sum = 0;
  for (double v : s) sum += v;
  const auto pick = [&](double q) {
    return s[std::min(s.size() - 1, static_cast<std::size_t>(q * static_cast<double>(s.size())))];
  };
  std::printf("bench %s: frames=%zu mean_us=%.2f p50_us=%.2f p99_us=%.2f max_us=%.2f\n", what, s.size(),
              sum / static_cast<double>(s.size()), pick(0.5), pick(0.99), s.back());
}

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_since_process_start(double cpu_ms_at_main, double wall_ms_since_main) {
  return cpu_ms_at_main + wall_ms_since_main;
}

long peak_rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

std::string memory_report() {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::string out;
  while (std::getline(status, line)) {
    for (const char* field : {"VmRSS:", "RssAnon:", "RssFile:"}) {
      if (line.rfind(field, 0) != 0) continue;
      if (!out.empty()) out += ' ';
      out += std::string(field, std::strlen(field) - 1) +
             "_kb=" + std::to_string(std::strtol(line.c_str() + std::strlen(field), nullptr, 10));
    }
  }
  const struct mallinfo2 m = mallinfo2();
  out += " heap_arena_kb=" + std::to_string(m.arena / 1024) + " heap_used_kb=" + std::to_string(m.uordblks / 1024) +
         " heap_free_kb=" + std::to_string(m.fordblks / 1024) + " mmapped_kb=" + std::to_string(m.hblkhd / 1024);
  return out;
}

std::string smaps_report() {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, long> rss_kb;
  std::string line;
  std::string current = "[anonymous]";
  long total = 0;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) != 0 && line.find('-') < 17) {
      // A mapping's header: address range, perms, offset, device, inode, then the optional path.
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields >> std::ws, path);
      current = path.empty() ? "[anonymous]" : path;
    } else if (line.rfind("Rss:", 0) == 0) {
      const long kb = std::strtol(line.c_str() + 4, nullptr, 10);
      rss_kb[current] += kb;
      total += kb;
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (const auto& [path, kb] : rss_kb) {
    if (kb > 0) sorted.emplace_back(kb, path);
  }
  std::sort(sorted.rbegin(), sorted.rend());
  std::string out = "smaps total_rss_kb=" + std::to_string(total) + "\n";
  for (const auto& [kb, path] : sorted) out += "smaps " + std::to_string(kb) + " kB " + path + "\n";
  return out;
}

bool dump_draw_list(const DrawList& list, const std::string& file, bool append) {
  std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << draw_list_to_json(list) << '\n';
  return static_cast<bool>(out);
}

void dump_frames(const std::vector<Screenshot>& dumps, uint64_t frame, const DrawList& list) {
  for (const Screenshot& d : dumps) {
    if (d.frame != frame) continue;
    // Several frames named for one file go into it one line each, in frame order.
    const bool append = std::any_of(dumps.begin(), dumps.end(),
                                    [&](const Screenshot& e) { return e.file == d.file && e.frame < d.frame; });
    if (dump_draw_list(list, d.file, append)) std::printf("draw list: %s\n", d.file.c_str());
  }
}

}  // namespace zentrip::app
