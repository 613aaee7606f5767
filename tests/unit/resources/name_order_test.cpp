// The word-at-a-time name helpers against plain byte-by-byte versions of the same rules: comparison
// ignoring case, the walk-order check, dropping an extension, and the arena the indexes keep names in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resources/case_fold.h"
#include "framework/resources/name_arena.h"
#include "framework/resources/package_index.h"

namespace zentrip {
namespace {

// The rule spelled out one byte at a time; the second result is where the names first differ.
std::pair<int, size_t> reference_compare(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(fold_case(a[i]));
    const auto y = static_cast<unsigned char>(fold_case(b[i]));
    if (x != y) return {x < y ? -1 : 1, i};
  }
  if (a.size() == b.size()) return {0, n};
  return {a.size() < b.size() ? -1 : 1, n};
}

int sign(int v) { return (v > 0) - (v < 0); }

// Names around the 8-byte steps of the comparison, each paired with variants that differ at one
// position: by letter case only, by a byte that sorts around the letters, or by being cut short.
std::vector<std::pair<std::string, std::string>> comparison_pairs() {
  const std::string base = "assets/Dir_09/sub.dir/file-name_0123.json";
  const char replacements[] = {'_', 'Z', 'z', 'a', '.', '/', '@', '[', '`', '{', '\x80', '\xff'};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t length = 0; length <= base.size(); ++length) {
    const std::string a = base.substr(0, length);
    pairs.emplace_back(a, a);
    for (size_t at = 0; at < length; ++at) {
      std::string b = a;
      b[at] = static_cast<char>(b[at] ^ 0x20);  // the other case of a letter, another byte otherwise
      pairs.emplace_back(a, b);
      for (const char c : replacements) {
        b = a;
        b[at] = c;
        pairs.emplace_back(a, b);
        // A case difference before the real one: the search has to go on past it.
        if (at > 0) {
          b[at - 1] = static_cast<char>(b[at - 1] ^ 0x20);
          pairs.emplace_back(a, b);
        }
      }
      pairs.emplace_back(a, a.substr(0, at));
    }
  }
  return pairs;
}

TEST(NameOrder, CompareIgnoringCaseAgreesWithTheByteRule) {
  for (const auto& [a, b] : comparison_pairs()) {
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
      const auto [order, position] = reference_compare(x, y);
      EXPECT_EQ(sign(compare_ignore_case(x, y)), order) << '"' << x << "\" vs \"" << y << '"';
      IgnoreCaseRun run;
      run.add(x);
      run.add(y);
      EXPECT_EQ(run.in_order(), order <= 0) << x << " then " << y;
      if (order <= 0) {
        EXPECT_EQ(run.last_difference(), position) << x << " then " << y;
      }
    }
  }
}

TEST(NameOrder, WalkCheckReportsWhatTheSortReports) {
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"a"},
      {"a", "b", "c"},
      {"a", "A", "b", "B"},       // in order: the first repeat is index 1
      {"a", "b", "B", "c", "C"},  // in order: index 2
      {"a", "aZ", "a_b", "A_B"},  // '_' after the letters
      {"b", "a", "B"},            // out of order: the sort finds it
      {"x", "X", "y", "x"},       // a repeat seen while in order, another after
      {"b", "a", "c", "B", "A"},  // index 3 comes before index 4 in input order
      {"dir/file0.json", "dir/FILE0.json", "dir/file1.json"},
  };
  for (const auto& names : cases) {
    IgnoreCaseRun run;
    for (const std::string_view name : names) run.add(name);
    const IgnoreCaseOrder sorted = sort_ignoring_case(names);
    bool identity = true;
    for (size_t i = 0; i < sorted.order.size(); ++i) identity = identity && sorted.order[i] == i;
    EXPECT_EQ(run.in_order(), identity) << names.size();
    if (run.in_order()) {
      EXPECT_EQ(run.first_duplicate(), sorted.first_duplicate) << names.size();
    }
  }
}

// The extension rule as first written: the last dot, unless a slash follows it or it starts the name.
std::string_view reference_drop_extension(std::string_view name) {
  const size_t slash = name.rfind('/');
  const size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= file_start) return name;
  return name.substr(0, dot);
}

TEST(NameOrder, DropExtensionAgreesWithTheRule) {
  // Every name of up to nine bytes over 'a', '.' and '/', then long names with one dot or slash moved
  // through them, so the search meets its separators in every byte of its 8-byte steps.
  std::vector<std::string> names = {""};
  for (size_t begin = 0, length = 1; length <= 9; ++length) {
    const size_t end = names.size();
    for (size_t i = begin; i < end; ++i) {
      for (const char c : {'a', '.', '/'}) names.push_back(names[i] + c);
    }
    begin = end;
  }
  const std::string long_name = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (size_t length = 8; length <= long_name.size(); ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (const char c : {'.', '/'}) {
        std::string name = long_name.substr(0, length);
        name[at] = c;
        names.push_back(name);
        names.push_back("x." + name);
        names.push_back(name + ".png");
      }
    }
  }
  for (const std::string& name : names) EXPECT_EQ(drop_extension(name), reference_drop_extension(name)) << name;
}

TEST(NameOrder, ArenaViewsOutliveGrowthAndMoves) {
  NameArena arena;
  arena.reserve(8);  // far too small: the names spill into blocks of their own
  std::vector<std::string> expected;
  std::vector<NameView> views;
  for (size_t length = 0; length <= 5000; length += 7) {
    expected.push_back(std::string(length % 97, static_cast<char>('a' + length % 26)));
    views.push_back(arena.add(expected.back()));
  }
  NameArena moved(std::move(arena));
  NameArena assigned;
  assigned = std::move(moved);
  for (size_t i = 0; i < views.size(); ++i) {
    EXPECT_EQ(std::string_view(views[i]), expected[i]);
    EXPECT_EQ(views[i].c_str()[views[i].size()], '\0');
    EXPECT_EQ(std::string(views[i]), expected[i]);
  }
  EXPECT_STREQ(NameView().c_str(), "");
}

}  // namespace
}  // namespace zentrip
