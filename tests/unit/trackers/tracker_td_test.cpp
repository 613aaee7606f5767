// The analytics adapter through the tracker manager, with the desktop analytics service writing
// analytics.jsonl: the ad event table, Android-only start-up with "TDConf.json", the channel, and no id
// of the service in any log line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/trackers/lumakit_tracker_mgr.h"
#include "platform/desktop/jsonl_analytics.h"
#include "unit/device/device_test_support.h"

namespace zentrip::ads {
namespace {

// Runs the tracker manager with an analytics service that writes JSON lines to a scratch folder,
// then reads those lines back to see what was reported. The platform passed in decides whether
// start-up writes anything: on Desktop it leaves no line, on Android an initialise and a register
// line. The ids in this packaged configuration are easy to search for, so the tests can show that
// they stay out of the log. The configuration has to be in place before Init is called.
constexpr const char* kConf = R"({"AnalyticsAppID": "APP-1234-SECRET", "AnalyticsChannelID": "store-7"})";

// Parses one JSON value per line; a damaged line throws and so fails the test that reads it.
std::vector<nlohmann::json> jsonl(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::istringstream in(kvtest::read_file(path));
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The member order matters: the analytics service needs the folder and the device's log, and the
// manager needs the device and the service. They are destroyed in reverse, so nothing goes before
// its user.
struct TrackerRig {
  explicit TrackerRig(PlatformKind platform, const char* conf = kConf)
      : device({}, platform),
        analytics(dir.path(), device.logs.log),
        mgr(device.core, analytics, device.logs.log, platform) {
    // The package is filled after the manager is built but before a test can call Init. A null
    // conf leaves the file out.
    if (conf != nullptr) device.set_package({{"assets/TDConf.json", conf}});
  }

  // Reads the file afresh on each call, so a copy taken earlier does not grow with later reports.
  std::vector<nlohmann::json> lines() const { return jsonl(analytics.path()); }
  // Goes through the lines of all levels and looks for a part of each id, so a shortened or
  // embedded id is found too.
  void expect_no_ids_logged() const {
    for (const auto& [level, text] : device.logs.lines) {
      EXPECT_EQ(text.find("APP-1234"), std::string::npos) << text;
      EXPECT_EQ(text.find("store-7"), std::string::npos) << text;
    }
  }

  kvtest::ScratchDir dir;
  devicetest::DeviceRig device;
  JsonlAnalytics analytics;
  LumakitTrackerMgr mgr;
};

struct AdRow {
  ADAnalyticsType type;
  bool success;
  const char* expected;  // the event's values as compact JSON; nullptr: no event
};

// GoogleTest finds this by the type's namespace and uses it to describe the row in failure
// messages.
void PrintTo(const AdRow& r, std::ostream* os) {
  *os << "type " << static_cast<int>(r.type) << (r.success ? " shown" : " failed");
}

class AdEventTable : public ::testing::TestWithParam<AdRow> {};

// Desktop is used because Init writes nothing there, so the single line can only come from the
// report.
TEST_P(AdEventTable, OneLinePerReport) {
  TrackerRig rig(PlatformKind::Desktop);
  rig.mgr.Init();
  rig.mgr.GetPlugin().OnRecordAdEvent(GetParam().type, GetParam().success);
  const std::vector<nlohmann::json> lines = rig.lines();
  if (GetParam().expected == nullptr) {
    EXPECT_TRUE(lines.empty());
    return;
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["op"], "event");
  EXPECT_EQ(lines[0]["name"], "adevent");
  // The JSON library keeps object keys sorted, so the expected text lists them alphabetically:
  // "ad_inst_show_success" comes before "ad_type".
  EXPECT_EQ(lines[0]["values"].dump(), GetParam().expected);
}

// Video reports use separate success and fail keys, each with the value 1; the other two kinds use
// one key with 1 or 0. The type 3 gives no event at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, AdEventTable,
    ::testing::Values(AdRow{ADAnalyticsType::VIDEO, true, R"({"ad_type":"video","ad_video_show_success":1})"},
                      AdRow{ADAnalyticsType::VIDEO, false, R"({"ad_type":"video","ad_video_show_fail":1})"},
                      AdRow{ADAnalyticsType::INST, true, R"({"ad_inst_show_success":1,"ad_type":"inst"})"},
                      AdRow{ADAnalyticsType::INST, false, R"({"ad_inst_show_success":0,"ad_type":"inst"})"},
                      AdRow{ADAnalyticsType::BANNER, true, R"({"ad_banner_show_success":1,"ad_type":"banner"})"},
                      AdRow{ADAnalyticsType::BANNER, false, R"({"ad_banner_show_success":0,"ad_type":"banner"})"},
                      AdRow{static_cast<ADAnalyticsType>(3), true, nullptr}));

TEST(TrackerTdTest, DesktopTakesNoStartUpAndKeepsTheDefaultChannel) {
  TrackerRig rig(PlatformKind::Desktop);
  rig.mgr.Init();
  EXPECT_EQ(rig.mgr.GetChannelID(), "vorlix");
  EXPECT_TRUE(rig.lines().empty()) << "no initialise or register off Android";
  EXPECT_EQ(rig.device.logs.count(LogLevel::Info, "Load QConfigFile"), 0);
}

TEST(TrackerTdTest, AndroidInitialisesOnceRegistersTheDeviceAndReportsTheConfiguredChannel) {
  TrackerRig rig(PlatformKind::Android);
  rig.mgr.Init();
  // The second Init must add nothing: the two lines and the single "ok" message below are for both
  // calls together.
  rig.mgr.Init();
  EXPECT_EQ(rig.mgr.GetChannelID(), "store-7");
  const std::vector<nlohmann::json> lines = rig.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["op"], "initialise");
  // The service's file records only whether an id was set, not the id itself.
  EXPECT_EQ(lines[0]["app_id_set"], true);
  EXPECT_EQ(lines[0]["channel_id_set"], true);
  // The user name is the platform prefix followed by the device's CRC, and the profile repeats it.
  const std::string user = "android" + rig.device.core.GetDeviceCRC();
  EXPECT_EQ(lines[1]["op"], "register");
  EXPECT_EQ(lines[1]["user"], user);
  EXPECT_EQ(lines[1]["profile"]["name"], user);
  EXPECT_EQ(lines[1]["profile"]["type"], "anonymous");
  EXPECT_EQ(rig.device.logs.count(LogLevel::Info, "Load QConfigFile... ok"), 1);
  EXPECT_EQ(rig.device.logs.count(LogLevel::Warning), 0) << rig.device.logs.dump();
  rig.expect_no_ids_logged();
  EXPECT_EQ(kvtest::read_file(rig.analytics.path()).find("APP-1234"), std::string::npos);
}

struct BrokenConf {
  const char* name;
  const char* conf;  // nullptr: no TDConf.json
};

void PrintTo(const BrokenConf& c, std::ostream* os) { *os << c.name; }

class BrokenConfTable : public ::testing::TestWithParam<BrokenConf> {};

// Start-up still goes ahead with a configuration that can't be used; it logs one warning, and the
// ids count as unset.
TEST_P(BrokenConfTable, LogsFailedAndInitialisesWithUnsetIds) {
  TrackerRig rig(PlatformKind::Android, GetParam().conf);
  rig.mgr.Init();
  EXPECT_EQ(rig.device.logs.count(LogLevel::Warning, "Load QConfigFile... failed"), 1) << rig.device.logs.dump();
  EXPECT_EQ(rig.device.logs.count(LogLevel::Info, "Load QConfigFile... ok"), 0) << rig.device.logs.dump();
  const std::vector<nlohmann::json> lines = rig.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0]["op"], "initialise");
  EXPECT_EQ(lines[0]["app_id_set"], false);
  // One bad field drops the whole file: the "id_not_a_string" row has a usable channel, yet the
  // default is reported.
  EXPECT_EQ(rig.mgr.GetChannelID(), "vorlix");
  rig.expect_no_ids_logged();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenConfTable,
    ::testing::Values(BrokenConf{"missing", nullptr}, BrokenConf{"no_braces", R"("AnalyticsAppID": "APP-1234-SECRET")"},
                      BrokenConf{"braces_but_not_json", R"({"AnalyticsAppID": "APP-1234-SECRET" "x"})"},
                      BrokenConf{"id_not_a_string", R"({"AnalyticsAppID": 1234, "AnalyticsChannelID": "store-7"})"}),
    [](const ::testing::TestParamInfo<BrokenConf>& p) { return std::string(p.param.name); });

TEST(TrackerTdTest, IdsFromTheSettingsReplaceThePackagedPlaceholders) {
  kvtest::ScratchDir dir;
  // Built by hand because the rig has no way to pass ids to the manager. The packaged file is
  // valid here, so "store-7" would be the channel if the settings did not win.
  devicetest::DeviceRig device({{"assets/TDConf.json", kConf}}, PlatformKind::Android);
  JsonlAnalytics analytics(dir.path(), device.logs.log);
  LumakitTrackerMgr mgr(device.core, analytics, device.logs.log, PlatformKind::Android,
                        AnalyticsIds{"real-app", "real-channel"});
  mgr.Init();
  EXPECT_EQ(mgr.GetChannelID(), "real-channel");
}

}  // namespace
}  // namespace zentrip::ads
