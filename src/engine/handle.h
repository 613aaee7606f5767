// Generation-checked handles to scene objects: a stale handle is a no-op with a log line, never a crash.
#pragma once

#include <cstdint>
#include <functional>

namespace zentrip {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = the null handle; live objects have generation >= 1

  bool is_null() const { return generation == 0; }
  explicit operator bool() const { return !is_null(); }
  friend bool operator==(const Handle&, const Handle&) = default;
};

struct HandleHash {
  std::size_t operator()(const Handle& h) const {
    return std::hash<uint64_t>{}((uint64_t{h.generation} << 32) | h.index);
  }
};

}  // namespace zentrip
