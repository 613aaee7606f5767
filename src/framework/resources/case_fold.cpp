// Ordinal comparison ignoring case: each ASCII letter is upper-cased, every other byte compares as is.
// Non-ASCII bytes never fold, so names in any script keep one stable order.
#include "framework/resources/case_fold.h"

#include <algorithm>
#include <numeric>

namespace zentrip {
int compare_ignore_case(std::string_view a, std::string_view b) {
  size_t position = 0;
  return case_fold_detail::compare_ignore_case_at(a, b, position);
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

}  // namespace zentrip
