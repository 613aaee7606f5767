// The durable write order of a preferences save: folder, backup entry and its FULL-sync commit, the
// damaged main file kept aside if asked, then the atomic replacement of the main file.
#include "framework/prefs/durable_write.h"

#include <string>

namespace zentrip {

Result<void> write_prefs_durably(DurableFiles& files, KvStore& kv, const PrefsLocation& where,
                                 std::span<const std::byte> image, std::string_view backup, bool& keep_main_aside) {
  if (!where.dir.empty()) {
    if (const FileOutcome made = files.make_directories(where.dir); !made.ok) {
      return make_error(ErrorKind::DirectoryNotFound, made.error);
    }
  }
  // The backup must be on disk before the main file changes, so that one of them is always whole.
  kv.set_string(where.backup_key(), backup);
  kv.flush();
  if (keep_main_aside) {
    if (const FileOutcome moved = files.move_aside(where.main_path(), where.damaged_path()); !moved.ok) {
      return make_error(ErrorKind::Io, "cannot keep the damaged file aside: " + moved.error);
    }
    // The damaged bytes are safe now; a retry after a failed write below must not move them again.
    keep_main_aside = false;
  }
  if (const FileOutcome written = files.write_atomic(where.main_path(), image); !written.ok) {
    return make_error(ErrorKind::Io, written.error);
  }
  return {};
}

}  // namespace zentrip
