// The cloud store tests' helpers.
#include "unit/cloud/cloud_test_support.h"

#include <gtest/gtest.h>

namespace zentrip::cloudtest {

namespace {
// Far more polls than any store here waits.
constexpr int kMaxPolls = 100;
}  // namespace

// dump() without an indent writes no line breaks and escapes those inside strings, so the object
// stays on the one line that the text form needs.
std::string line(const std::string& cls, const std::string& id, const nlohmann::json& fields, int64_t update_date,
                 bool own) {
  return nlohmann::json{{"class", cls}, {"id", id}, {"fields", fields}, {"updateDate", update_date}, {"own", own}}
      .dump();
}

std::unique_ptr<SqliteCloudStore> CloudRig::make(const std::string& fixture, int delay) {
  SqliteCloudConfig config;
  config.data_dir = dir.path();
  // The clock is read at each call, so a test can move time after the store is made. The lambda
  // and the seed pointer refer to this rig, which must therefore stay in place and outlive the
  // store.
  config.wall_ms = [this] { return clock; };
  config.seed_source = &package;
  config.fixture_path = fixture;
  config.delay_polls = delay;
  config.id_seed = 7;
  return std::make_unique<SqliteCloudStore>(std::move(config), logs.log);
}

void CloudRig::set_seed(const std::vector<std::string>& lines) {
  std::string text = "# generated for a test\n";
  for (const std::string& l : lines) text += l + "\n";
  package.files["Cloud/rivals"] = text;
}

CloudFindResult find_all(SqliteCloudStore& store, const CloudQuery& query) {
  CloudFindResult out;
  bool done = false;
  store.find(query, [&](const CloudFindResult& r) {
    out = r;
    done = true;
  });
  // Stops at the poll that delivers. If none does, the failure is not fatal and the caller gets a
  // default result.
  for (int i = 0; i < kMaxPolls && !done; ++i) store.poll();
  EXPECT_TRUE(done) << "the find was never delivered";
  return out;
}

CloudSaveResult save_now(SqliteCloudStore& store, const std::string& id, const nlohmann::json& fields) {
  CloudSaveResult out;
  bool done = false;
  store.save("MainData", id, fields, [&](const CloudSaveResult& r) {
    out = r;
    done = true;
  });
  for (int i = 0; i < kMaxPolls && !done; ++i) store.poll();
  EXPECT_TRUE(done) << "the save was never delivered";
  return out;
}

std::vector<std::string> ids_of(const CloudFindResult& r) {
  std::vector<std::string> out;
  for (const CloudObject& o : r.objects) out.push_back(o.id);
  return out;
}

CloudQuery everything() {
  CloudQuery q;
  q.class_name = "MainData";
  q.order_descending = "updateDate";
  // Set to the store's own maximum so that a smaller default cannot shorten the result.
  q.limit = SqliteCloudStore::kMaxLimit;
  return q;
}

}  // namespace zentrip::cloudtest
