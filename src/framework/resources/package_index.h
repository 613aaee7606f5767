// The engine's index of every entry of the package: any name, sorted ignoring case, with what a read
// needs (size, CRC-32, data offset, method). Resource paths without an extension resolve through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/result.h"
#include "framework/resources/name_arena.h"
#include "platform/files.h"

namespace zentrip {

struct PackageEntry {
  NameView name;      // kept by the index that holds the entry, valid while it lives
  uint64_t size = 0;  // uncompressed
  uint64_t compressed_size = 0;
  uint64_t data_offset = 0;
  uint32_t crc32 = 0;  // beside the two 16-bit fields: 48 bytes an entry, not 56
  uint16_t method = 0;
  uint16_t flags = 0;
};

class PackageIndex {
 public:
  // Every failure names the file: "zentrip.pak: Local file header corrupt".
  static Result<PackageIndex> open(FileSystem& files, const std::string& path);
  static Result<PackageIndex> from_file(std::unique_ptr<ReadableFile> file, std::string path);

  const std::string& path() const { return path_; }
  const std::vector<PackageEntry>& entries() const { return entries_; }

  // By the entry's name, ignoring case; nullptr when there is none.
  const PackageEntry* find(std::string_view name) const;
  // "Pikutori/hh1" -> "Pikutori/hh1.png": the exact name first, then the name with its one extension
  // dropped. Two entries that differ only in extension make the path ambiguous, which is an error.
  Result<const PackageEntry*> resolve(std::string_view resource_path) const;
  // The entry's bytes, checked against its CRC-32. Only entries stored without compression can be read.
  Result<std::vector<std::byte>> read(std::string_view name) const;
  Result<std::vector<std::byte>> read(const PackageEntry& entry) const;

 private:
  PackageIndex(std::unique_ptr<ReadableFile> file, std::string path);
  Error error_here(const Error& cause) const;
  // The name without its extension of the entry at this position in stem order.
  std::string_view stem(size_t position) const;

  std::unique_ptr<ReadableFile> file_;
  std::string path_;
  NameArena names_;                    // the bytes of every entry's name
  std::vector<PackageEntry> entries_;  // sorted ignoring case
  // Entry indexes sorted by the name without its extension, ignoring case; equal stems stay adjacent.
  // Empty when that order is the entries' own.
  std::vector<size_t> by_stem_;
};

// The name without its last extension: "a/b.png" -> "a/b"; "a.d/b" and "a/.hidden" keep theirs.
std::string_view drop_extension(std::string_view name);

}  // namespace zentrip
