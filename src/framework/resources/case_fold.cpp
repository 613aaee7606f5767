// Ordinal comparison ignoring case: each ASCII letter is upper-cased, every other byte compares as is.
// Non-ASCII bytes never fold, so names in any script keep one stable order.
#include "framework/resources/case_fold.h"

#include <algorithm>
#include <numeric>

namespace zentrip {

int compare_ignore_case(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // most bytes match outright; fold only where they differ
    const auto x = static_cast<unsigned char>(fold_case(a[i]));
    const auto y = static_cast<unsigned char>(fold_case(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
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
  const auto note_repeat = [&](size_t later) {
    if (!result.first_duplicate || later < *result.first_duplicate) result.first_duplicate = later;
  };
  // Our packages are written in this order: one pass checks the order and finds repeats, no sort needed.
  bool sorted = true;
  for (size_t i = 1; i < names.size() && sorted; ++i) {
    const int order = compare_ignore_case(names[i - 1], names[i]);
    if (order == 0) note_repeat(i);
    sorted = order <= 0;
  }
  if (sorted) return result;

  result.first_duplicate.reset();
  std::stable_sort(result.order.begin(), result.order.end(),
                   [&](size_t a, size_t b) { return compare_ignore_case(names[a], names[b]) < 0; });
  // After a stable sort each repeat follows its first occurrence, so adjacent pairs find them all.
  for (size_t i = 1; i < result.order.size(); ++i) {
    if (equals_ignore_case(names[result.order[i - 1]], names[result.order[i]])) note_repeat(result.order[i]);
  }
  return result;
}

}  // namespace zentrip
