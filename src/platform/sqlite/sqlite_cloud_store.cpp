// The embedded cloud store's requests: finds and saves run at the call, their results wait in a queue
// that poll() delivers from, in call order, a fixed number of polls later.
#include "platform/sqlite/sqlite_cloud_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/sqlite/sqlite_file_care.h"

namespace zentrip {

namespace {

constexpr std::string_view kIdSymbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// A drawn id that is taken is drawn again; ten tries at 62^10 ids is never reached by chance.
constexpr int kIdTries = 10;
// Without an ON CONFLICT clause a taken id makes the step fail, which is what create() needs to
// notice it and draw another.
constexpr const char* kCreate =
    "INSERT INTO objects(class, id, owner, updateDate, rank, fields) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kReadOne = "SELECT owner, fields FROM objects WHERE class = ?1 AND id = ?2";
// The owner is not among the columns set, so an overwrite cannot move an object to another owner.
constexpr const char* kOverwrite =
    "UPDATE objects SET updateDate = ?3, rank = ?4, fields = ?5 WHERE class = ?1 AND id = ?2";

std::optional<int64_t> whole_number(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) return v.get<int64_t>();
  return std::nullopt;
}

// The rank column mirrors the "rank" field so that searches can use its index. A missing or
// non-whole rank is stored as NULL, which no "rank = ?" matches; the JSON text still holds the
// value itself.
void bind_rank(sqlite3_stmt* stmt, int index, const nlohmann::json& fields) {
  const auto rank = fields.find("rank");
  const auto n = rank == fields.end() ? std::nullopt : whole_number(*rank);
  if (n) {
    sqlite3_bind_int64(stmt, index, *n);
  } else {
    sqlite3_bind_null(stmt, index);
  }
}

// The value must be a string or a number, since get<double>() throws on anything else; plan_find
// refuses other conditions before they get here.
bool bind_json(sqlite3_stmt* stmt, int index, const nlohmann::json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    return sqlite3_bind_text(stmt, index, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }
  if (const auto n = whole_number(v)) return sqlite3_bind_int64(stmt, index, *n) == SQLITE_OK;
  return sqlite3_bind_double(stmt, index, v.get<double>()) == SQLITE_OK;
}

// The length is asked for after the text, so it counts the bytes of the text form, and a NUL
// inside the value does not cut it short. A NULL column gives an empty string.
std::string text_column(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : "";
}

// Statements are cached and used again, so each use must end with a reset: until then SQLite
// refuses new bindings, and an unfinished read keeps its snapshot. Clearing the bindings also
// frees the copied texts.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    if (stmt == nullptr) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

SqliteCloudStore::SqliteCloudStore(SqliteCloudConfig config, const Log& log)
    : config_(std::move(config)),
      log_(log),
      path_((std::filesystem::path(config_.data_dir) / kFileName).string()),
      ids_(config_.id_seed, kIdStream) {
  // With at least one poll of delay, a request made inside a callback is not answered in the same
  // round of poll().
  config_.delay_polls = std::max(config_.delay_polls, 1);
}

// Replies still waiting are dropped, not delivered.
SqliteCloudStore::~SqliteCloudStore() { close_connection(); }

// A request made when polls_ is 7 with a delay of 3 is due at poll 10. Since the delay is fixed
// after construction and polls_ only rises, the queue stays sorted by due date.
CloudStore::Id SqliteCloudStore::queue(std::function<void()> deliver) {
  const Id id = next_id_++;
  pending_.push_back({id, polls_ + static_cast<uint64_t>(config_.delay_polls), std::move(deliver), nullptr});
  return id;
}

// Runs the query at once and queues the reply, errors included, so the callback never runs inside
// this call. The Reading is shared by the queued callback, the pending entry and stepping_, and
// lives until the last of them lets go.
CloudStore::Id SqliteCloudStore::find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) {
  // An earlier find may still be stepping the same cached statement; its rows are fetched first so
  // that the statement can be bound again.
  settle();
  auto reading = std::make_shared<Reading>();
  if (!select_rows(query, *reading, reading->result)) reading->rows.clear();
  // The first fetch asks for kRowsPerPoll + 1 rows. A result of exactly kRowsPerPoll rows finishes
  // there and clears stmt; one row more leaves the statement open.
  if (reading->stmt != nullptr) stepping_ = reading;
  // A small find is read now; a big one a slice per poll, and delivered once read.
  if (reading->stmt == nullptr && reading->rows.size() <= kRowsPerPoll) read_rows(*reading, reading->rows.size());
  const Id id = queue([this, reading, done = std::move(done)] {
    if (done) done(reading->result);
    // The objects go to retired_ after the callback, and poll() frees them in portions, so a large
    // result is not torn down in one go.
    retired_.add(std::move(reading->result.objects));
  });
  if (reading->next < reading->rows.size()) {
    // The next poll reads nothing and the one after takes the first slice: a find made at poll 10
    // is read from poll 12.
    reading->from = polls_ + 2;
    pending_.back().reading = reading;
  }
  return id;
}

