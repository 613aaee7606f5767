// The engine's package index: one walk of the directory keeps every file entry, sorted ignoring case (no
// sort for packages written in that order); reads come from the mapping and are checked with zlib's CRC-32.
#include "framework/resources/package_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "framework/core/crc32.h"
#include "framework/resources/case_fold.h"
#include "framework/resources/zip_directory.h"

namespace zentrip {
namespace {

constexpr uint16_t kEncryptedFlag = 0x0001;

// The position of the last '.' or '/' in name, or npos; eight bytes a step from the end.
[[gnu::always_inline]] inline size_t last_separator(std::string_view name) {
  size_t end = name.size();
  if constexpr (std::endian::native == std::endian::little) {
    for (; end >= 8; end -= 8) {
      uint64_t word = 0;
      std::memcpy(&word, name.data() + end - 8, 8);
      // '.' (0x2E) and '/' (0x2F) differ in the lowest bit only: with it set, both read 0x2F.
      const uint64_t v = (word | 0x0101010101010101u) ^ 0x2F2F2F2F2F2F2F2Fu;
      constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
      const uint64_t zero_bytes = ~(((v & kLow7) + kLow7) | v | kLow7);  // 0x80 exactly where a byte is 0
      if (zero_bytes != 0) return end - 8 + static_cast<size_t>(63 - std::countl_zero(zero_bytes)) / 8;
    }
  }
  for (size_t i = end; i-- > 0;) {
    if (name[i] == '.' || name[i] == '/') return i;
  }
  return std::string_view::npos;
}

// drop_extension(), inlined into the walk.
[[gnu::always_inline]] inline std::string_view stem_of(std::string_view name) {
  // The last '.' or '/' decides: an extension is a dot after the last slash, not the file name's first byte.
  const size_t last = last_separator(name);
  if (last == std::string_view::npos || name[last] == '/') return name;
  return last == 0 || name[last - 1] == '/' ? name : name.substr(0, last);
}

// Entry indexes in the order of the names without their extensions, equal stems in entry order.
std::vector<size_t> sort_by_stem(const std::vector<PackageEntry>& entries) {
  std::vector<std::string_view> stems;
  stems.reserve(entries.size());
  for (const PackageEntry& entry : entries) stems.push_back(stem_of(entry.name));
  return sort_ignoring_case(stems).order;
}

// Every file entry in index order, each name copied once into names, and by_stem as PackageIndex keeps
// it. One walk collects, checks the order and reads each local header through the mapping; what it could
// not settle is checked again in index order, so failures come in the order a record-by-record build
// meets them.
Result<void> collect_entries(ReadableFile& file, NameArena& names, std::vector<PackageEntry>& entries,
                             std::vector<size_t>& by_stem) {
  Result<CentralDirectoryReader> opened = CentralDirectoryReader::open(file);
  if (!opened) return opened.error();
  CentralDirectoryReader& reader = opened.value();
  names.reserve(reader.name_bytes_hint());
  std::vector<PackageEntry> found;
  found.reserve(reader.capacity_hint());
  // Walk positions whose data_offset still holds the local header's offset: a header the mapping could
  // not settle (damaged, or no mapping at all). In walk order, so sorted.
  std::vector<size_t> unresolved;
  bool runs_past_end = false;
  const std::byte* const mapped = file.mapped();
  const uint64_t file_size = file.size();
  IgnoreCaseRun run;
  bool stems_in_order = true;
  std::string_view previous_name;
  size_t previous_separator = std::string_view::npos;
  // Inlined into the walk, so the record's fields never leave registers.
  reader.walk([&](const ZipCentralDirectoryEntry& record) __attribute__((always_inline)) {
    // The checks read the name where the walk found it: the copy was only just written, and loads that
    // straddle its stores would stall on every entry.
    const std::string_view source = record.filename;
    if (IsDirectoryEntry(source)) return;
    run.add(source);
    const size_t separator = last_separator(source);
    if (stems_in_order && run.in_order() && !found.empty()) {
      // Names in order that first differ inside both stems have their stems in the same order, and a
      // stem runs past the first difference when a '.' or '/' comes after it (an extension starts at the
      // last of them at the earliest).
      const size_t differ = run.last_difference();
      if (previous_separator == std::string_view::npos || previous_separator <= differ ||
          separator == std::string_view::npos || separator <= differ) {
        stems_in_order = compare_ignore_case(stem_of(previous_name), stem_of(source)) <= 0;
      }
    }
    previous_name = source;
    previous_separator = separator;
    uint64_t data = LocalHeaderReader::resolve_in(mapped, file_size, record.relative_offset_of_local_header);
    if (data == LocalHeaderReader::kUnresolved) {
      unresolved.push_back(found.size());
      data = record.relative_offset_of_local_header;
    } else if (record.compressed_size > file_size - data) {
      runs_past_end = true;
    }
    found.push_back(PackageEntry{names.add(source), record.uncompressed_size, record.compressed_size, data,
                                 record.crc32, record.compression_method, record.general_purpose_bit_flag});
  });
  const Result<uint64_t> walked = reader.finish();

  std::vector<size_t> order;  // empty: the directory's own order
  std::optional<size_t> first_duplicate = run.first_duplicate();
  if (!run.in_order()) {
    std::vector<std::string_view> found_names;
    found_names.reserve(found.size());
    for (const PackageEntry& entry : found) found_names.push_back(entry.name);
    IgnoreCaseOrder sorted = sort_ignoring_case(found_names);
    order = std::move(sorted.order);
    first_duplicate = sorted.first_duplicate;
  }
  if (first_duplicate) {
    return make_error(ErrorKind::ZipArchive, "Paths duplicate! " + found[*first_duplicate].name);
  }
  if (!walked) return walked.error();

  if (order.empty()) {
    entries = std::move(found);
  } else {
    entries.reserve(found.size());
    for (const size_t i : order) entries.push_back(found[i]);
  }
  if (!unresolved.empty() || runs_past_end) {
    LocalHeaderReader local_headers(file);
    for (size_t k = 0; k < entries.size(); ++k) {
      PackageEntry& entry = entries[k];
      if (std::binary_search(unresolved.begin(), unresolved.end(), order.empty() ? k : order[k])) {
        Result<uint64_t> read = local_headers.data_offset(entry.data_offset);
        if (!read) return read.error();
        entry.data_offset = read.value();
      }
      if (entry.compressed_size > file_size - entry.data_offset) {
        return make_error(ErrorKind::ZipArchive, "Entry data runs past the end of the file: " + entry.name);
      }
    }
  }

  // A package sorted by name is nearly always sorted by stem too; then no second order is kept.
  if (!order.empty()) {
    IgnoreCaseRun stems;
    for (const PackageEntry& entry : entries) stems.add(stem_of(entry.name));
    stems_in_order = stems.in_order();
  }
  by_stem.clear();
  if (!stems_in_order) by_stem = sort_by_stem(entries);
  return {};
}

}  // namespace

std::string_view drop_extension(std::string_view name) { return stem_of(name); }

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
  Result<void> collected = collect_entries(*index.file_, index.names_, index.entries_, index.by_stem_);
  if (!collected) return index.error_here(collected.error());
  return index;
}

