// Listing walks every record through WalkCentralDirectory, the walk both package indexes use, so what it
// prints is what the game sees; cat reads through the engine's package index (CRC-checked).
#include "pak_inspect.h"

#include <cinttypes>

#include "framework/resources/package_index.h"
#include "framework/resources/streaming_asset_index.h"
#include "framework/resources/zip_directory.h"
#include "platform/posix/posix_files.h"

namespace zentrip::pak {

int list_package(const std::string& file, std::FILE* out, std::FILE* err) {
  PosixFileSystem files;
  std::unique_ptr<ReadableFile> package = files.open_read(file);
  if (!package) {
    std::fprintf(err, "zentrip-pak: cannot open %s\n", file.c_str());
    return 1;
  }
  int status = 0;
  // The callback returns success even for a record whose local header cannot be read, so one bad
  // entry does not hide those after it. The failure is kept in status and becomes the exit code
  // once the walk ends.
  Result<uint64_t> walked = WalkCentralDirectory(*package, [&](const ZipCentralDirectoryFileHeader& header) {
    Result<uint64_t> data = ReadLocalFileDataOffset(*package, header.relative_offset_of_local_header);
    // Stays "-" when the data offset cannot be found, so the row keeps its six columns. A 64-bit
    // value has at most 20 digits, which fits with the terminator.
    char offset[24] = "-";
    if (data) {
      std::snprintf(offset, sizeof offset, "%" PRIu64, data.value());
    } else {
      // The name is printed with an explicit length, so it need not end in a NUL.
      std::fprintf(err, "zentrip-pak: %s: %.*s: %s\n", file.c_str(), static_cast<int>(header.filename.size()),
                   header.filename.data(), data.error().describe().c_str());
      status = 1;
    }
    std::fprintf(out, "%.*s\t%u\t%" PRIu64 "\t%" PRIu64 "\t%s\t%s\n", static_cast<int>(header.filename.size()),
                 header.filename.data(), static_cast<unsigned>(header.compression_method), header.compressed_size,
                 header.uncompressed_size, offset, IsStreamingAssetEntry(header) ? "yes" : "no");
    return Result<void>();
  });
  if (!walked) {
    std::fprintf(err, "zentrip-pak: %s: %s\n", file.c_str(), walked.error().describe().c_str());
    return 1;
  }
  return status;
}

int cat_entry(const std::string& file, const std::string& name, std::FILE* out, std::FILE* err) {
  PosixFileSystem files;
  Result<PackageIndex> index = PackageIndex::open(files, file);
  if (!index) {
    std::fprintf(err, "zentrip-pak: %s\n", index.error().describe().c_str());
    return 1;
  }
  const PackageEntry* entry = index.value().find(name);
  if (entry == nullptr) {
    std::fprintf(err, "zentrip-pak: %s: no entry named %s\n", file.c_str(), name.c_str());
    return 1;
  }
  // Tested before reading, so a compressed entry gets a message with its method number and exit
  // code 2 rather than a general read error.
  if (entry->method != kZipMethodStored) {
    std::fprintf(err, "zentrip-pak: %s: %s is compressed (method %u); cat writes stored entries only\n", file.c_str(),
                 entry->name.c_str(), static_cast<unsigned>(entry->method));
    return 2;
  }
  Result<std::vector<std::byte>> bytes = index.value().read(*entry);
  if (!bytes) {
    std::fprintf(err, "zentrip-pak: %s\n", bytes.error().describe().c_str());
    // A read refused as NotSupported shares code 2 with compressed entries; every other read error
    // gives 1.
    return bytes.error().kind == ErrorKind::NotSupported ? 2 : 1;
  }
  const std::vector<std::byte>& data = bytes.value();
  // An empty entry skips fwrite, since data() of an empty vector may be null, and still counts as
  // success.
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), out) != data.size()) {
    std::fprintf(err, "zentrip-pak: write failed\n");
    return 1;
  }
  // fwrite may only have filled the stdio buffer, so a write error can first appear at this flush.
  return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace zentrip::pak