CloudStore::Id SqliteCloudStore::save(const std::string& class_name, const std::string& object_id,
                                      const nlohmann::json& fields, std::function<void(const CloudSaveResult&)> done) {
  // The write happens while the capture is built, so only the reply is delayed. Settling first
  // gives an earlier find the rows as they were before this save.
  settle();
  return queue([result = run_save(class_name, object_id, fields), done = std::move(done)] {
    if (done) done(result);
  });
}

// Drops the reply and any reading left to do. A save has already been written and is not undone;
// an unknown id changes nothing.
void SqliteCloudStore::cancel(Id id) {
  for (const Pending& p : pending_) {
    // The open statement is let go before the entry is erased, or stepping_ would keep a find
    // alive that nobody waits for.
    if (p.id == id && p.reading && p.reading == stepping_) stop_stepping();
  }
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void SqliteCloudStore::poll() {
  ++polls_;
  retired_.free_some(kRowsPerPoll);
  // One slice of the first find still being read; what waits behind it waits, so replies keep their order.
  if (!pending_.empty() && pending_.front().reading) {
    Reading& r = *pending_.front().reading;
    // Returning here also holds back the replies queued behind this find, even those already due.
    if (polls_ < r.from) return;
    // One row beyond the slice tells whether the slice is the last.
    if (r.stmt != nullptr) fetch_rows(r, r.next + kRowsPerPoll + 1);
    read_rows(r, kRowsPerPoll);
    // Delivery waits until the fetched rows are parsed and the statement has run out.
    if (r.next < r.rows.size() || r.stmt != nullptr) return;
    // Dropping the mark lets the loop below deliver this find in the same poll if it is due; the
    // callback still holds the rows.
    pending_.front().reading.reset();
  }
  // Due dates only grow along the queue, and a call made by a callback here is due at a later poll.
  while (!pending_.empty() && pending_.front().due <= polls_ && !pending_.front().reading) {
    // The entry leaves the queue before its callback runs, because the callback may call find,
    // save or cancel and change pending_.
    std::function<void()> deliver = std::move(pending_.front().deliver);
    pending_.pop_front();
    deliver();
  }
}

// Builds the SQL and its values side by side; each value must be appended in the order its "?"
// appears. An own find with rank 5 ordered by "score" gives "class = ? AND owner = ? AND rank = ?
// ORDER BY json_extract(fields, ?) DESC, rowid DESC LIMIT ?" with the class, the owner, 5,
// "$.score" and the limit.
bool SqliteCloudStore::plan_find(const CloudQuery& q, Plan& plan, std::string& why) const {
  if (!valid_cloud_name(q.class_name)) {
    why = "\"" + q.class_name + "\" is not a class name";
    return false;
  }
  std::string where = "class = ?";
  plan.binds.emplace_back(q.class_name);
  if (q.own_only) {
    where += " AND owner = ?";
    plan.binds.emplace_back(owner_);
  }
  if (q.equal_to) {
    const auto& [name, value] = *q.equal_to;
    if (name != "updateDate" && !valid_cloud_name(name)) {
      why = "\"" + name + "\" is not a field name";
      return false;
    }
    if (!value.is_string() && !value.is_number()) {
      why = "the condition on \"" + name + "\" must compare with a string or a number";
      return false;
    }
    // The rank column holds whole numbers or NULL, so a rank compared with "5" or 2.5 must look
    // into the JSON instead.
    if (name == "updateDate" || (name == "rank" && whole_number(value))) {
      where += " AND " + name + " = ?";
    } else {
      where += " AND json_extract(fields, ?) = ?";
      // The path's "?" comes before the compared value's, so it is bound first.
      plan.binds.emplace_back("$." + name);
    }
    plan.binds.push_back(value);
  }
  std::string order = "rowid";
  if (const std::string& by = q.order_descending; !by.empty()) {
    if (by != "updateDate" && !valid_cloud_name(by)) {
      why = "\"" + by + "\" is not a field name to order by";
      return false;
    }
    if (by == "updateDate" || by == "rank") {
      // SQLite counts NULL as the smallest value, so in descending order objects without a whole
      // rank come last.
      order = by + " DESC, rowid DESC";
    } else {
      order = "json_extract(fields, ?) DESC, rowid DESC";
      plan.binds.emplace_back("$." + by);
    }
  }
  // A negative limit means the default, 0 stays 0 and finds nothing, and a large one is cut to
  // kMaxLimit.
  const int limit = q.limit < 0 ? kDefaultLimit : std::min(q.limit, kMaxLimit);
  plan.binds.emplace_back(limit);
  plan.sql = "SELECT id, updateDate, fields FROM objects WHERE " + where + " ORDER BY " + order + " LIMIT ?";
  return true;
}

// Statements are kept by their SQL text, and since values are bound, finds of the same shape share
// one. The map owns them until close_connection() finalizes them, so callers reset but never
// finalize. A failed prepare gives null and is not remembered.
sqlite3_stmt* SqliteCloudStore::statement(const std::string& sql) {
  if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) return nullptr;
  statements_.emplace(sql, stmt);
  return stmt;
}

