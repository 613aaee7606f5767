// StreamingAssetStream over in-memory packages: which entries the index takes, lookups, listings,
// reads through both file paths (mapped and not), and what a failed build leaves behind.
#include "framework/resources/streaming_asset_stream.h"

#include <gtest/gtest.h>

#include "platform/null/memory_files.h"
#include "unit/resources/zip_builder.h"

namespace zentrip {
namespace {

using test::build_zip;
using test::ZipArchiveSpec;
using test::ZipEntrySpec;

// Builds zip images, registers them in memory under one path and runs a StreamingAssetStream over
// them. The parameterised tests run twice, with the file mapped and unmapped, and must give the
// same answers both times. A reader takes its index from the first Initialize, so a test loads its
// package before it asks for anything. Indexed paths lose the word assets and begin with a slash.
// The last test swaps in a loader that records its calls and checks what it was handed.
constexpr const char* kPackage = "/data/game.apk";

class StreamingAssets : public ::testing::TestWithParam<bool> {
 protected:
  // Builds the package and initialises the reader; the parameter says whether the file is mapped.
  Result<void> load(const ZipArchiveSpec& zip_spec) {
    // The bytes have to be registered first, since Initialize builds the index from them. The
    // Result is returned unchecked so that tests of a failed build can examine it.
    files_.add(kPackage, build_zip(zip_spec), GetParam());
    return assets_.Initialize(kPackage);
  }
  // ASSERT_TRUE needs a function that returns void, which keeps this apart from load. It leaves
  // only this helper on failure; the calling test carries on.
  void load_ok(const ZipArchiveSpec& zip_spec) {
    const Result<void> loaded = load(zip_spec);
    ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
  }

