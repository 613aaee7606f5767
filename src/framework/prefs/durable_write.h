// Writing one preferences image so that a crash at any moment leaves a whole copy: the backup entry is
// committed durably first, then the main file is replaced through a synced temp file.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "framework/core/result.h"
#include "framework/prefs/store_location.h"
#include "platform/durable_files.h"
#include "platform/kv_store.h"

namespace zentrip {

// `keep_main_aside` moves the present main file to its ".bad" name before it is replaced, and is cleared
// once that is done. On failure the backup entry may already hold the new image while the main file still
// holds the old one.
// `backup` is the image in Base64, the text the backup entry holds.
Result<void> write_prefs_durably(DurableFiles& files, KvStore& kv, const PrefsLocation& where,
                                 std::span<const std::byte> image, std::string_view backup, bool& keep_main_aside);

}  // namespace zentrip
