// The settings file: what it may set, and that a broken or odd file changes nothing but says why.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "unit/kv/kv_test_support.h"

namespace zentrip::app {
namespace {

// One settings text and what must come of it. An id that is absent or refused is expected as an
// empty string.
struct SettingsCase {
  const char* name;
  const char* text;  // nullptr: no file
  const char* app_id;
  const char* channel_id;
  bool warns;
};

// Carries only the parameter. The plain TESTs below share the suite name but not this class; the
// instantiation puts "Files/" before the parameterised ones, which keeps the two groups apart.
class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, ReadsWhatItCanAndLogsTheRest) {
  const SettingsCase& c = GetParam();
  kvtest::ScratchDir dir;
  const std::string path = dir.path() + "/settings.json";
  // With no text the file is not created at all, which differs from an empty file. The temporary
  // stream closes it before the load reads it.
  if (c.text != nullptr) std::ofstream(path) << c.text;
  std::vector<std::string> warnings;
  // Info lines are let through uncounted; anything of another level counts as a warning.
  Log log([&](LogLevel level, std::string_view text) {
    if (level != LogLevel::Info) warnings.emplace_back(text);
  });
  const Settings s = load_settings(path, log);
  EXPECT_EQ(s.analytics_app_id, c.app_id);
  EXPECT_EQ(s.analytics_channel_id, c.channel_id);
  // Only whether there was a warning is compared, not how many or how they are worded.
  EXPECT_EQ(!warnings.empty(), c.warns);
  // Each id in the cases starts with "real-", so this one search catches any of them quoted in a
  // warning. Give new secret values the same prefix or the check will miss them.
  for (const std::string& w : warnings) EXPECT_EQ(w.find("real-"), std::string::npos) << w;  // no id in a log
}

// A missing file is normal and silent, while broken JSON warns and sets nothing, even though an
// app_id can be read before the break. Values are judged one by one: with app_id 7 the channel id
// beside it is still taken. The names become part of the test names, where gtest allows only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFile,
    ::testing::Values(
        SettingsCase{"missing", nullptr, "", "", false},
        SettingsCase{"both_ids", R"({"analytics": {"app_id": "real-a", "channel_id": "real-c"}})", "real-a", "real-c",
                     false},
        SettingsCase{"other_sections_only", R"({"cloud": "parse", "parse": {"url": "x"}})", "", "", false},
        SettingsCase{"broken_json", R"({"analytics": {"app_id": "real-a")", "", "", true},
        SettingsCase{"not_an_object", R"(["real-a"])", "", "", true},
        SettingsCase{"analytics_not_an_object", R"({"analytics": "real-a"})", "", "", true},
        SettingsCase{"id_not_text", R"({"analytics": {"app_id": 7, "channel_id": "real-c"}})", "", "real-c", true}),
    [](const ::testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

// The back end start script's file selects the Parse store; anything odd leaves the embedded one.
TEST(SettingsFile, ChoosesTheCloudBackEndAndNeverLogsItsKeys) {
  struct Case {
    const char* text;
    CloudBackend cloud;
    const char* url;
    const char* client_key;
    bool warns;
  };
  // The back end and its section are read apart from each other. With "embedded" the address "u"
  // is still stored, and with "parse" a section of the wrong type leaves the back end on Parse
  // with empty values and a warning. The name is matched by case, so "Parse" falls back to the
  // embedded store.
  const Case cases[] = {
      {R"({"cloud": "parse", "parse": {"url": "http://127.0.0.1:5/parse", "app_id": "real-app",
           "client_key": "real-key"}})",
       CloudBackend::Parse, "http://127.0.0.1:5/parse", "real-key", false},
      {R"({"cloud": "embedded", "parse": {"url": "u"}})", CloudBackend::Embedded, "u", "", false},
      {R"({})", CloudBackend::Embedded, "", "", false},
      {R"({"cloud": "Parse"})", CloudBackend::Embedded, "", "", true},
      {R"({"cloud": {"backend": "parse"}})", CloudBackend::Embedded, "", "", true},
      {R"({"cloud": "parse", "parse": ["real-key"]})", CloudBackend::Parse, "", "", true},
      {R"({"cloud": "parse", "parse": {"url": "u", "client_key": 12}})", CloudBackend::Parse, "u", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kvtest::ScratchDir dir;
    const std::string path = dir.path() + "/settings.json";
    std::ofstream(path) << c.text;
    std::vector<std::string> warnings;
    Log log([&](LogLevel level, std::string_view text) {
      if (level != LogLevel::Info) warnings.emplace_back(text);
    });
    // Whatever the file holds, the load returns usable settings; a problem shows only in the log.
    const Settings s = load_settings(path, log);
    EXPECT_EQ(s.cloud, c.cloud);
    EXPECT_EQ(s.parse_url, c.url);
    EXPECT_EQ(s.parse_client_key, c.client_key);
    EXPECT_EQ(!warnings.empty(), c.warns);
    for (const std::string& w : warnings) EXPECT_EQ(w.find("real-"), std::string::npos) << w;
  }
}

