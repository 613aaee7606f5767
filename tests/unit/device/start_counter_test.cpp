// The start counter: offline starts are not counted, a counted start lands two seconds in, the 6th and
// 7th ask for the rating prompt, the count stops at 100, and each count is saved.
#include "framework/device/start_counter.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "unit/engine/engine_fixture.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

// Runs the start counter against stored preferences and an engine whose frames are stepped by
// hand. A request made by TryRateStars waits two seconds of game time, then raises the stored
// count, saves it and, for certain counts, asks the rating object for its prompt. Each table row
// seeds a count, makes the request and compares the stored value, the log and the saved file. The
// preferences, rating object and log are shared between the counter and the checks, so the effects
// can be read from outside.
struct CountCase {
  const char* name;
  bool network;
  std::optional<int32_t> stored;  // none: no entry yet
  std::optional<int32_t> expected;
  bool prompt;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class StartCounterTable : public ::testing::TestWithParam<CountCase> {};

TEST_P(StartCounterTable, CountsTheStartTwoSecondsIn) {
  const CountCase& c = GetParam();
  prefstest::MemoryPrefs memory;
  if (c.stored) {
    const auto seeded = memory.open();
    seeded->set_int("APPSTART_TIMES", *c.stored);
    // The seed has to be saved before the preferences are opened again below, since the counter
    // works on that second instance and not on this one.
    seeded->save();
  }
  test::EngineFixture fx;
  const auto prefs = memory.open();
  // Android: the prompt's only trace is its warning.
  LumakitAppRate rate(PlatformKind::Android, memory.logs.log);
  rate.Init();
  StartCounter counter(
      fx.engine, *prefs, rate, [&] { return c.network; }, memory.logs.log);
  // Taken after the seeding, so that the seed's own write isn't mistaken for the counter's.
  const int saves_before = memory.files.completed_writes();

  counter.TryRateStars();
  counter.TryRateStars();  // a second request of the same start counts nothing more
  // At 0.01 s a frame, 190 frames stop just short of the two seconds and the next 20 reach 2.1 s.
  // Checking on both sides catches a count that lands too early as well as one that never lands.
  fx.frames(190);          // 1.9 s
  EXPECT_EQ(memory.logs.count(LogLevel::Info, "app start times"), 0);
  fx.frames(20);

  const std::optional<int32_t> now =
      prefs->has_key("APPSTART_TIMES") ? std::optional<int32_t>(prefs->get_int("APPSTART_TIMES")) : std::nullopt;
  EXPECT_EQ(now, c.expected);
  EXPECT_EQ(memory.logs.count(LogLevel::Warning, "Show RateApp"), c.prompt ? 1 : 0);
  if (c.network) {
    EXPECT_EQ(memory.logs.count(LogLevel::Info, "app start times" + std::to_string(*c.expected)), 1)
        << memory.logs.dump();
    EXPECT_EQ(counter.app_start_times(), *c.expected);
    // Saved: the next start of the game reads the new count from the file.
    EXPECT_GT(memory.files.completed_writes(), saves_before);
    EXPECT_EQ(memory.open()->get_int("APPSTART_TIMES"), *c.expected);
  } else {
    EXPECT_EQ(memory.logs.count(LogLevel::Info, "app start times"), 0);
  }
}

// The prompt depends on the new count, not the stored one: 5 becomes 6 and asks, 7 becomes 8 and
// doesn't. A stored -40 ends at 1, so a negative count is treated as 0 before the start is added.
// A stored 2147483647 ends at 100, so the limit must hold without first adding 1 to the largest
// int32_t, which would overflow.
INSTANTIATE_TEST_SUITE_P(Starts, StartCounterTable,
                         ::testing::Values(CountCase{"offline_first_start", false, std::nullopt, std::nullopt, false},
                                           CountCase{"offline_keeps_five", false, 5, 5, false},
                                           CountCase{"first_counted_start", true, std::nullopt, 1, false},
                                           CountCase{"fifth", true, 4, 5, false},
                                           CountCase{"sixth_asks", true, 5, 6, true},
                                           CountCase{"seventh_asks", true, 6, 7, true},
                                           CountCase{"eighth_does_not", true, 7, 8, false},
                                           CountCase{"stays_at_100", true, 100, 100, false},
                                           CountCase{"damaged_negative", true, -40, 1, false},
                                           CountCase{"damaged_huge", true, 2147483647, 100, false}),
                         [](const ::testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

TEST(StartCounterTest, ThePromptStaysSilentOffThePhone) {
  prefstest::MemoryPrefs memory;
  test::EngineFixture fx;
  const auto prefs = memory.open();
  // With 5 stored, this start becomes the 6th, which does ask on Android. The missing warning is
  // therefore due to the platform and not to the count.
  prefs->set_int("APPSTART_TIMES", 5);
  LumakitAppRate rate(PlatformKind::Desktop, memory.logs.log);
  rate.Init();
  EXPECT_TRUE(rate.isPCEditor);
  StartCounter counter(
      fx.engine, *prefs, rate, [] { return true; }, memory.logs.log);
  counter.TryRateStars();
  fx.frames(210);
  EXPECT_EQ(prefs->get_int("APPSTART_TIMES"), 6);
  EXPECT_EQ(memory.logs.count(LogLevel::Warning, "Show RateApp"), 0);
}

TEST(StartCounterTest, WaitsOnGameTimeSoAPausedGameDoesNotCount) {
  prefstest::MemoryPrefs memory;
  test::EngineFixture fx;
  const auto prefs = memory.open();
  LumakitAppRate rate(PlatformKind::Android, memory.logs.log);
  StartCounter counter(
      fx.engine, *prefs, rate, [] { return true; }, memory.logs.log);
  counter.TryRateStars();
  fx.engine.set_time_scale(0.0f);
  // These 300 frames would be 3 s at normal speed, more than the wait, but at scale 0 they add
  // nothing. The 210 frames after the scale is restored supply the full 2.1 s themselves.
  fx.frames(300);
  EXPECT_FALSE(prefs->has_key("APPSTART_TIMES"));
  fx.engine.set_time_scale(1.0f);
  fx.frames(210);
  EXPECT_EQ(prefs->get_int("APPSTART_TIMES"), 1);
}

}  // namespace
}  // namespace zentrip
