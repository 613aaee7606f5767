// The embedded store's saves and its life on disk: creates and owner-only overwrites, delivery on a
// later poll, seeding only a file that was never there, fixtures, and a damaged file moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "unit/cloud/cloud_test_support.h"

namespace zentrip::cloudtest {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const json kProfile = {{"MyID", "abc"}, {"name", "Mika"}, {"rank", 4}, {"win", 1}};

std::vector<std::string> two_rivals() {
  return {line("MainData", "R1", {{"rank", 4}, {"name", "r1"}}, 10, false),
          line("MainData", "R2", {{"rank", 7}, {"name", "r2"}}, 20, false)};
}

TEST(SqliteCloudSave, CreatesOwnObjectsAndOverwritesOnlyThose) {
  CloudRig rig;
  rig.set_seed(two_rivals());
  auto store = rig.make();
  rig.clock += 1000;
  const CloudSaveResult made = save_now(*store, "", kProfile);
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_EQ(made.object_id.size(), static_cast<size_t>(SqliteCloudStore::kIdLength));
  CloudQuery own = everything();
  own.own_only = true;
  CloudFindResult mine = find_all(*store, own);
  ASSERT_EQ(ids_of(mine), std::vector<std::string>{made.object_id});
  EXPECT_EQ(mine.objects[0].fields["updateDate"], rig.clock);

  // An overwrite keeps the fields it does not give, moves the rank column and the update date.
  rig.clock += 5000;
  const CloudSaveResult over = save_now(*store, made.object_id, {{"rank", 9}, {"win", 2}});
  ASSERT_TRUE(over.ok) << over.error;
  EXPECT_EQ(over.object_id, made.object_id);
  CloudQuery rank9 = everything();
  rank9.equal_to = {{"rank", 9}};
  mine = find_all(*store, rank9);
  ASSERT_EQ(ids_of(mine), std::vector<std::string>{made.object_id});
  EXPECT_EQ(mine.objects[0].fields,
            (json{{"MyID", "abc"}, {"name", "Mika"}, {"rank", 9}, {"win", 2}, {"updateDate", rig.clock}}));

  struct Refused {
    const char* what;
    std::string id;
    json fields;
    const char* names;
  } refused[] = {
      {"another player's object", "R1", kProfile, "owner"},
      {"an object that is not there", "nope", kProfile, "no object"},
      {"fields that are not an object", "", json::array({1, 2}), "JSON object"},
      {"the store's own date", "", {{"updateDate", 1}}, "own field"},
      {"a bad field name", "", {{"bad name", 1}}, "field name"},
  };
  for (const Refused& r : refused) {
    const CloudSaveResult res = save_now(*store, r.id, r.fields);
    EXPECT_FALSE(res.ok) << r.what;
    EXPECT_NE(res.error.find(r.names), std::string::npos) << r.what << ": " << res.error;
  }
  CloudQuery r1 = everything();
  r1.equal_to = {{"name", "r1"}};
  EXPECT_EQ(find_all(*store, r1).objects.at(0).fields["rank"], 4) << "a refused overwrite changed nothing";
  EXPECT_EQ(find_all(*store, everything()).objects.size(), 3u) << "a refused create made nothing";

  // The owner tag lives in the file: the next session may still overwrite its own object.
  store.reset();
  store = rig.make();
  EXPECT_TRUE(save_now(*store, made.object_id, {{"win", 3}}).ok);
  EXPECT_FALSE(save_now(*store, "R2", {{"win", 3}}).ok);
}

TEST(SqliteCloudDelivery, CompletesOnALaterPollInCallOrderNeverInsideTheCall) {
  CloudRig rig;
  rig.set_seed(two_rivals());
  auto store = rig.make("", 3);
  std::vector<std::string> delivered;
  const auto note = [&](const char* what) { return [&delivered, what](const auto&) { delivered.push_back(what); }; };
  store->find(everything(), note("find"));
  store->save("MainData", "", kProfile, note("save"));
  const CloudStore::Id dropped = store->find(everything(), note("dropped"));
  EXPECT_TRUE(delivered.empty()) << "delivered inside the call";
  EXPECT_EQ(store->in_flight(), 3u);
  store->cancel(dropped);
  EXPECT_EQ(store->in_flight(), 2u);
  store->poll();
  store->poll();
  EXPECT_TRUE(delivered.empty()) << "delivered before its third poll";
  store->poll();
  EXPECT_EQ(delivered, (std::vector<std::string>{"find", "save"}));
  EXPECT_EQ(store->in_flight(), 0u);

  // A request made by a callback waits for polls of its own.
  delivered.clear();
  store->find(everything(), [&](const CloudFindResult&) {
    delivered.push_back("outer");
    store->find(everything(), note("inner"));
  });
  for (int i = 0; i < 3; ++i) store->poll();
  EXPECT_EQ(delivered, std::vector<std::string>{"outer"});
  for (int i = 0; i < 3; ++i) store->poll();
  EXPECT_EQ(delivered, (std::vector<std::string>{"outer", "inner"}));
  store->poll();
  EXPECT_EQ(delivered.size(), 2u) << "nothing is delivered twice";
}

TEST(SqliteCloudDelivery, ABigFindIsReadASliceAPollAndKeepsItsPlaceInTheQueue) {
  CloudRig rig;
  std::vector<std::string> lines;
  const std::size_t n = 2 * SqliteCloudStore::kRowsPerPoll + 10;
  for (std::size_t i = 0; i < n; ++i) {
    lines.push_back(line("MainData", "R" + std::to_string(i), {{"rank", 3}}, static_cast<int64_t>(1000 + i), false));
  }
  rig.set_seed(lines);
  auto store = rig.make("", 1);
  CloudQuery all = everything();
  all.limit = 2000;
  std::vector<std::string> delivered;
  std::size_t found = 0;
  store->find(all, [&](const CloudFindResult& r) {
    delivered.push_back("big");
    found = r.objects.size();
    EXPECT_EQ(r.objects.front().id, "R" + std::to_string(n - 1));  // newest first, as a small find
  });
  store->save("MainData", "", kProfile, [&](const CloudSaveResult&) { delivered.push_back("save"); });
  // The poll in the frame of the call reads nothing; then three slices. The save, due after one poll,
  // waits behind the find.
  for (int i = 0; i < 3; ++i) store->poll();
  EXPECT_TRUE(delivered.empty());
  store->poll();
  EXPECT_EQ(delivered, (std::vector<std::string>{"big", "save"}));
  EXPECT_EQ(found, n);
}

TEST(SqliteCloudDelivery, ABigFindHasTheRowsOfItsCallWhatIsSavedOrCancelledAfter) {
  CloudRig rig;
  std::vector<std::string> lines;
  const std::size_t n = 3 * SqliteCloudStore::kRowsPerPoll + 1;
  for (std::size_t i = 0; i < n; ++i) {
    lines.push_back(line("MainData", "R" + std::to_string(i), {{"rank", 3}}, static_cast<int64_t>(1000 + i), true));
  }
  rig.set_seed(lines);
  auto store = rig.make("", 1);
  CloudQuery all = everything();
  all.limit = 2000;
  // A find dropped while its rows are still being fetched leaves the connection to the next one.
  store->cancel(store->find(all, [](const CloudFindResult&) { ADD_FAILURE() << "a cancelled find reported"; }));
  std::optional<CloudFindResult> got;
  store->find(all, [&](const CloudFindResult& r) { got = r; });
  // The oldest row, not fetched yet, becomes the newest: the find still has it where it was, as it was.
  rig.clock += 1000;
  std::optional<CloudSaveResult> saved;
  store->save("MainData", "R0", {{"rank", 8}}, [&](const CloudSaveResult& r) { saved = r; });
  for (int i = 0; i < 8 && !saved; ++i) store->poll();
  ASSERT_TRUE(got && saved);
  ASSERT_TRUE(got->ok && saved->ok) << got->error << saved->error;
  ASSERT_EQ(got->objects.size(), n);
  EXPECT_EQ(got->objects.back().id, "R0");
  EXPECT_EQ(got->objects.back().fields["rank"], 3);
  EXPECT_EQ(find_all(*store, all).objects.front().id, "R0");
}

TEST(SqliteCloudSeeding, OnlyAFileThatWasNeverThereIsSeeded) {
  CloudRig rig;
  rig.set_seed(two_rivals());
  auto store = rig.make();
  ASSERT_TRUE(store->open());
  EXPECT_EQ(ids_of(find_all(*store, everything())), (std::vector<std::string>{"R2", "R1"}));
  ASSERT_TRUE(save_now(*store, "", kProfile).ok);
  store.reset();
  store = rig.make();
  EXPECT_EQ(find_all(*store, everything()).objects.size(), 3u) << "seeded a second time";
  EXPECT_FALSE(kvtest::file_exists(rig.dir.file("cloud.db.new")));

  // A file someone left empty stays empty.
  CloudRig empty;
  empty.set_seed(two_rivals());
  kvtest::write_file(empty.dir.file("cloud.db"), "");
  store = empty.make();
  EXPECT_TRUE(find_all(*store, everything()).objects.empty());

  // A new file half-built when the game was killed never got its name: the next start seeds anew.
  CloudRig killed;
  killed.set_seed(two_rivals());
  kvtest::write_file(killed.dir.file("cloud.db.new"), "half a file");
  store = killed.make();
  EXPECT_EQ(find_all(*store, everything()).objects.size(), 2u);
}

TEST(SqliteCloudSeeding, AFixtureReplacesTheStoreAndSuppressesTheSeed) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> ids;
    int warnings;
  } cases[] = {
      {"empty", "", {}, 0},
      {"two objects",
       line("MainData", "X", {{"rank", 2}}, 50, true) + "\n" + line("MainData", "Y", json::object(), 60, false),
       {"Y", "X"},
       0},
      {"a bad line among good ones", "not json\n" + line("MainData", "X", {{"rank", 2}}, 50, false), {"X"}, 1},
  };
  for (const Case& c : cases) {
    CloudRig rig;
    rig.set_seed(two_rivals());
    // The fixture wins over a store already in the folder.
    auto earlier = rig.make();
    ASSERT_TRUE(save_now(*earlier, "", kProfile).ok);
    earlier.reset();
    kvtest::write_file(rig.dir.file("cloud.jsonl"), c.text);
    auto store = rig.make(rig.dir.file("cloud.jsonl"));
    EXPECT_EQ(ids_of(find_all(*store, everything())), c.ids) << c.what;
    EXPECT_EQ(rig.logs.count(LogLevel::Warning, "cloud.jsonl"), c.warnings) << c.what << rig.logs.dump();
  }
  // "own" objects of a fixture are this installation's.
  CloudRig rig;
  kvtest::write_file(rig.dir.file("cloud.jsonl"), line("MainData", "X", {{"rank", 2}}, 50, true));
  auto store = rig.make(rig.dir.file("cloud.jsonl"));
  EXPECT_TRUE(save_now(*store, "X", {{"rank", 3}}).ok);
}

