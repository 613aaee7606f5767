// Ordinal comparison of names without regard to letter case, the order of every package index.
// Only ASCII letters fold, each to upper case, so '_' (0x5F) sorts after 'Z' (0x5A): "a_b" > "aZ".
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

constexpr char fold_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// In the header so that a directory walk's order check inlines into the walk.
namespace case_fold_detail {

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
[[gnu::always_inline]] inline int compare_ignore_case_at(std::string_view a, std::string_view b, size_t& position) {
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

}  // namespace case_fold_detail

// < 0, 0 or > 0; bytes compare unsigned after folding, a proper prefix sorts first.
int compare_ignore_case(std::string_view a, std::string_view b);
bool equals_ignore_case(std::string_view a, std::string_view b);
bool starts_with_ignore_case(std::string_view text, std::string_view prefix);
std::string folded(std::string_view text);

// The order that sorts names ignoring case (equal names keep their input order), and the input index of
// the first name, in input order, that repeats an earlier one ignoring case.
struct IgnoreCaseOrder {
  std::vector<size_t> order;
  std::optional<size_t> first_duplicate;
};
IgnoreCaseOrder sort_ignoring_case(const std::vector<std::string_view>& names);

// Follows names in the order a walk meets them: whether they come sorted ignoring case and, while they do,
// the first one equal to its predecessor (then the first repeat sort_ignoring_case would report).
// Names that come sorted need no sort at all; each is compared once, while it is still in the cache.
class IgnoreCaseRun {
 public:
  void add(std::string_view name) {
    if (in_order_ && count_ > 0) {
      const int order = case_fold_detail::compare_ignore_case_at(previous_, name, last_difference_);
      if (order == 0 && !first_duplicate_) first_duplicate_ = count_;
      in_order_ = order <= 0;
    }
    previous_ = name;
    ++count_;
  }
  bool in_order() const { return in_order_; }
  std::optional<size_t> first_duplicate() const { return first_duplicate_; }
  // Where the last name added first differs from the one before, ignoring case (its length, or the
  // other's if shorter, when one is a prefix of the other). Meaningful while in order.
  size_t last_difference() const { return last_difference_; }

 private:
  std::string_view previous_;
  size_t count_ = 0;
  size_t last_difference_ = 0;
  bool in_order_ = true;
  std::optional<size_t> first_duplicate_;
};

struct IgnoreCaseLess {
  bool operator()(std::string_view a, std::string_view b) const { return compare_ignore_case(a, b) < 0; }
};

}  // namespace zentrip
