// Requests, the anonymous log-in they may wait for, and results handed over at poll().
#include "platform/parse/parse_cloud_store.h"

#include <algorithm>
#include <chrono>

#include "platform/parse/parse_query.h"
#include "platform/parse/parse_replies.h"
#include "platform/parse/parse_schema.h"

namespace zentrip {

namespace {

// Carries each find or save as an Op in ops_ until its caller has the result. A request goes out
// at once or waits in waiting_for_login_ behind one shared log-in. Its answer comes back through
// an HTTP callback, and search replies then pass through reading_ to be parsed in slices. Success
// and failure both end in finish(), and callers' functions run only from poll(). The steps hand
// each other ids rather than pointers, because cancel() may erase an operation between them.
constexpr double kMinRequestTimeoutS = 0.05;

// Request targets begin with a slash, so the base must not end in one: a base ending in "/parse//"
// is cut to "/parse".
std::string trimmed_url(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

bool success(int status) { return status >= 200 && status < 300; }

// An exchange that got no answer is described by its outcome and error. An answered one gives the
// status plus whatever the Parse body adds, such as "HTTP 400, error 7: text"; a zero code or
// empty message is left out.
std::string failure_text(const HttpResponse& r) {
  if (r.outcome != HttpResponse::Outcome::Ok) return std::string(outcome_name(r.outcome)) + " (" + r.error + ")";
  const ParseError e = parse_error_reply(r.body);
  std::string text = "HTTP " + std::to_string(r.status);
  if (e.code != 0) text += ", error " + std::to_string(e.code);
  if (!e.message.empty()) text += ": " + e.message;
  return text;
}

}  // namespace

ParseCloudStore::ParseCloudStore(Http& http, DurableFiles& files, const Log& log, ParseConfig config,
                                 const std::string& data_dir, MakeAuthId make_auth_id, Clock clock)
    : http_(http),
      log_(log),
      config_(std::move(config)),
      identity_file_(files, log, data_dir),
      make_auth_id_(std::move(make_auth_id)),
      clock_(std::move(clock)) {
  config_.url = trimmed_url(config_.url);
}

// The flag drops before the cancels, so a callback that runs during or after them does not enter
// the store. Operations still held are destroyed without calling their done functions.
ParseCloudStore::~ParseCloudStore() {
  *alive_ = false;
  for (auto& [id, op] : ops_) {
    if (op.http_id) http_.cancel(*op.http_id);
  }
  if (login_http_) http_.cancel(*login_http_);
}

double ParseCloudStore::now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CloudStore::Id ParseCloudStore::find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) {
  Op op;
  op.query = query;
  op.class_name = query.class_name;
  op.needs_session = query.own_only;
  op.find_done = std::move(done);
  const Id id = add(std::move(op));
  // An own-objects search needs the user id first; its target is made once the session is there.
  const ParseTarget t = parse_find_target(query, query.own_only ? std::string("0") : std::string());
  // Only the error is used here; dispatch() builds the target again with the user id known by
  // then. A refused search still gets an id and reports through poll().
  if (!t.error.empty()) {
    fail(id, "find refused: " + t.error);
  } else {
    start(id);
  }
  return id;
}

// An empty object_id creates an object, any other updates that one. Class, id and fields are
// checked before anything is sent.
CloudStore::Id ParseCloudStore::save(const std::string& class_name, const std::string& object_id,
                                     const nlohmann::json& fields, std::function<void(const CloudSaveResult&)> done) {
  Op op;
  op.is_save = true;
  op.needs_session = true;
  op.class_name = class_name;
  op.object_id = object_id;
  op.save_done = std::move(done);
  const ParseClass* cls = find_parse_class(class_name);
  std::string error;
  if (!cls) {
    error = "unknown class \"" + class_name + "\"";
  } else if (!object_id.empty() && !is_parse_object_id(object_id)) {
    error = "the object id is not one of the server's";
  } else {
    ParseTarget body = parse_save_body(*cls, fields);
    error = body.error;
    op.body = std::move(body.target);
  }
  // Added even when refused, because fail() looks the operation up by id and needs somewhere to
  // keep the error.
  const Id id = add(std::move(op));
  if (!error.empty()) {
    fail(id, "save refused: " + error);
  } else {
    start(id);
  }
  return id;
}

CloudStore::Id ParseCloudStore::add(Op op) {
  const Id id = next_id_++;
  // Set once and not renewed by a log-in or a retry: with a 12 s timeout, a log-in that takes 5 s
  // leaves 7 s for the request itself.
  op.deadline = now() + config_.timeout_s;
  ops_.emplace(id, std::move(op));
  return id;
}

// The done function is dropped uncalled. An id still listed in finished_ or reading_ is skipped
// when its lookup fails, and a log-in under way goes on for the others.
void ParseCloudStore::cancel(Id id) {
  const auto it = ops_.find(id);
  if (it == ops_.end()) return;
  if (it->second.http_id) http_.cancel(*it->second.http_id);
  ops_.erase(it);
  std::erase(waiting_for_login_, id);
}

bool ParseCloudStore::have_session() {
  if (!identity_loaded_) {
    // Set before the result is known, so a missing or unusable file is not read again on every
    // request.
    identity_loaded_ = true;
    identity_ = identity_file_.load();
  }
  // Both are needed: the token goes into the request header, the user id into own-object searches.
  return identity_ && !identity_->session_token.empty() && !identity_->user_id.empty();
}

void ParseCloudStore::start(Id id) {
  Op& op = ops_.at(id);
  if (op.needs_session && !have_session()) {
    // Operations queue here while log_in() lets one request serve them all; on_login() or the
    // deadline check in poll() takes them out.
    waiting_for_login_.push_back(id);
    log_in();
    return;
  }
  dispatch(id);
}

HttpRequest ParseCloudStore::request(const std::string& method, const std::string& target, bool with_session) const {
  HttpRequest r;
  r.method = method;
  r.url = config_.url + target;
  r.headers.emplace_back("X-Parse-Application-Id", config_.app_id);
  if (!config_.client_key.empty()) r.headers.emplace_back("X-Parse-Client-Key", config_.client_key);
  if (method == "POST" || method == "PUT") r.headers.emplace_back("Content-Type", "application/json");
  if (with_session && identity_) r.headers.emplace_back("X-Parse-Session-Token", identity_->session_token);
  // The log-in keeps this full timeout; dispatch() replaces it with what is left of the
  // operation's own.
  r.timeout_s = config_.timeout_s;
  return r;
}

void ParseCloudStore::dispatch(Id id) {
  Op& op = ops_.at(id);
  const double left = op.deadline - now();
  if (left <= 0.0) {
    fail(id, std::string(op.is_save ? "save" : "find") + " timed out");
    return;
  }
  HttpRequest r;
  if (op.is_save) {
    r = op.object_id.empty() ? request("POST", "/classes/" + op.class_name, true)
                             : request("PUT", "/classes/" + op.class_name + "/" + op.object_id, true);
    r.body = op.body;
  } else {
    const ParseTarget t = parse_find_target(op.query, identity_ ? identity_->user_id : std::string());
    if (!t.error.empty()) {
      fail(id, "find refused: " + t.error);
      return;
    }
    r = request("GET", t.target, op.needs_session);
  }
  // With 0.01 s left the request still gets 0.05 s, so it can run slightly past the deadline.
  r.timeout_s = std::max(left, kMinRequestTimeoutS);
  // Held weakly because the callback may outlive the store: expired means the store is gone, false
  // means its destructor has begun.
  std::weak_ptr<bool> alive = alive_;
  op.http_id = http_.send(std::move(r), [this, alive, id](const HttpResponse& response) {
    if (!alive.expired() && *alive.lock()) on_reply(id, response);
  });
}

void ParseCloudStore::on_reply(Id id, const HttpResponse& response) {
  const auto it = ops_.find(id);
  if (it == ops_.end() || it->second.finished) return;
  Op& op = it->second;
  op.http_id.reset();
  const bool answered = response.outcome == HttpResponse::Outcome::Ok;
  if (answered && !success(response.status)) {
    const ParseError e = parse_error_reply(response.body);
    // The retried flag allows one new log-in per operation; a second such answer falls through to
    // fail() instead of looping.
    if (e.code == kInvalidSession && op.needs_session && !op.retried) {
      log_.info("cloud: the session has ended; logging in again");
      op.retried = true;
      // Without a token have_session() turns false, so start() queues the operation and logs in
      // with the auth_id that is kept.
      if (identity_) identity_->session_token.clear();
      start(id);
      return;
    }
  }
  const std::string what = op.is_save ? "save" : "find";
  if (!answered || !success(response.status)) {
    fail(id, what + " failed: " + failure_text(response));
    return;
  }
  if (op.is_save) {
    op.save_result.object_id = op.object_id.empty() ? parse_created_id(response.body) : op.object_id;
    if (op.save_result.object_id.empty()) {
      fail(id, "save failed: the reply names no object");
      return;
    }
    op.save_result.ok = true;
  } else {
    // Read from the store's polls, a slice at a time.
    op.reading = std::make_unique<ParseFindReader>(response.body, *find_parse_class(op.class_name));
    // Replies arrive in the client's poll, before this store's poll of the same frame.
    op.read_from = polls_ + (response.body.size() >= kBigReplyBytes ? 2 : 1);
    // poll() raises polls_ before reading, so with polls_ at 10 a small reply is read in poll 11
    // and a big one in poll 12.
    reading_.push_back(id);
    return;
  }
  finish(id);
}

void ParseCloudStore::on_read(Id id, ParseFindReply reply) {
  Op& op = ops_.at(id);
  op.reading.reset();
  if (!reply.ok) {
    fail(id, "find failed: " + reply.error);
    return;
  }
  if (reply.dropped > 0) {
    log_.warning("cloud: " + std::to_string(reply.dropped) + " results without a usable object id were left out");
  }
  op.find_result.ok = true;
  op.find_result.objects = std::move(reply.objects);
  finish(id);
}

// One budget covers all replies: if the first has 30 entries left, the next may read 50 of the 80
// in the same poll.
void ParseCloudStore::read_replies() {
  std::size_t budget = kResultsPerPoll;
  while (!reading_.empty()) {
    const auto it = ops_.find(reading_.front());
    if (it == ops_.end() || !it->second.reading) {  // cancelled meanwhile
      reading_.pop_front();
      continue;
    }
    // Returns rather than skipping ahead, so replies behind this one wait and arrival order holds.
    if (it->second.read_from > polls_) return;
    ParseFindReader& reader = *it->second.reading;
    const std::size_t before = reader.entries_read();
    const bool done = reader.step(budget);
    budget -= reader.entries_read() - before;
    if (!done) return;
    reading_.pop_front();
    // on_read() destroys the reader, so the reference to it must not be used after this call.
    on_read(it->first, reader.take());
    if (budget == 0) return;
  }
}

// The id must still be in ops_. Serves refusals before sending as well as failures after it.
void ParseCloudStore::fail(Id id, const std::string& why) {
  Op& op = ops_.at(id);
  op.http_id.reset();
  const std::string text = "cloud: " + why;
  log_.warning(text);
  if (op.is_save) {
    op.save_result = CloudSaveResult{false, text, {}};
  } else {
    op.find_result = CloudFindResult{false, text, {}};
  }
  finish(id);
}

// The operation stays in ops_, and so in in_flight(), until poll() delivers it; the flag makes
// on_reply() ignore a late answer.
void ParseCloudStore::finish(Id id) {
  ops_.at(id).finished = true;
  finished_.push_back(id);
}

void ParseCloudStore::log_in() {
  if (login_http_) return;
  // have_session() must have run first: it loads the stored identity, and without it a new auth_id
  // would be saved over the old one.
  if (!identity_ || identity_->auth_id.empty()) {
    identity_ = ParseIdentity{make_auth_id_(), {}, {}};
    // Kept before the first log-in, so that a retry after a failure logs in as the same user.
    identity_file_.save(*identity_);
  }
  HttpRequest r = request("POST", "/users", false);
  r.headers.emplace_back("X-Parse-Revocable-Session", "1");
  r.body = nlohmann::json{{"authData", {{"anonymous", {{"id", identity_->auth_id}}}}}}.dump();
  std::weak_ptr<bool> alive = alive_;
  login_http_ = http_.send(std::move(r), [this, alive](const HttpResponse& response) {
    if (!alive.expired() && *alive.lock()) on_login(response);
  });
}

void ParseCloudStore::on_login(const HttpResponse& response) {
  login_http_.reset();
  std::string error;
  if (response.outcome != HttpResponse::Outcome::Ok || !success(response.status)) {
    error = failure_text(response);
  } else {
    const ParseLogin login = parse_login_reply(response.body);
    if (login.ok) {
      identity_->session_token = login.session_token;
      identity_->user_id = login.user_id;
      identity_file_.save(*identity_);
    } else {
      error = login.error;
    }
  }
  std::vector<Id> waiting;
  // Emptied before the loop, so an operation queued again meanwhile lands in a fresh list.
  waiting.swap(waiting_for_login_);
  for (const Id id : waiting) {
    if (!ops_.contains(id)) continue;
    if (error.empty()) {
      dispatch(id);
    } else {
      fail(id, "anonymous log-in failed: " + error);
    }
  }
}

void ParseCloudStore::poll() {
  // What waits for a log-in still ends at its own deadline.
  const double t = now();
  // Walks a copy, since expired ids are erased from the list itself.
  for (const Id id : std::vector<Id>(waiting_for_login_)) {
    const auto it = ops_.find(id);
    if (it != ops_.end() && it->second.deadline <= t) {
      std::erase(waiting_for_login_, id);
      fail(id, std::string(it->second.is_save ? "save" : "find") + " timed out waiting for the log-in");
    }
  }
  ++polls_;
  retired_.free_some(kResultsPerPoll);
  read_replies();
  std::deque<Id> now_done;
  // Swapped out first: a callback may start a request that is refused at once, and that result
  // then waits for the next poll.
  now_done.swap(finished_);
  for (const Id id : now_done) {
    const auto it = ops_.find(id);
    if (it == ops_.end()) continue;  // cancelled meanwhile
    // Moved out and erased before the callback, which may itself call find(), save() or cancel()
    // and change ops_.
    Op op = std::move(it->second);
    ops_.erase(it);
    if (op.is_save) {
      if (op.save_done) op.save_done(op.save_result);
    } else {
      if (op.find_done) op.find_done(op.find_result);
      retired_.add(std::move(op.find_result.objects));
    }
  }
}

}  // namespace zentrip
