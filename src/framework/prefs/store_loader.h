// Loading the preferences: the main file first, the Base64 backup in the engine's store when the main
// file is damaged, and what the next save must do about a main file that neither copy could replace.
#pragma once

#include "engine/log.h"
#include "framework/prefs/save_model.h"
#include "framework/prefs/store_location.h"
#include "platform/durable_files.h"
#include "platform/kv_store.h"

namespace zentrip {

struct LoadReport {
  enum class Source { Nothing, MainFile, Backup };
  Source source = Source::Nothing;
  // The main file exists but neither it nor the backup was usable: keep it aside before overwriting it.
  bool keep_main_aside = false;
};

// Fills `model` (empty when nothing usable was found) and logs every damage it met.
LoadReport load_prefs(DurableFiles& files, KvStore& kv, const Log& log, const PrefsLocation& where,
                      XPlayerStoreSaveModel& model);

}  // namespace zentrip
