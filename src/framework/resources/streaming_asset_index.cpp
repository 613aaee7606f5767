// Building the streaming-asset index: collect while walking the central directory, sort ignoring case,
// report the first repeated path, then move each offset from the local header to the data behind it.
#include "framework/resources/streaming_asset_index.h"

#include <string_view>

#include "framework/resources/case_fold.h"
#include "framework/resources/zip_directory.h"

namespace zentrip {
namespace {

constexpr std::string_view kAssetsFolder = "assets/";
constexpr std::string_view kBinFolder = "assets/bin/";
constexpr size_t kCutLength = 6;  // "assets", keeping the "/"

}  // namespace

bool IsStreamingAssetEntry(const ZipCentralDirectoryFileHeader& header) {
  if (header.compressed_size != header.uncompressed_size) return false;
  // A deflated entry whose sizes happen to be equal would otherwise be served as its compressed bytes.
  if (header.compression_method != kZipMethodStored) return false;
  // Folder entries ("assets/conf/") from zip tools are not files; indexed, they break directory lookups.
  if (IsDirectoryEntry(header)) return false;
  return header.filename.starts_with(kAssetsFolder) && !header.filename.starts_with(kBinFolder);
}

Result<StreamingAssetIndex> BuildStreamingAssetIndex(ReadableFile& package) {
  std::vector<std::string> paths;
  std::vector<PartInfo> infos;
  Result<uint64_t> walked = WalkCentralDirectory(package, [&](const ZipCentralDirectoryFileHeader& header) {
    if (IsStreamingAssetEntry(header)) {
      paths.emplace_back(header.filename.substr(kCutLength));
      infos.push_back(
          PartInfo{header.uncompressed_size, header.relative_offset_of_local_header, header.crc32});
    }
    return Result<void>();
  });

  // A repeat found before the walk failed is what a record-by-record build would have reported first.
  const std::vector<std::string_view> names(paths.begin(), paths.end());
  const IgnoreCaseOrder sorted = sort_ignoring_case(names);
  if (sorted.first_duplicate) {
    return make_error(ErrorKind::ZipArchive, "Paths duplicate! assets" + paths[*sorted.first_duplicate]);
  }
  if (!walked) return walked.error();

  StreamingAssetIndex index;
  index.paths.reserve(paths.size());
  index.streaming_assets.reserve(paths.size());
  for (const size_t i : sorted.order) {
    Result<uint64_t> data = ReadLocalFileDataOffset(package, infos[i].offset);
    if (!data) return data.error();
    index.paths.push_back(std::move(paths[i]));
    index.streaming_assets.push_back(PartInfo{infos[i].size, data.value(), infos[i].crc32});
  }
  return index;
}

}  // namespace zentrip
