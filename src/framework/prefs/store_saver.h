// Saving the preferences model: skipped when nothing changed or the checksum matches the last write,
// otherwise one durable write; a failed write leaves the model changed and the last checksum forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/prefs/save_model.h"
#include "framework/prefs/store_location.h"
#include "platform/durable_files.h"
#include "platform/kv_store.h"

namespace zentrip {

enum class SaveOutcome {
  Skipped,    // nothing changed, or a save is already running
  Unchanged,  // same content as the last write: nothing touched the disk
  Written,
  Failed,  // logged; the next save tries again
};

class StoreSaver {
 public:
  StoreSaver(DurableFiles& files, KvStore& kv, const Log& log) : files_(files), kv_(kv), log_(log) {}

  SaveOutcome save(XPlayerStoreSaveModel& model, const PrefsLocation& where);
  // The loader found a main file that neither copy could replace: keep it before the first overwrite.
  void keep_main_aside() { keep_main_aside_ = true; }

 private:
  DurableFiles& files_;
  KvStore& kv_;
  const Log& log_;
  std::optional<uint32_t> last_crc_;  // none until a write succeeds
  bool in_write_ = false;
  // Kept between saves, so a large store is not paged in anew each time: body, image, its Base64.
  std::string body_;
  std::vector<std::byte> image_;
  std::string backup_;
  bool keep_main_aside_ = false;
};

}  // namespace zentrip
