// The preferences store's game-facing calls: each loads the store on first use, setters report refused
// values, and a save goes through the saver at the store's one location.
#include "framework/prefs/xplayer_store.h"

#include <utility>

#include "framework/prefs/store_loader.h"

namespace zentrip {

// Getters, setters and saves share one model_, and ensure_loaded() runs ahead of each use of it,
// so calling init() first is optional. Setters and delete_key() change memory only; reaching the
// disk takes save(), which hands model_ and where_ to saver_. save_later() either saves at once or
// raises save_wanted_ for save_if_wanted() to act on.
XPlayerStore::XPlayerStore(DurableFiles& files, KvStore& kv, const Log& log, std::string save_directory)
    : files_(files),
      kv_(kv),
      log_(log),
      where_{std::move(save_directory), std::string(kPrefsFileName)},
      saver_(files, kv, log) {}

void XPlayerStore::ensure_loaded() {
  if (loaded_) return;
  // Set before the load, so the store is read once per object: a load that finds nothing usable is
  // not repeated, and the empty model stands.
  loaded_ = true;
  model_ = XPlayerStoreSaveModel{};
  // save() passes through here too, so the saver knows to keep a damaged main file before its
  // first write.
  if (load_prefs(files_, kv_, log_, where_, model_).keep_main_aside) saver_.keep_main_aside();
}

// A NaN given to try_set_float(), for example, is refused by the model, logged here and returned
// as false.
bool XPlayerStore::report(Result<void> outcome) {
  if (outcome.ok()) return true;
  log_.error("[XPlayerStore] " + outcome.error().describe());
  return false;
}

bool XPlayerStore::try_set_int(std::string_view key, int32_t value) {
  ensure_loaded();
  return report(model_.set_int(key, value));
}
bool XPlayerStore::try_set_float(std::string_view key, float value) {
  ensure_loaded();
  return report(model_.set_float(key, value));
}
bool XPlayerStore::try_set_bool(std::string_view key, bool value) {
  ensure_loaded();
  return report(model_.set_bool(key, value));
}
bool XPlayerStore::try_set_string(std::string_view key, std::string_view value) {
  ensure_loaded();
  return report(model_.set_string(key, value));
}
bool XPlayerStore::try_set_vector2(std::string_view key, Vec2 value) {
  ensure_loaded();
  return report(model_.set_vector2(key, value));
}
bool XPlayerStore::try_set_vector3(std::string_view key, Vec3 value) {
  ensure_loaded();
  return report(model_.set_vector3(key, value));
}

int32_t XPlayerStore::get_int(std::string_view key, int32_t def) {
  ensure_loaded();
  return model_.get_int(key, def);
}
float XPlayerStore::get_float(std::string_view key, float def) {
  ensure_loaded();
  return model_.get_float(key, def);
}
std::string XPlayerStore::get_string(std::string_view key, std::string_view def) {
  ensure_loaded();
  return model_.get_string(key, def);
}
Vec2 XPlayerStore::get_vector2(std::string_view key, Vec2 def) {
  ensure_loaded();
  return model_.get_vector2(key, def);
}
Vec3 XPlayerStore::get_vector3(std::string_view key, Vec3 def) {
  ensure_loaded();
  return model_.get_vector3(key, def);
}

bool XPlayerStore::has_key(std::string_view key) {
  ensure_loaded();
  return model_.has_key(key);
}

void XPlayerStore::delete_key(std::string_view key) {
  ensure_loaded();
  model_.remove_key(key);
}

void XPlayerStore::delete_all() {
  ensure_loaded();
  model_.delete_all();
  // The outcome is dropped: a failed write leaves the model changed, so a later save() tries
  // again.
  static_cast<void>(save());
}

SaveOutcome XPlayerStore::save() {
  ensure_loaded();
  // Any save settles a pending save_later(), so the idle call does not repeat it.
  save_wanted_ = false;
  const SaveOutcome outcome = saver_.save(model_, where_);
  // Skipped logs nothing here, and the saver has already logged Failed.
  if (outcome == SaveOutcome::Written || outcome == SaveOutcome::Unchanged) log_.info("XPlayerPref Data saved.");
  return outcome;
}

void XPlayerStore::save_later() {
  if (!defer_saves_) {
    static_cast<void>(save());
    return;
  }
  // Requests collapse: three calls before the next save_if_wanted() lead to one save.
  save_wanted_ = true;
}

void XPlayerStore::save_if_wanted() {
  if (!save_wanted_) return;
  save_wanted_ = false;
  static_cast<void>(save());
}

const XPlayerStoreSaveModel& XPlayerStore::model() {
  ensure_loaded();
  return model_;
}

}  // namespace zentrip
