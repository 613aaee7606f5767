// Reading one stored entry: the directory walk finds it, the local header gives its data offset.
#include "framework_desktop/package_assets.h"

#include <memory>
#include <optional>
#include <utility>

#include "framework/core/crc32.h"
#include "framework/resources/zip_directory.h"
#include "framework_desktop/asset_name.h"

namespace zentrip {
namespace {

// Looks an asset name up in two places and returns its bytes in memory. The name is checked first,
// then a file under the override directory is tried if one is set, and only after that is the
// package opened and its directory walked. Size limits are applied before any buffer is allocated,
// and every failure comes back as an error that names the entry.
constexpr uint16_t kEncryptedFlag = 0x0001;

Error asset_error(ErrorKind kind, const std::string& entry, std::string_view why) {
  return make_error(kind, entry + ": " + std::string(why));
}

}  // namespace

Result<std::string> PackageAssets::read(std::string_view name) const {
  const std::string shown = std::string(kAssetsPrefix) + std::string(name);
  // Checked before the name is joined into a path, so a refused name opens no file.
  if (const std::optional<std::string> problem = asset_name_problem(name)) {
    return asset_error(ErrorKind::Argument, shown, *problem);
  }
  if (!override_dir_.empty()) {
    // An override that cannot be opened is not an error: the read falls through to the package.
    if (const std::unique_ptr<ReadableFile> own = files_.open_read(override_dir_ + "/" + shown)) {
      if (own->size() > kMaxAssetBytes) return asset_error(ErrorKind::Io, shown, "too large for an asset");
      std::string bytes(static_cast<size_t>(own->size()), '\0');
      if (!bytes.empty() && own->read_at(0, bytes.data(), bytes.size()) != bytes.size()) {
        return asset_error(ErrorKind::EndOfStream, shown, "cut short");
      }
      // Override bytes return here and skip the CRC check, as a loose file has no stored checksum
      // to compare with.
      return bytes;
    }
  }
  const std::unique_ptr<ReadableFile> file = files_.open_read(package_path_);
  if (!file) return asset_error(ErrorKind::FileNotFound, shown, "cannot open the package " + package_path_);
  Result<CentralDirectoryReader> opened = CentralDirectoryReader::open(*file);
  if (!opened) return wrap_error(ErrorKind::ZipArchive, shown + ": damaged package", opened.error());
  CentralDirectoryReader& reader = opened.value();

  ZipCentralDirectoryEntry entry;
  // `found` is tested before next(), so the walk stops with `entry` still holding the match; with
  // duplicate names the first one wins.
  bool found = false;
  while (!found && reader.next(entry)) found = entry.filename == shown;
  if (!found) {
    // next() returns false both at the end and on damage; finish() tells a missing entry from a
    // broken directory.
    const Result<uint64_t> walked = reader.finish();
    if (!walked) return wrap_error(ErrorKind::ZipArchive, shown + ": damaged package", walked.error());
    return asset_error(ErrorKind::FileNotFound, shown, "not in the package");
  }
  if ((entry.general_purpose_bit_flag & kEncryptedFlag) != 0) return asset_error(ErrorKind::Io, shown, "encrypted");
  // Method 0 means stored. The two sizes must then agree, because the bytes are copied out
  // unchanged.
  if (entry.compression_method != 0 || entry.compressed_size != entry.uncompressed_size) {
    return asset_error(ErrorKind::NotSupported, shown, "compressed, only stored entries are read");
  }
  // Exactly 4,194,304 bytes still passes; one more is refused before the buffer is allocated.
  if (entry.uncompressed_size > kMaxAssetBytes) return asset_error(ErrorKind::Io, shown, "too large for an asset");

  const uint32_t expected_crc = entry.crc32;
  const auto size = static_cast<size_t>(entry.uncompressed_size);
  const Result<uint64_t> data = ReadLocalFileDataOffset(*file, entry.relative_offset_of_local_header);
  if (!data) return wrap_error(ErrorKind::ZipArchive, shown + ": damaged package", data.error());
  std::string bytes(size, '\0');
  if (size > 0 && file->read_at(data.value(), bytes.data(), size) != size) {
    return asset_error(ErrorKind::EndOfStream, shown, "cut short");
  }
  if (crc32_of(std::as_bytes(std::span(bytes))) != expected_crc)
    return asset_error(ErrorKind::Io, shown, "CRC-32 does not match");
  return bytes;
}

}  // namespace zentrip
