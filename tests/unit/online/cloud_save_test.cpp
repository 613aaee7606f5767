// The profile save against a store the test answers by hand: one save in flight at a time, and one
// asked for meanwhile made once afterwards with the values the record holds then.
#include "online/cloud_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"
#include "platform/null/memory_kv_store.h"
#include "state/player_record.h"

namespace zentrip::online {
namespace {

// Finds answer with this installation's one record; saves are kept until answered.
class HeldStore final : public CloudStore {
 public:
  Id find(const CloudQuery& q, std::function<void(const CloudFindResult&)> done) override {
    finds.push_back(q);
    CloudFindResult r{true, "", {}};
    r.objects.push_back({"own1", {{"MyID", my_id}, {"rank", 1}}});
    ready.push_back([r, done] { done(r); });
    return ++next;
  }
  Id save(const std::string&, const std::string& object_id, const nlohmann::json& fields,
          std::function<void(const CloudSaveResult&)> done) override {
    saves.push_back({object_id, fields});
    held.push_back([object_id, done] { done({true, "", object_id.empty() ? "new1" : object_id}); });
    return ++next;
  }
  void cancel(Id) override {}
  void poll() override {
    std::deque<std::function<void()>> now;
    now.swap(ready);
    for (auto& f : now) f();
  }
  std::size_t in_flight() const override { return ready.size() + held.size(); }
  void answer_saves() {
    for (auto& f : held) ready.push_back(std::move(f));
    held.clear();
  }

  std::string my_id;
  std::vector<CloudQuery> finds;
  std::vector<std::pair<std::string, nlohmann::json>> saves;
  std::deque<std::function<void()>> ready;
  std::vector<std::function<void()>> held;
  Id next = 0;
};

TEST(CloudSave, OneSaveInFlightAndOneAskedMeanwhileMadeOnceWithTheValuesThen) {
  Log log;
  MemoryKvStore kv(log);
  Trace trace;
  state::PlayerRecord record(kv, trace, log);
  record.set_string("MyID", "abc123");
  record.set_int("rank", 4);
  HeldStore store;
  store.my_id = "abc123";
  CloudSave profile(record, log, [](unsigned char* out, std::size_t n) { std::fill(out, out + n, 0); });
  profile.bind(&store);

  profile.save();
  store.poll();  // the own record is found; its overwrite goes out and is held
  ASSERT_EQ(store.saves.size(), 1u);
  EXPECT_TRUE(store.finds[0].own_only);
  EXPECT_EQ(store.saves[0].first, "own1");
  EXPECT_EQ(store.saves[0].second["rank"], 4);
  // Two more asked for while it is in flight, the record changing between them.
  record.set_int("rank", 5);
  profile.save();
  record.set_int("rank", 6);
  profile.save();
  store.poll();
  EXPECT_EQ(store.finds.size(), 1u) << "nothing new starts while a save is in flight";
  EXPECT_TRUE(profile.busy());
  store.answer_saves();
  store.poll();  // the first completes; the one waiting starts with the values of now
  store.poll();
  ASSERT_EQ(store.saves.size(), 2u);
  EXPECT_EQ(store.finds.size(), 2u);
  EXPECT_EQ(store.saves[1].second["rank"], 6);
  store.answer_saves();
  store.poll();
  EXPECT_FALSE(profile.busy());
  store.poll();
  EXPECT_EQ(store.saves.size(), 2u) << "two asked for meanwhile make one save";
}

}  // namespace
}  // namespace zentrip::online
