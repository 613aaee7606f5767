// The embedded cloud object store: one SQLite file, cloud.db, in the data directory, so versus and the
// 100-player field work on a machine with no server. A new file is seeded with the shipped rival profiles.
// Calls do their work at once and complete a fixed number of polls later, so headless runs stay exact.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "platform/cloud_store.h"
#include "platform/retired_objects.h"
#include "platform/sqlite/cloud_lines.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zentrip {

struct SqliteCloudConfig {
  std::string data_dir;
  // Unix time in ms for update dates: the frame's wall clock, which headless runs simulate.
  std::function<int64_t()> wall_ms;
  // The shipped profiles a new cloud.db starts with; null or missing: it starts empty.
  ResourceSource* seed_source = nullptr;
  std::string seed_resource = "Cloud/rivals";
  // A cloud.jsonl given by a test fixture: its objects replace the store's, and nothing is seeded.
  std::string fixture_path;
  // Polls between a call and its completion; at least 1, so nothing completes inside the call.
  int delay_polls = 1;
  // Draws object ids and the installation's owner tag.
  uint64_t id_seed = 0;
};

class SqliteCloudStore final : public CloudStore {
 public:
  static constexpr std::string_view kFileName = "cloud.db";
  // The most objects one find returns, as the Parse back end's maxLimit.
  static constexpr int kMaxLimit = 2000;
  // What a find with a negative limit gets instead (Parse's own default).
  static constexpr int kDefaultLimit = 100;
  static constexpr int kIdLength = 10;
  // The id stream's own, so ids never follow any other draw of the run.
  static constexpr uint64_t kIdStream = 0x636c6f7564ULL;
  // Rows fetched and read into objects per poll: a 2000-row find spreads its select and its JSON over
  // frames instead of one long one (a row costs a few µs); smaller finds are read at the call.
  static constexpr std::size_t kRowsPerPoll = 100;

  // Never touches the disk: the file is opened, made or seeded at the first request (or open()).
  SqliteCloudStore(SqliteCloudConfig config, const Log& log);
  ~SqliteCloudStore() override;
  SqliteCloudStore(const SqliteCloudStore&) = delete;
  SqliteCloudStore& operator=(const SqliteCloudStore&) = delete;

  Id find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) override;
  Id save(const std::string& class_name, const std::string& object_id, const nlohmann::json& fields,
          std::function<void(const CloudSaveResult&)> done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return pending_.size(); }

  // Opens the store now; false when it lives in memory for this session (no file could be used).
  bool open();
  // Objects written in one transaction, as a fixture or the seed would be (benchmarks fill big classes).
  bool add_objects(const std::vector<CloudLine>& lines);
  // SQLite's plan for a find (one step a line), to show that a query rides its index.
  std::string query_plan(const CloudQuery& query);
  const std::string& path() const { return path_; }

 private:
  // A find's rows as SQLite gives them, fetched and read into objects a slice per poll.
  struct Reading {
    struct Row {
      std::string id;
      int64_t date = 0;
      std::string fields;
    };
    std::vector<std::string> keys;
    std::vector<Row> rows;
    std::size_t next = 0;
    // The first poll that reads: not the one right after the call, which runs in the frame that
    // already paid for the select.
    uint64_t from = 0;
    CloudFindResult result;
    // Still stepping: the rows after `rows` are not fetched yet.
    sqlite3_stmt* stmt = nullptr;
  };
  struct Pending {
    Id id;
    uint64_t due;
    std::function<void()> deliver;
    std::shared_ptr<Reading> reading;  // null: ready
  };
  // A find's SQL and what to bind to it.
  struct Plan {
    std::string sql;
    std::vector<nlohmann::json> binds;
  };

  bool ensure_open();
  bool open_file(std::string& why, bool& damaged);
  bool build_file(const std::string& target, const std::vector<CloudLine>& lines, std::string& why);
  bool prepare_schema(sqlite3* db, std::string& why);
  bool insert_lines(sqlite3* db, const std::vector<CloudLine>& lines, int64_t now, std::string& why);
  std::vector<CloudLine> seed_lines();
  std::vector<CloudLine> fixture_lines();
  void close_connection();

  // The rows of a find; `out` holds the error when it fails.
  bool select_rows(const CloudQuery& query, Reading& reading, CloudFindResult& out);
  // Steps the find's statement until `rows` holds `upto` rows or the statement is done.
  void fetch_rows(Reading& reading, std::size_t upto);
  // Fetches the rest of a find still stepping, before anything else uses the connection: its rows
  // are then the ones the find would have had at its call, whatever is saved after.
  void settle();
  void stop_stepping();
  // Reads up to `n` of the rows into objects.
  void read_rows(Reading& reading, std::size_t n) const;
  CloudSaveResult run_save(const std::string& class_name, const std::string& object_id, const nlohmann::json& fields);
  CloudSaveResult create(const std::string& class_name, const nlohmann::json& fields);
  CloudSaveResult overwrite(const std::string& class_name, const std::string& object_id, const nlohmann::json& fields);
  bool plan_find(const CloudQuery& query, Plan& plan, std::string& why) const;
  sqlite3_stmt* statement(const std::string& sql);
  std::string draw_id(int length);
  int64_t now() const;
  std::string last_error() const;
  Id queue(std::function<void()> deliver);

  SqliteCloudConfig config_;
  const Log& log_;
  std::string path_;
  Pcg32 ids_;
  sqlite3* db_ = nullptr;
  bool opened_ = false;
  std::string owner_;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
  std::deque<Pending> pending_;
  std::shared_ptr<Reading> stepping_;  // the one find whose statement is still stepping
  RetiredObjects retired_;
  Id next_id_ = 1;
  uint64_t polls_ = 0;
};

}  // namespace zentrip