std::string_view PackageIndex::stem(size_t position) const {
  return drop_extension(entries_[by_stem_.empty() ? position : by_stem_[position]].name);
}

const PackageEntry* PackageIndex::find(std::string_view name) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), name,
                       [](const PackageEntry& e, std::string_view n) { return compare_ignore_case(e.name, n) < 0; });
  return it != entries_.end() && equals_ignore_case(it->name, name) ? &*it : nullptr;
}

Result<const PackageEntry*> PackageIndex::resolve(std::string_view resource_path) const {
  if (const PackageEntry* exact = find(resource_path)) return exact;
  // A binary search over positions in stem order, then the run of equal stems from there.
  size_t first = 0;
  size_t count = entries_.size();
  while (count > 0) {
    const size_t half = count / 2;
    if (compare_ignore_case(stem(first + half), resource_path) < 0) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  size_t last = first;
  while (last < entries_.size() && equals_ignore_case(stem(last), resource_path)) ++last;
  if (first == last) {
    return make_error(ErrorKind::FileNotFound, path_ + ": no resource " + std::string(resource_path));
  }
  const auto entry_at = [&](size_t position) -> const PackageEntry& {
    return entries_[by_stem_.empty() ? position : by_stem_[position]];
  };
  if (last - first > 1) {
    return make_error(ErrorKind::FileNotFound, path_ + ": resource " + std::string(resource_path) + " is ambiguous (" +
                                                   entry_at(first).name + ", " + entry_at(first + 1).name + ")");
  }
  return &entry_at(first);
}

Result<std::vector<std::byte>> PackageIndex::read(std::string_view name) const {
  const PackageEntry* entry = find(name);
  if (entry == nullptr) return make_error(ErrorKind::FileNotFound, path_ + ": no entry " + std::string(name));
  return read(*entry);
}

Result<std::vector<std::byte>> PackageIndex::read(const PackageEntry& entry) const {
  if (entry.method != 0 || entry.compressed_size != entry.size || (entry.flags & kEncryptedFlag) != 0) {
    return make_error(ErrorKind::NotSupported, path_ + ": " + entry.name + " is compressed or encrypted (method " +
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
