// The ZIP records: the backwards signature search, the end records (with Zip64), and the parsers of the
// central directory and local headers. Fields are read little-endian, each only once its bytes are known.
#include "framework/resources/zip_records.h"

#include <array>
#include <limits>

namespace zentrip {
namespace {

// A signature may straddle two windows, because SeekBackwardsToSignature carries its rolling value
// from one to the next; the window size affects only the number of reads.
constexpr size_t kBackwardsWindow = 32;
// The largest value that survives the cast to int64_t. Stream positions are signed, so a bigger
// offset would turn negative on its way to Seek.
constexpr uint64_t kMaxSigned64 = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Little-endian reads from a span; the caller checks the size first, the cursor never passes the end.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::byte> bytes) : bytes_(bytes) {}

  // at_ never exceeds bytes_.size(), so this subtraction cannot wrap.
  size_t left() const { return bytes_.size() - at_; }
  uint8_t u8() { return left() >= 1 ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
  uint16_t u16() { return static_cast<uint16_t>(take(2)); }
  uint32_t u32() { return static_cast<uint32_t>(take(4)); }
  uint64_t u64() { return take(8); }

 private:
  // Assembles n bytes (at most 8), lowest first. A short read gives 0 and moves the cursor to the
  // end, so the reads after it also give 0 rather than picking up misaligned bytes.
  uint64_t take(size_t n) {
    if (left() < n) {
      at_ = bytes_.size();
      return 0;
    }
    uint64_t value = 0;
    // The byte is widened to 64 bits before the shift, since shifts of 32 and more would be
    // undefined on an int. For example 50 4B 05 06 gives 0x06054B50.
    for (size_t i = 0; i < n; ++i) value |= uint64_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += n;
    return value;
  }

  std::span<const std::byte> bytes_;
  size_t at_ = 0;
};

Error zip_error(const char* message) { return make_error(ErrorKind::ZipArchive, message); }

Result<uint32_t> read_u32(Stream& stream) {
  std::array<std::byte, 4> raw{};
  Result<void> read = ReadExactly(stream, raw);
  if (!read) return read.error();
  return ByteCursor(raw).u32();
}

// Takes all N bytes before a field is parsed, so the cursor built over the block cannot run short
// as long as the fields read add up to N.
template <size_t N>
Result<std::array<std::byte, N>> read_block(Stream& stream) {
  std::array<std::byte, N> raw{};
  Result<void> read = ReadExactly(stream, raw);
  if (!read) return read.error();
  return raw;
}

// Fills the window that ends at the stream's position; true when it was the last one (the file's start).
Result<bool> read_window_backwards(Stream& stream, std::array<std::byte, kBackwardsWindow>& window, size_t& count) {
  Result<int64_t> position = stream.Position();
  if (!position) return position.error();
  // With fewer than 32 bytes before the position, the window is what remains. At exactly 32 this
  // is still false, and the next call returns an empty last window.
  const bool last = position.value() < static_cast<int64_t>(kBackwardsWindow);
  count = last ? static_cast<size_t>(position.value()) : kBackwardsWindow;
  // From position 100 the windows are 68..99, 36..67 and 4..35, then the last one is 0..3.
  Result<int64_t> back = last ? stream.Seek(0, SeekOrigin::Begin)
                              : stream.Seek(-static_cast<int64_t>(kBackwardsWindow), SeekOrigin::Current);
  if (!back) return back.error();
  Result<void> read = ReadExactly(stream, std::span(window).first(count));
  if (!read) return read.error();
  // The read moved the stream to the window's end. Going back to its start lets the next call
  // continue just before it, and lets the search seek to a match relative to the window.
  Result<int64_t> again = stream.Seek(back.value(), SeekOrigin::Begin);
  if (!again) return again.error();
  return last;
}

Result<ZipEndOfCentralDirectoryBlock> read_end_block(Stream& stream) {
  // This read only steps over the four signature bytes; the search has already matched them, so
  // the value is not compared again.
  Result<uint32_t> signature = read_u32(stream);
  if (!signature) return signature.error();
  Result<std::array<std::byte, ZipEndOfCentralDirectoryBlock::kSizeWithoutSignature>> raw =
      read_block<ZipEndOfCentralDirectoryBlock::kSizeWithoutSignature>(stream);
  if (!raw) return raw.error();
  ByteCursor in(raw.value());
  ZipEndOfCentralDirectoryBlock block;
  block.number_of_this_disk = in.u16();
  block.number_of_the_disk_with_the_start_of_the_central_directory = in.u16();
  block.number_of_entries_in_the_central_directory_on_this_disk = in.u16();
  block.number_of_entries_in_the_central_directory = in.u16();
  block.size_of_central_directory = in.u32();
  block.offset_of_start_of_central_directory = in.u32();
  block.archive_comment_length = in.u16();
  // The comment is not used; one cut short by a damaged tail does not make the directory unreadable.
  return block;
}

Result<Zip64EndOfCentralDirectoryLocator> read_locator(Stream& stream) {
  Result<uint32_t> signature = read_u32(stream);
  if (!signature) return signature.error();
  Result<std::array<std::byte, Zip64EndOfCentralDirectoryLocator::kSizeWithoutSignature>> raw =
      read_block<Zip64EndOfCentralDirectoryLocator::kSizeWithoutSignature>(stream);
  if (!raw) return raw.error();
  ByteCursor in(raw.value());
  Zip64EndOfCentralDirectoryLocator locator;
  locator.number_of_disk_with_zip64_eocd = in.u32();
  locator.offset_of_zip64_eocd = in.u64();
  locator.total_number_of_disks = in.u32();
  return locator;
}

// nullopt when the signature at the stream's position is not the Zip64 record's.
Result<std::optional<Zip64EndOfCentralDirectoryRecord>> read_zip64_record(Stream& stream) {
  Result<uint32_t> signature = read_u32(stream);
  if (!signature) return signature.error();
  // The locator's offset comes from the file and may point anywhere, so this signature, unlike the
  // other two, is compared here.
  if (signature.value() != kZip64EndOfCentralDirectoryRecordSignature) {
    return std::optional<Zip64EndOfCentralDirectoryRecord>();
  }
  // Reads the fixed fields only. size_of_this_record is stored but does not extend the read.
  Result<std::array<std::byte, Zip64EndOfCentralDirectoryRecord::kSizeWithoutSignature>> raw =
      read_block<Zip64EndOfCentralDirectoryRecord::kSizeWithoutSignature>(stream);
  if (!raw) return raw.error();
  ByteCursor in(raw.value());
  Zip64EndOfCentralDirectoryRecord record;
  record.size_of_this_record = in.u64();
  record.version_made_by = in.u16();
  record.version_needed_to_extract = in.u16();
  record.number_of_this_disk = in.u32();
  record.number_of_disk_with_start_of_cd = in.u32();
  record.number_of_entries_on_this_disk = in.u64();
  record.number_of_entries_total = in.u64();
  record.size_of_central_directory = in.u64();
  record.offset_of_central_directory = in.u64();
  return std::optional(record);
}

// Applies the Zip64 values the record's 32-bit fields point to; the first Zip64 field counts.
// A field too short for a flagged value leaves that value as it was.
void apply_zip64_extra_field(ZipCentralDirectoryFileHeader& header) {
  // Nearly every record flags nothing; their extra fields need no walk.
  if (header.uncompressed_size != 0xFFFFFFFFu && header.compressed_size != 0xFFFFFFFFu &&
      header.relative_offset_of_local_header != 0xFFFFFFFFu && header.disk_number_start != 0xFFFFu) {
    return;
  }
  ByteCursor fields(header.extra_fields);
  // Each field starts with a 2-byte tag and a 2-byte size, so fewer than 4 bytes cannot hold
  // another one.
  while (fields.left() >= 4) {
    const uint16_t tag = fields.u16();
    const uint16_t size = fields.u16();
    // A field that claims more than is left ends the walk, and the flagged values stay at their
    // 32-bit markers.
    if (size > fields.left()) return;
    if (tag != kZip64ExtraFieldTag) {
      for (uint16_t i = 0; i < size; ++i) fields.u8();
      continue;
    }
    // Counts down within this field alone. fields.left() would also include the extra fields that
    // follow, and a short Zip64 field would then take their bytes as its values.
    size_t left = size;
    // Consumes 8 bytes only for a flagged value. The Zip64 field holds just the flagged ones, so
    // an unflagged value must not move the cursor.
    auto take64 = [&](uint64_t& value) {
      if (value != 0xFFFFFFFFu || left < 8) return;
      value = fields.u64();
      left -= 8;
    };
    // The order is fixed by the format: uncompressed size, compressed size, offset, disk. With
    // both sizes flagged and a 16-byte field, bytes 0..7 are the uncompressed size and 8..15 the
    // compressed one; with only the compressed size flagged, it is taken from bytes 0..7.
    take64(header.uncompressed_size);
    take64(header.compressed_size);
    take64(header.relative_offset_of_local_header);
    if (header.disk_number_start == 0xFFFFu && left >= 4) header.disk_number_start = fields.u32();
    return;
  }
}

Result<CentralDirectoryLocation> read_end_records(Stream& stream) {
  // The record is at least 22 bytes long and the search looks only at bytes before the position.
  // Starting 18 from the end puts the last possible signature just within reach: in a 22-byte file
  // the position is 4 and the search sees bytes 0..3.
  Result<int64_t> near_end =
      stream.Seek(-static_cast<int64_t>(ZipEndOfCentralDirectoryBlock::kSizeWithoutSignature), SeekOrigin::End);
  if (!near_end) return near_end.error();
  Result<bool> found = SeekBackwardsToSignature(stream, kZipEndOfCentralDirectorySignature);
  if (!found) return found.error();
  if (!found.value()) return zip_error("SignatureConstant");

  // Taken before read_end_block moves the stream on; the locator search below starts from this
  // position.
  Result<int64_t> record_position = stream.Position();
  if (!record_position) return record_position.error();
  Result<ZipEndOfCentralDirectoryBlock> block = read_end_block(stream);
  if (!block) return block.error();
  const ZipEndOfCentralDirectoryBlock& eocd = block.value();
  if (eocd.number_of_this_disk != eocd.number_of_the_disk_with_the_start_of_the_central_directory) {
    return zip_error("SplitSpanned");
  }
  CentralDirectoryLocation location;
  location.end_record_position = static_cast<uint64_t>(record_position.value());
  location.central_directory_start = eocd.offset_of_start_of_central_directory;
  // A directory spread over several disks has fewer entries on this disk than in total; only
  // archives in one piece are accepted.
  if (eocd.number_of_entries_in_the_central_directory != eocd.number_of_entries_in_the_central_directory_on_this_disk) {
    return zip_error("SplitSpanned");
  }
  location.expected_number_of_entries = eocd.number_of_entries_in_the_central_directory;

  // Any one of these markers sends the search to the Zip64 records. The 16-bit fields use 0xFFFF,
  // the offset 0xFFFFFFFF.
  if (eocd.number_of_this_disk == 0xFFFFu || eocd.offset_of_start_of_central_directory == 0xFFFFFFFFu ||
      eocd.number_of_entries_in_the_central_directory == 0xFFFFu) {
    // The locator is 20 bytes and normally ends where the end record starts. Stepping back 16
    // leaves its signature directly before the position, as with the end record above.
    Result<int64_t> before = stream.Seek(
        record_position.value() - static_cast<int64_t>(Zip64EndOfCentralDirectoryLocator::kSizeWithoutSignature),
        SeekOrigin::Begin);
    if (!before) return before.error();
    Result<bool> has_locator = SeekBackwardsToSignature(stream, kZip64EndOfCentralDirectoryLocatorSignature);
    if (!has_locator) return has_locator.error();
    // Without a locator the values of the plain end record stand, so an archive with exactly 65535
    // entries and no Zip64 records is still read.
    if (has_locator.value()) {
      Result<Zip64EndOfCentralDirectoryLocator> locator = read_locator(stream);
      if (!locator) return locator.error();
      if (locator.value().offset_of_zip64_eocd > kMaxSigned64) {
        return zip_error("FieldTooBigOffsetToZip64EOCD");
      }
      Result<int64_t> at = stream.Seek(static_cast<int64_t>(locator.value().offset_of_zip64_eocd), SeekOrigin::Begin);
      if (!at) return at.error();
      Result<std::optional<Zip64EndOfCentralDirectoryRecord>> record = read_zip64_record(stream);
      if (!record) return record.error();
      if (!record.value()) return zip_error("Zip64EOCDNotWhereExpected");
      const Zip64EndOfCentralDirectoryRecord& zip64 = *record.value();
      // The range checks come before the values are stored, so the location never carries a Zip64
      // count or offset that is too large for int64_t.
      if (zip64.number_of_entries_total > kMaxSigned64) return zip_error("FieldTooBigNumEntries");
      if (zip64.offset_of_central_directory > kMaxSigned64) return zip_error("FieldTooBigOffsetToCD");
      if (zip64.number_of_entries_total != zip64.number_of_entries_on_this_disk) {
        return zip_error("SplitSpanned");
      }
      location.expected_number_of_entries = zip64.number_of_entries_total;
      location.central_directory_start = zip64.offset_of_central_directory;
    }
  }

  Result<int64_t> length = stream.Length();
  if (!length) return length.error();
  // Applies to both sources of the offset. A marker left at 0xFFFFFFFF for want of a locator is
  // refused here unless the file is at least that long.
  if (location.central_directory_start > static_cast<uint64_t>(length.value())) {
    return zip_error("FieldTooBigOffsetToCD");
  }
  return location;
}

}  // namespace

