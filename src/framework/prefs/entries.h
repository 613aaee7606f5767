// The preferences store's entry records and its six typed pools, each keyed without regard to case.
// An entry keeps the key text under which it was first stored, whatever case later writes use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace zentrip {

template <class T>
struct PrefsEntry {
  std::string key;
  T value{};
};

// Ordinal after folding ASCII letters to upper case; < 0, 0 or > 0.
int compare_prefs_keys(std::string_view a, std::string_view b);

// Transparent, so lookups by string_view need no copy of the key.
struct PrefsKeyLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return compare_prefs_keys(a, b) < 0; }
};

template <class T>
using PrefsPool = std::map<std::string, PrefsEntry<T>, PrefsKeyLess>;

// Separate pools: one key may hold a value of each type at once.
struct PrefsPools {
  PrefsPool<std::string> strings;
  PrefsPool<float> floats;
  PrefsPool<int32_t> ints;
  PrefsPool<bool> bools;
  PrefsPool<Vec2> vector2s;
  PrefsPool<Vec3> vector3s;
};

}  // namespace zentrip
