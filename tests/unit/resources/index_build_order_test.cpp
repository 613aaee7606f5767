// What both package indexes report, whether their directory comes in index order (one walk) or not
// (a sort): the same first repeat a record-by-record build would meet, the first damaged entry in index
// order, and resource paths that resolve the same when the stems sort apart from the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resources/package_index.h"
#include "framework/resources/streaming_asset_stream.h"
#include "platform/null/memory_files.h"
#include "unit/resources/zip_builder.h"

namespace zentrip {
namespace {

using test::build_zip;
using test::ZipArchiveSpec;

constexpr const char* kPak = "/opt/order.pak";

ZipArchiveSpec assets(const std::vector<std::string>& names) {
  ZipArchiveSpec zip_spec;
  for (const std::string& name : names) zip_spec.entries.push_back({.name = "assets/" + name, .data = name});
  return zip_spec;
}

class IndexBuildOrder : public ::testing::TestWithParam<bool> {
 protected:
  // Both indexes over the same package, mapped or not as the parameter says; the error messages, or
  // empty strings when a build succeeds.
  std::pair<std::string, std::string> build_both(const ZipArchiveSpec& zip_spec) {
    files_.add(kPak, build_zip(zip_spec), GetParam());
    const Result<PackageIndex> index = PackageIndex::open(files_, kPak);
    StreamingAssetStream streaming(files_);
    const Result<void> initialized = streaming.Initialize(kPak);
    return {index.ok() ? "" : index.error().message, initialized.ok() ? "" : initialized.error().message};
  }

  MemoryFileSystem files_;
};

INSTANTIATE_TEST_SUITE_P(MappedAndRead, IndexBuildOrder, ::testing::Bool());

TEST_P(IndexBuildOrder, TheFirstRepeatInDirectoryOrderIsReported) {
  struct Case {
    std::vector<std::string> names;  // in directory order, each under "assets/"
    const char* repeat;              // the entry a record-by-record build reports, or nullptr
  };
  const Case cases[] = {
      {{"a", "b", "c", "C"}, "C"},       // in order, the repeat last
      {{"a", "A", "b"}, "A"},            // in order, the repeat second
      {{"a", "b", "B", "c", "C"}, "B"},  // in order, two repeats
      {{"b", "a", "B"}, "B"},            // out of order: only the sort sees it
      {{"x", "X", "y", "x"}, "X"},       // a repeat before the order breaks
      {{"b", "a", "c", "B", "A"}, "B"},  // "A" sorts first but comes later
      {{"conf/long_folder/a.json", "conf/long_folder/A.JSON"}, "conf/long_folder/A.JSON"},
      {{"z", "a", "m"}, nullptr},
      {{"aZ", "a_b", "a"}, nullptr},
  };
  for (const Case& c : cases) {
    const auto [package, streaming] = build_both(assets(c.names));
    const std::string expected = c.repeat == nullptr ? "" : std::string("Paths duplicate! assets/") + c.repeat;
    EXPECT_EQ(package, c.repeat == nullptr ? "" : std::string(kPak) + ": " + expected) << c.names.size();
    EXPECT_EQ(streaming, expected) << c.names.size();
  }
}

TEST_P(IndexBuildOrder, ARepeatIsReportedAheadOfAWalkThatFails) {
  for (const auto& names : {std::vector<std::string>{"a", "A"}, std::vector<std::string>{"b", "a", "B"}}) {
    ZipArchiveSpec zip_spec = assets(names);
    zip_spec.entry_count = 7;
    const auto [package, streaming] = build_both(zip_spec);
    EXPECT_EQ(package, std::string(kPak) + ": Paths duplicate! assets/" + names.back());
    EXPECT_EQ(streaming, "Paths duplicate! assets/" + names.back());
  }
  const auto [package, streaming] = build_both([] {
    ZipArchiveSpec zip_spec = assets({"a", "b"});
    zip_spec.entry_count = 7;
    return zip_spec;
  }());
  EXPECT_EQ(package, std::string(kPak) + ": Number of entries does not match");
  EXPECT_EQ(streaming, "Number of entries does not match");
}

TEST_P(IndexBuildOrder, TheFirstDamagedEntryInIndexOrderIsReported) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // directory order
    size_t bad_header;               // index into names of the entry whose local header is damaged
    size_t past_end;                 // index of the entry that claims more bytes than the file has
    const char* message;
  };
  const Case cases[] = {
      {"in order, header first", {"a", "b", "c"}, 1, 2, "Local file header corrupt"},
      {"in order, data first", {"a", "b", "c"}, 2, 1, "Entry data runs past the end of the file: b"},
      {"out of order", {"c", "a", "b"}, 0, 2, "Entry data runs past the end of the file: b"},
      {"out of order, header first", {"c", "b", "a"}, 1, 0, "Local file header corrupt"},
  };
  for (const Case& c : cases) {
    ZipArchiveSpec zip_spec;
    for (size_t i = 0; i < c.names.size(); ++i) {
      test::ZipEntrySpec entry{.name = c.names[i], .data = "data"};
      if (i == c.bad_header) entry.local_signature = 0x04034B51;
      if (i == c.past_end) {
        entry.compressed_size = 5000;
        entry.uncompressed_size = 5000;
      }
      zip_spec.entries.push_back(entry);
    }
    files_.add(kPak, build_zip(zip_spec), GetParam());
    const Result<PackageIndex> index = PackageIndex::open(files_, kPak);
    ASSERT_FALSE(index.ok()) << c.what;
    EXPECT_EQ(index.error().message, std::string(kPak) + ": " + c.message) << c.what;
  }
}