Result<bool> SeekBackwardsToSignature(Stream& stream, uint32_t signature) {
  std::array<std::byte, kBackwardsWindow> window{};
  // Holds the last four bytes seen, kept across windows. The signatures searched for here have a
  // non-zero top byte, so the initial zeros cannot complete a match before four real bytes are in.
  uint32_t value = 0;
  bool last = false;
  while (!last) {
    size_t count = 0;
    Result<bool> read = read_window_backwards(stream, window, count);
    if (!read) return read.error();
    last = read.value();
    for (size_t i = count; i-- > 0;) {
      // Walking backwards, the newest byte is the lowest in the file, so it goes into the low end
      // as in a little-endian load. Seeing 06, 05, 4B, 50 in turn builds 0x06054B50, and i is then
      // the index of the signature's first byte.
      value = (value << 8) | static_cast<uint8_t>(window[i]);
      if (value == signature) {
        // The stream stands at the window's start, so i is the distance to the match.
        Result<int64_t> at = stream.Seek(static_cast<int64_t>(i), SeekOrigin::Current);
        if (!at) return at.error();
        return true;
      }
    }
  }
  return false;
}

Result<CentralDirectoryLocation> ReadEndOfCentralDirectory(Stream& stream) {
  Result<CentralDirectoryLocation> location = read_end_records(stream);
  if (location.ok()) return location;
  const ErrorKind kind = location.error().kind;
  // Only failures to read are wrapped. The fixed messages from read_end_records already name the
  // damage and pass through unchanged.
  if (kind == ErrorKind::EndOfStream || kind == ErrorKind::Io) {
    return wrap_error(ErrorKind::ZipArchive, "CDCorrupt", location.error());
  }
  return location.error();
}