TEST(SqliteCloudDamage, ADamagedFileIsMovedAsideAndAFreshSeededOneStarts) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
    // What the copy moved aside must still hold (empty: every byte as it was found).
    std::string kept;
  } cases[] = {
      {"junk", [](const std::string& path) { kvtest::write_file(path, kvtest::junk(4096, 3)); }, ""},
      {"tables of another shape",
       [](const std::string& path) {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE objects(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "CREATE TABLE objects(x)"},
  };
  for (const Case& c : cases) {
    CloudRig rig;
    rig.set_seed(two_rivals());
    c.spoil(rig.dir.file("cloud.db"));
    const std::string before = kvtest::read_file(rig.dir.file("cloud.db"));
    auto store = rig.make();
    EXPECT_TRUE(store->open()) << c.what << rig.logs.dump();
    EXPECT_EQ(find_all(*store, everything()).objects.size(), 2u) << c.what;
    const std::string copy = kvtest::read_file(rig.dir.file("cloud.db.damaged-1"));
    if (c.kept.empty()) {
      EXPECT_EQ(copy, before) << c.what;
    } else {
      EXPECT_NE(copy.find(c.kept), std::string::npos) << c.what;
    }
    EXPECT_EQ(rig.logs.count(LogLevel::Error, "moved aside"), 1) << c.what << rig.logs.dump();
  }
}

// No folder can be made: the session still finds the shipped rivals, from memory.
TEST(SqliteCloudDamage, AStoreThatCannotBeOpenedLivesInMemory) {
  CloudRig rig;
  rig.set_seed(two_rivals());
  kvtest::write_file(rig.dir.file("file"), "");
  SqliteCloudConfig config;
  config.data_dir = rig.dir.file("file") + "/below";
  config.seed_source = &rig.package;
  SqliteCloudStore store(config, rig.logs.log);
  EXPECT_FALSE(store.open());
  EXPECT_EQ(find_all(store, everything()).objects.size(), 2u);
  EXPECT_TRUE(save_now(store, "", kProfile).ok);
  EXPECT_EQ(rig.logs.count(LogLevel::Error, "kept in memory"), 1) << rig.logs.dump();
}

}  // namespace
}  // namespace zentrip::cloudtest
