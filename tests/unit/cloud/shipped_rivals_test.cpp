// The rival profiles the package ships: enough of every rank, records in the synthetic rival's ranges,
// characters of every page, and a couple of hundred names in several scripts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/sqlite/cloud_lines.h"
#include "state/roster.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

// The script of a name's first letter that is not ASCII, or Latin when it is all ASCII.
std::string script_of(const std::string& name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length of the UTF-8 sequence. The name must be well-formed, since
    // the loop below reads the following bytes without checking them.
    const int len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
    // The mask strips the length bits, and each later byte adds six bits. For the bytes d0 96,
    // 0xd0 & 0x1f is 0x10, and (0x10 << 6) | 0x16 is 0x0416, which is Cyrillic.
    uint32_t cp = c & (len == 2 ? 0x1f : len == 3 ? 0x0f : 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3f);
    if (cp >= 0x0400 && cp <= 0x04ff) return "Cyrillic";
    if (cp >= 0x0600 && cp <= 0x06ff) return "Arabic";
    if (cp >= 0xac00 && cp <= 0xd7af) return "Hangul";
    if (cp >= 0x3040 && cp <= 0x30ff) return "Kana";
    if (cp >= 0x4e00 && cp <= 0x9fff) return "Han";
    // The first letter beyond ASCII decides alone, so an accented letter such as U+00E9 ends here
    // and later letters are not looked at.
    return "Latin";
  }
  return "Latin";
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so c3 a9 counts as one.
std::size_t code_points(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
  return n;
}

TEST(ShippedRivals, EveryRankHasRivalsDrawnInTheSyntheticRivalsRanges) {
  const std::string text = kvtest::read_file(ZENTRIP_BINARY_DIR "/gen/rivals/rivals.jsonl");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.rfind("# Generated", 0), 0u) << "the first line says the file is generated";
  const CloudLines parsed = parse_cloud_lines(text);
  // GoogleTest evaluates the message only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();

  std::map<int, int> per_rank;
  std::set<std::string> names, ids, pages, scripts;
  for (const CloudLine& l : parsed.lines) {
    const nlohmann::json& f = l.fields;
    const int r = f.at("rank").get<int>();
    ++per_rank[r];
    EXPECT_EQ(l.class_name, "MainData");
    EXPECT_FALSE(l.own);
    EXPECT_TRUE(ids.insert(l.id).second) << "object id " << l.id << " twice";
    // The bounds grow with the rank. At rank 4, data2 may be 12 to 19, win 16 to 32, lose 12 to 28
    // and draw 4 to 8; coinPP and exp can only be 0.
    const struct {
      const char* field;
      int lo, hi;  // lo <= value < hi
    } ranges[] = {{"data2", 3 * r, 5 * r}, {"win", 4 * r, 8 * r + 1}, {"lose", 3 * r, 7 * r + 1},
                  {"draw", r, 2 * r + 1},  {"coinPP", 0, 1},          {"exp", 0, 1}};
    for (const auto& range : ranges) {
      const int v = f.at(range.field).get<int>();
      EXPECT_TRUE(v >= range.lo && v < range.hi) << range.field << " = " << v << " at rank " << r;
    }
    const std::string jiki = f.at("jiki").get<std::string>();
    EXPECT_TRUE(state::is_character(jiki)) << jiki;
    pages.insert(jiki.substr(0, 1));
    const std::string my_id = f.at("MyID").get<std::string>();
    EXPECT_EQ(my_id.size(), 16u);
    EXPECT_EQ(my_id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos) << my_id;
    const std::string name = f.at("name").get<std::string>();
    // The limit is in code points, not bytes: eight Hangul syllables take 24 bytes.
    EXPECT_LE(code_points(name), 8u) << name;
    names.insert(name);
    scripts.insert(script_of(name));
  }
  int low_ranks = 0;
  // Indexing the map adds a rank that had no rivals with a count of 0, so a gap fails here.
  for (int r = 1; r <= 40; ++r) EXPECT_GE(per_rank[r], 20) << "rank " << r;
  for (int r = 1; r <= 12; ++r) low_ranks += per_rank[r];
  // At least 540 rivals in ranks 1 to 12, which is 300 more than the minimum of 20 each.
  EXPECT_GE(low_ranks, 20 * 12 + 300);
  // The loop above has put key 40 in the map in any case, so this fails only when a higher rank
  // exists.
  EXPECT_EQ(per_rank.rbegin()->first, 40) << "no rank above 40";
  EXPECT_GE(names.size(), 200u);
  EXPECT_EQ(pages.size(), state::kPages.size()) << "characters of every page";
  // Equality works both ways: each of the six scripts must occur, and script_of can add no other.
  EXPECT_EQ(scripts, (std::set<std::string>{"Arabic", "Cyrillic", "Han", "Hangul", "Kana", "Latin"}));
}

}  // namespace
}  // namespace zentrip
