// PackageIndex: every file entry of the package by name ignoring case, resource paths without their
// extension, CRC-checked reads, and failures that name the package. Also its ResourceSource adapter.
#include "framework/resources/package_index.h"

#include <gtest/gtest.h>

#include "framework/resources/package_resource_source.h"
#include "platform/null/memory_files.h"
#include "unit/resources/zip_builder.h"

namespace zentrip {
namespace {

using test::build_zip;
using test::ZipArchiveSpec;
using test::ZipEntrySpec;

// Builds small zip images in memory, opens them as a PackageIndex under one fixed path and checks
// lookups, ordering, checked reads and error texts against literal expectations. game_package is
// the common archive; the damaged ones are made by changing a copy of its spec before the bytes
// are built. The bytes go into a MemoryFileSystem that is declared ahead of the index and so
// outlives it. The last test puts the resource source on top of an index and captures its log
// lines.
constexpr const char* kPak = "/opt/zentrip.pak";

// The entries stand out of name order, so a sorted listing cannot come out right by accident.
// big.bin (method 8, 8 bytes of data for a declared 100) and bad.crc (a fixed checksum of 1234)
// are indexed like the others but must fail when read. A new entry also changes the full listing
// expected below, and a second name with the same stem makes that path ambiguous.
ZipArchiveSpec game_package() {
  return ZipArchiveSpec{.entries = {
                            {.name = "Pikutori/", .data = ""},
                            {.name = "Pikutori/hh1.png", .data = "png one"},
                            {.name = "Pikutori/hh2.png", .data = "png two"},
                            {.name = "Blueprints/SpaceP.json", .data = "{}"},
                            {.name = "sound/bgm.ogg", .data = "ogg"},
                            {.name = "sound/bgm.loop.txt", .data = "0 100"},
                            {.name = "amb/x.png", .data = "1"},
                            {.name = "amb/x.json", .data = "2"},
                            {.name = "dir.v2/file", .data = "f"},
                            {.name = "LICENSE", .data = "text"},
                            {.name = "assets/conf/a.json", .data = "[]"},
                            {.name = "big.bin", .data = "squeezed", .method = 8, .uncompressed_size = 100},
                            {.name = "bad.crc", .data = "flipped", .crc = 1234},
                        }};
}

// add has to come before open, which looks the path up in files. The caller owns files, so the
// package stays registered after this returns.
Result<PackageIndex> open_package(const ZipArchiveSpec& zip_spec, bool mapped, MemoryFileSystem& files) {
  files.add(kPak, build_zip(zip_spec), mapped);
  return PackageIndex::open(files, kPak);
}

TEST(PackageIndex, ResolvesResourcePathsWithOrWithoutTheExtension) {
  MemoryFileSystem files;
  const Result<PackageIndex> index = open_package(game_package(), true, files);
  ASSERT_TRUE(index.ok()) << index.error().describe();
  const std::pair<const char*, const char*> cases[] = {
      {"Pikutori/hh1", "Pikutori/hh1.png"},
      {"pikutori/HH1", "Pikutori/hh1.png"},
      {"Pikutori/hh1.png", "Pikutori/hh1.png"},
      {"PIKUTORI/HH2.PNG", "Pikutori/hh2.png"},
      {"Blueprints/SpaceP", "Blueprints/SpaceP.json"},
      {"sound/bgm", "sound/bgm.ogg"},  // "bgm.loop.txt" drops only its last extension
      {"sound/bgm.loop", "sound/bgm.loop.txt"},
      {"dir.v2/file", "dir.v2/file"},
      {"license", "LICENSE"},
      {"Pikutori/hh", nullptr},
      {"Pikutori", nullptr},  // the folder entry is not indexed
      {"dir", nullptr},
      {"amb/x", nullptr},  // two extensions: ambiguous
  };
  // A null expected name marks a path that must fail; the continue keeps such a row away from
  // got.value() below.
  for (const auto& [path, expected] : cases) {
    const Result<const PackageEntry*> got = index.value().resolve(path);
    if (expected == nullptr) {
      // The streamed got.value() is evaluated only when the assertion fails, which is when there
      // is a value to print.
      ASSERT_FALSE(got.ok()) << path << " resolved to " << got.value()->name;
      EXPECT_TRUE(got.error().message.starts_with(kPak)) << got.error().message;
      continue;
    }
    ASSERT_TRUE(got.ok()) << path << ": " << got.error().message;
    // The entry keeps the archive's spelling whatever the caller typed: pikutori/HH1 gives
    // Pikutori/hh1.png.
    EXPECT_EQ(got.value()->name, expected) << path;
  }
  // Tells ambiguity from plain absence: amb/x fits both amb/x.png and amb/x.json, and neither is
  // picked.
  EXPECT_NE(index.value().resolve("amb/x").error().message.find("ambiguous"), std::string::npos);
}

TEST(PackageIndex, IndexesEveryFileEntrySortedIgnoringCase) {
  MemoryFileSystem files;
  const Result<PackageIndex> index = open_package(game_package(), true, files);
  ASSERT_TRUE(index.ok());
  std::vector<std::string> names;
  for (const PackageEntry& entry : index.value().entries()) names.push_back(entry.name);
  // Thirteen entries go in and twelve names come out, as the folder entry Pikutori/ is dropped.
  // Ignoring case, big.bin precedes Blueprints/SpaceP.json because i sorts before l; in plain byte
  // order the capital B would lead the whole list.
  EXPECT_EQ(names, (std::vector<std::string>{"amb/x.json", "amb/x.png", "assets/conf/a.json", "bad.crc", "big.bin",
                                             "Blueprints/SpaceP.json", "dir.v2/file", "LICENSE", "Pikutori/hh1.png",
                                             "Pikutori/hh2.png", "sound/bgm.loop.txt", "sound/bgm.ogg"}));
  // find takes the full name with its extension and also returns compressed entries; only read
  // refuses them.
  EXPECT_EQ(index.value().find("BIG.BIN")->method, 8);
  EXPECT_EQ(index.value().find("nothing"), nullptr);
}

TEST(PackageIndex, ReadsAreCheckedAndRefuseCompressedEntries) {
  for (const bool mapped : {true, false}) {
    MemoryFileSystem files;
    const Result<PackageIndex> index = open_package(game_package(), mapped, files);
    ASSERT_TRUE(index.ok());
    EXPECT_EQ(test::to_text(index.value().read("Pikutori/hh2.png").value()), "png two");
    EXPECT_EQ(test::to_text(index.value().read("pikutori/HH1.PNG").value()), "png one");

    // The lookup succeeds and the bytes are there, so the failure comes from the checksum alone.
    // The three error kinds here let a caller tell damaged data, an unsupported method and a
    // missing name apart.
    const Error crc = index.value().read("bad.crc").error();
    EXPECT_EQ(crc.kind, ErrorKind::ZipArchive);
    EXPECT_EQ(crc.message, std::string(kPak) + ": CRC-32 mismatch in bad.crc");
    EXPECT_EQ(index.value().read("big.bin").error().kind, ErrorKind::NotSupported);
    EXPECT_EQ(index.value().read("missing").error().kind, ErrorKind::FileNotFound);
  }
}

TEST(PackageIndex, FailuresNameThePackage) {
  struct Case {
    const char* what;
    std::vector<std::byte> bytes;
    const char* message;
  };
  // Each call starts from a fresh spec, so the damage of one case does not reach the next.
  auto damaged = [](auto change) {
    ZipArchiveSpec zip_spec = game_package();
    change(zip_spec);
    return build_zip(zip_spec);
  };
  const auto whole = build_zip(game_package());
  // A zip end record without a comment is 22 bytes long, so cutting 30 from the tail removes it
  // whole. The entry z declares 900 bytes but brings none, and entries[3] is
  // Blueprints/SpaceP.json, so reordering game_package moves that damage to another entry.
  const Case cases[] = {
      {"truncated", std::vector<std::byte>(whole.begin(), whole.end() - 30), "SignatureConstant"},
      {"case repeat", damaged([](auto& s) { s.entries.push_back({.name = "license", .data = "x"}); }),
       "Paths duplicate! license"},
      {"data past the end",
       damaged([](auto& s) { s.entries.push_back({.name = "z", .compressed_size = 900, .uncompressed_size = 900}); }),
       "Entry data runs past the end of the file: z"},
      {"local header", damaged([](auto& s) { s.entries[3].local_signature = 0; }), "Local file header corrupt"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add(kPak, c.bytes);
    const Result<PackageIndex> index = PackageIndex::open(files, kPak);
    ASSERT_FALSE(index.ok()) << c.what;
    EXPECT_EQ(index.error().message, std::string(kPak) + ": " + c.message) << c.what;
  }
  // With no file registered, the message still begins with the path that was asked for.
  MemoryFileSystem none;
  EXPECT_EQ(PackageIndex::open(none, kPak).error().message,
            std::string(kPak) + ": cannot open the package for reading");
}

// Only a dot inside the file part and past its first character counts: a.d/b and a/.hidden stay
// whole, while "b." loses just its dot.
TEST(PackageIndex, DropExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b.png", "a/b"}, {"a/b.loop.txt", "a/b.loop"}, {"a.d/b", "a.d/b"}, {"a/.hidden", "a/.hidden"},
      {"b.", "b"},        {"plain", "plain"},           {"", ""},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(drop_extension(name), stem) << name;
}

TEST(PackageResourceSource, ServesResolvedEntriesAndLogsFailures) {
  MemoryFileSystem files;
  const Result<PackageIndex> index = open_package(game_package(), true, files);
  ASSERT_TRUE(index.ok());
  std::vector<std::string> lines;
  // The sink writes into lines by reference, so lines has to be declared before the log. The text
  // arrives as a view and is copied into a string at once.
  const Log log([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  PackageResourceSource source(index.value(), log);

  const auto png = source.read("pikutori/hh1");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(test::to_text(*png), "png one");
  EXPECT_TRUE(source.exists("Blueprints/SpaceP"));
  EXPECT_FALSE(source.exists("Blueprints/Nothing"));
  // The miss from exists leaves no line: it is an answer, whereas a failed read is logged.
  EXPECT_TRUE(lines.empty());

  EXPECT_FALSE(source.read("bad").has_value());  // resolves to bad.crc, whose bytes fail the check
  EXPECT_FALSE(source.read("Blueprints/Nothing").has_value());
  // Fatal, because the checks below index both lines. Each failed read logs one line, in call
  // order.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("CRC-32 mismatch in bad.crc"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("no resource Blueprints/Nothing"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace zentrip
