// The embedded ranking boards: best values, places from the value counts, the ranges, the seed from
// the rival profiles, and what survives a reopen.
#include "platform/sqlite/sqlite_ranking_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/random.h"
#include "unit/cloud/cloud_test_support.h"

namespace zentrip {
namespace {

using cloudtest::CloudRig;

std::unique_ptr<SqliteRankingBoard> make_board(CloudRig& rig, int delay = 1) {
  return std::make_unique<SqliteRankingBoard>(SqliteBoardConfig{rig.dir.path(), &rig.package, "Cloud/rivals", delay},
                                              rig.logs.log);
}

BoardView view_of(SqliteRankingBoard& b, int board, int top = 10) {
  BoardView out;
  bool done = false;
  b.view(board, top, [&](const BoardView& v) {
    out = v;
    done = true;
  });
  EXPECT_FALSE(done) << "delivered inside the call";
  for (int i = 0; i < 5 && !done; ++i) b.poll();
  EXPECT_TRUE(done);
  return out;
}

BoardSendResult send_of(SqliteRankingBoard& b, int board, int32_t value, const std::string& name = "Me") {
  BoardSendResult out;
  b.send(board, value, name, [&](const BoardSendResult& r) { out = r; });
  b.poll();
  return out;
}

TEST(BoardCounts, PlacesMatchACountOverTheRows) {
  // One block, the wins board's many blocks (rows on both sides of block edges), a range below zero.
  const struct { int32_t low, high; } ranges[] = {{0, 150}, {0, 99999}, {-300, 700}};
  for (const auto& range : ranges) {
    BoardCounts counts(range.low, range.high);
    std::vector<int32_t> rows;
    RandomStream random(5, 1);
    for (int i = 0; i < 400; ++i) {
      // Half the rows near the bottom, where real boards crowd, half anywhere in the range.
      const int32_t top = i % 2 == 0 ? std::min(range.high, range.low + 600) : range.high;
      const int32_t v = random.Range(range.low, top + 1);
      counts.add(v, 1);
      rows.push_back(v);
      if (i % 3 == 0) {
        counts.add(rows.front(), -1);
        rows.erase(rows.begin());
      }
    }
    counts.add(range.high + 1, 1);  // outside the range: ignored
    counts.add(range.low - 1, 1);
    std::vector<int32_t> probes = {range.low - 1, range.low, range.high, range.high + 1};
    for (int32_t edge = range.low + 255; edge < std::min(range.high, range.low + 2000); edge += 256) {
      probes.insert(probes.end(), {edge - 1, edge, edge + 1});
    }
    for (int32_t r : rows) probes.insert(probes.end(), {r - 1, r, r + 1});
    for (int32_t v : probes) {
      const auto better = std::count_if(rows.begin(), rows.end(), [v](int32_t r) { return r > v; });
      ASSERT_EQ(counts.better_than(v), better) << range.low << ".." << range.high << " at " << v;
    }
    EXPECT_EQ(counts.total(), static_cast<int64_t>(rows.size()));
  }
}

TEST(RankingBoard, EachBoardTakesOnlyItsRange) {
  CloudRig rig;
  auto b = make_board(rig);
  // (board, value, taken)
  for (const auto& [board, value, taken] : {std::tuple{0, 499, true},
                                            {0, 500, false},
                                            {0, -1, false},
                                            {4, 50, true},
                                            {4, 51, false},
                                            {2, 99999, true},
                                            {2, 100000, false},
                                            {3, 150, true},
                                            {3, 151, false},
                                            {1, 3, false}}) {
    EXPECT_EQ(send_of(*b, board, value).ok, taken) << board << " " << value;
  }
  // A refused value never reached the board: each holds the last value it took.
  for (const auto& [board, value] : {std::pair{0, 499}, {4, 50}, {2, 99999}, {3, 150}}) {
    const BoardView v = view_of(*b, board);
    ASSERT_TRUE(v.own) << board;
    EXPECT_EQ(v.own->value, value);
  }
  EXPECT_FALSE(view_of(*b, 1).ok);
}

TEST(RankingBoard, TheBestValueStaysAndThePlaceCountsOnlyStrictlyBetterRows) {
  CloudRig rig;
  auto b = make_board(rig);
  ASSERT_TRUE(b->add_rows(3, {{"a", 120}, {"b", 90}, {"c", 90}, {"d", 10}}));
  EXPECT_EQ(send_of(*b, 3, 90).best, 90);
  BoardView v = view_of(*b, 3);
  ASSERT_TRUE(v.own);
  EXPECT_EQ(v.own->place, 2);  // only "a" is better; the ties share second place
  EXPECT_EQ(v.rows, 5);
  // A worse send keeps the best; a better one moves the row (and its count) up.
  EXPECT_EQ(send_of(*b, 3, 40).best, 90);
  EXPECT_EQ(view_of(*b, 3).own->place, 2);
  EXPECT_EQ(send_of(*b, 3, 150).best, 150);
  v = view_of(*b, 3, 3);
  EXPECT_EQ(v.own->place, 1);
  EXPECT_EQ(v.rows, 5);
  ASSERT_EQ(v.top.size(), 3u);
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{
                {v.top[0].name, v.top[0].place}, {v.top[1].name, v.top[1].place}, {v.top[2].name, v.top[2].place}}),
            (std::vector<std::pair<std::string, int>>{{"Me", 1}, {"a", 2}, {"b", 3}}));
  EXPECT_EQ(b->place_by_scan(3, 90), 3);
}

