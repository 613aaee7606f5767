// --tz: accepted zones set the process's local time, refused ones change nothing; --help names each flag
// once.
#include "app/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "app/options.h"

namespace zentrip::app {
namespace {

// The local hour at the Unix epoch: 0 in UTC.
int local_hour_at_epoch() {
  const std::time_t t = 0;
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_hour;
}

TEST(TimeZoneTest, SetsLocalTimeOrRefuses) {
  const char* old = std::getenv("TZ");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  struct Case {
    const char* zone;
    bool accepted;
    int hour;  // at the epoch, after the call
  };
  const Case cases[] = {
      {"UTC0", true, 0},
      {"JST-9", true, 9},
      {"<+0530>-5:30", true, 5},
      {"EST5EDT", true, 19},
      {"Asia/Tokyo", true, 9},
      {"Nowhere/Place", false, 9},
      {"../../etc/passwd", false, 9},
      {"XY", false, 9},
      {"America/New_York", true, 19},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(apply_time_zone(c.zone, error), c.accepted) << c.zone;
    EXPECT_EQ(error.empty(), c.accepted) << c.zone << ": " << error;
    EXPECT_EQ(local_hour_at_epoch(), c.hour) << c.zone;
  }
  if (saved)
    ::setenv("TZ", saved->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(TimeZoneTest, HelpNamesEachFlagOnce) {
  const std::string text = usage();
  std::map<std::string, int> seen;
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    const size_t end = text.find_first_of(" ]|", at);
    ++seen[text.substr(at, end - at)];
  }
  EXPECT_GT(seen.size(), 20u);
  for (const auto& [flag, times] : seen) EXPECT_EQ(times, 1) << flag;
}

}  // namespace
}  // namespace zentrip::app
