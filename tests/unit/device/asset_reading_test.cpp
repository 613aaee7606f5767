// The asset-reading stand-in: only entries under "assets/" by plain relative names; climbing out,
// absolute paths, backslashes, colons and odd segments are refused, as are entries it cannot read whole.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "unit/device/device_test_support.h"

namespace zentrip {
namespace {

// Reads text entries from an in-memory package and checks which names are served and how failures
// show. The name table and the damaged-data tests go through the core wrapper, where a failure is
// an empty string plus a warning, so they check the log as well as the text. The test of reasons
// calls the asset reader directly, because only its Result carries the error description.
struct NameCase {
  const char* name;
  const char* expected;  // the text read; "" for a refused or unreadable name
};

// GoogleTest finds this overload by argument type and uses it to show the name when a row fails.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class AssetNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(AssetNameTable, ServesOnlyPlainNamesUnderAssets) {
  // The package really holds an entry named "assets/../secret.txt". Merely putting "assets/"
  // before "../secret.txt" would find it and return "climbed", so the empty result shows that the
  // name itself was refused.
  devicetest::DeviceRig rig(
      {{"assets/conf/a.json", "A"}, {"assets/top.txt", "T"}, {"secret.txt", "S"}, {"assets/../secret.txt", "climbed"}});
  const NameCase& c = GetParam();
  EXPECT_EQ(rig.core.ReadTextFileFromAssets(c.name), c.expected);
  // No entry here has empty contents, so an empty expectation can only mean failure, and it calls
  // for exactly one warning.
  const bool refused = std::string(c.expected).empty();
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "readTextFileFromAssets failed"), refused ? 1 : 0) << rig.logs.dump();
}

// "conf/../top.txt" would end up inside assets and is still refused, since a parent segment is not
// resolved. "TOP.TXT" pins case-sensitive lookup, and "secret.txt" exists only outside the assets
// folder.
INSTANTIATE_TEST_SUITE_P(Names, AssetNameTable,
                         ::testing::Values(NameCase{"conf/a.json", "A"}, NameCase{"top.txt", "T"},
                                           NameCase{"../secret.txt", ""}, NameCase{"conf/../../secret.txt", ""},
                                           NameCase{"conf/../top.txt", ""}, NameCase{"/secret.txt", ""},
                                           NameCase{"/assets/top.txt", ""}, NameCase{"conf\\a.json", ""},
                                           NameCase{"C:top.txt", ""}, NameCase{"", ""}, NameCase{"conf//a.json", ""},
                                           NameCase{"./top.txt", ""}, NameCase{"conf/", ""}, NameCase{"top.txt\n", ""},
                                           NameCase{"TOP.TXT", ""}, NameCase{"secret.txt", ""}));

TEST(AssetReadingTest, RefusalsSayWhy) {
  devicetest::DeviceRig rig({{"assets/top.txt", "T"}});
  const std::pair<const char*, const char*> cases[] = {
      {"../top.txt", "parent folder"}, {"/top.txt", "absolute path"},         {"a\\b", "backslash"},
      {"c:top.txt", "colon"},          {"nothing.txt", "not in the package"},
  };
  for (const auto& [name, why] : cases) {
    const Result<std::string> read = rig.assets.read(name);
    ASSERT_FALSE(read.ok()) << name;
    EXPECT_NE(read.error().describe().find(why), std::string::npos) << name << ": " << read.error().describe();
  }
}

TEST(AssetReadingTest, EntriesThatCannotBeReadWholeAreRefused) {
  test::ZipArchiveSpec zip;
  // Method 8 is deflate in the ZIP format, while the reader takes stored entries only.
  zip.entries.push_back({.name = "assets/packed.json", .data = "deflated?", .method = 8});
  zip.entries.push_back({.name = "assets/bad_crc.json", .data = "{}", .crc = 0x12345678u});
  zip.entries.push_back({.name = "assets/ok.json", .data = "{}"});
  devicetest::DeviceRig rig;
  rig.files.add(devicetest::kPackage, test::build_zip(zip));
  EXPECT_EQ(rig.core.ReadTextFileFromAssets("packed.json"), "");
  EXPECT_EQ(rig.core.ReadTextFileFromAssets("bad_crc.json"), "");
  // A good entry beside two bad ones must still be readable: a failure concerns its entry, not the
  // package.
  EXPECT_EQ(rig.core.ReadTextFileFromAssets("ok.json"), "{}");
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "compressed"), 1) << rig.logs.dump();
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "CRC-32"), 1) << rig.logs.dump();
}

TEST(AssetReadingTest, ADamagedPackageIsAFailureNotAMissingFile) {
  devicetest::DeviceRig rig;
  rig.files.add(devicetest::kPackage, test::to_bytes("not a zip at all, just text"));
  EXPECT_EQ(rig.core.ReadTextFileFromAssets("top.txt"), "");
  // The caller gets "" here just as for a missing file, so only the log text tells the two apart.
  EXPECT_EQ(rig.logs.count(LogLevel::Warning, "damaged package"), 1) << rig.logs.dump();
}

}  // namespace
}  // namespace zentrip