TEST(RankingBoard, TheRowShowsThePlayersCurrentNameWhateverTheValue) {
  CloudRig rig;
  auto b = make_board(rig);
  ASSERT_TRUE(b->add_rows(3, {{"a", 120}}));
  // (name sent, value sent, best kept): a worse, an equal and a better value all rename the row.
  for (const auto& [name, value, best] :
       {std::tuple{"Me", 90, 90}, {"Mika", 40, 90}, {"Reno", 90, 90}, {"Sora", 130, 130}}) {
    const BoardSendResult r = send_of(*b, 3, value, name);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.best, best) << name;
    const BoardView v = view_of(*b, 3);
    ASSERT_EQ(v.top.size(), 2u);
    const auto mine = std::find_if(v.top.begin(), v.top.end(), [&](const BoardRow& row) { return row.value == best; });
    ASSERT_NE(mine, v.top.end());
    EXPECT_EQ(mine->name, name);
  }
}

TEST(RankingBoard, ANewFileIsSeededFromTheProfilesTheSameWayAndKeepsItsRowsWhenReopened) {
  CloudRig rig;
  rig.set_seed(
      {cloudtest::line("MainData", "x1", {{"MyID", "p1"}, {"name", "Mika"}, {"rank", 7}, {"win", 3}}, 0, false),
       cloudtest::line("MainData", "x2", {{"MyID", "p2"}, {"name", "Reno"}, {"rank", 70}, {"win", 900}}, 0, false),
       cloudtest::line("MainData", "x3", {{"name", "no id"}, {"rank", 3}}, 0, false)});
  std::vector<std::pair<std::string, int32_t>> first;
  {
    auto b = make_board(rig);
    const BoardView v = view_of(*b, 4);
    ASSERT_TRUE(v.ok);
    for (const BoardRow& r : v.top) first.emplace_back(r.name, r.value);
    // The rank is clamped into the board's range; a profile without an id is left out.
    EXPECT_EQ(first, (std::vector<std::pair<std::string, int32_t>>{{"Reno", 50}, {"Mika", 7}}));
    const BoardView high = view_of(*b, 0);
    ASSERT_EQ(high.top.size(), 2u);
    const int32_t mika = seed_row_for_profile("p1", "Mika", 7, 3).values.at(0);
    const int32_t reno = seed_row_for_profile("p2", "Reno", 70, 900).values.at(0);
    EXPECT_EQ(high.top[0].value, std::max(mika, reno));
    EXPECT_EQ(high.top[1].value, std::min(mika, reno));
    EXPECT_TRUE(board_accepts(0, reno));
    EXPECT_EQ(send_of(*b, 4, 20).best, 20);
  }
  auto again = make_board(rig);
  const BoardView v = view_of(*again, 4);
  EXPECT_EQ(v.rows, 3);  // not seeded twice
  ASSERT_TRUE(v.own);
  EXPECT_EQ(v.own->place, 2);
}

TEST(RankingBoard, AFolderThatCannotHoldTheFileLeavesTheBoardsInMemory) {
  CloudRig rig;
  auto b = std::make_unique<SqliteRankingBoard>(
      SqliteBoardConfig{rig.dir.file("missing/deeper"), &rig.package, "Cloud/rivals", 1}, rig.logs.log);
  EXPECT_FALSE(b->open());
  EXPECT_TRUE(send_of(*b, 0, 10).ok);
  EXPECT_EQ(view_of(*b, 0).own->value, 10);
  EXPECT_GE(rig.logs.count(LogLevel::Warning, "[Board]"), 1);
}

}  // namespace
}  // namespace zentrip
