// The app's streaming assets read straight from the package: existence, listings, bytes, text, streams
// and asset bundles. One object per app, owned by whoever initialises it; the index is built once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/result.h"
#include "framework/resources/path_util.h"
#include "framework/resources/read_only_stream.h"
#include "framework/resources/streaming_asset_index.h"
#include "framework/resources/text_reader.h"
#include "platform/files.h"

namespace zentrip {

// What a lookup gives: the package path and where the asset's bytes lie in it.
struct ReadInfo {
  std::string read_path;
  uint64_t size = 0;
  uint64_t offset = 0;
  uint32_t crc32 = 0;
};

enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

// The engine facility that loads an asset bundle from a file at an offset.
class AssetBundleLoader {
 public:
  virtual ~AssetBundleLoader() = default;
  virtual void LoadFromFile(const std::string& package_path, uint32_t crc, uint64_t offset) = 0;
  virtual void LoadFromFileAsync(const std::string& package_path, uint32_t crc, uint64_t offset) = 0;
};

// The desktop has no asset bundles; loads are accepted and dropped.
class NullAssetBundleLoader final : public AssetBundleLoader {
 public:
  void LoadFromFile(const std::string&, uint32_t, uint64_t) override {}
  void LoadFromFileAsync(const std::string&, uint32_t, uint64_t) override {}
};

class StreamingAssetStream {
 public:
  // files (and loader) must outlive this object.
  explicit StreamingAssetStream(FileSystem& files);
  StreamingAssetStream(FileSystem& files, AssetBundleLoader& loader);
  StreamingAssetStream(const StreamingAssetStream&) = delete;
  StreamingAssetStream& operator=(const StreamingAssetStream&) = delete;

  // Once: later calls change nothing. The flag is set before the build, so a failed build leaves an
  // empty index for good and every later lookup fails.
  Result<void> Initialize(const std::string& root_path);
  bool IsInitialized() const { return is_initialized_; }
  const std::string& Root() const { return root_; }
  // The indexed paths ("/conf/a.json"), sorted ignoring case.
  const NameList& Paths() const { return index_.paths; }

  Result<bool> FileExists(OptionalText path) const;
  Result<bool> DirectoryExists(OptionalText path) const;
  Result<ReadInfo> Lookup(OptionalText path) const;

  Result<std::vector<std::byte>> ReadAllBytes(OptionalText path) const;
  Result<std::unique_ptr<ReadOnlyStream>> OpenRead(OptionalText path) const;
  Result<std::unique_ptr<TextReader>> OpenText(OptionalText path) const;
  Result<std::string> ReadAllText(OptionalText path) const;
  Result<std::vector<std::string>> ReadAllLines(OptionalText path) const;

  Result<std::vector<std::string>> GetFiles(OptionalText path) const;
  Result<std::vector<std::string>> GetFiles(OptionalText path, OptionalText search_pattern) const;
  Result<std::vector<std::string>> GetFiles(OptionalText path, OptionalText search_pattern,
                                            SearchOption search_option) const;

  Result<void> LoadAssetBundle(OptionalText path, uint32_t crc);
  Result<void> LoadAssetBundleAsync(OptionalText path, uint32_t crc);

 private:
  // Index of the first path at or after the normalised directory, when it names a directory.
  Result<size_t> FindDirectory(OptionalText path, const std::string& normalized) const;
  Result<ReadInfo> LookupForRead(OptionalText path) const;

  FileSystem& files_;
  NullAssetBundleLoader null_loader_;
  AssetBundleLoader* loader_;
  std::string root_;
  StreamingAssetIndex index_;
  bool is_initialized_ = false;
};

}  // namespace zentrip