// Describes the latest SQLite call on this connection, so it has to be read before another call
// replaces the error.
std::string SqliteCloudStore::last_error() const {
  return db_ != nullptr ? sqlite_files::describe(db_, sqlite3_extended_errcode(db_)) : "the store is not open";
}

bool SqliteCloudStore::select_rows(const CloudQuery& query, Reading& reading, CloudFindResult& out) {
  Plan plan;
  if (!ensure_open()) {
    out.error = "the cloud store could not be opened";
    return false;
  }
  if (query.limit < 0) log_.warning("[Cloud] a find asked for a negative limit: " + std::to_string(kDefaultLimit));
  if (!plan_find(query, plan, out.error)) return false;
  sqlite3_stmt* stmt = statement(plan.sql);
  if (stmt == nullptr) {
    out.error = last_error();
    return false;
  }
  // SQLite numbers its parameters from 1.
  for (std::size_t i = 0; i < plan.binds.size(); ++i) bind_json(stmt, static_cast<int>(i) + 1, plan.binds[i]);
  reading.keys = query.keys;
  reading.stmt = stmt;
  // find() passes reading.result as `out`, so ok is set before fetching: a failed step inside
  // fetch_rows replaces the result, and the return below then sees false.
  out.ok = true;
  fetch_rows(reading, kRowsPerPoll + 1);
  return out.ok;
}

