// The app configuration from the package: defaults for a missing or broken file (with the cause in the
// warning), members read one by one, and the file read anew on every call.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "unit/device/device_test_support.h"

namespace zentrip {
namespace {

// Checks how the core turns assets/GameConf.json into a GameConf and what it logs when the file
// can't be used. Each row of the table puts its file text into a package, has the core read it,
// and compares both the struct and the warnings. The rows with a warning expect the full set of
// defaults, so one bad member spoils the whole file rather than leaving a partly filled result. A
// separate test swaps the package between two calls.
struct ConfCase {
  const char* name;
  const char* file;  // nullptr: no GameConf.json in the package
  GameConf expected;
  const char* warning;  // part of the warning's cause; nullptr: no warning
};

GameConf with_fcm() {
  GameConf c;
  c.EnableFcm = true;
  return c;
}

GameConf all_flipped() {
  GameConf c;
  c.ShowVorlixAd = false;
  c.ShowExternalLinks = false;
  c.ShowContact = false;
  c.EnableFcm = true;
  c.IsCn = false;
  return c;
}

// googletest finds this by argument lookup, so it has to sit in the namespace of ConfCase; without
// it a failing row is printed as raw bytes.
void PrintTo(const ConfCase& c, std::ostream* os) { *os << c.name; }

class GameConfTable : public ::testing::TestWithParam<ConfCase> {};

TEST_P(GameConfTable, ReadsTheMembersOrKeepsTheDefaults) {
  const ConfCase& c = GetParam();
  std::map<std::string, std::string> package{{"assets/other.txt", "x"}};
  // A null file adds no entry, while "" adds an entry without text. The two must stay apart
  // because their rows expect different causes.
  if (c.file != nullptr) package["assets/GameConf.json"] = c.file;
  devicetest::DeviceRig rig;
  rig.set_package(package);

  EXPECT_EQ(rig.core.GetGameConf(), c.expected);
  if (c.warning == nullptr) {
    EXPECT_EQ(rig.logs.count(LogLevel::Warning), 0) << rig.logs.dump();
  } else {
    EXPECT_EQ(rig.logs.count(LogLevel::Warning, "GameConf.json"), 1) << rig.logs.dump();
    EXPECT_EQ(rig.logs.count(LogLevel::Warning, c.warning), 1) << rig.logs.dump();
  }
}

// The extra_members row puts an IsCn inside a nested object, which must not be taken for the
// top-level member. The last row begins with the UTF-8 byte order mark, which has to be skipped
// before parsing. Row names become test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, GameConfTable,
    ::testing::Values(
        ConfCase{"missing", nullptr, GameConf{}, "not in the package"},
        ConfCase{"broken_json", "{\"EnableFcm\": tru", GameConf{}, "parse error"},
        ConfCase{"empty", "", GameConf{}, "empty text"},
        ConfCase{"not_an_object", "[true]", GameConf{}, "not a JSON object"},
        ConfCase{"member_not_boolean", "{\"EnableFcm\": \"yes\"}", GameConf{}, "\"EnableFcm\" is not a boolean"},
        ConfCase{"enable_fcm_only", "{\"EnableFcm\": true}", with_fcm(), nullptr},
        ConfCase{"extra_members", "{\"EnableFcm\": true, \"Theme\": \"dark\", \"Extra\": {\"IsCn\": false}}",
                 with_fcm(), nullptr},
        ConfCase{"every_member_with_bom",
                 "\xEF\xBB\xBF{\"ShowVorlixAd\":false,\"ShowExternalLinks\":false,\"ShowContact\":false,"
                 "\"EnableFcm\":true,\"IsCn\":false}",
                 all_flipped(), nullptr}),
    [](const ::testing::TestParamInfo<ConfCase>& p) { return std::string(p.param.name); });

TEST(GameConfTest, EveryCallReadsThePackageAgain) {
  devicetest::DeviceRig rig({{"assets/GameConf.json", "{\"EnableFcm\": false}"}});
  EXPECT_FALSE(rig.core.GetGameConf().EnableFcm);
  rig.set_package({{"assets/GameConf.json", "{\"EnableFcm\": true}"}});
  EXPECT_TRUE(rig.core.GetGameConf().EnableFcm);
}

}  // namespace
}  // namespace zentrip
