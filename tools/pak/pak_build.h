// `zentrip-pak build`: the manifest's files written as one stored ZIP in the reader's order.
// Refuses bad names, names that differ only in case and missing sources before writing anything.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "framework/core/result.h"
#include "manifest.h"

namespace zentrip::pak {

// Sorts the entries as the package index does and checks every name; the first problem is the error.
// manifest only names the lines in messages.
Result<std::vector<ManifestEntry>> check_and_sort(std::vector<ManifestEntry> entries,
                                                  const std::filesystem::path& manifest);

// Writes OUT.tmp and renames it to OUT, so a failed build never leaves a half-written package behind.
// Returns the number of entries written.
Result<size_t> build_package(const std::filesystem::path& manifest, const std::filesystem::path& data_dir,
                             const std::filesystem::path& gen_dir, const std::filesystem::path& out);

}  // namespace zentrip::pak