// `upto` is the total number of rows to hold, not how many to add. Rows are copied out unparsed;
// once the statement ends or fails it is reset and stmt becomes null.
void SqliteCloudStore::fetch_rows(Reading& reading, std::size_t upto) {
  sqlite3_stmt* stmt = reading.stmt;
  if (stmt == nullptr) return;
  int rc = SQLITE_ROW;
  while (reading.rows.size() < upto && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    reading.rows.push_back({text_column(stmt, 0), sqlite3_column_int64(stmt, 1), text_column(stmt, 2)});
  }
  // rc is still SQLITE_ROW when the count stopped the loop, so the statement stays open for the
  // next slice.
  if (rc == SQLITE_ROW) return;
  if (rc != SQLITE_DONE) {
    // An error part-way discards the objects already read too: the caller gets the whole result or
    // the error. With no rows and next at 0, the find counts as read and the error is delivered.
    reading.result = CloudFindResult{false, last_error(), {}};
    reading.rows.clear();
    reading.next = 0;
  }
  ResetOnExit reset{stmt};
  reading.stmt = nullptr;
  if (stepping_.get() == &reading) stepping_.reset();
}

// Fetches what is left of the open find without parsing it; poll() still parses it in slices.
void SqliteCloudStore::settle() {
  if (stepping_) fetch_rows(*stepping_, std::numeric_limits<std::size_t>::max());
}

void SqliteCloudStore::stop_stepping() {
  if (!stepping_) return;
  // The guard takes its copy of the pointer before the Reading loses it, so the reset on leaving
  // still reaches the statement.
  ResetOnExit reset{stepping_->stmt};
  stepping_->stmt = nullptr;
  stepping_.reset();
}

// Parses up to n rows from reading.next on and appends them to the result, using up the row texts
// as it goes.
void SqliteCloudStore::read_rows(Reading& reading, std::size_t n) const {
  for (const std::size_t end = std::min(reading.rows.size(), reading.next + n); reading.next < end; ++reading.next) {
    Reading::Row& row = reading.rows[reading.next];
    CloudObject object{std::move(row.id), {}};
    nlohmann::json all = nlohmann::json::parse(row.fields, nullptr, false);
    // The swap gives the text's memory back at once, where clear() could keep it; the parsed copy
    // is all that is needed now.
    std::string().swap(row.fields);
    if (!all.is_object()) {
      log_.warning("[Cloud] object " + object.id + " holds unreadable fields: left out");
      // The loop still advances past a row left out, so the result can hold fewer objects than
      // rows.
      continue;
    }
    // The date comes from its column and is added before the keys are picked, so a caller can ask
    // for "updateDate" like any field.
    all["updateDate"] = row.date;
    if (reading.keys.empty()) {
      object.fields = std::move(all);
    } else {
      object.fields = nlohmann::json::object();
      for (const std::string& key : reading.keys) {
        // A key the object lacks is left out rather than returned as null.
        if (auto it = all.find(key); it != all.end()) object.fields[key] = std::move(*it);
      }
    }
    reading.result.objects.push_back(std::move(object));
  }
}

CloudSaveResult SqliteCloudStore::run_save(const std::string& class_name, const std::string& object_id,
                                           const nlohmann::json& fields) {
  CloudSaveResult out;
  if (!ensure_open()) {
    out.error = "the cloud store could not be opened";
  } else if (!valid_cloud_name(class_name)) {
    out.error = "\"" + class_name + "\" is not a class name";
  } else if (std::string why = cloud_fields_problem(fields); !why.empty()) {
    out.error = why;
  } else {
    return object_id.empty() ? create(class_name, fields) : overwrite(class_name, object_id, fields);
  }
  return out;
}

CloudSaveResult SqliteCloudStore::create(const std::string& class_name, const nlohmann::json& fields) {
  CloudSaveResult out;
  sqlite3_stmt* stmt = statement(kCreate);
  if (stmt == nullptr) {
    out.error = last_error();
    return out;
  }
  // Invalid UTF-8 is replaced in the stored text; the default handler would throw.
  const std::string text = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (int attempt = 0; attempt < kIdTries; ++attempt) {
    // The guard sits inside the loop because the statement must be reset before the next try can
    // bind a new id.
    ResetOnExit reset{stmt};
    const std::string id = draw_id(kIdLength);
    sqlite3_bind_text(stmt, 1, class_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, owner_.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 4, now());
    bind_rank(stmt, 5, fields);
    sqlite3_bind_text(stmt, 6, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_DONE) {
      out.ok = true;
      out.object_id = id;
      return out;
    }
    // Only a taken id is worth another draw; any other error ends the tries and is reported.
    if (sqlite3_extended_errcode(db_) != SQLITE_CONSTRAINT_UNIQUE) break;
  }
  out.error = last_error();
  log_.error("[Cloud] creating an object of " + class_name + " failed: " + out.error);
  return out;
}