  // files_ must stay declared before assets_, which is constructed from it: members are built in
  // this order and destroyed in reverse.
  MemoryFileSystem files_;
  StreamingAssetStream assets_{files_};
};

INSTANTIATE_TEST_SUITE_P(MappedAndRead, StreamingAssets, ::testing::Bool());

// conf_x begins with the same letters as conf, so a folder match that forgot the slash would list
// e.json as well. sub and sub/deeper give two levels below conf to tell the search depths apart.
ZipArchiveSpec listing_package() {
  return ZipArchiveSpec{.entries = {
                            {.name = "assets/conf/a.json", .data = "{\"a\":1}"},
                            {.name = "assets/conf/b.JSON", .data = "{}"},
                            {.name = "assets/conf/readme.txt", .data = "read me"},
                            {.name = "assets/conf/sub/c.json", .data = "[]"},
                            {.name = "assets/conf/sub/deeper/d.json", .data = "0"},
                            {.name = "assets/conf_x/e.json", .data = "1"},
                            {.name = "assets/x.txt", .data = "ex"},
                        }};
}

TEST_P(StreamingAssets, IndexTakesStoredEntriesUnderAssetsOnly) {
  // Entries drop out for different reasons: equal.bin by its method alone, lying because it
  // declares 4 bytes for 3 of data, and names ending in a slash because they are folders. The
  // prefix is matched with its case and its slash, which excludes Assets/upper.txt and
  // assetsx/y.txt. The entry under assets/bin/ is left out although it is stored.
  load_ok(ZipArchiveSpec{.entries = {
                             {.name = "assets/x.txt", .data = "x"},
                             {.name = "assets/aZ", .data = "1"},
                             {.name = "assets/a_b", .data = "2"},
                             {.name = "assets/bin/Data/level0", .data = "engine data"},
                             {.name = "assets/deflated.json", .data = "zz", .method = 8, .uncompressed_size = 9},
                             {.name = "assets/equal.bin", .data = "looks stored", .method = 8},
                             {.name = "assets/lying", .data = "abc", .uncompressed_size = 4},
                             {.name = "assets/", .data = ""},
                             {.name = "assets/conf/", .data = ""},
                             {.name = "assets/conf/a.json", .data = "{}"},
                             {.name = "Assets/upper.txt", .data = "u"},
                             {.name = "res/raw.txt", .data = "r"},
                             {.name = "assetsx/y.txt", .data = "y"},
                         }});
  // Z is 0x5A and the underscore 0x5F, so /aZ comes first. Folding to lower case would turn Z into
  // 0x7A and swap the two.
  EXPECT_EQ(assets_.Paths(), (std::vector<std::string>{"/aZ", "/a_b", "/conf/a.json", "/x.txt"}));
  EXPECT_TRUE(assets_.DirectoryExists("conf").value());
}

TEST_P(StreamingAssets, FileExistsNormalisesAndIgnoresCase) {
  load_ok(listing_package());
  // A well-formed path that names no file is a false value and not an error. x.txt/ keeps its
  // trailing slash through normalising and therefore does not match the file.
  const std::pair<const char*, bool> cases[] = {
      {"x.txt", true},           {"/X.TXT", true},        {"dir/../x.txt", true}, {"./conf/./A.JSON", true},
      {"conf/sub/c.json", true}, {"conf", false},         {"conf/", false},       {"x.tx", false},
      {"x.txt/", false},         {"conf_x/E.json", true}, {"nothing", false},
  };
  for (const auto& [path, exists] : cases) {
    const Result<bool> got = assets_.FileExists(path);
    ASSERT_TRUE(got.ok()) << path;
    EXPECT_EQ(got.value(), exists) << path;
  }
  // The normaliser's failures come through with their messages unchanged, so a malformed path can
  // be told from a missing file.
  EXPECT_EQ(assets_.FileExists("").error().message, "Empty or null");
  EXPECT_EQ(assets_.FileExists("a:b").error().message, "Invalid characters:a:b");
  EXPECT_EQ(assets_.FileExists("../x.txt").error().message, "AAA");
}

TEST_P(StreamingAssets, DirectoryExistsIsFalseForFilesWhereverTheyLie) {
  // Files stand at the start, in the middle and at the end of the sorted index, so searches that
  // land on either edge are covered. mm only shares a first letter with the folder m, zz sorts
  // after the last entry, and m/n/y/.. steps back to /m/n/.
  load_ok(ZipArchiveSpec{.entries = {{.name = "assets/first.txt", .data = "1"},
                                     {.name = "assets/m/x", .data = "2"},
                                     {.name = "assets/m/n/y", .data = "3"},
                                     {.name = "assets/zlast.txt", .data = "4"}}});
  const std::pair<const char*, bool> cases[] = {
      {"first.txt", false}, {"m/x", false}, {"zlast.txt", false}, {"ZLAST.TXT/", false},
      {"m", true},          {"/M/", true},  {"m/n", true},        {"m/n/y/..", true},
      {"/", true},          {"mm", false},  {"zz", false},        {"", false},
  };
  for (const auto& [path, exists] : cases) {
    const Result<bool> got = assets_.DirectoryExists(path);
    // The empty path is an error where the others give a value, so the false in its row is not
    // compared.
    if (*path == '\0') {
      EXPECT_FALSE(got.ok());
      continue;
    }
    ASSERT_TRUE(got.ok()) << path;
    EXPECT_EQ(got.value(), exists) << path;
  }
}

TEST_P(StreamingAssets, GetFilesFiltersByPatternAndDepth) {
  load_ok(listing_package());
  using Files = std::vector<std::string>;
  struct Case {
    const char* path;
    OptionalText pattern;
    SearchOption option;
    Files expected;
  };
  // Results keep the caller's spelling of the folder and the archive's spelling below it: CONF/SUB
  // gives CONF/SUB/c.json, and conf// does not double the slash. Listing the root gives x.txt
  // without a leading slash. The pattern is held against the file name alone, so d.* finds d.json
  // two folders down.
  const Case cases[] = {
      {"conf", "*.json", SearchOption::TopDirectoryOnly, {"conf/a.json", "conf/b.JSON"}},
      {"conf",
       "*.json",
       SearchOption::AllDirectories,
       {"conf/a.json", "conf/b.JSON", "conf/sub/c.json", "conf/sub/deeper/d.json"}},
      {"conf", std::nullopt, SearchOption::TopDirectoryOnly, {"conf/a.json", "conf/b.JSON", "conf/readme.txt"}},
      {"conf/", "README.TXT", SearchOption::TopDirectoryOnly, {"conf/readme.txt"}},
      {"conf//", "?.json", SearchOption::TopDirectoryOnly, {"conf/a.json", "conf/b.JSON"}},
      {"/conf", "d.*", SearchOption::AllDirectories, {"/conf/sub/deeper/d.json"}},
      {"CONF/SUB", "*", SearchOption::TopDirectoryOnly, {"CONF/SUB/c.json"}},
      {"/", "*.txt", SearchOption::TopDirectoryOnly, {"x.txt"}},
      {"conf", "*.png", SearchOption::AllDirectories, {}},
  };
  for (const Case& c : cases) {
    const Result<Files> got = assets_.GetFiles(c.path, c.pattern, c.option);
    // A pattern that matches nothing, such as *.png, is a success with an empty list.
    ASSERT_TRUE(got.ok()) << c.path << ": " << got.error().describe();
    EXPECT_EQ(got.value(), c.expected) << c.path << " " << c.pattern.value_or("(none)");
  }
  EXPECT_EQ(assets_.GetFiles("conf").value(), assets_.GetFiles("conf", "*").value());
  // An absent path, a path that is a file and a folder that does not exist each have their own
  // error kind.
  EXPECT_EQ(assets_.GetFiles(std::nullopt).error().kind, ErrorKind::Argument);
  EXPECT_EQ(assets_.GetFiles("x.txt").error().kind, ErrorKind::Io);
  EXPECT_EQ(assets_.GetFiles("none").error().kind, ErrorKind::DirectoryNotFound);
}

TEST_P(StreamingAssets, ReadsServeTheStoredBytesAndOpenThePackagePerCall) {
  ZipArchiveSpec zip_spec{.entries = {{.name = "assets/plain.txt", .data = "plain bytes"},
                                      {.name = "assets/dd.txt", .data = "after a descriptor", .data_descriptor = true},
                                      {.name = "assets/z64.txt", .data = "zip64 sizes", .zip64_extra = true},
                                      {.name = "assets/empty", .data = ""}}};
  // The zip64 setting applies to the end of the archive, in addition to the zip64 sizes on one
  // entry.
  zip_spec.zip64_end = true;
  load_ok(zip_spec);
  for (const auto& entry : zip_spec.entries) {
    // Cuts the six letters of "assets" and keeps the slash, giving /plain.txt.
    const std::string path = entry.name.substr(6);
    // Counted afresh for each entry, because loading and the earlier reads may have opened the
    // package too. The check below comes before ReadAllText, which would raise the count again.
    const int opens = files_.open_count(kPackage);
    const Result<std::vector<std::byte>> bytes = assets_.ReadAllBytes(path);
    ASSERT_TRUE(bytes.ok()) << path << ": " << bytes.error().describe();
    EXPECT_EQ(test::to_text(bytes.value()), entry.data);
    EXPECT_EQ(files_.open_count(kPackage), opens + 1);
    EXPECT_EQ(assets_.ReadAllText(path).value(), entry.data);
    const Result<ReadInfo> info = assets_.Lookup(path);
    ASSERT_TRUE(info.ok());
    // The lookup reports the checksum of the entry's own data and the path of the package, not of
    // the asset.
    EXPECT_EQ(info.value().crc32, test::crc_of(entry.data));
    EXPECT_EQ(info.value().read_path, kPackage);
  }
  // Absent and empty paths have separate messages here, whereas FileExists gives "Empty or null"
  // for an empty one.
  EXPECT_EQ(assets_.ReadAllBytes(std::nullopt).error().message, "path");
  EXPECT_EQ(assets_.ReadAllBytes("").error().message, "Empty path");
  EXPECT_EQ(assets_.ReadAllBytes("missing").error().kind, ErrorKind::FileNotFound);
  EXPECT_EQ(assets_.OpenRead("missing").error().kind, ErrorKind::FileNotFound);

  files_.remove(kPackage);
  // The index still knows plain.txt, but each read opens the package anew and now finds no file.
  EXPECT_EQ(assets_.ReadAllBytes("plain.txt").error().kind, ErrorKind::FileNotFound);
}

TEST_P(StreamingAssets, AnEntryLongerThanThePackageIsEndOfStream) {
  // The two declared sizes agree, so the entry is indexed and loading succeeds. The shortage shows
  // only when a read asks for 1000 bytes and the package ends first.
  load_ok(ZipArchiveSpec{
      .entries = {{.name = "assets/long", .data = "abc", .compressed_size = 1000, .uncompressed_size = 1000}}});
  EXPECT_EQ(assets_.ReadAllBytes("long").error().kind, ErrorKind::EndOfStream);
}

TEST_P(StreamingAssets, ReadAllLinesSplitsOnEveryLineEnd) {
  // The letters fill offsets 0 to 4094, which puts the carriage return at 4095 and the line feed
  // at 4096. Taken as two separate line ends they would add an empty line before y.
  const std::string long_line(4095, 'x');  // its "\r\n" straddles the reader's 4096-byte chunks
  // A line end closes a line and does not open another: "a\nb\n" has two lines, "\n" has one empty
  // line and an empty file has none. Two carriage returns in a row are two line ends, hence the
  // empty string between a and b.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\rb\n\n", {"a", "", "b", ""}},
      {"\xEF\xBB\xBFwith mark", {"with mark"}},
      {"", {}},
      {"\n", {""}},
      {long_line + "\r\ny", {long_line, "y"}},
  };
  ZipArchiveSpec zip_spec;
  for (size_t i = 0; i < std::size(cases); ++i) {
    zip_spec.entries.push_back({.name = "assets/t" + std::to_string(i), .data = cases[i].first});
  }
  load_ok(zip_spec);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Result<std::vector<std::string>> lines = assets_.ReadAllLines("t" + std::to_string(i));
    ASSERT_TRUE(lines.ok()) << i;
    EXPECT_EQ(lines.value(), cases[i].second) << "case " << i;
  }
  // t3 is the row with the UTF-8 byte order mark, so a row inserted ahead of it would shift this
  // check to other text.
  EXPECT_EQ(assets_.ReadAllText("t3").value(), "with mark");
}

