// Building the streaming-asset index: collect while walking the central directory (checking the order, so
// a sorted package needs no sort), report the first repeated path, then move each offset to the data.
#include "framework/resources/streaming_asset_index.h"

#include <string_view>

#include "framework/resources/case_fold.h"
#include "framework/resources/zip_directory.h"

namespace zentrip {
namespace {

constexpr std::string_view kAssetsFolder = "assets/";
constexpr std::string_view kBinFolder = "assets/bin/";
constexpr size_t kCutLength = 6;  // "assets", keeping the "/"

bool takes(std::string_view filename, uint16_t method, uint64_t compressed_size, uint64_t uncompressed_size) {
  if (compressed_size != uncompressed_size) return false;
  // A deflated entry whose sizes happen to be equal would otherwise be served as its compressed bytes.
  if (method != kZipMethodStored) return false;
  // Folder entries ("assets/conf/") from zip tools are not files; indexed, they break directory lookups.
  if (IsDirectoryEntry(filename)) return false;
  return filename.starts_with(kAssetsFolder) && !filename.starts_with(kBinFolder);
}

}  // namespace

bool IsStreamingAssetEntry(const ZipCentralDirectoryFileHeader& header) {
  return takes(header.filename, header.compression_method, header.compressed_size, header.uncompressed_size);
}

bool IsStreamingAssetEntry(const ZipCentralDirectoryEntry& entry) {
  return takes(entry.filename, entry.compression_method, entry.compressed_size, entry.uncompressed_size);
}

// The walk collects, each path copied once into the arena; the local headers are then read in one tight
// pass and checked in index order.
Result<StreamingAssetIndex> BuildStreamingAssetIndex(ReadableFile& package) {
  Result<CentralDirectoryReader> opened = CentralDirectoryReader::open(package);
  if (!opened) return opened.error();
  CentralDirectoryReader& reader = opened.value();
  NameArena arena;
  arena.reserve(reader.name_bytes_hint());
  std::vector<NameView> paths;
  std::vector<PartInfo> infos;         // offset holds the local header's offset for now
  std::vector<uint64_t> data_offsets;  // parallel to infos
  paths.reserve(reader.capacity_hint());
  infos.reserve(reader.capacity_hint());
  data_offsets.reserve(reader.capacity_hint());
  IgnoreCaseRun run;
  ZipCentralDirectoryEntry entry;
  while (reader.next(entry)) {
    if (!IsStreamingAssetEntry(entry)) continue;
    // The order check reads the name where the walk found it: loads that straddle the stores of the
    // copy just written would stall on every entry.
    const std::string_view source = entry.filename.substr(kCutLength);
    run.add(source);
    const NameView path = arena.add(source);
    paths.push_back(path);
    data_offsets.push_back(entry.relative_offset_of_local_header);
    infos.push_back(PartInfo{entry.uncompressed_size, entry.relative_offset_of_local_header, entry.crc32});
  }
  const Result<uint64_t> walked = reader.finish();

  // A repeat found before the walk failed is what a record-by-record build would have reported first.
  std::vector<size_t> order;  // empty: the directory's own order
  std::optional<size_t> first_duplicate = run.first_duplicate();
  if (!run.in_order()) {
    IgnoreCaseOrder sorted = sort_ignoring_case(std::vector<std::string_view>(paths.begin(), paths.end()));
    order = std::move(sorted.order);
    first_duplicate = sorted.first_duplicate;
  }
  if (first_duplicate) {
    return make_error(ErrorKind::ZipArchive, "Paths duplicate! assets" + paths[*first_duplicate]);
  }
  if (!walked) return walked.error();

  LocalHeaderReader local_headers(package);
  local_headers.resolve_mapped(data_offsets);
  StreamingAssetIndex index;
  if (order.empty()) {
    index.streaming_assets = std::move(infos);
  } else {
    std::vector<NameView> ordered;
    ordered.reserve(order.size());
    index.streaming_assets.reserve(order.size());
    for (const size_t i : order) {
      ordered.push_back(paths[i]);
      index.streaming_assets.push_back(infos[i]);
    }
    paths = std::move(ordered);
  }
  for (size_t k = 0; k < index.streaming_assets.size(); ++k) {
    PartInfo& info = index.streaming_assets[k];
    uint64_t data = data_offsets[order.empty() ? k : order[k]];
    if (data == LocalHeaderReader::kUnresolved) {
      Result<uint64_t> read = local_headers.data_offset(info.offset);
      if (!read) return read.error();
      data = read.value();
    }
    info.offset = data;
  }
  index.paths = NameList(std::move(arena), std::move(paths));
  return index;
}

}  // namespace zentrip
