// The package's "assets/" files for the desktop stand-in of the utility class: found by one walk of the
// central directory through the shared ZIP-record code, read straight from the package, CRC-checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/result.h"
#include "platform/files.h"

namespace zentrip {

class PackageAssets {
 public:
  // Assets are small texts (configuration); anything bigger is refused before it is read.
  static constexpr uint64_t kMaxAssetBytes = uint64_t{4} << 20;

  // `files` must outlive this object; the package is opened per read, as the device reads its assets.
  // `override_dir` (a test fixture): DIR/assets/NAME, when present, is read in place of the entry.
  PackageAssets(FileSystem& files, std::string package_path, std::string override_dir = "")
      : files_(files), package_path_(std::move(package_path)), override_dir_(std::move(override_dir)) {}

  // The bytes of "assets/" + name (exact name, letter case included). Refused names, missing,
  // compressed, encrypted or damaged entries give an error naming the entry.
  Result<std::string> read(std::string_view name) const;

 private:
  FileSystem& files_;
  std::string package_path_;
  std::string override_dir_;
};

}  // namespace zentrip
