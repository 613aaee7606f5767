// The package manifest: which source file becomes which entry of zentrip.pak.
// Read by `zentrip-pak build`; the format is below and at the top of data/manifest.txt.
//
// One mapping per line, two fields separated by blanks (names and paths hold no blanks):
//   PACKAGE_NAME SOURCE        one file. SOURCE is relative to DATA_DIR, or starts with "@gen/" for a path
//                              relative to GEN_DIR (files made at build time).
//   PACKAGE_DIR/ SOURCE_DIR/   both ending in '/': every regular file below SOURCE_DIR, recursively, becomes
//                              PACKAGE_DIR followed by its path relative to SOURCE_DIR.
// A line whose first non-blank character is '#' is a comment; blank lines are ignored. Any other line,
// a source that does not exist, or a source outside DATA_DIR/GEN_DIR ("..", absolute) is an error
// naming the line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/result.h"

namespace zentrip::pak {

struct ManifestEntry {
  std::string package_name;
  std::filesystem::path source;
  int line = 0;  // where in the manifest the mapping came from
};

// Entries in manifest order (a directory's files in sorted order); names are not yet checked.
Result<std::vector<ManifestEntry>> read_manifest(const std::filesystem::path& manifest,
                                                 const std::filesystem::path& data_dir,
                                                 const std::filesystem::path& gen_dir);

}  // namespace zentrip::pak