TEST_P(IndexBuildOrder, ResourcePathsResolveWhicheverWayTheStemsSort) {
  struct Query {
    const char* path;
    const char* entry;  // what it resolves to, or nullptr when it does not
    const char* message_part = nullptr;
  };
  struct Case {
    std::vector<std::string> names;  // directory order
    std::vector<Query> queries;
  };
  const Case cases[] = {
      // In name order '-' sorts before '.', so the stem "ab-c" comes before "ab" here.
      {{"ab-c.png", "ab.json", "ab.png", "abc.txt"},
       {{"ab-c", "ab-c.png"},
        {"ab", nullptr, "is ambiguous (ab.json, ab.png)"},
        {"AB.PNG", "ab.png"},
        {"abc", "abc.txt"},
        {"ab-", nullptr, "no resource ab-"}}},
      // The same names out of order in the directory.
      {{"abc.txt", "ab.png", "ab-c.png", "ab.json"},
       {{"ab-c", "ab-c.png"}, {"ab", nullptr, "is ambiguous (ab.json, ab.png)"}, {"abc", "abc.txt"}}},
      // Stems in name order; folders with dots keep their names whole.
      {{"a.d/b", "a.d/b.png", "b.json", "b.png", "c"},
       {{"a.d/b", "a.d/b"},
        {"a.d", nullptr, "no resource a.d"},
        {"b", nullptr, "is ambiguous (b.json, b.png)"},
        {"c", "c"}}},
  };
  for (const Case& c : cases) {
    ZipArchiveSpec zip_spec;
    for (const std::string& name : c.names) zip_spec.entries.push_back({.name = name, .data = name});
    files_.add(kPak, build_zip(zip_spec), GetParam());
    const Result<PackageIndex> index = PackageIndex::open(files_, kPak);
    ASSERT_TRUE(index.ok()) << index.error().describe();
    for (const Query& q : c.queries) {
      const Result<const PackageEntry*> got = index.value().resolve(q.path);
      if (q.entry != nullptr) {
        ASSERT_TRUE(got.ok()) << q.path << ": " << got.error().message;
        EXPECT_EQ(got.value()->name, q.entry) << q.path;
        EXPECT_EQ(test::to_text(index.value().read(*got.value()).value()), q.entry) << q.path;
        continue;
      }
      ASSERT_FALSE(got.ok()) << q.path;
      EXPECT_NE(got.error().message.find(q.message_part), std::string::npos) << got.error().message;
    }
  }
}

}  // namespace
}  // namespace zentrip
