// Bench-mode figures.
#include "app/bench_stats.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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

namespace {
// Buckets from 0.01 µs up, each 1 % wider than the one before; the last also takes everything longer.
constexpr double kFirstBucketUs = 0.01;
constexpr double kBucketGrowth = 1.01;
constexpr std::size_t kBuckets = 2400;  // up to about 0.01 µs * 1.01^2400, some 230 s

// The index is the whole number of 1 % steps above 0.01 µs: for 1 µs, ln(100) / ln(1.01) is about
// 462.8, so bucket 462.
std::size_t bucket_of(double us) {
  // Written as a negation so that NaN lands in bucket 0 too, along with zero and negative costs,
  // before the logarithm sees them.
  if (!(us > kFirstBucketUs)) return 0;
  const double i = std::log(us / kFirstBucketUs) / std::log(kBucketGrowth);
  return std::min(kBuckets - 1, static_cast<std::size_t>(i));
}

// Half a step in the exponent gives the geometric middle: bucket 462 reads back as about 0.997 µs.
double bucket_middle(std::size_t i) { return kFirstBucketUs * std::pow(kBucketGrowth, static_cast<double>(i) + 0.5); }
}  // namespace

FrameCosts::FrameCosts() : buckets_(kBuckets, 0) {}

void FrameCosts::add(double us) {
  ++buckets_[bucket_of(us)];
  ++count_;
  sum_ += us;
  max_ = std::max(max_, us);
}

// With 10 samples and q = 0.5 the rank is 5, the sixth smallest. The clamp to count_ - 1 keeps q =
// 1 on the last sample. Without samples the subtraction wraps, the rank is 0, no bucket passes it
// and the result is max_, still 0.
double FrameCosts::percentile(double q) const {
  // The sample at rank floor(q * n), as a sorted list would give it.
  const auto rank = std::min(count_ - 1, static_cast<uint64_t>(q * static_cast<double>(count_)));
  uint64_t seen = 0;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    seen += buckets_[i];
    // A bucket's middle can lie above the largest sample in it; the cap keeps a percentile from
    // exceeding the printed maximum.
    if (seen > rank) return std::min(bucket_middle(i), max_);
  }
  return max_;
}

void FrameCosts::print(const char* what) const {
  // The mean divides by count_, so an empty histogram prints nothing.
  if (count_ == 0) return;
  std::printf("bench %s: frames=%llu mean_us=%.2f p50_us=%.2f p99_us=%.2f max_us=%.2f\n", what,
              static_cast<unsigned long long>(count_), sum_ / static_cast<double>(count_), percentile(0.5),
              percentile(0.99), max_);
}

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_since_process_start(double cpu_ms_at_main, double wall_ms_since_main) {
  // CPU time stands in for the wall time before main(), so time spent waiting in that phase, on
  // disk reads for instance, is not counted.
  return cpu_ms_at_main + wall_ms_since_main;
}

long peak_rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // VmHWM is the kernel's peak resident size. strtol skips the blanks after the 6-character
    // label and stops at the unit; -1 below means the line was not found.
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
      // The length less one drops the colon, so "VmRSS:" is reported as "VmRSS_kb=".
      out += std::string(field, std::strlen(field) - 1) +
             "_kb=" + std::to_string(std::strtol(line.c_str() + std::strlen(field), nullptr, 10));
    }
  }
  // arena covers only heap memory that is not mapped on its own. app_main sets the mapping
  // threshold to 64 KB, so larger blocks usually show up in hblkhd instead.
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
    // A 64-bit address has at most 16 hex digits, so a header's dash is at index 16 or lower. The
    // dash test is needed because field names such as "AnonHugePages:" also start with a hex
    // digit.
    if (std::isxdigit(static_cast<unsigned char>(line[0])) != 0 && line.find('-') < 17) {
      // A mapping's header: address range, perms, offset, device, inode, then the optional path.
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      // Reads the rest of the line, so a path containing spaces stays whole.
      std::getline(fields >> std::ws, path);
      current = path.empty() ? "[anonymous]" : path;
    } else if (line.rfind("Rss:", 0) == 0) {
      const long kb = std::strtol(line.c_str() + 4, nullptr, 10);
      // A library is usually mapped in several segments; adding by path gives one figure per file.
      rss_kb[current] += kb;
      total += kb;
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (const auto& [path, kb] : rss_kb) {
    if (kb > 0) sorted.emplace_back(kb, path);
  }
  // Sorting through reverse iterators puts the largest first.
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

// With dumps at frames 10 and 20 into one file, frame 10 truncates what an earlier run left and
// frame 20 appends.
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
