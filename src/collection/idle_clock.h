// The idle-coin wait on the wall clock: seconds counted towards the present, kept across closes.
// Readings are UTC Unix seconds; only differences count, and time a clock was set back is owed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zentrip::collection {

// beesu: the wait for one present.
inline constexpr int32_t kPresentWait = 300;

// The stored reading keeps the low 32 bits; differences of up to 68 years survive the wrap.
int32_t wrap_diff(int64_t now, uint32_t then_low);
uint32_t low_bits(int64_t seconds);

class IdleClock {
 public:
  IdleClock() = default;
  IdleClock(int32_t keika, std::optional<uint32_t> maenow) : keika_(keika), maenow_(maenow) {}

  // Time away (start-up and every resume): the whole difference counts, a negative one as debt,
  // and the reading becomes the new base. No base yet means the present is ready. Returns the
  // elapsed seconds (0 without a base).
  int64_t time_away(int64_t now);
  // One second of frame time has passed: counts at most one second and never more than the clock
  // moved since the base; a clock set back while running is owed at once.
  void tick(int64_t now);
  // The present was opened: the next wait starts now.
  void restart() { keika_ = 0; }
  // While the tutorial runs the present is held ready.
  void hold_ready() { keika_ = kPresentWait; }

  bool ready() const { return keika_ >= kPresentWait; }
  // Seconds left on the countdown, never negative.
  int32_t duration() const;
  int32_t keika() const { return keika_; }
  std::optional<uint32_t> maenow() const { return maenow_; }

 private:
  void add(int64_t seconds);

  int32_t keika_ = 0;
  std::optional<uint32_t> maenow_;
};

// tokei: "H:MM:SS"; the full wait reads 0:05:00.
std::string countdown_label(int32_t duration);

}  // namespace zentrip::collection