// How the desktop ad bridge ends its videos, and the real ad ids laid over the package's placeholders.
TEST(SettingsFile, ReadsTheAdBridgeModeAndIdsAndNeverLogsAnId) {
  struct Case {
    const char* text;
    AdVideoMode video;
    std::map<std::string, std::string> ids;
    bool warns;
  };
  // An unknown video mode falls back to Ok with a warning. Ids are taken singly: the number 5 for
  // lkad.appkey is dropped with a warning, while td.appid beside it is kept, so the map holds one
  // entry and not two.
  const Case cases[] = {
      {R"({"ads": {"video": "close-twice", "ids": {"lkad.appkey": "real-k"}}})",
       AdVideoMode::CloseTwice,
       {{"lkad.appkey", "real-k"}},
       false},
      {R"({"ads": {"video": "no-fill"}})", AdVideoMode::NoFill, {}, false},
      {R"({"ads": {"video": "never"}})", AdVideoMode::Ok, {}, true},
      {R"({"ads": {"ids": {"lkad.appkey": 5, "td.appid": "real-t"}}})",
       AdVideoMode::Ok,
       {{"td.appid", "real-t"}},
       true},
      {R"({"ads": ["real-k"]})", AdVideoMode::Ok, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kvtest::ScratchDir dir;
    const std::string path = dir.path() + "/settings.json";
    std::ofstream(path) << c.text;
    std::vector<std::string> lines;
    // Keeps lines of every level, unlike the other tests here, so a good file must log nothing at
    // all and an id is looked for in Info lines too.
    Log log([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    const Settings s = load_settings(path, log);
    EXPECT_EQ(s.ad_video, c.video);
    EXPECT_EQ(s.ad_ids, c.ids);
    EXPECT_EQ(!lines.empty(), c.warns);
    for (const std::string& w : lines) EXPECT_EQ(w.find("real-"), std::string::npos) << w;
  }
}

TEST(SettingsFile, LinksReplaceOnlyTheAddressesGiven) {
  kvtest::ScratchDir dir;
  const std::string path = dir.path() + "/settings.json";
  // Two good values and one number: the number alone has to cause the single warning counted at
  // the end.
  std::ofstream(path) << R"({"links": {"ios_store_id": "42", "compose": "https://s.invalid/intent/tweet",
                                       "web_page": 7}})";
  std::vector<std::string> warnings;
  Log log([&](LogLevel level, std::string_view text) {
    if (level != LogLevel::Info) warnings.emplace_back(text);
  });
  const Settings s = load_settings(path, log);
  // Default-constructed settings serve as the reference, so a changed built-in address needs no
  // change here.
  const menus::LinkSettings built_in;
  EXPECT_EQ(s.links.ios_store_id, "42");
  EXPECT_EQ(s.links.share.compose, "https://s.invalid/intent/tweet");
  EXPECT_EQ(s.links.share.web_page, built_in.share.web_page) << "a value that is not text keeps the built-in one";
  // This address is not in the file at all: it keeps its built-in value, and without a warning.
  EXPECT_EQ(s.links.publisher_site, built_in.publisher_site);
  EXPECT_EQ(warnings.size(), 1u);
}

// The compliance server's start script writes this section; its scrambler key never reaches a log.
TEST(SettingsFile, ReadsTheComplianceSection) {
  struct Case {
    const char* text;
    const char* url;
    const char* ca_file;
    const char* key;
    const char* region;
    bool warns;
  };
  // Absent keys stay empty without a warning; only a wrong type warns. A number as the scrambler
  // key leaves the key empty but keeps the url beside it. The second case also shows that the url
  // is taken as plain text, since "u" is no address.
  const Case cases[] = {
      {R"({"compliance": {"url": "https://127.0.0.1:5/", "ca_file": "/t/ca.pem", "scrambler_key": "real-k",
           "region": "CN"}})",
       "https://127.0.0.1:5/", "/t/ca.pem", "real-k", "CN", false},
      {R"({"compliance": {"url": "u"}})", "u", "", "", "", false},
      {R"({"compliance": "real-k"})", "", "", "", "", true},
      {R"({"compliance": {"url": "u", "scrambler_key": 5}})", "u", "", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kvtest::ScratchDir dir;
    const std::string path = dir.path() + "/settings.json";
    std::ofstream(path) << c.text;
    std::vector<std::string> warnings;
    Log log([&](LogLevel level, std::string_view text) {
      if (level != LogLevel::Info) warnings.emplace_back(text);
    });
    const Settings s = load_settings(path, log);
    EXPECT_EQ(s.compliance_url, c.url);
    EXPECT_EQ(s.compliance_ca_file, c.ca_file);
    EXPECT_EQ(s.compliance_scrambler_key, c.key);
    EXPECT_EQ(s.compliance_region, c.region);
    EXPECT_EQ(!warnings.empty(), c.warns);
    // A section that is a bare text could be the key itself, as in the third case, so even the
    // complaint about its type must not quote it.
    for (const std::string& w : warnings) EXPECT_EQ(w.find("real-"), std::string::npos) << w;
  }
}

// The arguments are the path given by the user and whether the run is headless. A given path is
// returned as it is; without one, a headless run gets an empty path, so its result does not depend
// on the settings of the machine, while a windowed run gets some default.
TEST(SettingsPath, HeadlessRunsReadOnlyAGivenFile) {
  EXPECT_EQ(settings_path("", true), "");
  EXPECT_EQ(settings_path("/x/s.json", true), "/x/s.json");
  EXPECT_NE(settings_path("", false), "");
}

}  // namespace
}  // namespace zentrip::app
