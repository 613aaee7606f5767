// Writes the preferences payload straight into one string, byte for byte what nlohmann-json's dump() of
// the same document gives; ASCII texts are escaped here, numbers and other texts go through the library.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "framework/prefs/body_json.h"

namespace zentrip {
namespace {

using Json = nlohmann::ordered_json;

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHigh = 0x8080808080808080u;

bool has_zero_byte(uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; }

// Eight bytes that go out as they are: no control, '"', '\\' or non-ASCII byte among them.
bool plain_word(uint64_t w) {
  const bool control = ((w - kOnes * 0x20) & ~w & kHigh) != 0;
  return !control && (w & kHigh) == 0 && !has_zero_byte(w ^ (kOnes * '"')) && !has_zero_byte(w ^ (kOnes * '\\'));
}

// Sixteen bytes in one vector register, through the compilers' own vector types.
using Chunk = signed char __attribute__((vector_size(16)));

bool plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

void put_escaped_byte(std::string& out, unsigned char c) {
  switch (c) {
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
}

// A JSON string. A text with a byte beyond ASCII is left to the library, which also refuses one that is
// not UTF-8, as it always has.
void put_text(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    // Sixteen bytes a step: as signed bytes, one compare with 0x20 catches the controls and every byte
    // beyond ASCII.
    for (; run + 16 <= text.size(); run += 16) {
      Chunk chunk;
      std::memcpy(&chunk, text.data() + run, 16);
      const Chunk special = (chunk < 0x20) | (chunk == '"') | (chunk == '\\');
      uint64_t halves[2];
      std::memcpy(halves, &special, 16);
      if ((halves[0] | halves[1]) != 0) break;
    }
    for (uint64_t w = 0; run + 8 <= text.size(); run += 8) {
      std::memcpy(&w, text.data() + run, 8);
      if (!plain_word(w)) break;
    }
    while (run < text.size() && plain_byte(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const auto c = static_cast<unsigned char>(text[run]);
    if (c >= 0x80) {
      out.resize(start);
      out += Json(std::string(text)).dump();
      return;
    }
    put_escaped_byte(out, c);
    i = run + 1;
  }
  out.push_back('"');
}

void put_value(std::string& out, const std::string& v) { put_text(out, v); }
void put_value(std::string& out, int32_t v) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}
void put_value(std::string& out, bool v) { out += v ? "true" : "false"; }
// The library's shortest round-trip form, "null" for what is not finite.
void put_number(std::string& out, float v) { out += Json(static_cast<double>(v)).dump(); }
void put_value(std::string& out, float v) { put_number(out, v); }

template <class T>
void put_record(std::string& out, const PrefsEntry<T>& entry) {
  out += "{\"Key\":";
  put_text(out, entry.key);
  out += ",\"Value\":";
  put_value(out, entry.value);
  out += '}';
}
void put_record(std::string& out, const PrefsEntry<Vec2>& entry) {
  out += "{\"Key\":";
  put_text(out, entry.key);
  out += ",\"ValueX\":";
  put_number(out, entry.value.x);
  out += ",\"ValueY\":";
  put_number(out, entry.value.y);
  out += '}';
}
void put_record(std::string& out, const PrefsEntry<Vec3>& entry) {
  out += "{\"Key\":";
  put_text(out, entry.key);
  out += ",\"ValueX\":";
  put_number(out, entry.value.x);
  out += ",\"ValueY\":";
  put_number(out, entry.value.y);
  out += ",\"ValueZ\":";
  put_number(out, entry.value.z);
  out += '}';
}

// Each entry goes out under its own key text, then the record repeats it.
template <class T>
void put_pool(std::string& out, std::string_view name, const PrefsPool<T>& pool) {
  out += '"';
  out += name;
  out += "\":{";
  bool first = true;
  for (const auto& [key, entry] : pool) {
    if (!first) out += ',';
    first = false;
    put_text(out, entry.key);
    out += ':';
    put_record(out, entry);
  }
  out += '}';
}

size_t text_bytes(const std::string& v) { return v.size(); }
template <class T>
size_t text_bytes(const T&) {
  return 0;
}

// Enough for a body without escapes, so the string grows once.
template <class T>
size_t reserve_for(const PrefsPool<T>& pool) {
  size_t bytes = 16;
  for (const auto& [key, entry] : pool) bytes += 2 * entry.key.size() + text_bytes(entry.value) + 64;
  return bytes;
}

}  // namespace

std::string write_body_json(const PrefsPools& pools, bool is_loaded) {
  std::string out;
  write_body_json(pools, is_loaded, out);
  return out;
}

void write_body_json(const PrefsPools& pools, bool is_loaded, std::string& out) {
  out.clear();
  out.reserve(reserve_for(pools.strings) + reserve_for(pools.floats) + reserve_for(pools.ints) +
              reserve_for(pools.bools) + reserve_for(pools.vector2s) + reserve_for(pools.vector3s) + 32);
  out += '{';
  put_pool(out, "strPool", pools.strings);
  out += ',';
  put_pool(out, "floatPool", pools.floats);
  out += ',';
  put_pool(out, "intPool", pools.ints);
  out += ',';
  put_pool(out, "boolPool", pools.bools);
  out += ',';
  put_pool(out, "vector2Pool", pools.vector2s);
  out += ',';
  put_pool(out, "vector3Pool", pools.vector3s);
  out += ",\"IsLoaded\":";
  put_value(out, is_loaded);
  out += '}';
}

}  // namespace zentrip
