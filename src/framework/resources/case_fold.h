// Ordinal comparison of names without regard to letter case, the order of every package index.
// Only ASCII letters fold, each to upper case, so '_' (0x5F) sorts after 'Z' (0x5A): "a_b" > "aZ".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

constexpr char fold_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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
  void add(std::string_view name);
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
