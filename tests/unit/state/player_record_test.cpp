// The player's saved entries: table defaults, the two per-read defaults, composite keys, ownership of
// the pages owned from the start, and the refused negative coin balance.
#include "state/player_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/trace.h"
#include "platform/null/memory_kv_store.h"

namespace zentrip::state {
namespace {

// Checks how a player record turns stored entries into values, running it over an in-memory store,
// a trace and a log. Each test builds its own fixture, so no entry or warning carries over from
// another test. The tests go through the record and then look at the store, the trace lines or the
// warnings directly to see what the call left behind. Members are set up in declaration order, so
// the three that the record takes come before it.
struct RecordFixture {
  Log log;
  MemoryKvStore store{log};
  Trace trace;
  PlayerRecord record{store, trace, log};
};

TEST(PlayerRecord, MissingEntriesReadTheirDefaults) {
  RecordFixture f;
  const std::pair<const char*, int> ints[] = {{"coinPP", 0}, {"HiScorePP", 0}, {"tyuuto", 0}, {"rank", 0},
                                              {"mMax", 10},  {"mMax100", 80},  {"baon", 0},   {"bgmon", 0}};
  // Nothing has been stored, so each value comes from the entry's own default, which need not be
  // zero: mMax gives 10 and mMax100 gives 80.
  for (const auto& [key, def] : ints) EXPECT_EQ(f.record.get_int(key), def) << key;
  const std::pair<const char*, const char*> strings[] = {
      {"jiki", "hh"}, {"name", "Runwick"}, {"MyID", "999999999"}, {"genngo", ""}, {"player-uuid", ""}};
  for (const auto& [key, def] : strings) EXPECT_EQ(f.record.get_string(key), def) << key;
}

TEST(PlayerRecord, MatchingReadsTheSearchSizesWithItsOwnDefaults) {
  RecordFixture f;
  // The same two keys give 10 and 80 in a plain read; the read site alone changes the default to 5
  // and 20.
  EXPECT_EQ(f.record.get_int("mMax", ReadSite::Matching), 5);
  EXPECT_EQ(f.record.get_int("mMax100", ReadSite::Matching), 20);
  // A stored value wins over the read site's default: 10 comes back although Matching would
  // otherwise give 5.
  f.record.set_int("mMax", 10);
  EXPECT_EQ(f.record.get_int("mMax", ReadSite::Matching), 10);
}

TEST(PlayerRecord, CompositeKeysAndOwnership) {
  RecordFixture f;
  // The number is appended without padding, so 12 gives "kuri12" and 1001 gives "kuri1001".
  EXPECT_EQ(kuri_key(12), "kuri12");
  EXPECT_EQ(kuri_key(1001), "kuri1001");
  EXPECT_EQ(ownership_key('h', 0), "h0");
  for (char page : {'m', 't'}) {
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(f.record.get_int(ownership_key(page, slot)), 1);
  }
  for (char page : {'h', 'j', 's', 'g', 'd'}) EXPECT_EQ(f.record.get_int(ownership_key(page, 3)), 0);
  EXPECT_EQ(f.record.get_int(kuri_key(150)), 0);
  // A key must have exactly the form the builders give: no leading zero, no missing number, no
  // unknown page letter and no slot above 7.
  for (const char* not_a_key : {"kuri012", "kuri", "x0", "h8", "m9"})
    EXPECT_EQ(lookup_entry(not_a_key), nullptr) << not_a_key;
}

TEST(PlayerRecord, WritesReachTheStoreAndTheTrace) {
  RecordFixture f;
  std::vector<std::string> lines;
  // The writer goes in before the first write, or the line count below would come up short.
  f.trace.set_writer([&](std::string_view l) { lines.emplace_back(l); });
  f.record.set_int("coinPP", 42);
  f.record.set_string("jiki", "gu");
  EXPECT_EQ(f.store.get_int("coinPP", 0), 42);
  EXPECT_EQ(f.store.get_string("jiki", ""), "gu");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"key\":\"coinPP\",\"value\":42"), std::string::npos);
  // A write of the wrong type to a table key is refused, not stored.
  f.record.set_string("coinPP", "lots");
  EXPECT_EQ(f.store.get_int("coinPP", 0), 42);
}

TEST(PlayerRecord, ANegativeCoinBalanceReadsAsTheDefaultAndIsKeptAside) {
  // (stored balance, read as, refused)
  const std::tuple<int32_t, int32_t, bool> cases[] = {
      {-1, 0, true}, {INT32_MIN, 0, true}, {0, 0, false}, {7, 7, false}, {INT32_MAX, INT32_MAX, false}};
  // A fresh fixture per row is needed because the warning is expected once per record, however
  // many reads follow.
  for (const auto& [stored, read, refused] : cases) {
    RecordFixture f;
    std::vector<std::string> warnings;
    f.log.set_sink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    f.store.set_int("coinPP", stored);
    EXPECT_EQ(f.record.get_int("coinPP"), read) << stored;
    // The second read must give the same value and add no second warning.
    EXPECT_EQ(f.record.get_int("coinPP"), read) << stored;
    EXPECT_EQ(f.store.get_int("coinPP", 0), stored) << "the read leaves the row as it is";
    ASSERT_EQ(warnings.size(), refused ? 1u : 0u) << stored;  // one line, however often it is read
    if (refused) {
      EXPECT_NE(warnings[0].find(std::to_string(stored)), std::string::npos) << warnings[0];
      // Kept aside before anything can write the entry again.
      EXPECT_EQ(f.store.get_int("coinPP~refused", 0), stored);
      // This replaces the negative row with 0, yet the copy under "coinPP~refused" must still hold
      // the old balance.
      f.record.set_int("coinPP", 0);
      EXPECT_EQ(f.store.get_int("coinPP~refused", 0), stored);
    } else {
      EXPECT_FALSE(f.store.has("coinPP~refused"));
    }
  }
  // Other counters keep what they hold.
  RecordFixture f;
  // The refusal belongs to coinPP: -3 in this counter is read back unchanged.
  f.store.set_int("rennlose100", -3);
  EXPECT_EQ(f.record.get_int("rennlose100"), -3);
}

}  // namespace
}  // namespace zentrip::state
