// libcurl multi transfers: one easy handle per request, removed the moment it ends or is cancelled.
#include "platform/curl/curl_http.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/log.h"
#include "platform/curl/url_policy.h"

namespace zentrip {

// Carries HTTP requests over one libcurl multi handle that moves only when poll() is called. send
// checks a request and either queues a refusal or starts a Transfer, which running_ owns until it
// completes or is cancelled. During multi_perform libcurl hands reply bytes to take_reply;
// collect_completed then turns ended transfers into responses. Every outcome passes through
// finished_, and poll() alone runs the callbacks, so none runs inside send or cancel. libcurl
// keeps raw pointers into a Transfer, so it lives on the heap and is neither copied nor moved.
struct CurlHttp::Transfer {
  explicit Transfer(const CurlLibrary& library) : curl(library) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  const CurlLibrary& curl;
  Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string reply;
  std::size_t cap = CurlHttp::kMaxReplyBytes;
  bool sensitive = false;
  bool too_large = false;
  std::size_t taken_this_poll = 0;
  bool paused = false;
  Done done;
  char error[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still points at the body and the header list. It must
  // already be out of the multi handle. explicit_bzero is used since a plain memset before the
  // free could be optimised away.
  ~Transfer() {
    if (easy) curl.easy_cleanup(easy);
    if (sensitive && !body.empty()) explicit_bzero(body.data(), body.size());
    if (headers) curl.slist_free_all(headers);
  }
};

namespace {

size_t take_reply(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<CurlHttp::Transfer*>(user);
  const size_t n = size * count;
  if (t->reply.size() + n > t->cap) {
    t->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  // The first chunk of a poll is taken whatever its size; if it could be paused too, a chunk above
  // the budget would never get through.
  if (t->taken_this_poll > 0 && t->taken_this_poll + n > CurlHttp::kReplyBytesPerPoll) {
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;  // libcurl keeps these bytes and offers them again after the pause
  }
  if (t->reply.empty()) {
    curl_off_t length = -1;
    t->curl.easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0) t->reply.reserve(std::min(static_cast<std::size_t>(length), CurlHttp::kMaxReplyBytes));
  }
  t->reply.append(data, n);
  t->taken_this_poll += n;
  return n;
}

bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Why a request cannot be sent as it is, or empty.
std::string request_problem(const HttpRequest& r) {
  if (r.method != "GET" && r.method != "POST" && r.method != "PUT" && r.method != "DELETE") {
    return "method \"" + r.method + "\" is not GET, POST, PUT or DELETE";
  }
  for (const auto& [name, value] : r.headers) {
    if (name.empty() || has_line_break(name) || has_line_break(value) || name.find(':') != std::string::npos) {
      return "a malformed header";
    }
  }
  return {};
}

long timeout_ms(double seconds) {
  // NaN and infinity get the longest timeout, as clamp and lround have no useful answer for them.
  // 2.5 seconds becomes 2500. The result is a long because easy_setopt is variadic and reads one.
  const double s = std::isfinite(seconds) ? std::clamp(seconds, CurlHttp::kMinTimeoutS, CurlHttp::kMaxTimeoutS)
                                          : CurlHttp::kMaxTimeoutS;
  return static_cast<long>(std::lround(s * 1000.0));
}

HttpResponse response_of(CURLcode code, CurlHttp::Transfer& t) {
  HttpResponse r;
  if (code == CURLE_OK) {
    long status = 0;
    t.curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // Ok means that a reply arrived, whatever its status: a 404 or a redirect ends up here too.
    r.outcome = HttpResponse::Outcome::Ok;
    r.status = static_cast<int>(status);
    r.body = std::move(t.reply);
    return r;
  }
  // Checked before the general case, because a stop by take_reply reaches libcurl as a mere write
  // error and would pass for a network failure.
  if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    r.outcome = HttpResponse::Outcome::TooLarge;
    r.error = "the reply is larger than " + std::to_string(t.cap) + " bytes";
    return r;
  }
  r.outcome = code == CURLE_OPERATION_TIMEDOUT ? HttpResponse::Outcome::Timeout : HttpResponse::Outcome::NetworkError;
  r.error = t.error[0] != '\0' ? std::string(t.error) : std::string(t.curl.easy_strerror(code));
  return r;
}

}  // namespace

CurlHttp::CurlHttp(const Log& log, const char* soname) {
  if (!curl_.open(soname, load_error_)) {
    log.warning("http: cannot load libcurl (" + load_error_ +
                "); cloud requests fail until it is installed (Debian package libcurl4)");
    return;
  }
  if (curl_.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    load_error_ = "libcurl did not initialise";
  } else if ((multi_ = curl_.multi_init()) == nullptr) {
    load_error_ = "libcurl made no multi handle";
    // Undone here because the destructor returns early when there is no multi handle.
    curl_.global_cleanup();
  }
  if (!load_error_.empty()) {
    log.warning("http: " + load_error_ + "; cloud requests fail");
    return;
  }
  const curl_version_info_data* version = curl_.version_info(CURLVERSION_NOW);
  log.info(std::string("http: loaded ") + soname + " (libcurl " + (version ? version->version : "?") + ")");
}

CurlHttp::~CurlHttp() {
  if (!multi_) return;
  // Handles leave the multi handle before clear() destroys them, and both go before the library's
  // global cleanup. Callbacks still waiting are dropped without being run.
  for (auto& [id, t] : running_) curl_.multi_remove_handle(multi_, t->easy);
  running_.clear();
  curl_.multi_cleanup(multi_);
  curl_.global_cleanup();
}

void CurlHttp::finish_later(Done done, HttpResponse response) {
  finished_.push_back(Finished{std::move(done), std::move(response)});
}

// Each path returns a fresh id and leaves exactly one outcome for done, delivered by a later poll.
// The id of a refused request is not in running_, so cancelling it does nothing and the refusal
// still arrives.
Http::Id CurlHttp::send(HttpRequest request, Done done) {
  const Id id = next_id_++;
  HttpResponse refused;
  refused.outcome = HttpResponse::Outcome::Refused;
  if (!multi_) {
    // As a network that is down: the caller's error path, not a policy refusal.
    refused.outcome = HttpResponse::Outcome::NetworkError;
    refused.error = "no HTTP client: " + load_error_;
    finish_later(std::move(done), std::move(refused));
    return id;
  }
  const UrlVerdict verdict = check_url(curl_, request.url);
  refused.error = verdict.allowed ? request_problem(request) : verdict.reason;
  if (refused.error.empty() && request.https_only && verdict.plain_http)
    refused.error = "plain http where https is required";
  if (!refused.error.empty()) {
    finish_later(std::move(done), std::move(refused));
    return id;
  }
  auto t = std::make_unique<Transfer>(curl_);
  t->id = id;
  t->done = std::move(done);
  t->body = std::move(request.body);
  t->sensitive = request.sensitive;
  // A request can lower the cap but not raise it; 0 keeps the default.
  if (request.max_reply_bytes > 0) t->cap = std::min(request.max_reply_bytes, kMaxReplyBytes);
  t->easy = curl_.easy_init();
  if (!t->easy) {
    refused.error = "no transfer could be made";
    finish_later(std::move(t->done), std::move(refused));
    return id;
  }
  CURL* e = t->easy;
  curl_.easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_.easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_.easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_.easy_setopt(e, CURLOPT_WRITEFUNCTION, take_reply);
  curl_.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_.easy_setopt(e, CURLOPT_PROTOCOLS_STR, request.https_only ? "https" : "http,https");
  // check_url has judged this address only, so a redirect is handed back as a reply and not
  // followed.
  curl_.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_.easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms(request.timeout_s));
  curl_.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  if (!request.ca_file.empty()) curl_.easy_setopt(e, CURLOPT_CAINFO, request.ca_file.c_str());
  curl_.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // Plain http carries only loopback traffic; a proxy from the environment must not see it.
  if (verdict.plain_http) curl_.easy_setopt(e, CURLOPT_PROXY, "");
  if (request.method == "GET") {
    curl_.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    // Setting the post fields below already makes a POST; for PUT and DELETE only the method word
    // is replaced.
    if (request.method != "POST") curl_.easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "DELETE" || !t->body.empty()) {
      // libcurl does not copy the body, so it must be the Transfer's own string and stay unchanged
      // until the end. The explicit size lets it contain zero bytes.
      curl_.easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
      curl_.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
  }
  for (const auto& [name, value] : request.headers) {
    t->headers = curl_.slist_append(t->headers, (name + ": " + value).c_str());
  }
  // A body goes at once rather than after a second's wait for "100 Continue".
  t->headers = curl_.slist_append(t->headers, "Expect:");
  curl_.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (curl_.multi_add_handle(multi_, e) != CURLM_OK) {
    refused.error = "the transfer could not be started";
    finish_later(std::move(t->done), std::move(refused));
    return id;
  }
  running_.emplace(id, std::move(t));
  return id;
}

