// The shared central directory walk: the end records through a stream, then the directory parsed from
// one buffer, the mapping when the file has one, a single read otherwise.
#include "framework/resources/zip_directory.h"

#include <algorithm>
#include <array>

#include "framework/resources/file_stream.h"

namespace zentrip {
namespace {

// A directory this large is not a package of ours; refuse it rather than allocate without bound.
constexpr uint64_t kMaxUnmappedDirectory = uint64_t{1} << 30;

}  // namespace

// Finds the directory through the end records, then sets directory_ to its bytes. For a mapped
// file these are the mapping itself, so the file must outlive the reader; otherwise they are read
// into copy_, which the reader owns.
Result<CentralDirectoryReader> CentralDirectoryReader::open(ReadableFile& file) {
  FileStream stream(file);
  Result<CentralDirectoryLocation> location = ReadEndOfCentralDirectory(stream);
  if (!location) return location.error();
  const uint64_t begin = location.value().central_directory_start;
  // The records end where the end records begin; a directory said to start later can only run to the end.
  const uint64_t end =
      begin <= location.value().end_record_position ? location.value().end_record_position : file.size();
  CentralDirectoryReader reader;
  reader.expected_ = location.value().expected_number_of_entries;
  if (file.mapped() != nullptr) {
    reader.directory_ = std::span(file.mapped() + begin, static_cast<size_t>(end - begin));
    return reader;
  }
  // The size limit applies only to the copy, since the mapped branch allocates nothing for the
  // directory.
  if (end - begin > kMaxUnmappedDirectory) return make_error(ErrorKind::Io, "Central directory too large");
  reader.copy_.resize(static_cast<size_t>(end - begin));
  if (file.read_at(begin, reader.copy_.data(), reader.copy_.size()) != reader.copy_.size()) {
    return make_error(ErrorKind::Io, "Read failed in the central directory");
  }
  // The span points into copy_'s heap buffer. Moving a vector hands that buffer over, so the span
  // stays valid when the reader is moved into the result.
  reader.directory_ = reader.copy_;
  return reader;
}

// The entry count comes from the file and may be far too high, so it is capped by how many minimal
// records fit. With 46-byte fixed parts, a 1000-byte directory gives at most 21, whatever count it
// claims.
size_t CentralDirectoryReader::capacity_hint() const {
  const uint64_t fit = directory_.size() / ZipCentralDirectoryFileHeader::kFixedSize;
  return static_cast<size_t>(std::min(expected_, fit));
}

// Takes off the fixed part of each expected record less one byte, leaving the variable parts plus
// one byte per record. For 10 records in 1000 bytes that is 1000 - 10 * 45 = 550. The comparison
// keeps the subtraction from wrapping.
size_t CentralDirectoryReader::name_bytes_hint() const {
  const size_t rest = capacity_hint() * (ZipCentralDirectoryFileHeader::kFixedSize - 1);
  return directory_.size() > rest ? directory_.size() - rest : 0;
}

// at_ and count_ move only on a full record. Both other outcomes return false, so callers need
// finish() to tell a normal end from a cut record.
bool CentralDirectoryReader::next(ZipCentralDirectoryFileHeader& header) {
  switch (ParseCentralDirectoryRecord(directory_.subspan(at_), header)) {
    case CentralRecordParse::Record:
      ++count_;
      at_ += header.record_size();
      return true;
    case CentralRecordParse::NotARecord:
      return false;
    case CentralRecordParse::Truncated:
      truncated_ = true;
      return false;
  }
  return false;
}

bool CentralDirectoryReader::next_unusual(ZipCentralDirectoryEntry& entry) {
  const size_t left = directory_.size() - at_;
  // Too few bytes for a signature, or a different signature, is a plain end of the records. A
  // right signature without room for the fixed part is a cut record and sets truncated_.
  if (left < 4 || load_le32(directory_.data() + at_) != kZipCentralDirectoryFileHeaderSignature) return false;
  if (left < ZipCentralDirectoryFileHeader::kFixedSize) {
    truncated_ = true;
    return false;
  }
  // The full parse finds a record cut short and reads Zip64 values from the extra field.
  ZipCentralDirectoryFileHeader header;
  // next() already advances at_ and count_, so neither may be changed again here.
  if (!next(header)) return false;
  entry = ZipCentralDirectoryEntry{header.filename,
                                   header.compressed_size,
                                   header.uncompressed_size,
                                   header.relative_offset_of_local_header,
                                   header.crc32,
                                   header.compression_method,
                                   header.general_purpose_bit_flag};
  return true;
}

// Truncation is tested first because a cut record usually leaves the count short as well, and its
// error is the more exact one. The count test catches a walk that stopped early at something that
// is not a record.
Result<uint64_t> CentralDirectoryReader::finish() const {
  if (truncated_) {
    return make_error(ErrorKind::EndOfStream, "Central directory record runs past the end of the directory");
  }
  if (count_ != expected_) return make_error(ErrorKind::ZipArchive, "Number of entries does not match");
  return count_;
}

// An error from the visitor ends the walk at once and is returned as it is, without the checks in
// finish().
Result<uint64_t> WalkCentralDirectory(ReadableFile& file, const CentralDirectoryVisitor& visit) {
  Result<CentralDirectoryReader> reader = CentralDirectoryReader::open(file);
  if (!reader) return reader.error();
  ZipCentralDirectoryFileHeader header;
  while (reader.value().next(header)) {
    Result<void> visited = visit(header);
    if (!visited) return visited.error();
  }
  return reader.value().finish();
}

Result<uint64_t> ReadLocalFileDataOffset(ReadableFile& file, uint64_t local_header_offset) {
  return LocalHeaderReader(file).data_offset(local_header_offset);
}

// The mapping and size are taken once here, and the later bounds checks use these values.
LocalHeaderReader::LocalHeaderReader(ReadableFile& file) : file_(file), mapped_(file.mapped()), size_(file.size()) {}

// Overwrites the offsets in place, so callers that may need data_offset() afterwards must keep the
// header offsets elsewhere, as BuildStreamingAssetIndex does in its infos.
void LocalHeaderReader::resolve_mapped(std::span<uint64_t> offsets) const {
  for (uint64_t& offset : offsets) offset = resolve_mapped(offset);
}

// The data starts after the local header, whose length varies and must be read from the header
// itself. A header at 1000 with a length of 42 puts the data at 1042.
Result<uint64_t> LocalHeaderReader::data_offset(uint64_t local_header_offset) {
  // The offset is tested first so that the subtraction cannot wrap.
  if (local_header_offset > size_ || size_ - local_header_offset < ZipLocalFileHeader::kFixedSize) {
    return make_error(ErrorKind::ZipArchive, "Local file header corrupt");
  }
  std::optional<uint64_t> length;
  if (mapped_ != nullptr) {
    length = ParseLocalFileHeaderLength(std::span<const std::byte, ZipLocalFileHeader::kFixedSize>(
        mapped_ + local_header_offset, ZipLocalFileHeader::kFixedSize));
  } else {
    std::array<std::byte, ZipLocalFileHeader::kFixedSize> fixed{};
    if (file_.read_at(local_header_offset, fixed.data(), fixed.size()) != fixed.size()) {
      return make_error(ErrorKind::Io, "Read failed in a local file header");
    }
    length = ParseLocalFileHeaderLength(fixed);
  }
  // A length equal to the remaining bytes is accepted: the data then starts at the very end of the
  // file, as it can for an empty entry.
  if (!length || *length > size_ - local_header_offset) {
    return make_error(ErrorKind::ZipArchive, "Local file header corrupt");
  }
  return local_header_offset + *length;
}

bool IsStoredUncompressed(const ZipCentralDirectoryFileHeader& header) {
  return header.compression_method == kZipMethodStored && header.compressed_size == header.uncompressed_size;
}

bool IsDirectoryEntry(const ZipCentralDirectoryFileHeader& header) { return IsDirectoryEntry(header.filename); }

}  // namespace zentrip
