// The engine's package index: the shared directory walk keeps every file entry, sorted ignoring case;
// reads come from the mapping when there is one and are checked with zlib's CRC-32.
#include "framework/resources/package_index.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/resources/case_fold.h"
#include "framework/resources/zip_directory.h"

namespace zentrip {
namespace {

constexpr uint16_t kEncryptedFlag = 0x0001;

uint32_t crc32_of(const std::vector<std::byte>& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  // zlib takes a 32-bit length per call.
  while (left > 0) {
    const auto step = static_cast<uInt>(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, data, step);
    data += step;
    left -= step;
  }
  return static_cast<uint32_t>(crc);
}

Result<std::vector<PackageEntry>> collect_entries(ReadableFile& file) {
  std::vector<PackageEntry> found;
  Result<uint64_t> walked = WalkCentralDirectory(file, [&](const ZipCentralDirectoryFileHeader& header) {
    if (IsDirectoryEntry(header)) return Result<void>();
    found.push_back(PackageEntry{std::string(header.filename), header.uncompressed_size,
                                 header.compressed_size, header.crc32, header.relative_offset_of_local_header,
                                 header.compression_method, header.general_purpose_bit_flag});
    return Result<void>();
  });
  std::vector<std::string_view> names;
  names.reserve(found.size());
  for (const PackageEntry& entry : found) names.push_back(entry.name);
  const IgnoreCaseOrder sorted = sort_ignoring_case(names);
  if (sorted.first_duplicate) {
    return make_error(ErrorKind::ZipArchive, "Paths duplicate! " + found[*sorted.first_duplicate].name);
  }
  if (!walked) return walked.error();

  // Packages written in index order need no second copy; others are moved into order once.
  std::vector<PackageEntry> entries;
  bool in_order = true;
  for (size_t i = 0; i < sorted.order.size() && in_order; ++i) in_order = sorted.order[i] == i;
  if (in_order) {
    entries = std::move(found);
  } else {
    entries.reserve(found.size());
    for (const size_t i : sorted.order) entries.push_back(std::move(found[i]));
  }
  for (PackageEntry& entry : entries) {
    Result<uint64_t> data = ReadLocalFileDataOffset(file, entry.data_offset);
    if (!data) return data.error();
    entry.data_offset = data.value();
    if (entry.compressed_size > file.size() - entry.data_offset) {
      return make_error(ErrorKind::ZipArchive, "Entry data runs past the end of the file: " + entry.name);
    }
  }
  return entries;
}

}  // namespace

std::string_view drop_extension(std::string_view name) {
  const size_t slash = name.rfind('/');
  const size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= file_start) return name;
  return name.substr(0, dot);
}

PackageIndex::PackageIndex(std::unique_ptr<ReadableFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

Error PackageIndex::error_here(const Error& cause) const {
  return Error{cause.kind, path_ + ": " + cause.message, cause.inner};
}

Result<PackageIndex> PackageIndex::open(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadableFile> file = files.open_read(path);
  if (!file) return make_error(ErrorKind::FileNotFound, path + ": cannot open the package for reading");
  return from_file(std::move(file), path);
}

Result<PackageIndex> PackageIndex::from_file(std::unique_ptr<ReadableFile> file, std::string path) {
  PackageIndex index(std::move(file), std::move(path));
  Result<std::vector<PackageEntry>> entries = collect_entries(*index.file_);
  if (!entries) return index.error_here(entries.error());
  index.entries_ = std::move(entries).value();

  std::vector<std::string_view> stems;
  stems.reserve(index.entries_.size());
  for (const PackageEntry& entry : index.entries_) {
    stems.push_back(drop_extension(entry.name));
    index.stem_lengths_.push_back(stems.back().size());
  }
  index.by_stem_ = sort_ignoring_case(stems).order;
  return index;
}

std::string_view PackageIndex::stem(size_t entry) const {
  return std::string_view(entries_[entry].name).substr(0, stem_lengths_[entry]);
}

const PackageEntry* PackageIndex::find(std::string_view name) const {
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const PackageEntry& e, std::string_view n) { return compare_ignore_case(e.name, n) < 0; });
  return it != entries_.end() && equals_ignore_case(it->name, name) ? &*it : nullptr;
}

Result<const PackageEntry*> PackageIndex::resolve(std::string_view resource_path) const {
  if (const PackageEntry* exact = find(resource_path)) return exact;
  const auto stem_less = [&](size_t i, std::string_view path) {
    return compare_ignore_case(stem(i), path) < 0;
  };
  const auto first = std::lower_bound(by_stem_.begin(), by_stem_.end(), resource_path, stem_less);
  auto last = first;
  while (last != by_stem_.end() && equals_ignore_case(stem(*last), resource_path)) {
    ++last;
  }
  if (first == last) {
    return make_error(ErrorKind::FileNotFound, path_ + ": no resource " + std::string(resource_path));
  }
  if (last - first > 1) {
    return make_error(ErrorKind::FileNotFound, path_ + ": resource " + std::string(resource_path) +
                                                   " is ambiguous (" + entries_[*first].name + ", " +
                                                   entries_[*(first + 1)].name + ")");
  }
  return &entries_[*first];
}

Result<std::vector<std::byte>> PackageIndex::read(std::string_view name) const {
  const PackageEntry* entry = find(name);
  if (entry == nullptr) return make_error(ErrorKind::FileNotFound, path_ + ": no entry " + std::string(name));
  return read(*entry);
}

Result<std::vector<std::byte>> PackageIndex::read(const PackageEntry& entry) const {
  if (entry.method != 0 || entry.compressed_size != entry.size || (entry.flags & kEncryptedFlag) != 0) {
    return make_error(ErrorKind::NotSupported,
                      path_ + ": " + entry.name + " is compressed or encrypted (method " +
                          std::to_string(entry.method) + "); only stored entries can be read");
  }
  if (entry.size > std::numeric_limits<size_t>::max() || entry.size > file_->size() - entry.data_offset) {
    return make_error(ErrorKind::ZipArchive, path_ + ": " + entry.name + " runs past the end of the file");
  }
  std::vector<std::byte> bytes(static_cast<size_t>(entry.size));
  if (file_->mapped() != nullptr) {
    if (!bytes.empty()) std::memcpy(bytes.data(), file_->mapped() + entry.data_offset, bytes.size());
  } else if (file_->read_at(entry.data_offset, bytes.data(), bytes.size()) != bytes.size()) {
    return make_error(ErrorKind::Io, path_ + ": read failed in " + entry.name);
  }
  if (crc32_of(bytes) != entry.crc32) {
    return make_error(ErrorKind::ZipArchive, path_ + ": CRC-32 mismatch in " + entry.name);
  }
  return bytes;
}

}  // namespace zentrip
