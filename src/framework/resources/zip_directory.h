// One walk of a package's central directory, shared by every reader of the package, and the step from
// a record to the first byte of its data. The directory is read once (or used in place when mapped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "framework/core/result.h"
#include "framework/resources/zip_records.h"
#include "platform/files.h"

namespace zentrip {

// The fields of a record that the package indexes keep, with the Zip64 values applied.
struct ZipCentralDirectoryEntry {
  std::string_view filename;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t relative_offset_of_local_header = 0;
  uint32_t crc32 = 0;
  uint16_t compression_method = 0;
  uint16_t general_purpose_bit_flag = 0;
};

// The records of one central directory, parsed in place from the mapping or from a single copy of it.
// The walk the indexes use: one call per record, no Result and no allocation on the way.
class CentralDirectoryReader {
 public:
  // Reads the end records and takes the directory's bytes.
  static Result<CentralDirectoryReader> open(ReadableFile& file);
  // Moves keep the copy's buffer, which the views point into; a copy would not.
  CentralDirectoryReader(CentralDirectoryReader&&) noexcept = default;
  CentralDirectoryReader& operator=(CentralDirectoryReader&&) noexcept = default;
  CentralDirectoryReader(const CentralDirectoryReader&) = delete;
  CentralDirectoryReader& operator=(const CentralDirectoryReader&) = delete;
  ~CentralDirectoryReader() = default;

  // What to reserve for the records: the end record's count, capped by how many records fit.
  size_t capacity_hint() const;
  // What to reserve for copies of the names, one NUL each: the directory less the rest of the records.
  size_t name_bytes_hint() const;
  // The next record; false at the first signature that does not match, or at a record cut short.
  // header's views point into the directory, valid while this reader and the file live.
  bool next(ZipCentralDirectoryFileHeader& header);
  // The same with only the fields the indexes keep, read straight from the record.
  bool next(ZipCentralDirectoryEntry& entry) {
    const size_t size = parse_plain(directory_.data() + at_, directory_.size() - at_, entry);
    if (size == 0) return next_unusual(entry);
    ++count_;
    at_ += size;
    return true;
  }
  // visit(entry) for every record next() would give, in order. The cursor is kept in a local through the
  // walk, where the stores the visitor makes (copies of names) cannot be taken to change it.
  template <class Visit>
  void walk(Visit&& visit) {
    const std::byte* const base = directory_.data();
    const size_t size = directory_.size();
    size_t at = at_;
    uint64_t count = count_;
    while (true) {
      ZipCentralDirectoryEntry entry;
      if (const size_t record_size = parse_plain(base + at, size - at, entry); record_size != 0) {
        at += record_size;
        ++count;
        visit(entry);
        continue;
      }
      at_ = at;
      count_ = count;
      ZipCentralDirectoryEntry unusual;
      if (!next_unusual(unusual)) return;
      at = at_;
      count = count_;
      visit(unusual);
    }
  }
  // Once next() gave false: the number of records, or why the walk failed.
  Result<uint64_t> finish() const;

 private:
  CentralDirectoryReader() = default;
  // A plain record (no Zip64 values, whole within `left` bytes) read into entry: its size, or 0 for
  // anything else, which next_unusual() sorts out.
  static size_t parse_plain(const std::byte* record, size_t left, ZipCentralDirectoryEntry& entry) {
    constexpr size_t kFixed = ZipCentralDirectoryFileHeader::kFixedSize;
    if (left < kFixed) return 0;
    const uint32_t compressed_size = load_le32(record + 20);
    const uint32_t uncompressed_size = load_le32(record + 24);
    const uint32_t local_header_offset = load_le32(record + 42);
    const uint16_t filename_length = load_le16(record + 28);
    const size_t record_size = kFixed + filename_length + load_le16(record + 30) + load_le16(record + 32);
    if (load_le32(record) != kZipCentralDirectoryFileHeaderSignature || left < record_size ||
        compressed_size == 0xFFFFFFFFu || uncompressed_size == 0xFFFFFFFFu || local_header_offset == 0xFFFFFFFFu ||
        load_le16(record + 34) == 0xFFFFu) {
      return 0;
    }
    entry.filename = std::string_view(reinterpret_cast<const char*>(record + kFixed), filename_length);
    entry.compressed_size = compressed_size;
    entry.uncompressed_size = uncompressed_size;
    entry.relative_offset_of_local_header = local_header_offset;
    entry.crc32 = load_le32(record + 16);
    entry.compression_method = load_le16(record + 10);
    entry.general_purpose_bit_flag = load_le16(record + 8);
    return record_size;
  }
  // The end of the directory, a record cut short, or one with Zip64 values in its extra field.
  bool next_unusual(ZipCentralDirectoryEntry& entry);

