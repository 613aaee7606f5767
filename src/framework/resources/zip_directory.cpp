// The shared central directory walk: the end records through a stream, then the directory parsed from
// one buffer, the mapping when the file has one, a single read otherwise.
#include "framework/resources/zip_directory.h"

#include <algorithm>
#include <array>
#include <vector>

#include "framework/resources/file_stream.h"

namespace zentrip {
namespace {

// A directory this large is not a package of ours; refuse it rather than allocate without bound.
constexpr uint64_t kMaxUnmappedDirectory = uint64_t{1} << 30;

}  // namespace

Result<uint64_t> WalkCentralDirectory(ReadableFile& file, const CentralDirectoryVisitor& visit) {
  FileStream stream(file);
  Result<CentralDirectoryLocation> location = ReadEndOfCentralDirectory(stream);
  if (!location) return location.error();
  const uint64_t begin = location.value().central_directory_start;
  // The records end where the end records begin; a directory said to start later can only run to the end.
  const uint64_t end =
      begin <= location.value().end_record_position ? location.value().end_record_position : file.size();
  std::vector<std::byte> copy;
  std::span<const std::byte> directory;
  if (file.mapped() != nullptr) {
    directory = std::span(file.mapped() + begin, static_cast<size_t>(end - begin));
  } else {
    if (end - begin > kMaxUnmappedDirectory) return make_error(ErrorKind::Io, "Central directory too large");
    copy.resize(static_cast<size_t>(end - begin));
    if (file.read_at(begin, copy.data(), copy.size()) != copy.size()) {
      return make_error(ErrorKind::Io, "Read failed in the central directory");
    }
    directory = copy;
  }

  uint64_t count = 0;
  size_t at = 0;
  while (true) {
    Result<std::optional<ZipCentralDirectoryFileHeader>> header =
        ParseCentralDirectoryFileHeader(directory.subspan(at));
    if (!header) return header.error();
    if (!header.value()) break;
    ++count;
    Result<void> visited = visit(*header.value());
    if (!visited) return visited.error();
    at += header.value()->record_size();
  }
  if (count != location.value().expected_number_of_entries) {
    return make_error(ErrorKind::ZipArchive, "Number of entries does not match");
  }
  return count;
}

Result<uint64_t> ReadLocalFileDataOffset(ReadableFile& file, uint64_t local_header_offset) {
  const uint64_t size = file.size();
  const Error corrupt = make_error(ErrorKind::ZipArchive, "Local file header corrupt");
  if (local_header_offset > size || size - local_header_offset < ZipLocalFileHeader::kFixedSize) {
    return corrupt;
  }
  std::array<std::byte, ZipLocalFileHeader::kFixedSize> fixed{};
  if (file.mapped() != nullptr) {
    std::copy_n(file.mapped() + local_header_offset, fixed.size(), fixed.begin());
  } else if (file.read_at(local_header_offset, fixed.data(), fixed.size()) != fixed.size()) {
    return make_error(ErrorKind::Io, "Read failed in a local file header");
  }
  const std::optional<uint64_t> length = ParseLocalFileHeaderLength(fixed);
  if (!length || *length > size - local_header_offset) return corrupt;
  return local_header_offset + *length;
}

bool IsStoredUncompressed(const ZipCentralDirectoryFileHeader& header) {
  return header.compression_method == kZipMethodStored && header.compressed_size == header.uncompressed_size;
}

bool IsDirectoryEntry(const ZipCentralDirectoryFileHeader& header) {
  return !header.filename.empty() && header.filename.back() == '/';
}

}  // namespace zentrip
