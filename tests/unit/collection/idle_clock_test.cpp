// The idle-coin wait: time away, the cap, the label, the 32-bit base and clocks set back or forward.
#include "collection/idle_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/random.h"

namespace zentrip::collection {
namespace {

TEST(IdleClock, TheLabelCountsDownInHoursMinutesAndSeconds) {
  for (const auto& [d, text] : {std::pair{300, "0:05:00"},
                                {50, "0:00:50"},
                                {0, "0:00:00"},
                                {3661, "1:01:01"},
                                {-5, "0:00:00"},
                                {std::numeric_limits<int32_t>::max(), "596523:14:07"}}) {
    EXPECT_EQ(countdown_label(d), text) << d;
  }
}

TEST(IdleClock, TimeAwayCountsInFullUpToTheCapAndNoBaseMeansReady) {
  IdleClock closed(100, low_bits(1'000'000));
  EXPECT_EQ(closed.time_away(1'000'150), 150);
  EXPECT_EQ(closed.keika(), 250);
  EXPECT_EQ(closed.duration(), 50);
  EXPECT_EQ(closed.maenow(), low_bits(1'000'150));
  // The same moment read again adds nothing: the base moved.
  EXPECT_EQ(closed.time_away(1'000'150), 0);
  EXPECT_EQ(closed.keika(), 250);
  EXPECT_EQ(closed.time_away(1'100'000), 99'850);
  EXPECT_EQ(closed.keika(), kPresentWait);
  EXPECT_TRUE(closed.ready());

  IdleClock fresh;
  EXPECT_EQ(fresh.time_away(1'700'000'000), 0);
  EXPECT_TRUE(fresh.ready());
  EXPECT_EQ(fresh.maenow(), low_bits(1'700'000'000));
}

TEST(IdleClock, DifferencesSurviveThe32BitWrapAndDebtSaturates) {
  const int64_t before_wrap = (int64_t{1} << 32) - 16;
  EXPECT_EQ(wrap_diff(before_wrap + 48, low_bits(before_wrap)), 48);
  EXPECT_EQ(wrap_diff(before_wrap, low_bits(before_wrap + 48)), -48);
  IdleClock c(0, low_bits(before_wrap));
  c.time_away(before_wrap + 48);
  EXPECT_EQ(c.keika(), 48);
  // A clock set back is owed in full, and owing more than 32 bits hold stays at the lowest value.
  c.time_away(before_wrap - 1000);
  EXPECT_EQ(c.keika(), 48 - 1048);
  EXPECT_EQ(c.duration(), kPresentWait + 1000);
  IdleClock deep(std::numeric_limits<int32_t>::min() + 10, low_bits(0));
  deep.time_away(-2'000'000'000);
  EXPECT_EQ(deep.keika(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(deep.duration(), std::numeric_limits<int32_t>::max());
}

TEST(IdleClock, ATickCountsOneSecondAtMostAndChargesAClockSetBack) {
  IdleClock c(0, low_bits(5000));
  c.tick(5001);
  EXPECT_EQ(c.keika(), 1);
  // Forward by an hour while running: one second now, the rest at the next resume (capped).
  c.tick(8601);
  EXPECT_EQ(c.keika(), 2);
  EXPECT_EQ(c.maenow(), low_bits(5002));
  // The clock had not moved: nothing is counted.
  IdleClock still(10, low_bits(5000));
  still.tick(5000);
  EXPECT_EQ(still.keika(), 10);
  // Back by ten minutes while running: owed at once, so a later resume cannot pay it again.
  IdleClock back(100, low_bits(5000));
  back.tick(4400);
  EXPECT_EQ(back.keika(), -500);
  EXPECT_EQ(back.maenow(), low_bits(4400));
  back.time_away(5000);
  EXPECT_EQ(back.keika(), 100);
}

// One simulated hour of real time; the clock is set forward and back again, the game is closed,
// reopened and resumed, and the player opens every present the moment it is ready.
int presents_in_an_hour(uint64_t seed, bool honest) {
  RandomStream random(seed, 3);
  IdleClock clock;
  int64_t offset = 0;  // how far the device clock is ahead of real time
  bool running = true;
  int presents = 0;
  const auto claim = [&] {
    if (clock.ready()) {
      ++presents;
      clock.restart();
    }
  };
  clock.time_away(1'700'000'000);
  claim();
  for (int64_t t = 1; t <= 3600; ++t) {
    const int64_t now = 1'700'000'000 + t;
    if (!honest) {
      switch (random.Range(0, 40)) {
        case 0:  // forward by up to a day
          offset += random.Range(1, 86'400);
          break;
        case 1:  // back to the right time
          offset = 0;
          break;
        case 2:  // closed, or reopened
          running = !running;
          if (running) clock.time_away(now + offset);
          break;
        case 3:  // a resume while running
          if (running) clock.time_away(now + offset);
          break;
        default:
          break;
      }
    }
    if (running) clock.tick(now + offset);
    // The player claims only while the game runs.
    if (running) claim();
    // Every cycle ends with the clock put right: a last forward jump is undone before the end.
    if (t == 3599 && offset != 0) {
      offset = 0;
      if (running) clock.time_away(now + 1);
    }
  }
  return presents;
}

TEST(IdleClock, ClockCyclesOverAnHourNeverPayMoreThanOnePresentPerWait) {
  // The first present is ready at once, then one per 300 s.
  ASSERT_EQ(presents_in_an_hour(1, true), 1 + 3600 / kPresentWait);
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    EXPECT_LE(presents_in_an_hour(seed, false), 1 + 3600 / kPresentWait) << "seed " << seed;
  }
}

}  // namespace
}  // namespace zentrip::collection
