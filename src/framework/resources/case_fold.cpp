// Ordinal comparison ignoring case: each ASCII letter is upper-cased, every other byte compares as is.
// Non-ASCII bytes never fold, so names in any script keep one stable order.
#include "framework/resources/case_fold.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace zentrip {
namespace {

// The first index from `from` on where a and b differ, or n. Names in one folder share long prefixes,
// so the identical part is skipped eight bytes at a time.
[[gnu::always_inline]] inline size_t first_difference(const char* a, const char* b, size_t from, size_t n) {
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x == y) continue;
    if constexpr (std::endian::native == std::endian::little) {
      return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
    }
    break;
  }
  if constexpr (std::endian::native == std::endian::little) {
    if (i < n && n >= 8) {
      // The tail as the word that ends with the names; its bytes before i are not looked at.
      uint64_t x = 0;
      uint64_t y = 0;
      std::memcpy(&x, a + n - 8, 8);
      std::memcpy(&y, b + n - 8, 8);
      const uint64_t differ = (x ^ y) & (~uint64_t{0} << (8 * (i - (n - 8))));
      if (differ == 0) return n;
      return n - 8 + static_cast<size_t>(std::countr_zero(differ)) / 8;
    }
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The order of a and b ignoring case, and where they first differ ignoring case (the shorter length when
// one is a prefix of the other, or both are equal). Inlined: a directory walk's order check calls it per
// name.
[[gnu::always_inline]] inline int compare_ignore_case_at(std::string_view a, std::string_view b,
                                                         size_t& position) {
  const size_t n = std::min(a.size(), b.size());
  // Bytes that differ only in letter case fold equal; the search goes on past them.
  for (size_t i = first_difference(a.data(), b.data(), 0, n); i < n;
       i = first_difference(a.data(), b.data(), i + 1, n)) {
    const auto x = static_cast<unsigned char>(fold_case(a[i]));
    const auto y = static_cast<unsigned char>(fold_case(b[i]));
    if (x != y) {
      position = i;
      return x < y ? -1 : 1;
    }
  }
  position = n;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int compare_ignore_case(std::string_view a, std::string_view b) {
  size_t position = 0;
  return compare_ignore_case_at(a, b, position);
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compare_ignore_case(a, b) == 0;
}

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && compare_ignore_case(text.substr(0, prefix.size()), prefix) == 0;
}

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = fold_case(c);
  return out;
}

IgnoreCaseOrder sort_ignoring_case(const std::vector<std::string_view>& names) {
  IgnoreCaseOrder result;
  result.order.resize(names.size());
  std::iota(result.order.begin(), result.order.end(), size_t{0});
  // Our packages are written in this order: one pass checks the order and finds repeats, no sort needed.
  IgnoreCaseRun run;
  for (size_t i = 0; i < names.size() && run.in_order(); ++i) run.add(names[i]);
  if (run.in_order()) {
    result.first_duplicate = run.first_duplicate();
    return result;
  }

  std::stable_sort(result.order.begin(), result.order.end(),
                   [&](size_t a, size_t b) { return compare_ignore_case(names[a], names[b]) < 0; });
  // After a stable sort each repeat follows its first occurrence, so adjacent pairs find them all.
  for (size_t i = 1; i < result.order.size(); ++i) {
    if (!equals_ignore_case(names[result.order[i - 1]], names[result.order[i]])) continue;
    if (!result.first_duplicate || result.order[i] < *result.first_duplicate) {
      result.first_duplicate = result.order[i];
    }
  }
  return result;
}

void IgnoreCaseRun::add(std::string_view name) {
  if (in_order_ && count_ > 0) {
    const int order = compare_ignore_case_at(previous_, name, last_difference_);
    if (order == 0 && !first_duplicate_) first_duplicate_ = count_;
    in_order_ = order <= 0;
  }
  previous_ = name;
  ++count_;
}

}  // namespace zentrip
