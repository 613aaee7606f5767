// The settings file: what it may set, and that a broken or odd file changes nothing but says why.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "unit/kv/kv_test_support.h"

namespace zentrip::app {
namespace {

// Runs load_settings over a table of file texts, checking the two analytics ids and whether
// anything was logged above plain information, then checks which path settings_path picks. Each
// case is written to a scratch folder, loaded and compared with its expected values. The name
// becomes the test's suffix, so it must be unique and made of letters, digits and underscores.
struct SettingsCase {
  const char* name;
  const char* text;  // nullptr: no file
  const char* app_id;
  const char* channel_id;
  bool warns;
};

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, ReadsWhatItCanAndLogsTheRest) {
  const SettingsCase& c = GetParam();
  kvtest::ScratchDir dir;
  const std::string path = dir.path() + "/settings.json";
  // The temporary stream is closed at the end of this statement, so the whole text is written
  // before load_settings opens the file.
  if (c.text != nullptr) std::ofstream(path) << c.text;
  std::vector<std::string> warnings;
  Log log([&](LogLevel level, std::string_view text) {
    if (level != LogLevel::Info) warnings.emplace_back(text);
  });
  const Settings s = load_settings(path, log);
  EXPECT_EQ(s.analytics_app_id, c.app_id);
  EXPECT_EQ(s.analytics_channel_id, c.channel_id);
  EXPECT_EQ(!warnings.empty(), c.warns);
  // The id strings in the cases start with "real-", so that prefix in a message would mean a value
  // from the file was logged.
  for (const std::string& w : warnings) EXPECT_EQ(w.find("real-"), std::string::npos) << w;  // no id in a log
}

// Ids are judged one by one: in id_not_text the number 7 leaves app_id empty with a warning, while
// channel_id beside it is still taken.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFile,
    ::testing::Values(SettingsCase{"missing", nullptr, "", "", false},
                      SettingsCase{"both_ids", R"({"analytics": {"app_id": "real-a", "channel_id": "real-c"}})",
                                   "real-a", "real-c", false},
                      SettingsCase{"other_sections_only", R"({"cloud": {"backend": "parse"}})", "", "", false},
                      SettingsCase{"broken_json", R"({"analytics": {"app_id": "real-a")", "", "", true},
                      SettingsCase{"not_an_object", R"(["real-a"])", "", "", true},
                      SettingsCase{"analytics_not_an_object", R"({"analytics": "real-a"})", "", "", true},
                      SettingsCase{"id_not_text", R"({"analytics": {"app_id": 7, "channel_id": "real-c"}})", "",
                                   "real-c", true}),
    [](const ::testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

TEST(SettingsPath, HeadlessRunsReadOnlyAGivenFile) {
  EXPECT_EQ(settings_path("", true), "");
  EXPECT_EQ(settings_path("/x/s.json", true), "/x/s.json");
  // This needs an absolute XDG_CONFIG_HOME or HOME in the environment, as the default path is
  // empty without one.
  EXPECT_NE(settings_path("", false), "");
}

}  // namespace
}  // namespace zentrip::app
