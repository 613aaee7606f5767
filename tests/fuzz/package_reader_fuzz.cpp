// libFuzzer target for the package reader: any bytes as a package, both indexes built over them, and
// every indexed entry read through every path (bytes, window, text; mapped and not).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/resources/package_index.h"
#include "framework/resources/streaming_asset_stream.h"
#include "platform/null/memory_files.h"

namespace {

// Feeds arbitrary bytes to both package indexes as an in-memory file. For each input the entry
// point runs two passes, mapped and then unmapped, and in each the streaming assets and the
// package index open the same bytes in turn. A package that an index refuses ends that index's
// part early. Results are discarded, so nothing here checks that the contents read are right.
constexpr const char* kPackage = "fuzz.pak";

void read_window(zentrip::ReadOnlyStream& stream) {
  std::array<std::byte, 512> buffer{};
  // Reads in steps of at most 512 bytes until the end or the first error, so a failing stream
  // cannot keep the loop going.
  while (true) {
    const zentrip::Result<size_t> got = stream.Read(buffer);
    if (!got.ok() || got.value() == 0) break;
  }
  // From four bytes before the end, the 512-byte read asks for more than is left; for a stream
  // shorter than four bytes the seek aims before its start.
  static_cast<void>(stream.Seek(-4, zentrip::SeekOrigin::End));
  static_cast<void>(stream.Read(buffer));
}

void exercise_streaming_assets(zentrip::MemoryFileSystem& files) {
  zentrip::StreamingAssetStream assets(files);
  if (!assets.Initialize(kPackage).ok()) return;
  for (const std::string& path : assets.Paths()) {
    static_cast<void>(assets.ReadAllBytes(path));
    static_cast<void>(assets.ReadAllLines(path));
    zentrip::Result<std::unique_ptr<zentrip::ReadOnlyStream>> stream = assets.OpenRead(path);
    if (stream.ok()) read_window(*stream.value());
    static_cast<void>(assets.DirectoryExists(path));
    static_cast<void>(assets.LoadAssetBundle(path, 0));
  }
  static_cast<void>(assets.GetFiles("/", "*.json", zentrip::SearchOption::AllDirectories));
  static_cast<void>(assets.GetFiles("/", "?", zentrip::SearchOption::TopDirectoryOnly));
}

void exercise_package_index(zentrip::MemoryFileSystem& files) {
  const zentrip::Result<zentrip::PackageIndex> index = zentrip::PackageIndex::open(files, kPackage);
  if (!index.ok()) return;
  for (const zentrip::PackageEntry& entry : index.value().entries()) {
    static_cast<void>(index.value().read(entry));
    static_cast<void>(index.value().resolve(zentrip::drop_extension(entry.name)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::byte> bytes(size);
  // An empty input may come with a null pointer, which memcpy must not be given even for a length
  // of zero.
  if (size > 0) std::memcpy(bytes.data(), data, size);
  for (const bool mapped : {true, false}) {
    // A new file system for each pass, so the unmapped pass does not meet the mapped package under
    // the same name.
    zentrip::MemoryFileSystem files;
    files.add(kPackage, bytes, mapped);
    exercise_streaming_assets(files);
    exercise_package_index(files);
  }
  return 0;
}
