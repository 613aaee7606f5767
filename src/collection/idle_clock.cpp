// The idle-coin counter's arithmetic: wrap-safe differences, the cap, debt for a clock set back.
#include "collection/idle_clock.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace zentrip::collection {

uint32_t low_bits(int64_t seconds) { return static_cast<uint32_t>(static_cast<uint64_t>(seconds)); }

int32_t wrap_diff(int64_t now, uint32_t then_low) {
  const uint32_t d = low_bits(now) - then_low;
  // Two's complement: the unsigned distance read back as a signed one.
  return d <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(d)
                                                                         : -static_cast<int32_t>(~d) - 1;
}

void IdleClock::add(int64_t seconds) {
  const int64_t sum = std::min<int64_t>(int64_t{keika_} + seconds, kPresentWait);
  keika_ = static_cast<int32_t>(std::max<int64_t>(sum, std::numeric_limits<int32_t>::min()));
}

int64_t IdleClock::time_away(int64_t now) {
  const std::optional<uint32_t> base = maenow_;
  maenow_ = low_bits(now);
  if (!base) {
    keika_ = kPresentWait;
    return 0;
  }
  const int64_t elapsed = wrap_diff(now, *base);
  add(elapsed);
  return elapsed;
}

void IdleClock::tick(int64_t now) {
  if (!maenow_) {
    time_away(now);
    return;
  }
  // The base moves by what was counted, so a forward jump is only ever counted once (here, a
  // second at a time, or in full at the next resume) and a jump back is charged in full.
  const int32_t step = std::min(wrap_diff(now, *maenow_), 1);
  add(step);
  *maenow_ += static_cast<uint32_t>(step);
}

int32_t IdleClock::duration() const {
  const int64_t left = int64_t{kPresentWait} - keika_;
  return static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()));
}

std::string countdown_label(int32_t duration) {
  const int32_t d = std::max(duration, 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", d / 3600, (d % 3600) / 60, d % 60);
  return buf;
}

}  // namespace zentrip::collection
