// The ZIP record layer: the backwards signature search, the end records and their fixed failures,
// Zip64 values, and the shared walk over damaged directories.
#include "framework/resources/zip_records.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/resources/file_stream.h"
#include "framework/resources/zip_directory.h"
#include "platform/null/memory_files.h"
#include "unit/resources/zip_builder.h"

namespace zentrip {
namespace {

using test::build_zip;
using test::ZipArchiveSpec;
using test::ZipEntrySpec;

// One above the largest signed 64-bit value, so it fits a Zip64 field yet can't be held as a
// signed offset or count.
constexpr uint64_t kTooBig = uint64_t{1} << 63;

// The undamaged base of most cases here. The local entries take 30 + 12 + 5 = 47 and 30 + 5 + 6 =
// 41 bytes, so the directory starts at 88. Its records take 58 and 51 bytes, which puts the end
// record at 197 and makes the archive 219 bytes long.
ZipArchiveSpec two_entries() {
  return ZipArchiveSpec{.entries = {{.name = "assets/a.txt", .data = "alpha"}, {.name = "b.bin", .data = "bravo!"}}};
}

// Runs the end record reader alone, without walking the directory, so a failure here comes from
// the end records and not from an entry.
Result<CentralDirectoryLocation> end_records(const std::vector<std::byte>& bytes) {
  MemoryFile file(std::make_shared<const std::vector<std::byte>>(bytes), true);
  FileStream stream(file);
  return ReadEndOfCentralDirectory(stream);
}

TEST(ZipRecords, SeekBackwardsFindsTheSignatureNearestTheStartPosition) {
  struct Case {
    size_t file_size;
    std::vector<size_t> at;           // where copies of the signature are written
    // Empty when the search must report no match; the stream position is then left unchecked.
    std::optional<int64_t> expected;  // where the stream is left on a match
  };
  const Case cases[] = {
      {100, {50}, 50},         {100, {0}, 0},              // in the last, partial window
      {100, {96}, 96},                                     // ends exactly at the start position
      {100, {66}, 66},                                     // straddles the 32-byte window boundary at 68
      {100, {66, 10}, 66},                                 // the nearest one wins
      {3, {}, std::nullopt},                               // too short to hold a signature at all
      {100, {}, std::nullopt}, {100, {97}, std::nullopt},  // runs past the start position, so it is not seen
  };
  // The signature 0x06054B50 in little-endian order, as it lies in the file.
  const std::array<std::byte, 4> signature = {std::byte{0x50}, std::byte{0x4B}, std::byte{0x05}, std::byte{0x06}};
  for (const Case& c : cases) {
    // The four spare bytes lie beyond the start position. They leave room for the copy at 97,
    // which covers 97 to 100 and so crosses the start at 100. The filler 0xAA occurs nowhere in
    // the signature, so it can't form a partial match.
    std::vector<std::byte> bytes(c.file_size + 4, std::byte{0xAA});
    for (const size_t at : c.at) {
      std::copy(signature.begin(), signature.end(), bytes.begin() + static_cast<long>(at));
    }
    MemoryFile file(std::make_shared<const std::vector<std::byte>>(bytes), true);
    FileStream stream(file);
    ASSERT_TRUE(stream.Seek(static_cast<int64_t>(c.file_size), SeekOrigin::Begin).ok());
    // A missing signature is a successful result holding false, not an error, which is why ok() is
    // asserted for every case before the value is compared.
    const Result<bool> found = SeekBackwardsToSignature(stream, kZipEndOfCentralDirectorySignature);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), c.expected.has_value()) << "size " << c.file_size;
    if (c.expected) {
      EXPECT_EQ(stream.Position().value(), *c.expected) << "size " << c.file_size;
    }
  }
}

TEST(ZipRecords, EndRecordBehindALongCommentIsFound) {
  ZipArchiveSpec zip_spec = two_entries();
  zip_spec.comment = std::string(5000, 'c');
  const auto bytes = build_zip(zip_spec);
  const Result<CentralDirectoryLocation> found = end_records(bytes);
  ASSERT_TRUE(found.ok()) << found.error().describe();
  EXPECT_EQ(found.value().expected_number_of_entries, 2u);
  // The end record has 22 fixed bytes and the comment follows it, so the position is 5219 - 22 -
  // 5000 = 197, the same as without a comment.
  EXPECT_EQ(found.value().end_record_position, bytes.size() - 22 - 5000);
}

