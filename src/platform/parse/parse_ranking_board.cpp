// The Parse boards: the player's row through the cloud store, the board's top and the player's place
// by public queries.
#include "platform/parse/parse_ranking_board.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/parse/parse_query.h"

namespace zentrip {

namespace {
// Gives nullopt when the value is missing or not an integer, so callers treat such a row like one
// without a score.
std::optional<int32_t> row_value(const nlohmann::json& fields) {
  const auto v = fields.find("value");
  if (v == fields.end() || !v->is_number_integer()) return std::nullopt;
  return v->get<int32_t>();
}
}  // namespace

ParseRankingBoard::ParseRankingBoard(Http& http, CloudStore& store, const Log& log, ParseConfig config)
    : http_(http), store_(store), log_(log), config_(std::move(config)) {}

// Pending callbacks test whether their weak pointer has expired, which happens once alive_, the
// sole owner, is destroyed with the board.
ParseRankingBoard::~ParseRankingBoard() { *alive_ = false; }

// Looks up the player's single row on a board and passes the result on. Finding no row is a
// success here, so `then` must cope with an empty object list.
void ParseRankingBoard::own_row(Id id, int board, std::function<void(Id, const CloudFindResult&)> then) {
  CloudQuery q;
  q.class_name = class_of(board);
  q.own_only = true;
  q.limit = 1;
  q.keys = {"value"};
  std::weak_ptr<bool> alive = alive_;
  store_.find(q, [this, alive, id, then = std::move(then)](const CloudFindResult& r) {
    // The order matters: ops_ belongs to the board, so it may be touched only after the alive
    // check. The second test drops replies for a cancelled operation.
    if (alive.expired() || !ops_.count(id)) return;
    if (!r.ok) return fail(id, r.error);
    then(id, r);
  });
}

// Sends a public read and calls `then` only for a completed exchange with status 200; anything
// else ends the operation through fail.
void ParseRankingBoard::get(Id id, const std::string& target, std::function<void(Id, const HttpResponse&)> then) {
  HttpRequest r;
  r.url = config_.url + target;
  r.headers.emplace_back("X-Parse-Application-Id", config_.app_id);
  if (!config_.client_key.empty()) r.headers.emplace_back("X-Parse-Client-Key", config_.client_key);
  r.timeout_s = config_.timeout_s;
  std::weak_ptr<bool> alive = alive_;
  http_.send(std::move(r), [this, alive, id, then = std::move(then)](const HttpResponse& resp) {
    if (alive.expired() || !ops_.count(id)) return;
    if (resp.outcome != HttpResponse::Outcome::Ok || resp.status != 200) {
      return fail(id, resp.outcome != HttpResponse::Outcome::Ok ? outcome_name(resp.outcome)
                                                                : "status " + std::to_string(resp.status));
    }
    then(id, resp);
  });
}

RankingBoard::Id ParseRankingBoard::send(int board, int32_t value, const std::string& name,
                                         std::function<void(const BoardSendResult&)> done) {
  const Id id = next_id_++;
  // The entry is made before any check, so that a refusal also has an operation to finish and
  // reaches the caller through poll.
  ops_[id].send_done = std::move(done);
  if (!board_accepts(board, value)) {
    fail(id, "board " + std::to_string(board) + " takes no value " + std::to_string(value));
    return id;
  }
  own_row(id, board, [this, board, value, name](Id id2, const CloudFindResult& r) {
    const std::string object_id = r.objects.empty() ? "" : r.objects.front().id;
    // With no row, or one without a usable value, old equals the new value and the maximum below
    // changes nothing. With 120 stored and 90 sent, 120 is saved again along with the current
    // name.
    const int32_t old = r.objects.empty() ? value : row_value(r.objects.front().fields).value_or(value);
    const int32_t best = std::max(old, value);
    std::weak_ptr<bool> alive = alive_;
    store_.save(class_of(board), object_id, {{"name", name}, {"value", best}},
                [this, alive, id2, best](const CloudSaveResult& s) {
                  if (alive.expired() || !ops_.count(id2)) return;
                  if (!s.ok) return fail(id2, s.error);
                  ops_[id2].sent = {true, "", best};
                  finish(id2);
                });
  });
  return id;
}

// Runs three requests in a chain: the top rows, the player's own row, then a count of the rows
// above it. Each starts in the callback of the one before, and a failure at any step fails the
// whole view.
RankingBoard::Id ParseRankingBoard::view(int board, int top, std::function<void(const BoardView&)> done) {
  const Id id = next_id_++;
  Op& op = ops_[id];
  op.view_done = std::move(done);
  op.view.board = board;
  if (!board_range(board)) {
    fail(id, "there is no board " + std::to_string(board));
    return id;
  }
  const std::string cls = "/classes/" + class_of(board);
  // Equal values are ordered by creation time, oldest first. count=1 asks for the total number of
  // rows beside the page, which ends up in the view's rows.
  const std::string top_target = cls + "?order=" + url_encode("-value,createdAt") +
                                 "&limit=" + std::to_string(std::max(top, 0)) + "&keys=" + url_encode("name,value") +
                                 "&count=1";
  get(id, top_target, [this, board, cls](Id id2, const HttpResponse& resp) {
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
    // fails the next check.
    const nlohmann::json j = nlohmann::json::parse(resp.body, nullptr, false);
    if (!j.is_object() || !j.contains("results") || !j["results"].is_array()) return fail(id2, "a reply without rows");
    BoardView& v = ops_[id2].view;
    v.rows = j.value("count", int64_t{0});
    // Ties share a place and the next lower value skips ahead: 50, 40, 40, 30 get places 1, 2, 2,
    // 4.
    int place = 0;
    int32_t last = 0;
    for (std::size_t i = 0; i < j["results"].size(); ++i) {
      const auto& r = j["results"][i];
      const auto value = row_value(r);
      const auto name = r.find("name");
      if (!value || name == r.end() || !name->is_string()) continue;
      // Rows come best first: a row's place is 1 + the rows before it that hold more.
      if (i == 0 || *value < last) place = static_cast<int>(i) + 1;
      last = *value;
      v.top.push_back({name->get<std::string>(), *value, place});
    }
    own_row(id2, board, [this, cls](Id id3, const CloudFindResult& own) {
      // A player without a score on this board still gets a successful view, just without an own
      // row, and the count request is skipped.
      const auto value = own.objects.empty() ? std::nullopt : row_value(own.objects.front().fields);
      if (!value) {
        ops_[id3].view.ok = true;
        return finish(id3);
      }
      // Counting strictly greater values gives ties the same place as in the top list: three rows
      // above means place 4. limit=0 asks for the count without rows.
      const nlohmann::json where = {{"value", {{"$gt", *value}}}};
      get(id3, cls + "?where=" + url_encode(where.dump()) + "&count=1&limit=0",
          [this, value](Id id4, const HttpResponse& counted) {
            const nlohmann::json c = nlohmann::json::parse(counted.body, nullptr, false);
            if (!c.is_object() || !c.contains("count") || !c["count"].is_number_integer())
              return fail(id4, "a count reply without a count");
            BoardView& done_view = ops_[id4].view;
            done_view.own = BoardRow{"", *value, 1 + c["count"].get<int>()};
            done_view.ok = true;
            finish(id4);
          });
    });
  });
  return id;
}

// Fills both the send and the view result, so it need not know which kind of operation failed.
// Clearing the top keeps a half-built view from going out. The id must still be in ops_, since
// operator[] would otherwise add an entry.
void ParseRankingBoard::fail(Id id, const std::string& why) {
  Op& op = ops_[id];
  log_.warning("[Board] " + why);
  op.view.ok = false;
  op.view.error = why;
  op.view.top.clear();
  op.sent = {false, why, 0};
  finish(id);
}

void ParseRankingBoard::finish(Id id) { ops_[id].finished = true; }

// The request itself is not stopped. Its reply finds no entry and is ignored, and the done
// callback is not called.
void ParseRankingBoard::cancel(Id id) { ops_.erase(id); }

void ParseRankingBoard::poll() {
  // Replies arrive from the HTTP and cloud polls; results go out here, never inside a call.
  for (auto it = ops_.begin(); it != ops_.end();) {
    if (!it->second.finished) {
      ++it;
      continue;
    }
    // The operation leaves the map before its callback runs, so in_flight no longer counts it and
    // its results stay valid if the callback cancels the same id.
    Op op = std::move(it->second);
    it = ops_.erase(it);
    if (op.send_done) op.send_done(op.sent);
    if (op.view_done) op.view_done(op.view);
  }
}

}  // namespace zentrip