CloudSaveResult SqliteCloudStore::overwrite(const std::string& class_name, const std::string& object_id,
                                            const nlohmann::json& fields) {
  CloudSaveResult out;
  sqlite3_stmt* read = statement(kReadOne);
  sqlite3_stmt* write = statement(kOverwrite);
  if (read == nullptr || write == nullptr) {
    out.error = last_error();
    return out;
  }
  nlohmann::json merged;
  {
    // The block ends the read before the write starts; the columns are copied out, so `merged`
    // does not depend on the statement.
    ResetOnExit reset{read};
    sqlite3_bind_text(read, 1, class_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(read, 2, object_id.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(read);
    if (rc != SQLITE_ROW) {
      out.error = rc == SQLITE_DONE ? "no object " + object_id + " in " + class_name : last_error();
      return out;
    }
    // Loaded lines without "own" are stored with an empty owner, and owner_ is never empty once
    // the store is open, so they are refused here.
    if (text_column(read, 0) != owner_) {
      out.error = "object " + object_id + " is another player's: only its owner may overwrite it";
      return out;
    }
    merged = nlohmann::json::parse(text_column(read, 1), nullptr, false);
  }
  // Fields left out keep their values, as the server does on an update.
  if (!merged.is_object()) merged = nlohmann::json::object();
  // The merge covers top-level keys only: {"a":1,"b":{"x":1}} updated with {"b":{"y":2}} becomes
  // {"a":1,"b":{"y":2}}.
  merged.update(fields);
  const std::string text = merged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  ResetOnExit reset{write};
  sqlite3_bind_text(write, 1, class_name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(write, 2, object_id.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(write, 3, now());
  // The rank is taken from the merged fields; from `fields` alone, a save that leaves rank out
  // would set the column to NULL.
  bind_rank(write, 4, merged);
  sqlite3_bind_text(write, 5, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(write) != SQLITE_DONE) {
    out.error = last_error();
    log_.error("[Cloud] overwriting " + object_id + " failed: " + out.error);
    return out;
  }
  out.ok = true;
  out.object_id = object_id;
  return out;
}

int64_t SqliteCloudStore::now() const { return config_.wall_ms ? config_.wall_ms() : 0; }

// Each symbol advances ids_, so the same seed, clock and order of calls give the same ids.
std::string SqliteCloudStore::draw_id(int length) {
  std::string id;
  for (int i = 0; i < length; ++i) id += kIdSymbols[ids_.below(static_cast<uint32_t>(kIdSymbols.size()))];
  return id;
}

std::string SqliteCloudStore::query_plan(const CloudQuery& query) {
  Plan plan;
  std::string why;
  settle();
  // An empty `why` means the store did not open, since plan_find fills it whenever it refuses a
  // query.
  if (!ensure_open() || !plan_find(query, plan, why)) return "no plan: " + (why.empty() ? last_error() : why);
  sqlite3_stmt* stmt = nullptr;
  // This statement is prepared outside the cache and finalized below, so explaining a query leaves
  // nothing behind in statements_.
  if (sqlite3_prepare_v2(db_, ("EXPLAIN QUERY PLAN " + plan.sql).c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return "no plan: " + last_error();
  for (std::size_t i = 0; i < plan.binds.size(); ++i) bind_json(stmt, static_cast<int>(i) + 1, plan.binds[i]);
  std::string out;
  while (sqlite3_step(stmt) == SQLITE_ROW) out += text_column(stmt, 3) + "\n";
  sqlite3_finalize(stmt);
  return out;
}

}  // namespace zentrip
