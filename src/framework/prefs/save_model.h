// The preferences store's in-memory model: the six typed pools with their getters and setters, and the
// flags that say whether the content changed since the last write and whether the last load met damage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "framework/core/result.h"
#include "framework/prefs/entries.h"

namespace zentrip {

class XPlayerStoreSaveModel {
 public:
  int32_t get_int(std::string_view key, int32_t def) const;
  float get_float(std::string_view key, float def) const;
  bool get_bool(std::string_view key, bool def) const;
  std::string get_string(std::string_view key, std::string_view def) const;
  Vec2 get_vector2(std::string_view key, Vec2 def) const;
  Vec3 get_vector3(std::string_view key, Vec3 def) const;

  // A failure leaves the model as it was: keys and texts must be UTF-8, floats finite.
  Result<void> set_int(std::string_view key, int32_t value);
  Result<void> set_float(std::string_view key, float value);
  Result<void> set_bool(std::string_view key, bool value);
  Result<void> set_string(std::string_view key, std::string_view value);
  Result<void> set_vector2(std::string_view key, Vec2 value);
  Result<void> set_vector3(std::string_view key, Vec3 value);

  bool has_key(std::string_view key) const;
  // From every pool that holds it.
  void remove_key(std::string_view key);
  void delete_all();

  const PrefsPools& pools() const { return pools_; }
  // A load takes over the pools it read, and counts as a change so the run's first save always writes.
  void replace_pools(PrefsPools pools);

  bool is_changed() const { return changed_; }
  void mark_changed() { changed_ = true; }
  void mark_clean() { changed_ = false; }
  // Written to the body as "IsLoaded": a load found the main file or its backup damaged, or failed.
  bool is_loaded() const { return is_loaded_; }
  void set_loaded() { is_loaded_ = true; }

 private:
  template <class T>
  Result<void> put(PrefsPool<T>& pool, std::string_view key, T value);

  PrefsPools pools_;
  bool changed_ = false;
  bool is_loaded_ = false;
};

}  // namespace zentrip