TEST(ZipRecords, Zip64EndRecordsReplaceTheThirtyTwoBitValues) {
  ZipArchiveSpec zip_spec = two_entries();
  // The 32-bit record now says 0xFFFF entries and offset 0xFFFFFFFF, so the 2 and the 88 expected
  // below can only come from the Zip64 record.
  zip_spec.zip64_end = true;
  // This lengthens only the central record; the local header gets no extra field, so the directory
  // start doesn't move.
  zip_spec.entries[0].zip64_extra = true;
  const auto bytes = build_zip(zip_spec);
  const Result<CentralDirectoryLocation> found = end_records(bytes);
  ASSERT_TRUE(found.ok()) << found.error().describe();
  EXPECT_EQ(found.value().expected_number_of_entries, 2u);
  // Two local entries of fixed header, name and data: 47 + 41 = 88.
  EXPECT_EQ(found.value().central_directory_start, 30u + 12 + 5 + 30 + 5 + 6);
}

TEST(ZipRecords, DamagedEndRecordsGiveTheirFixedMessages) {
  struct Case {
    const char* what;
    ZipArchiveSpec zip_spec;
    const char* message;
  };
  // Each case changes a fresh copy of the two-entry archive, so no damage carries over to the next
  // row.
  auto with = [](auto change) {
    ZipArchiveSpec zip_spec = two_entries();
    change(zip_spec);
    return zip_spec;
  };
  const Case cases[] = {
      {"bad end signature", with([](auto& s) { s.end_signature = 0x06054B51; }), "SignatureConstant"},
      {"disks differ", with([](auto& s) {
         s.disk_number = 1;
         // Has to be set explicitly: the builder copies disk_number into an unset central_disk,
         // and the two would then agree.
         s.central_disk = 0;
       }),
       "SplitSpanned"},
      {"counts differ", with([](auto& s) { s.entry_count_on_disk = 1; }), "SplitSpanned"},
      {"directory past the end", with([](auto& s) { s.central_offset = 100000; }), "FieldTooBigOffsetToCD"},
      {"Zip64 record moved", with([](auto& s) {
         // The locator still gives the record's true offset, but the bytes found there no longer
         // carry the Zip64 record signature.
         s.zip64_end = true;
         s.zip64_record_signature = 1;
       }),
       "Zip64EOCDNotWhereExpected"},
      {"Zip64 record offset", with([](auto& s) {
         s.zip64_end = true;
         s.zip64_record_offset = kTooBig;
       }),
       "FieldTooBigOffsetToZip64EOCD"},
      {"Zip64 entry count", with([](auto& s) {
         // The builder reuses this value for the count on this disk, so both counts agree and the
         // size of the number is the fault reported, not a split archive.
         s.zip64_end = true;
         s.zip64_entry_count = kTooBig;
       }),
       "FieldTooBigNumEntries"},
      {"Zip64 directory offset", with([](auto& s) {
         s.zip64_end = true;
         s.zip64_central_offset = kTooBig;
       }),
       "FieldTooBigOffsetToCD"},
      {"Zip64 counts differ", with([](auto& s) {
         // The total stays 2, so the two Zip64 counts disagree although the 32-bit ones both say
         // 0xFFFF.
         s.zip64_end = true;
         s.zip64_entry_count_on_disk = 1;
       }),
       "SplitSpanned"},
      {"Zip64 record past the end", with([](auto& s) {
         // 1048576 is a valid signed offset, unlike kTooBig, but lies far beyond this 295-byte
         // archive, so the failure comes from running out of bytes.
         s.zip64_end = true;
         s.zip64_record_offset = 1u << 20;
       }),
       "CDCorrupt"},
      // Flagged for Zip64 without a locator: the 32-bit offset stands, and it lies past the end.
      {"no locator", with([](auto& s) { s.central_offset = 0xFFFFFFFF; }), "FieldTooBigOffsetToCD"},
  };
  for (const Case& c : cases) {
    const Result<CentralDirectoryLocation> found = end_records(build_zip(c.zip_spec));
    ASSERT_FALSE(found.ok()) << c.what;
    EXPECT_EQ(found.error().message, c.message) << c.what;
    EXPECT_EQ(found.error().kind, ErrorKind::ZipArchive) << c.what;
  }
}

