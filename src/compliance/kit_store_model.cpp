// The model's JSON: nlohmann writes and reads it; a float is written as the shortest text that reads
// back to the same 32-bit value.
#include "compliance/kit_store_model.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace zentrip::aak {
namespace {

using nlohmann::json;

// Bytes that are not UTF-8 become U+FFFD rather than stopping the write.
std::string quoted(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

// Writes one `"name":[...]` member in vector order, duplicates included; an empty vector gives
// `[]`. `name` goes out unescaped, so it has to be a plain literal. `put` must append one complete
// JSON value, because nothing here quotes or checks it.
template <typename Items, typename Put>
void write_items(std::string& out, const char* name, const Items& items, Put put) {
  out += '"';
  out += name;
  out += "\":[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"Key\":";
    out += quoted(items[i].Key);
    out += ",\"Value\":";
    put(out, items[i].Value);
    out += '}';
  }
  out += ']';
}

// Fills `items` from the array `name` and gives up at the first entry of the wrong shape. Entries
// read before that stay in `items`, so the caller must drop the whole model on false. `take`
// converts the value and may refuse it.
template <typename Item, typename Take>
bool read_items(const json& doc, const char* name, std::vector<Item>& items, Take take) {
  const auto it = doc.find(name);
  if (it == doc.end() || !it->is_array()) return false;
  for (const json& e : *it) {
    // The order of these tests matters: `e["Key"]` on a const object needs the key to exist, so
    // `contains` comes first. A size of exactly 2 refuses entries with extra members.
    if (!e.is_object() || e.size() != 2 || !e.contains("Key") || !e["Key"].is_string() || !e.contains("Value")) {
      return false;
    }
    Item item;
    item.Key = e["Key"].get<std::string>();
    if (!take(e["Value"], item.Value)) return false;
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

// All four arrays are written even when empty, because `model_from_json` refuses a text that lacks
// one of them.
std::string model_to_json(const SharedPreferencesSaveFileModel& model) {
  std::string out = "{";
  write_items(out, "StringData", model.StringData,
              [](std::string& o, const std::optional<std::string>& v) { o += v ? quoted(*v) : "null"; });
  out += ',';
  write_items(out, "IntData", model.IntData, [](std::string& o, int32_t v) { o += std::to_string(v); });
  out += ',';
  write_items(out, "FloatData", model.FloatData, [](std::string& o, float v) {
    char buf[32];
    // With no format given, `to_chars` picks the shortest text and ignores the locale: 0.1f gives
    // `0.1` and 1.0f gives `1`. It writes no terminating zero, so the length comes from `r.ptr`.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    o.append(buf, r.ptr);
  });
  out += ',';
  write_items(out, "BoolData", model.BoolData, [](std::string& o, bool v) { o += v ? "true" : "false"; });
  out += '}';
  return out;
}

// Parses the text, then reads the four arrays in a chain of && that stops at the first failure.
// Other top-level members are ignored. `error` is set only on failure.
std::optional<SharedPreferencesSaveFileModel> model_from_json(const std::string& text, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = "not JSON (byte " + std::to_string(e.byte) + ")";
    return std::nullopt;
  } catch (const json::exception&) {
    // Number overflow such as `1e999` is an exception of the library but not a `parse_error`, so
    // it has no byte offset to report. The more derived type has to be caught first.
    error = "a number out of range";
    return std::nullopt;
  }
  SharedPreferencesSaveFileModel m;
  const bool ok = doc.is_object() &&
                  read_items(doc, "StringData", m.StringData,
                             [](const json& v, std::optional<std::string>& out) {
                               // `out` is left without a value, which keeps a null entry distinct
                               // from an empty string.
                               if (v.is_null()) return true;
                               if (!v.is_string()) return false;
                               out = v.get<std::string>();
                               return true;
                             }) &&
                  read_items(doc, "IntData", m.IntData,
                             [](const json& v, int32_t& out) {
                               if (!v.is_number_integer()) return false;
                               // The parser stores non-negative integers as unsigned and negative
                               // ones as signed, so each kind is checked in its own type before
                               // the cast. 2147483648 is refused here, while -2147483648 passes
                               // the signed test below.
                               if (v.is_number_unsigned()) {
                                 const auto u = v.get<uint64_t>();
                                 if (u > static_cast<uint64_t>(INT32_MAX)) return false;
                                 out = static_cast<int32_t>(u);
                                 return true;
                               }
                               const auto n = v.get<int64_t>();
                               if (n < INT32_MIN || n > INT32_MAX) return false;
                               out = static_cast<int32_t>(n);
                               return true;
                             }) &&
                  read_items(doc, "FloatData", m.FloatData,
                             [](const json& v, float& out) {
                               // Integers must be accepted too, since the writer gives 1.0f as
                               // `1`.
                               if (!v.is_number()) return false;
                               const double d = v.get<double>();
                               // The limit is the largest finite float. The test is made on the
                               // double because converting a value beyond the float range would be
                               // undefined.
                               if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(3.4028235e38f)) return false;
                               out = static_cast<float>(d);
                               return true;
                             }) &&
                  read_items(doc, "BoolData", m.BoolData, [](const json& v, bool& out) {
                    if (!v.is_boolean()) return false;
                    out = v.get<bool>();
                    return true;
                  });
  if (!ok) {
    error = "not a store model";
    return std::nullopt;
  }
  return m;
}

}  // namespace zentrip::aak
