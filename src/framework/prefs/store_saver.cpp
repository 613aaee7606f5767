// One save of the preferences: serialise, checksum, compare with the last write, write durably.
// The checksum of the last good write is what lets frequent saves of an unchanged store cost no disk.
#include "framework/prefs/store_saver.h"

#include <limits>
#include <span>
#include <string>

#include "framework/core/crc32.h"
#include "framework/prefs/base64.h"
#include "framework/prefs/body_json.h"
#include "framework/prefs/durable_write.h"
#include "framework/prefs/file_image.h"

namespace zentrip {

SaveOutcome StoreSaver::save(XPlayerStoreSaveModel& model, const PrefsLocation& where) {
  if (!model.is_changed() || in_write_) return SaveOutcome::Skipped;
  model.mark_clean();
  in_write_ = true;
  write_body_json(model.pools(), model.is_loaded(), body_);
  const auto payload = std::as_bytes(std::span(body_));
  const uint32_t crc = crc32_of(payload);
  if (last_crc_ == crc) {
    in_write_ = false;
    return SaveOutcome::Unchanged;
  }
  Result<void> written = make_error(ErrorKind::Argument, "the store is too large for its length field");
  if (payload.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    encode_image(payload, crc, image_);
    encode_base64(image_, backup_);
    written = write_prefs_durably(files_, kv_, where, image_, backup_, keep_main_aside_);
  }
  in_write_ = false;
  if (!written.ok()) {
    model.mark_changed();
    // The backup may already hold this image while the main file holds an older one: with the checksum
    // kept, a later save of the old content would be skipped and reported saved.
    last_crc_.reset();
    log_.error("[XPlayerStore] saving " + where.name + " failed: " + written.error().describe());
    return SaveOutcome::Failed;
  }
  last_crc_ = crc;
  return SaveOutcome::Written;
}

}  // namespace zentrip