  std::vector<std::byte> copy_;  // the directory of a file that is not mapped
  std::span<const std::byte> directory_;
  uint64_t expected_ = 0;
  uint64_t count_ = 0;
  size_t at_ = 0;
  bool truncated_ = false;
};

// Called for every record in directory order; an error stops the walk and is returned as is.
using CentralDirectoryVisitor = std::function<Result<void>(const ZipCentralDirectoryFileHeader&)>;

// Reads the end records, then every record from the directory's start until a signature does not match.
// Returns the number of records; a count that differs from the end record's gives
// "Number of entries does not match".
Result<uint64_t> WalkCentralDirectory(ReadableFile& file, const CentralDirectoryVisitor& visit);

// The offset of an entry's data: just past its local header, name and extra field.
// A wrong signature or a header that runs past the end of the file gives "Local file header corrupt".
Result<uint64_t> ReadLocalFileDataOffset(ReadableFile& file, uint64_t local_header_offset);

// The same for every entry of one file in turn: its size and mapping are asked for once, not per entry.
// The indexes resolve all their entries in one pass after the walk and report failures in index order.
class LocalHeaderReader {
 public:
  static constexpr uint64_t kUnresolved = ~uint64_t{0};  // never a data offset: those lie inside the file

  explicit LocalHeaderReader(ReadableFile& file);
  // Turns each local header offset into its entry's data offset, read from the mapping in one tight
  // pass so that the reads of many headers overlap. An offset becomes kUnresolved when the header is
  // damaged or the file is not mapped; data_offset() on the original offset then gives the answer.
  void resolve_mapped(std::span<uint64_t> offsets) const;
  // One header read in place: the data offset, or kUnresolved as above.
  uint64_t resolve_mapped(uint64_t local_header_offset) const {
    return resolve_in(mapped_, size_, local_header_offset);
  }
  // The same over a mapping of `size` bytes (or none) that the caller holds, for a walk that keeps both
  // in registers.
  static uint64_t resolve_in(const std::byte* mapped, uint64_t size, uint64_t local_header_offset) {
    constexpr uint64_t kFixed = ZipLocalFileHeader::kFixedSize;
    // The checks of data_offset(), with the header read in place.
    if (mapped == nullptr || local_header_offset > size || size - local_header_offset < kFixed) {
      return kUnresolved;
    }
    const std::byte* header = mapped + local_header_offset;
    const uint64_t length = kFixed + load_le16(header + ZipLocalFileHeader::kNameLengthOffset) +
                            load_le16(header + ZipLocalFileHeader::kNameLengthOffset + 2);
    const bool sound = load_le32(header) == kZipLocalFileHeaderSignature && length <= size - local_header_offset;
    return sound ? local_header_offset + length : kUnresolved;
  }
  Result<uint64_t> data_offset(uint64_t local_header_offset);

 private:
  ReadableFile& file_;
  const std::byte* mapped_;
  uint64_t size_;
};

// Stored without compression, so the package bytes are the entry's bytes.
bool IsStoredUncompressed(const ZipCentralDirectoryFileHeader& header);
// Zip tools write folders as entries of their own whose names end in "/".
bool IsDirectoryEntry(const ZipCentralDirectoryFileHeader& header);
inline bool IsDirectoryEntry(std::string_view filename) { return !filename.empty() && filename.back() == '/'; }

}  // namespace zentrip
