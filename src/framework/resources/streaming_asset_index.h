// The streaming-asset index: every stored entry under "assets/" (not "assets/bin/"), keyed by its path
// with the leading "assets" cut ("/conf/a.json"), sorted ignoring case, with size, data offset and CRC-32.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/result.h"
#include "framework/resources/name_arena.h"
#include "framework/resources/zip_directory.h"
#include "framework/resources/zip_records.h"
#include "platform/files.h"

namespace zentrip {

struct PartInfo {
  uint64_t size = 0;
  uint64_t offset = 0;  // the first byte of the entry's data in the package
  uint32_t crc32 = 0;
};

struct StreamingAssetIndex {
  NameList paths;                          // sorted ignoring case
  std::vector<PartInfo> streaming_assets;  // parallel to paths
};

// Whether the index takes this record.
bool IsStreamingAssetEntry(const ZipCentralDirectoryFileHeader& header);
bool IsStreamingAssetEntry(const ZipCentralDirectoryEntry& entry);

// Walks the package once. Names that differ only in case give "Paths duplicate! " + the entry name.
Result<StreamingAssetIndex> BuildStreamingAssetIndex(ReadableFile& package);

}  // namespace zentrip
