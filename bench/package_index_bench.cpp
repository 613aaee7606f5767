// Building the package indexes: over a generated 5,000-entry stored archive (/0) and over our own package
// named by $ZENTRIP_PAK (/1), next to a bare walk of the mapped directory (the floor) and libzip.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "framework/resources/package_index.h"
#include "framework/resources/streaming_asset_stream.h"
#include "platform/posix/posix_files.h"
#include "stored_zip_writer.h"

namespace zentrip {
namespace {

// Times four ways of reading a package's directory, so the two index builders can be set against a
// bare walk and a general zip library. Each benchmark resolves its package through package_path
// before the timed loop, then opens it afresh in every iteration, so opening and teardown count in
// the figures. The optional GeneratedPackage sits in the benchmark function's frame and keeps the
// temporary archive on disk until the loop has ended.
constexpr int kGeneratedEntries = 5000;

// A stored archive of kGeneratedEntries small JSON files in a fresh temporary folder, removed afterwards.
class GeneratedPackage {
 public:
  // A failed mkdtemp leaves both members empty, which package_path turns into a skip and the
  // destructor takes as nothing to remove.
  GeneratedPackage() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrip_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    path_ = (dir_ / "generated.pak").string();
    std::ofstream out(path_, std::ios::binary);
    pak::StoredZipWriter writer(out);
    char name[64];
    char body[64];
    for (int i = 0; i < kGeneratedEntries; ++i) {
      // Integer division puts 100 files in each folder: entry 4321 becomes
      // assets/dir043/file04321.json, and 5,000 entries fill dir000 to dir049.
      std::snprintf(name, sizeof name, "assets/dir%03d/file%05d.json", i / 100, i);
      const int length = std::snprintf(body, sizeof body, "{\"id\":%d,\"name\":\"entry %d\"}", i, i);
      // An empty path_ marks the failure; dir_ stays set, so the destructor still removes the
      // partial archive.
      if (!writer.add(name, std::as_bytes(std::span(body, static_cast<size_t>(length)))).ok()) path_.clear();
    }
    if (!writer.finish().ok()) path_.clear();
  }
  ~GeneratedPackage() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  GeneratedPackage(const GeneratedPackage&) = delete;
  GeneratedPackage& operator=(const GeneratedPackage&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// The package a run measures, or a skip: argument 0 is generated here, 1 comes from $ZENTRIP_PAK.
std::optional<std::string> package_path(benchmark::State& state, std::optional<GeneratedPackage>& generated) {
  if (state.range(0) == 1) {
    const char* ours = std::getenv("ZENTRIP_PAK");
    if (ours == nullptr || *ours == '\0') {
      state.SkipWithError("set ZENTRIP_PAK to the package to measure");
      return std::nullopt;
    }
    return std::string(ours);
  }
  // The caller owns the optional, so the folder outlives this call; a local here would delete the
  // archive before it was measured.
  generated.emplace();
  if (generated->path().empty()) {
    state.SkipWithError("could not write the generated package");
    return std::nullopt;
  }
  return generated->path();
}

// Joined byte by byte, so p needs no alignment and the host's byte order does not matter: 50 4B
// reads as 0x4B50.
uint16_t le16(const std::byte* p) {
  return static_cast<uint16_t>(std::to_integer<unsigned>(p[0]) | (std::to_integer<unsigned>(p[1]) << 8));
}

// The upper half is widened before the shift, because a uint16_t would promote to int and a set
// top bit would overflow it.
uint32_t le32(const std::byte* p) { return le16(p) | (static_cast<uint32_t>(le16(p + 2)) << 16); }

// The floor: find the end record, walk every central record and peek at its local header, nothing more.
// No Zip64, no checks beyond staying inside the mapping; a number to compare the real readers with.
uint64_t raw_walk(const std::byte* base, uint64_t size) {
  // An end record takes at least 22 bytes; without this test size - 22 would wrap round to a huge
  // offset.
  if (size < 22) return 0;
  // Searches backwards because an archive comment may follow the end record. If nothing matches,
  // end stops at 0, the loop's bound against it fails at once and the result is 0.
  uint64_t end = size - 22;
  while (end > 0 && le32(base + end) != 0x06054B50) --end;
  const uint16_t entries = le16(base + end + 10);
  uint64_t at = le32(base + end + 16);
  uint64_t sum = 0;
  for (uint16_t i = 0; i < entries && at + 46 <= end && le32(base + at) == 0x02014B50; ++i) {
    const uint64_t local = le32(base + at + 42);
    if (local + 30 > size) break;
    // Adds the offset where the entry's data starts, which forces a read of the local header: a
    // header at 0 with a 28-byte name and no extra field gives 58.
    sum += local + 30 + le16(base + local + 26) + le16(base + local + 28);
    // Steps over the fixed 46 bytes and the name, extra field and comment, whose lengths differ
    // per record.
    at += 46 + uint64_t{le16(base + at + 28)} + le16(base + at + 30) + le16(base + at + 32);
  }
  return sum;
}

void BM_PackageIndexBuild(benchmark::State& state) {
  std::optional<GeneratedPackage> generated;
  const std::optional<std::string> path = package_path(state, generated);
  if (!path) return;
  PosixFileSystem files;
  size_t entries = 0;
  for (auto _ : state) {
    Result<PackageIndex> index = PackageIndex::open(files, *path);
    if (!index.ok()) {
      state.SkipWithError(index.error().describe().c_str());
      return;
    }
    entries = index.value().entries().size();
    benchmark::DoNotOptimize(index);
  }
  state.counters["entries"] = static_cast<double>(entries);
}

void BM_StreamingAssetIndexBuild(benchmark::State& state) {
  std::optional<GeneratedPackage> generated;
  const std::optional<std::string> path = package_path(state, generated);
  if (!path) return;
  PosixFileSystem files;
  size_t entries = 0;
  for (auto _ : state) {
    StreamingAssetStream assets(files);
    const Result<void> built = assets.Initialize(*path);
    if (!built.ok()) {
      state.SkipWithError(built.error().describe().c_str());
      return;
    }
    entries = assets.Paths().size();
    benchmark::DoNotOptimize(assets);
  }
  state.counters["entries"] = static_cast<double>(entries);
}

void BM_RawMappedWalk(benchmark::State& state) {
  std::optional<GeneratedPackage> generated;
  const std::optional<std::string> path = package_path(state, generated);
  if (!path) return;
  PosixFileSystem files;
  for (auto _ : state) {
    const std::unique_ptr<ReadableFile> file = files.open_read(*path);
    if (!file || file->mapped() == nullptr) {
      state.SkipWithError("the package does not map");
      return;
    }
    benchmark::DoNotOptimize(raw_walk(file->mapped(), file->size()));
  }
}

void BM_LibzipOpenAndNames(benchmark::State& state) {
  std::optional<GeneratedPackage> generated;
  const std::optional<std::string> path = package_path(state, generated);
  if (!path) return;
  for (auto _ : state) {
    int error = 0;
    zip_t* archive = zip_open(path->c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
      state.SkipWithError("zip_open failed");
      return;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
      // Measuring each name makes the loop read its characters, not just fetch pointers; a null
      // name counts as 0.
      const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
      total += name == nullptr ? 0 : std::strlen(name);
    }
    benchmark::DoNotOptimize(total);
    // Frees the archive without writing anything back, inside the timed iteration.
    zip_discard(archive);
  }
}

BENCHMARK(BM_PackageIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamingAssetIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawMappedWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibzipOpenAndNames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrip
