// The framework's preferences store, one object owned by the app: typed settings kept in a checksummed
// file in the save folder, with a copy in the engine's key-value store. Loaded on first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "engine/log.h"
#include "framework/prefs/save_model.h"
#include "framework/prefs/store_location.h"
#include "framework/prefs/store_saver.h"
#include "platform/durable_files.h"
#include "platform/kv_store.h"

namespace zentrip {

class XPlayerStore {
 public:
  // `save_directory` is the app's private data folder; the store never looks anywhere else.
  XPlayerStore(DurableFiles& files, KvStore& kv, const Log& log, std::string save_directory);

  void init() { ensure_loaded(); }
  const std::string& save_directory() const { return where_.dir; }
  std::string save_path() const { return where_.main_path(); }

  // Each logs a refused value as an error and returns false; the plain setters drop that result.
  bool try_set_int(std::string_view key, int32_t value);
  bool try_set_float(std::string_view key, float value);
  bool try_set_bool(std::string_view key, bool value);
  bool try_set_string(std::string_view key, std::string_view value);
  bool try_set_vector2(std::string_view key, Vec2 value);
  bool try_set_vector3(std::string_view key, Vec3 value);
  void set_int(std::string_view key, int32_t value) { static_cast<void>(try_set_int(key, value)); }
  void set_float(std::string_view key, float value) { static_cast<void>(try_set_float(key, value)); }
  void set_bool(std::string_view key, bool value) { static_cast<void>(try_set_bool(key, value)); }
  void set_string(std::string_view key, std::string_view value) { static_cast<void>(try_set_string(key, value)); }
  void set_vector2(std::string_view key, Vec2 value) { static_cast<void>(try_set_vector2(key, value)); }
  void set_vector3(std::string_view key, Vec3 value) { static_cast<void>(try_set_vector3(key, value)); }

  int32_t get_int(std::string_view key, int32_t def = 0);
  float get_float(std::string_view key, float def = 0.0f);
  std::string get_string(std::string_view key, std::string_view def = {});
  Vec2 get_vector2(std::string_view key, Vec2 def = {});
  Vec3 get_vector3(std::string_view key, Vec3 def = {});

  bool has_key(std::string_view key);
  void delete_key(std::string_view key);
  // Empties every pool and saves at once.
  void delete_all();
  // Logs "XPlayerPref Data saved." when the content is on disk, whether written now or before.
  SaveOutcome save();
  // A save asked for from inside a frame's logic. It syncs the disk several times, so once the frame loop
  // has said it calls save_if_wanted() in the frame's spare time, it waits for that; else it saves now.
  void save_later();
  void defer_saves_to_idle() { defer_saves_ = true; }
  void save_if_wanted();

  // The loaded model, for what the game-facing calls do not offer (the boolean getter, dumps).
  const XPlayerStoreSaveModel& model();

 private:
  void ensure_loaded();
  bool report(Result<void> outcome);

  DurableFiles& files_;
  KvStore& kv_;
  const Log& log_;
  PrefsLocation where_;
  XPlayerStoreSaveModel model_;
  StoreSaver saver_;
  bool loaded_ = false;
  bool defer_saves_ = false;
  bool save_wanted_ = false;
};

}  // namespace zentrip
