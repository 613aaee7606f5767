// The ZIP records the package reader understands (little-endian, with the Zip64 extensions) and the
// search for the end of the central directory. Shared by the streaming-asset index and the package index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "framework/core/result.h"
#include "framework/resources/stream.h"

namespace zentrip {

inline constexpr uint32_t kZipEndOfCentralDirectorySignature = 0x06054B50;
inline constexpr uint32_t kZip64EndOfCentralDirectoryLocatorSignature = 0x07064B50;
inline constexpr uint32_t kZip64EndOfCentralDirectoryRecordSignature = 0x06064B50;
inline constexpr uint32_t kZipCentralDirectoryFileHeaderSignature = 0x02014B50;
inline constexpr uint32_t kZipLocalFileHeaderSignature = 0x04034B50;
inline constexpr uint16_t kZip64ExtraFieldTag = 0x0001;
inline constexpr uint16_t kZipMethodStored = 0;

// Little-endian fields at fixed offsets; the compilers fold each into one load.
constexpr uint16_t load_le16(const std::byte* p) {
  return static_cast<uint16_t>(std::to_integer<uint16_t>(p[0]) | std::to_integer<uint16_t>(p[1]) << 8);
}
constexpr uint32_t load_le32(const std::byte* p) {
  return std::to_integer<uint32_t>(p[0]) | std::to_integer<uint32_t>(p[1]) << 8 |
         std::to_integer<uint32_t>(p[2]) << 16 | std::to_integer<uint32_t>(p[3]) << 24;
}

struct ZipEndOfCentralDirectoryBlock {
  static constexpr size_t kSizeWithoutSignature = 18;
  uint16_t number_of_this_disk = 0;
  uint16_t number_of_the_disk_with_the_start_of_the_central_directory = 0;
  uint16_t number_of_entries_in_the_central_directory_on_this_disk = 0;
  uint16_t number_of_entries_in_the_central_directory = 0;
  uint32_t size_of_central_directory = 0;
  uint32_t offset_of_start_of_central_directory = 0;
  uint16_t archive_comment_length = 0;
};

struct Zip64EndOfCentralDirectoryLocator {
  static constexpr size_t kSizeWithoutSignature = 16;
  uint32_t number_of_disk_with_zip64_eocd = 0;
  uint64_t offset_of_zip64_eocd = 0;
  uint32_t total_number_of_disks = 0;
};

struct Zip64EndOfCentralDirectoryRecord {
  static constexpr size_t kSizeWithoutSignature = 52;
  uint64_t size_of_this_record = 0;
  uint16_t version_made_by = 0;
  uint16_t version_needed_to_extract = 0;
  uint32_t number_of_this_disk = 0;
  uint32_t number_of_disk_with_start_of_cd = 0;
  uint64_t number_of_entries_on_this_disk = 0;
  uint64_t number_of_entries_total = 0;
  uint64_t size_of_central_directory = 0;
  uint64_t offset_of_central_directory = 0;
};

// One central directory record, its 64-bit values already taken from the Zip64 extra field.
// filename and extra_fields point into the buffer the record was parsed from.
struct ZipCentralDirectoryFileHeader {
  static constexpr size_t kFixedSize = 46;
  uint8_t version_made_by_specification = 0;
  uint8_t version_made_by_compatibility = 0;
  uint16_t version_needed_to_extract = 0;
  uint16_t general_purpose_bit_flag = 0;
  uint16_t compression_method = 0;
  uint32_t last_modified = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint16_t filename_length = 0;
  uint16_t extra_field_length = 0;
  uint16_t file_comment_length = 0;
  uint32_t disk_number_start = 0;
  uint16_t internal_file_attributes = 0;
  uint32_t external_file_attributes = 0;
  uint64_t relative_offset_of_local_header = 0;
  std::string_view filename;
  std::span<const std::byte> extra_fields;

  size_t record_size() const { return kFixedSize + size_t{filename_length} + extra_field_length + file_comment_length; }
};

struct ZipLocalFileHeader {
  static constexpr size_t kFixedSize = 30;
  static constexpr size_t kNameLengthOffset = 26;  // then the extra field's length
};

// Where the central directory lies, as the end records give it.
struct CentralDirectoryLocation {
  uint64_t expected_number_of_entries = 0;
  uint64_t central_directory_start = 0;
  uint64_t end_record_position = 0;  // where the end of central directory record starts
};

// Searches backwards from the stream's position in 32-byte windows; on a match the stream is left on the
// signature's first byte. false when the start of the stream is reached without one.
Result<bool> SeekBackwardsToSignature(Stream& stream, uint32_t signature);

// Finds and checks the end records (Zip64 when the 32-bit fields say so). Damage in the records gives
// their fixed messages; running out of bytes gives "CDCorrupt" wrapping the cause.
Result<CentralDirectoryLocation> ReadEndOfCentralDirectory(Stream& stream);

// Parses the record at the start of bytes. nullopt when the signature is not a central directory header
// (the end of the directory); an error when the record runs past the end of bytes.
Result<std::optional<ZipCentralDirectoryFileHeader>> ParseCentralDirectoryFileHeader(std::span<const std::byte> bytes);

// The same parse without a Result per record, for walks over thousands of them.
enum class CentralRecordParse { Record, NotARecord, Truncated };
CentralRecordParse ParseCentralDirectoryRecord(std::span<const std::byte> bytes, ZipCentralDirectoryFileHeader& header);

// Parses a local file header's fixed part and returns the length of header, name and extra field;
// nullopt when the signature is wrong.
std::optional<uint64_t> ParseLocalFileHeaderLength(std::span<const std::byte, ZipLocalFileHeader::kFixedSize> bytes);

}  // namespace zentrip