TEST_P(StreamingAssets, OpenReadGivesAWindowOnTheAsset) {
  load_ok(listing_package());
  Result<std::unique_ptr<ReadOnlyStream>> opened = assets_.OpenRead("conf/readme.txt");
  ASSERT_TRUE(opened.ok());
  ReadOnlyStream& stream = *opened.value();
  EXPECT_EQ(stream.Length().value(), 7);
  std::array<std::byte, 16> buffer{};
  // The asset is 7 bytes long, so two before its end is 5, counted from the start of the asset and
  // not of the package.
  EXPECT_EQ(stream.Seek(-2, SeekOrigin::End).value(), 5);
  // Only "me" is left, so a 16-byte buffer gets two bytes; without the window's end the read would
  // run on into the package.
  ASSERT_EQ(stream.Read(buffer).value(), 2u);
  EXPECT_EQ(static_cast<char>(buffer[0]), 'm');
  EXPECT_EQ(stream.Read(buffer).value(), 0u);
}

TEST_P(StreamingAssets, AFailedBuildLeavesAnEmptyIndexForGood) {
  // The repeat is reported by its full entry name, ahead of the wrong entry count.
  ZipArchiveSpec zip_spec{.entries = {{.name = "assets/a.txt", .data = "1"},
                                      {.name = "assets/B.txt", .data = "2"},
                                      {.name = "assets/A.TXT", .data = "3"},
                                      {.name = "assets/b.txt", .data = "4"}}};
  // Four entries are present, so this count is a second fault, and the expected message shows
  // which of the two is reported.
  zip_spec.entry_count = 9;
  const Result<void> loaded = load(zip_spec);
  ASSERT_FALSE(loaded.ok());
  // A.TXT is the third entry and repeats the first; b.txt repeats B.txt only at the fourth, so the
  // earlier repeat in archive order is named.
  EXPECT_EQ(loaded.error().message, "Paths duplicate! assets/A.TXT");
  // The reader counts as initialised even though the build failed, and lookups then answer false
  // instead of returning an error.
  EXPECT_TRUE(assets_.IsInitialized());
  EXPECT_TRUE(assets_.Paths().empty());
  EXPECT_FALSE(assets_.FileExists("a.txt").value());

  // Initialising again changes nothing, even with a sound package.
  files_.add(kPackage, build_zip(listing_package()), GetParam());
  // The second call reports success without building an index, so x.txt stays unknown although the
  // new bytes contain it. A caller has to look at the first result to learn of the failure.
  EXPECT_TRUE(assets_.Initialize(kPackage).ok());
  EXPECT_FALSE(assets_.FileExists("x.txt").value());
}