TEST(ZipRecords, RunningOutOfBytesIsCDCorruptWrappingTheCause) {
  // Each size is below the 22 bytes of the smallest end record, and 0 covers the empty file.
  for (const size_t size : {0, 5, 17}) {
    const Result<CentralDirectoryLocation> found = end_records(std::vector<std::byte>(size));
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().message, "CDCorrupt");
    // The fixed message hides what went wrong underneath, so the original error has to stay
    // reachable through inner.
    ASSERT_NE(found.error().inner, nullptr) << size;
  }
}

struct Walked {
  Result<uint64_t> count = uint64_t{0};
  // After a successful callback, relative_offset_of_local_header holds the start of the entry's
  // data instead of the header's offset.
  std::vector<ZipCentralDirectoryFileHeader> headers;
  std::vector<std::string> names;  // the headers' views die with the file
};

// Walks the directory and, for each record, also reads the local header it points to, so one call
// checks both layers. An error returned by the callback ends up in count, which is how a bad local
// signature reaches the tests.
Walked walk(const std::vector<std::byte>& bytes, bool mapped) {
  MemoryFile file(std::make_shared<const std::vector<std::byte>>(bytes), mapped);
  Walked out;
  out.count = WalkCentralDirectory(file, [&](const ZipCentralDirectoryFileHeader& h) {
    // Stored before the local header is read, so an entry whose local header fails is still in the
    // list.
    out.headers.push_back(h);
    out.names.emplace_back(h.filename);
    Result<uint64_t> data = ReadLocalFileDataOffset(file, h.relative_offset_of_local_header);
    if (!data) return Result<void>(data.error());
    out.headers.back().relative_offset_of_local_header = data.value();  // the data offset, for the checks
    return Result<void>();
  });
  return out;
}

TEST(ZipRecords, WalkTakesZip64ValuesAndSkipsDataDescriptors) {
  for (const bool mapped : {true, false}) {
    ZipArchiveSpec zip_spec{.entries = {{.name = "z64", .data = "sixty-four", .zip64_extra = true},
                                        {.name = "dd", .data = "described", .data_descriptor = true},
                                        {.name = "ex", .data = "x", .local_extra = "0123456789"}}};
    zip_spec.zip64_end = true;
    const Walked got = walk(build_zip(zip_spec), mapped);
    ASSERT_TRUE(got.count.ok()) << got.count.error().describe();
    ASSERT_EQ(got.headers.size(), 3u);
    EXPECT_EQ(got.headers[0].uncompressed_size, 10u);
    EXPECT_EQ(got.headers[0].compressed_size, 10u);
    // The record says 0xFFFFFFFF, so the header offset 0 comes from the Zip64 field; the data
    // follows 30 fixed bytes and a 3-byte name.
    EXPECT_EQ(got.headers[0].relative_offset_of_local_header, 30u + 3);
    EXPECT_EQ(got.headers[1].uncompressed_size, 9u);  // the record's sizes, not the local header's zeros
    // The first entry ends at 33 + 10 = 43, so this data starts at 43 + 30 + 2 = 75.
    EXPECT_EQ(got.headers[1].relative_offset_of_local_header, 43u + 30 + 2);
    // The second entry's data ends at 84 and its 16-byte descriptor at 100, so this data starts at
    // 100 + 30 + 2 + 10 = 142. The last 10 is the local extra field; the central record has none,
    // so its lengths can't be used here.
    EXPECT_EQ(got.headers[2].relative_offset_of_local_header, 43u + 32 + 9 + 16 + 30 + 2 + 10);
  }
}