// The callback still runs, with Cancelled, on a later poll. An id that has finished or was never
// started is ignored.
void CurlHttp::cancel(Id id) {
  const auto it = running_.find(id);
  if (it == running_.end()) return;
  curl_.multi_remove_handle(multi_, it->second->easy);
  HttpResponse r;
  r.outcome = HttpResponse::Outcome::Cancelled;
  r.error = "cancelled";
  finish_later(std::move(it->second->done), std::move(r));
  running_.erase(it);
}

void CurlHttp::collect_completed() {
  for (auto& [id, t] : running_) {
    t->taken_this_poll = 0;
    if (!t->paused) continue;
    // Both fields are reset before easy_pause, which may call take_reply at once with the held
    // bytes; that call may pause the transfer again, and a later reset would lose the mark.
    t->paused = false;
    curl_.easy_pause(t->easy, CURLPAUSE_CONT);
  }
  int running = 0;
  curl_.multi_perform(multi_, &running);
  largest_take_ = 0;
  for (const auto& [id, t] : running_) largest_take_ = std::max(largest_take_, t->taken_this_poll);
  int left = 0;
  while (CURLMsg* m = curl_.multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_.easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
    // Read now, since the message is no longer valid once its handle is removed from the multi
    // handle.
    const CURLcode code = m->data.result;
    if (!raw) continue;
    const auto it = running_.find(raw->id);
    if (it == running_.end()) continue;
    curl_.multi_remove_handle(multi_, raw->easy);
    HttpResponse r = response_of(code, *raw);
    finish_later(std::move(raw->done), std::move(r));
    running_.erase(it);
  }
}

void CurlHttp::poll() {
  largest_take_ = 0;
  if (multi_ && !running_.empty()) collect_completed();
  // A callback may send or cancel: what it adds waits for the next poll.
  std::deque<Finished> now;
  now.swap(finished_);
  for (Finished& f : now) {
    if (f.done) f.done(f.response);
  }
}

// Counts outcomes waiting for their callback as well, refused requests included.
std::size_t CurlHttp::in_flight() const { return running_.size() + finished_.size(); }

}  // namespace zentrip
