// Typed reads and writes of the preferences model. Writes check their input before touching a pool,
// so a refused value never leaves a half-made entry or a change flag behind.
#include "framework/prefs/save_model.h"

#include <cmath>
#include <utility>

#include "framework/prefs/body_json.h"

namespace zentrip {
namespace {

// Looks the key up ignoring ASCII case and returns a copy. A miss gives back `def` and adds no
// entry, so the getters can stay const.
template <class T>
T find_or(const PrefsPool<T>& pool, std::string_view key, T def) {
  const auto it = pool.find(key);
  return it == pool.end() ? def : it->second.value;
}

// A NaN or infinity would be written as JSON null and then fail the whole file at the next load.
Result<void> check_finite(std::string_view key, std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v))
      return make_error(ErrorKind::Argument, "refused a non-finite float for key " + std::string(key));
  }
  return {};
}

// `what` only names the refused part in the message: "key" from put(), "text" from set_string().
Result<void> check_text(std::string_view what, std::string_view text) {
  if (is_valid_utf8(text)) return {};
  return make_error(ErrorKind::Argument, "refused a " + std::string(what) + " that is not UTF-8");
}

}  // namespace

// The shared last step of every typed setter. It checks only the key, so a setter whose value can
// be refused must check that value before calling.
template <class T>
Result<void> XPlayerStoreSaveModel::put(PrefsPool<T>& pool, std::string_view key, T value) {
  if (Result<void> ok = check_text("key", key); !ok) return ok;
  // Set only once the key has passed, but without comparing values: storing the same value again
  // also counts as a change.
  changed_ = true;
  const auto it = pool.find(key);
  if (it != pool.end()) {
    // Only the value is replaced, so the first spelling of the key stays: setting "Volume" and
    // then "VOLUME" leaves one entry, still written out as "Volume".
    it->second.value = std::move(value);
  } else {
    // The key is stored twice: the map orders by its own copy, while the body writer prints the
    // one inside the entry.
    pool.emplace(std::string(key), PrefsEntry<T>{std::string(key), std::move(value)});
  }
  return {};
}

int32_t XPlayerStoreSaveModel::get_int(std::string_view key, int32_t def) const {
  return find_or(pools_.ints, key, def);
}
float XPlayerStoreSaveModel::get_float(std::string_view key, float def) const {
  return find_or(pools_.floats, key, def);
}
bool XPlayerStoreSaveModel::get_bool(std::string_view key, bool def) const { return find_or(pools_.bools, key, def); }
std::string XPlayerStoreSaveModel::get_string(std::string_view key, std::string_view def) const {
  return find_or(pools_.strings, key, std::string(def));
}
Vec2 XPlayerStoreSaveModel::get_vector2(std::string_view key, Vec2 def) const {
  return find_or(pools_.vector2s, key, def);
}
Vec3 XPlayerStoreSaveModel::get_vector3(std::string_view key, Vec3 def) const {
  return find_or(pools_.vector3s, key, def);
}

Result<void> XPlayerStoreSaveModel::set_int(std::string_view key, int32_t value) {
  return put(pools_.ints, key, value);
}
Result<void> XPlayerStoreSaveModel::set_bool(std::string_view key, bool value) { return put(pools_.bools, key, value); }

Result<void> XPlayerStoreSaveModel::set_float(std::string_view key, float value) {
  if (Result<void> ok = check_finite(key, {value}); !ok) return ok;
  return put(pools_.floats, key, value);
}

Result<void> XPlayerStoreSaveModel::set_string(std::string_view key, std::string_view value) {
  if (Result<void> ok = check_text("text", value); !ok) return ok;
  return put(pools_.strings, key, std::string(value));
}

Result<void> XPlayerStoreSaveModel::set_vector2(std::string_view key, Vec2 value) {
  // One bad component refuses the whole vector: {1, NaN} leaves the earlier value, both x and y,
  // as it was.
  if (Result<void> ok = check_finite(key, {value.x, value.y}); !ok) return ok;
  return put(pools_.vector2s, key, value);
}

Result<void> XPlayerStoreSaveModel::set_vector3(std::string_view key, Vec3 value) {
  if (Result<void> ok = check_finite(key, {value.x, value.y, value.z}); !ok) return ok;
  return put(pools_.vector3s, key, value);
}

// True if the key is in at least one pool, whatever the type. With only a string stored under it,
// get_int() still returns its default.
bool XPlayerStoreSaveModel::has_key(std::string_view key) const {
  return pools_.bools.contains(key) || pools_.strings.contains(key) || pools_.ints.contains(key) ||
         pools_.floats.contains(key) || pools_.vector2s.contains(key) || pools_.vector3s.contains(key);
}

// Removes the key from all six pools, since each type may hold its own value under it. The change
// flag is set even if none did.
void XPlayerStoreSaveModel::remove_key(std::string_view key) {
  const auto drop = [key](auto& pool) {
    if (const auto it = pool.find(key); it != pool.end()) pool.erase(it);
  };
  drop(pools_.strings);
  drop(pools_.floats);
  drop(pools_.ints);
  drop(pools_.bools);
  drop(pools_.vector2s);
  drop(pools_.vector3s);
  changed_ = true;
}

void XPlayerStoreSaveModel::delete_all() {
  pools_ = PrefsPools{};
  changed_ = true;
}

// Takes the pools over whole, without the setters' checks: the caller must supply finite floats
// and UTF-8 texts, as read_body_json() does.
void XPlayerStoreSaveModel::replace_pools(PrefsPools pools) {
  pools_ = std::move(pools);
  changed_ = true;
}

}  // namespace zentrip