TEST_P(StreamingAssets, AMissingPackageIsAnArgumentError) {
  // A package that cannot be found at this stage is an Argument error; FileNotFound is what later
  // reads return.
  EXPECT_EQ(assets_.Initialize("/nowhere.apk").error().kind, ErrorKind::Argument);
  // The path is kept even though opening it failed.
  EXPECT_EQ(assets_.Root(), "/nowhere.apk");
  EXPECT_FALSE(assets_.FileExists("x.txt").value());
}

// Stores the arguments instead of loading anything. Both methods append to one list, so the order
// between plain and async calls is kept, and the flag tells which method was used.
class RecordingLoader final : public AssetBundleLoader {
 public:
  void LoadFromFile(const std::string& path, uint32_t crc, uint64_t offset) override {
    calls.push_back({path, crc, offset, false});
  }
  void LoadFromFileAsync(const std::string& path, uint32_t crc, uint64_t offset) override {
    calls.push_back({path, crc, offset, true});
  }
  struct Call {
    std::string path;
    uint32_t crc;
    uint64_t offset;
    bool async;
  };
  std::vector<Call> calls;
};

TEST(StreamingAssetBundles, TheLoaderGetsThePackageTheCrcAndTheDataOffset) {
  MemoryFileSystem files;
  // Kept in a local because the recorded offset is checked against these same bytes at the end.
  const auto bytes = build_zip(listing_package());
  files.add(kPackage, bytes);
  RecordingLoader loader;
  // The loader is declared before the reader that is given it, so it is destroyed after it.
  StreamingAssetStream assets(files, loader);
  ASSERT_TRUE(assets.Initialize(kPackage).ok());
  // 77 and 78 are not computed from the assets: the caller's checksum is handed on as it is,
  // without a comparison with the one in the package.
  ASSERT_TRUE(assets.LoadAssetBundle("conf/readme.txt", 77).ok());
  ASSERT_TRUE(assets.LoadAssetBundleAsync("x.txt", 78).ok());
  EXPECT_EQ(assets.LoadAssetBundle("none", 1).error().kind, ErrorKind::FileNotFound);
  // Two calls and not three: the failed lookup of "none" did not reach the loader. Fatal, as the
  // checks below index the list.
  ASSERT_EQ(loader.calls.size(), 2u);
  EXPECT_EQ(loader.calls[0].path, kPackage);
  EXPECT_EQ(loader.calls[0].crc, 77u);
  EXPECT_FALSE(loader.calls[0].async);
  EXPECT_TRUE(loader.calls[1].async);
  // The offset counts from the start of the package and must point at the data itself, past the
  // entry's local header, or these 7 bytes would not read as the asset's text.
  const std::string at(reinterpret_cast<const char*>(bytes.data() + loader.calls[0].offset), 7);
  EXPECT_EQ(at, "read me");
}

}  // namespace
}  // namespace zentrip
