// The versus rival rules (self, streaks, disguise, missing art, untrusted fields), the search-size
// bounds and the cloud id's alphabet.
#include "online/rival_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/trace.h"
#include "online/cloud_save.h"
#include "platform/null/memory_kv_store.h"
#include "state/player_record.h"

namespace zentrip::online {
namespace {

// One prepared draw: the bounds a and b as given to Range, and k, the value that draw is to give.
struct Rig {
  int a, b, k;
};

// The first part of a row is the input: the rival's stored fields, the player's side and the draws
// in the order they are expected. The members from tname on are the expected outcome.
struct Case {
  const char* name;
  nlohmann::json fields;
  PlayerSide me;
  std::vector<Rig> rigs;
  std::string tname;
  int tdata2;
  std::string tjiki;
  int twin;
  std::string rule;
};

TEST(RivalRules, EachCaseTakesItsOneRuleAndItsDraws) {
  const nlohmann::json base = {{"name", "Kaede"}, {"rank", 4},   {"win", 10},   {"lose", 7},
                               {"draw", 2},       {"data2", 33}, {"jiki", "sa"}};
  // Works on a copy, so base stays the same for every row. merge_patch replaces the keys named in
  // the patch and keeps the rest; a null value would remove its key.
  auto with = [&](nlohmann::json patch) {
    nlohmann::json f = base;
    f.merge_patch(patch);
    return f;
  };
  // No streak, no earlier rival, and a name other than the record's, so neither the streak rules
  // nor the disguise apply.
  const PlayerSide plain{"Me", "", "", 0, 0};
  // The rank-appropriate strength is Range(8, 20) at rank 4; then the coin Range(1, 3).
  const Case cases[] = {
      {"record's own strength", base, plain, {{8, 20, 12}, {1, 3, 1}}, "Kaede", 33, "sa", 10, "ネットデータの敵"},
      {"rank-appropriate", base, plain, {{8, 20, 12}, {1, 3, 2}}, "Kaede", 12, "sa", 10, "ランク相応の敵"},
      {"three wins in a row",
       base,
       {"Me", "", "", 3, 0},
       {{8, 20, 13}},
       "Kaede",
       19,
       "sa",
       10,
       "３連勝ごと。特別難易度アップ"},
      {"four wins: no boost",
       base,
       {"Me", "", "", 4, 0},
       {{8, 20, 13}, {1, 3, 2}},
       "Kaede",
       13,
       "sa",
       10,
       "ランク相応の敵"},
      {"two losses: halved",
       base,
       {"Me", "", "", 0, 2},
       {{8, 20, 11}},
       "Kaede",
       5,
       "sa",
       10,
       "２連敗ごと。特別難易度ダウン"},
      {"three losses: normal",
       base,
       {"Me", "", "", 0, 3},
       {{8, 20, 11}, {1, 3, 1}},
       "Kaede",
       33,
       "sa",
       10,
       "ネットデータの敵"},
      {"a weak record is replaced",
       with({{"data2", 1}}),
       plain,
       {{8, 20, 12}, {1, 3, 1}, {2, 9, 7}},
       "Kaede",
       7,
       "sa",
       10,
       "ネットデータの敵"},
      {"no art: a monster",
       with({{"jiki", "../x"}}),
       plain,
       {{8, 20, 12}, {1, 3, 2}, {0, 8, 3}},
       "Kaede",
       12,
       "gz",
       10,
       "ランク相応の敵"},
      {"myself, disguised",
       with({{"name", "Me"}}),
       plain,
       {{8, 20, 12}, {1, 3, 2}, {0, 8, 1}, {3, 12, 5}},
       "Runwick",
       12,
       "hj",
       15,
       "自分相手。ランク相応の敵"},
      {"the last rival again, disguised",
       with({{"name", "Old"}}),
       {"Me", "X", "Old", 0, 0},
       {{8, 20, 12}, {1, 3, 2}, {3, 12, 3}},
       "Runwick",
       12,
       "sa",
       13,
       "ランク相応の敵"},
  };
  // Streak rows carry no coin draw: at three wins 13 becomes 19, half as much again rounded down,
  // and at two losses 11 becomes 5. Four wins and three losses are no multiples, so the coin
  // decides again. A disguise adds its Range(3, 12) draw to the record's 10 wins: a draw of 5
  // gives 15, a draw of 3 gives 13.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stream for each case, so a prepared draw that one case leaves unused cannot reach
    // the next.
    RandomStream random(9, 2);
    for (const Rig& r : c.rigs) random.rig(r.a, r.b, r.k);
    const Rival r = choose_rival({"id", c.fields}, c.me, random, Log{});
    EXPECT_EQ(r.tname, c.tname);
    EXPECT_EQ(r.tdata2, c.tdata2);
    EXPECT_EQ(r.tjiki, c.tjiki);
    EXPECT_EQ(r.twin, c.twin);
    // The rule text tells apart cases that end with the same numbers; several rows finish at
    // strength 12.
    EXPECT_EQ(r.rule, c.rule);
  }
}

TEST(RivalRules, FieldsOfTheWrongTypeOrRangeReadAsDefaults) {
  // The name is split into two literals because a hex escape takes in every hex digit after it:
  // written in one piece, "\x01bcdef" would be read as a single, far too large escape.
  const nlohmann::json f = {{"name",
                             "a\x01"
                             "bcdefghijkl"},
                            {"rank", "5"},
                            {"win", 1e12},
                            {"lose", 2.5},
                            {"draw", -40},
                            {"data2", 99999},
                            {"jiki", 7}};
  RandomStream random(1, 2);
  const Rival r = choose_rival({"id", f}, {"Me", "", "", 0, 0}, random, Log{});
  EXPECT_EQ(r.tname, "abcdefgh");  // the control character dropped, cut to eight
  EXPECT_EQ(r.trank, 1);           // a text is no rank
  EXPECT_EQ(r.twin, 0);            // beyond 32 bits
  EXPECT_EQ(r.tlose, 0);           // not whole
  EXPECT_EQ(r.tdraw, 0);           // clamped at the floor
  // No draws are prepared here, so which monster comes up is left open; only the length and the
  // leading "g" are checked.
  EXPECT_EQ(r.tjiki.size(), 2u);   // the monster fallback
  EXPECT_EQ(r.tjiki[0], 'g');
}

TEST(SearchSizes, AdjustmentsStayWithinTheirBounds) {
  struct Size {
    const char* key;
    std::optional<int> stored;
    // All four functions share this signature, so a row can name the one it runs.
    void (*adjust)(state::PlayerRecord&, int);
    int n, expected;
  };
  // mMax stays within 2 and 20, mMax100 within 5 and 95. Lowering stops at the floor: 11 - 10 = 1
  // becomes 2, while 13 - 10 = 3 stands; 14 - 10 = 4 becomes 5, while 16 - 10 = 6 stands. A
  // missing value counts as 0, and raising it by 1 gives 1, so raising applies the ceiling but not
  // the floor.
  const Size cases[] = {
      {"mMax", 5, mattiMax, 1, 6},           {"mMax", 20, mattiMax, 1, 20},
      {"mMax", 11, mattiMini, 10, 2},        {"mMax", 12, mattiMini, 10, 2},
      {"mMax", 13, mattiMini, 10, 3},        {"mMax", std::nullopt, mattiMax, 1, 1},
      {"mMax100", 80, mattiMini100, 10, 70}, {"mMax100", 95, mattiMax100, 1, 95},
      {"mMax100", 14, mattiMini100, 10, 5},  {"mMax100", 15, mattiMini100, 10, 5},
      {"mMax100", 16, mattiMini100, 10, 6},
  };
  for (const Size& c : cases) {
    Log log;
    MemoryKvStore store(log);
    Trace trace;
    state::PlayerRecord record(store, trace, log);
    if (c.stored) record.set_int(c.key, *c.stored);
    c.adjust(record, c.n);
    EXPECT_EQ(record.get_int(c.key), c.expected) << c.key << " " << c.stored.value_or(-1) << " " << c.n;
  }
}

TEST(CloudId, SixteenOfTheThirtySixSymbolsAndNoTwoAlike) {
  RandomStream stream(4, 7);
  // Range leaves out its upper bound, so 0 to 255 covers each byte value once. Constant seeds take
  // the place of system randomness.
  const RandomBytes bytes = [&](unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(stream.Range(0, 256));
  };
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = StringUtils::GeneratePassword(16, bytes);
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos) << id;
    seen.insert(id);
  }
  // With 36 symbols in 16 places, a repeat among 200 ids would mean the bytes were being reused,
  // not bad luck.
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace zentrip::online