Result<std::optional<ZipCentralDirectoryFileHeader>> ParseCentralDirectoryFileHeader(std::span<const std::byte> bytes) {
  ZipCentralDirectoryFileHeader header;
  switch (ParseCentralDirectoryRecord(bytes, header)) {
    case CentralRecordParse::Record:
      // The copied header still has its views into bytes, so the caller must keep that buffer
      // alive.
      return std::optional(header);
    case CentralRecordParse::NotARecord:
      return std::optional<ZipCentralDirectoryFileHeader>();
    case CentralRecordParse::Truncated:
      break;
  }
  return make_error(ErrorKind::EndOfStream, "Central directory record runs past the end of the directory");
}

CentralRecordParse ParseCentralDirectoryRecord(std::span<const std::byte> bytes,
                                               ZipCentralDirectoryFileHeader& header) {
  // Fewer than 4 bytes count as the end of the directory, not as a cut record; a caller at the
  // very end gets NotARecord from an empty span.
  if (bytes.size() < 4 || load_le32(bytes.data()) != kZipCentralDirectoryFileHeaderSignature) {
    return CentralRecordParse::NotARecord;
  }
  if (bytes.size() < ZipCentralDirectoryFileHeader::kFixedSize) return CentralRecordParse::Truncated;
  const std::byte* at = bytes.data();
  header.version_made_by_specification = std::to_integer<uint8_t>(at[4]);
  header.version_made_by_compatibility = std::to_integer<uint8_t>(at[5]);
  header.version_needed_to_extract = load_le16(at + 6);
  header.general_purpose_bit_flag = load_le16(at + 8);
  header.compression_method = load_le16(at + 10);
  header.last_modified = load_le32(at + 12);
  header.crc32 = load_le32(at + 16);
  header.compressed_size = load_le32(at + 20);
  header.uncompressed_size = load_le32(at + 24);
  header.filename_length = load_le16(at + 28);
  header.extra_field_length = load_le16(at + 30);
  header.file_comment_length = load_le16(at + 32);
  header.disk_number_start = load_le16(at + 34);
  header.internal_file_attributes = load_le16(at + 36);
  header.external_file_attributes = load_le32(at + 38);
  header.relative_offset_of_local_header = load_le32(at + 42);
  // The lengths are known only now, so the whole record is checked before the views are made. On
  // Truncated the header is already partly filled and must not be used.
  if (bytes.size() < header.record_size()) return CentralRecordParse::Truncated;
  header.filename = std::string_view(reinterpret_cast<const char*>(at + ZipCentralDirectoryFileHeader::kFixedSize),
                                     header.filename_length);
  header.extra_fields =
      bytes.subspan(ZipCentralDirectoryFileHeader::kFixedSize + header.filename_length, header.extra_field_length);
  // Comes last because it needs extra_fields and the 32-bit values, which it replaces where they
  // are flagged.
  apply_zip64_extra_field(header);
  return CentralRecordParse::Record;
}

std::optional<uint64_t> ParseLocalFileHeaderLength(std::span<const std::byte, ZipLocalFileHeader::kFixedSize> bytes) {
  if (load_le32(bytes.data()) != kZipLocalFileHeaderSignature) return std::nullopt;
  // After the signature: version, flags, method, time, date, CRC-32 and sizes (22 bytes), then the lengths.
  const uint16_t name_length = load_le16(bytes.data() + ZipLocalFileHeader::kNameLengthOffset);
  const uint16_t extra_length = load_le16(bytes.data() + ZipLocalFileHeader::kNameLengthOffset + 2);
  // Summed in 64 bits, at most 30 + 65535 + 65535 = 131100. A 12-byte name and a 4-byte extra
  // field give 46. Whether that many bytes exist in the file is left to the caller.
  return uint64_t{ZipLocalFileHeader::kFixedSize} + name_length + extra_length;
}

}  // namespace zentrip