TEST(ZipRecords, Zip64FieldHoldsOnlyTheFlaggedValuesInOrder) {
  // Only the uncompressed size is flagged; the field, after an unrelated one, holds just that value.
  test::ZipBytes extra;
  // A foreign field of 4 + 3 = 7 bytes, which the reader must step over by its stated length to
  // reach the Zip64 field.
  extra.u16(0x7875);
  extra.u16(3);
  extra.text("abc");
  extra.u16(0x0001);
  // Eight bytes hold one value. A reader expecting both sizes and the offset regardless of the
  // flags would run off the field.
  extra.u16(8);
  extra.u64(4);
  ZipArchiveSpec zip_spec{.entries = {{.name = "f",
                                       .data = "four",
                                       .uncompressed_size = 0xFFFFFFFF,
                                       .central_extra = std::string(reinterpret_cast<const char*>(extra.bytes.data()),
                                                                    extra.bytes.size())}}};
  const Walked got = walk(build_zip(zip_spec), true);
  ASSERT_TRUE(got.count.ok()) << got.count.error().describe();
  EXPECT_EQ(got.headers[0].uncompressed_size, 4u);
  // Not flagged, so it is taken from the record itself.
  EXPECT_EQ(got.headers[0].compressed_size, 4u);
}

// The first four cases give end records that are accepted, and the damage shows only when the
// records found are counted. A stated count of 3 or 1 meets two real records; a wrong signature or
// offset 10 finds none where two are promised.
TEST(ZipRecords, DamagedDirectoriesFail) {
  struct Case {
    const char* what;
    ZipArchiveSpec zip_spec;
    const char* message;
  };
  auto with = [](auto change) {
    ZipArchiveSpec zip_spec = two_entries();
    change(zip_spec);
    return zip_spec;
  };
  const Case cases[] = {
      {"count too high", with([](auto& s) { s.entry_count = 3; }), "Number of entries does not match"},
      {"count too low", with([](auto& s) { s.entry_count = 1; }), "Number of entries does not match"},
      {"bad record signature", with([](auto& s) { s.central_signature = 0x02014B51; }),
       "Number of entries does not match"},
      {"directory offset inside the data", with([](auto& s) { s.central_offset = 10; }),
       "Number of entries does not match"},
      {"bad local signature", with([](auto& s) { s.entries[1].local_signature = 0x04034B51; }),
       "Local file header corrupt"},
  };
  for (const bool mapped : {true, false}) {
    for (const Case& c : cases) {
      const Walked got = walk(build_zip(c.zip_spec), mapped);
      ASSERT_FALSE(got.count.ok()) << c.what;
      EXPECT_EQ(got.count.error().message, c.message) << c.what;
    }
  }
}

TEST(ZipRecords, EveryTruncationFailsWithoutReadingPastTheEnd) {
  const auto whole = build_zip(two_entries());
  // Proves that the uncut archive passes, so each failure below is due to the cut.
  ASSERT_TRUE(walk(whole, true).count.ok());
  for (const bool mapped : {true, false}) {
    // Without a comment the end record closes the file, so even a cut of one byte, 218 of 219,
    // damages it.
    for (size_t size = 0; size < whole.size(); ++size) {
      const std::vector<std::byte> cut(whole.begin(), whole.begin() + static_cast<long>(size));
      EXPECT_FALSE(walk(cut, mapped).count.ok()) << "size " << size;
    }
  }
}

TEST(ZipRecords, LocalHeaderRunningPastTheEndIsCorrupt) {
  // A local header whose name length points past the end of the file.
  auto bytes = build_zip(ZipArchiveSpec{.entries = {{.name = "n", .data = ""}}});
  // Byte 26 is the low byte of the name length, which becomes 255. The data would then start at 30
  // + 255 = 285 in a 100-byte file.
  bytes[26] = std::byte{0xFF};
  MemoryFile file(std::make_shared<const std::vector<std::byte>>(bytes), true);
  const Result<uint64_t> data = ReadLocalFileDataOffset(file, 0);
  ASSERT_FALSE(data.ok());
  EXPECT_EQ(data.error().message, "Local file header corrupt");
  // Only 10 bytes remain here, too few for the 30-byte fixed header.
  EXPECT_FALSE(ReadLocalFileDataOffset(file, bytes.size() - 10).ok());
  // Adding the header size to this offset would wrap round to a small number, so a bounds check
  // written as a sum could wrongly pass.
  EXPECT_FALSE(ReadLocalFileDataOffset(file, std::numeric_limits<uint64_t>::max()).ok());
}

}  // namespace
}  // namespace zentrip
