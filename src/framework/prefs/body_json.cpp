// Reads the preferences payload with nlohmann-json, keeping member order: among keys that repeat ignoring
// case the last one read wins. The writer is body_json_writer.cpp.
#include "framework/prefs/body_json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "framework/prefs/ordered_json_parse.h"

namespace zentrip {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A thrown message names the entry, so the log says which setting broke the body.
[[noreturn]] void malformed(std::string_view pool, const std::string& key, std::string_view why) {
  throw std::invalid_argument(std::string(pool) + "[\"" + key + "\"]: " + std::string(why));
}

const Json& field(const Json& rec, const char* name, std::string_view pool, const std::string& key) {
  if (!rec.is_object()) malformed(pool, key, "entry is not an object");
  const auto it = rec.find(name);
  if (it == rec.end()) malformed(pool, key, std::string("no ") + name);
  return *it;
}

// A double beyond the float range would come back as infinity, which the setters refuse too.
float float_field(const Json& rec, const char* name, std::string_view pool, const std::string& key) {
  const Json& v = field(rec, name, pool, key);
  if (!v.is_number()) malformed(pool, key, std::string(name) + " is not a number");
  // Checked as a double: a cast of a double beyond the float range is not defined behaviour.
  const double value = v.get<double>();
  if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    malformed(pool, key, std::string(name) + " does not fit a float");
  }
  return static_cast<float>(value);
}

void read_value(const Json& rec, std::string_view pool, const std::string& key, std::string& out) {
  const Json& v = field(rec, "Value", pool, key);
  if (!v.is_string()) malformed(pool, key, "Value is not a string");
  out = v.get<std::string>();
}
void read_value(const Json& rec, std::string_view pool, const std::string& key, float& out) {
  out = float_field(rec, "Value", pool, key);
}
void read_value(const Json& rec, std::string_view pool, const std::string& key, int32_t& out) {
  const Json& v = field(rec, "Value", pool, key);
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                        : v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) malformed(pool, key, "Value is not a 32-bit integer");
  out = static_cast<int32_t>(v.get<int64_t>());
}
void read_value(const Json& rec, std::string_view pool, const std::string& key, bool& out) {
  const Json& v = field(rec, "Value", pool, key);
  if (!v.is_boolean()) malformed(pool, key, "Value is not a boolean");
  out = v.get<bool>();
}
void read_value(const Json& rec, std::string_view pool, const std::string& key, Vec2& out) {
  out = Vec2{float_field(rec, "ValueX", pool, key), float_field(rec, "ValueY", pool, key)};
}
void read_value(const Json& rec, std::string_view pool, const std::string& key, Vec3& out) {
  out = Vec3{float_field(rec, "ValueX", pool, key), float_field(rec, "ValueY", pool, key),
             float_field(rec, "ValueZ", pool, key)};
}

// The member name is the key the pool files the entry under; the record's own "Key" repeats it.
template <class T>
void read_pool(const Json& body, std::string_view name, PrefsPool<T>& pool, ReadBody& out) {
  const auto it = body.find(name);
  if (it == body.end()) return;
  if (!it->is_object()) malformed(name, "", "pool is not an object");
  for (const auto& [key, rec] : it->items()) {
    PrefsEntry<T> entry{key, {}};
    read_value(rec, name, key, entry.value);
    const auto [at, added] = pool.try_emplace(key, entry);
    if (added) continue;
    // The file can hold keys that this store treats as one; the last of them wins, as a reader that
    // assigns member after member would keep it.
    if (out.case_duplicates++ == 0) out.first_duplicate = std::string(name) + "[\"" + key + "\"]";
    pool.erase(at);
    pool.emplace(key, std::move(entry));
  }
}

std::string_view strip_boms(std::string_view text) {
  while (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  while (text.ends_with(kBom)) text.remove_suffix(kBom.size());
  return text;
}

}  // namespace

Result<ReadBody> read_body_json(std::span<const std::byte> payload) {
  const std::string_view text =
      strip_boms(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
  Json body;
  if (!parse_ordered_json(text, body)) return make_error(ErrorKind::Argument, "body is not valid JSON");
  if (!body.is_object()) return make_error(ErrorKind::Argument, "body is not a JSON object");
  ReadBody out;
  try {
    read_pool(body, "strPool", out.pools.strings, out);
    read_pool(body, "floatPool", out.pools.floats, out);
    read_pool(body, "intPool", out.pools.ints, out);
    read_pool(body, "boolPool", out.pools.bools, out);
    read_pool(body, "vector2Pool", out.pools.vector2s, out);
    read_pool(body, "vector3Pool", out.pools.vector3s, out);
  } catch (const std::exception& e) {
    return make_error(ErrorKind::Argument, std::string("body entry malformed: ") + e.what());
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  try {
    static_cast<void>(Json(std::string(text)).dump());
  } catch (const Json::type_error&) {
    return false;
  }
  return true;
}

}  // namespace zentrip
