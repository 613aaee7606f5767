// The install's ids: "player-uuid" made once with its flush and kept, its platform prefix, the desktop's
// device checksum bound to the install, and the fallback to "player-uuid" when no checksum comes.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "unit/device/device_test_support.h"

namespace zentrip {
namespace {

// Counts the explicit flushes the code asks for; everything else goes to the memory store.
class FlushCountingKv final : public KvStore {
 public:
  explicit FlushCountingKv(KvStore& inner) : inner_(inner) {}
  int32_t get_int(std::string_view key, int32_t def) override { return inner_.get_int(key, def); }
  std::string get_string(std::string_view key, std::string_view def) override { return inner_.get_string(key, def); }
  void set_int(std::string_view key, int32_t value) override { inner_.set_int(key, value); }
  void set_string(std::string_view key, std::string_view value) override {
    inner_.set_string(key, value);
    ++writes_since_flush;
  }
  bool has(std::string_view key) override { return inner_.has(key); }
  void begin_group() override {}
  void end_group() override {}
  void flush() override {
    ++flushes;
    writes_since_flush = 0;
  }
  std::vector<KvEntry> list_entries() override { return inner_.list_entries(); }

  int flushes = 0;
  int writes_since_flush = 0;

 private:
  KvStore& inner_;
};

struct PrefixCase {
  PlatformKind platform;
  const char* prefix;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.prefix; }

class UserIdPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(UserIdPrefix, IsMadeOnceFlushedAndKeptForGood) {
  kvtest::LogLines logs;
  MemoryKvStore memory(logs.log);
  FlushCountingKv kv(memory);
  RandomStream stream(1, 2);
  StreamUuidSource uuids(stream);
  const std::string id = FrameworkUtils(kv, uuids, logs.log, GetParam().platform).GetRandomUserId();

  EXPECT_TRUE(std::regex_match(id, std::regex(std::string(GetParam().prefix) + "[0-9a-f]{32}"))) << id;
  EXPECT_EQ(memory.get_string("player-uuid", ""), id);
  EXPECT_EQ(kv.flushes, 1);
  EXPECT_EQ(kv.writes_since_flush, 0) << "the id was written after the flush";

  // Later calls, also by a new object as after a restart, return the stored id without drawing.
  const uint64_t draws = stream.draws();
  EXPECT_EQ(FrameworkUtils(kv, uuids, logs.log, GetParam().platform).GetRandomUserId(), id);
  EXPECT_EQ(stream.draws(), draws);
  EXPECT_EQ(kv.flushes, 1);
  // Logs carry only a prefix of the id.
  for (const auto& [level, text] : logs.lines) EXPECT_EQ(text.find(id), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Platforms, UserIdPrefix,
                         ::testing::Values(PrefixCase{PlatformKind::Desktop, "player"},
                                           PrefixCase{PlatformKind::Android, "android"},
                                           PrefixCase{PlatformKind::Ios, "ios"}));

TEST(UserIdTest, ASeededStreamGivesTheSameIdEveryRunAndAnotherSeedAnother) {
  auto id_for = [](uint64_t seed) {
    kvtest::LogLines logs;
    MemoryKvStore kv(logs.log);
    RandomStream stream(seed, 5);
    StreamUuidSource uuids(stream);
    return FrameworkUtils(kv, uuids, logs.log, PlatformKind::Desktop).GetRandomUserId();
  };
  EXPECT_EQ(id_for(11), id_for(11));
  EXPECT_NE(id_for(11), id_for(12));
  // Version 4 and the RFC 4122 variant, as a random GUID carries them.
  const std::string hex = id_for(11).substr(6);
  EXPECT_EQ(hex[12], '4');
  EXPECT_NE(std::string("89ab").find(hex[16]), std::string::npos) << hex;
}

TEST(DeviceChecksumTest, IsBoundToTheInstallAndNeverShowsTheSeed) {
  devicetest::DeviceRig rig;
  const std::string crc = rig.core.GetDeviceCRC();
  EXPECT_TRUE(std::regex_match(crc, std::regex("[0-9a-f]{32}"))) << crc;
  const std::string seed = rig.kv.get_string(DeviceChecksum::kSeedKey, "");
  ASSERT_FALSE(seed.empty());
  EXPECT_NE(crc, seed);

  // A restart over the same store gives the same checksum; another install another one.
  DeviceChecksum again(rig.kv, rig.uuids, rig.logs.log);
  EXPECT_EQ(again.value(), crc);
  devicetest::DeviceRig other;
  other.ids.Range(0, 10);  // another install draws another seed
  EXPECT_NE(other.core.GetDeviceCRC(), crc);
  for (const auto& [level, text] : rig.logs.lines) EXPECT_EQ(text.find(crc), std::string::npos) << text;
}

TEST(DeviceChecksumTest, ADamagedSeedIsReplacedAndLogged) {
  devicetest::DeviceRig rig;
  rig.kv.set_string(DeviceChecksum::kSeedKey, "not-a-seed");
  const std::string crc = rig.core.GetDeviceCRC();
  EXPECT_EQ(crc.size(), 32u);
  EXPECT_NE(rig.kv.get_string(DeviceChecksum::kSeedKey, ""), "not-a-seed");
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "seed is damaged"), 1);
}

TEST(DeviceChecksumTest, NoChecksumFallsBackToTheInstallUserId) {
  devicetest::DeviceRig rig;
  DesktopJavaBridge empty;  // no utility class: every call fails and gives "unknown"
  LKCoreUtils core(empty, rig.utils, rig.logs.log, "English");
  const std::string crc = core.GetDeviceCRC();
  EXPECT_EQ(crc, rig.kv.get_string("player-uuid", ""));
  EXPECT_TRUE(crc.starts_with("player")) << crc;
  EXPECT_EQ(core.GetDeviceCRC(), crc);
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "getDeviceCRC failed"), 2) << rig.logs.dump();
}

}  // namespace
}  // namespace zentrip
