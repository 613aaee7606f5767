// libcurl multi transfers: one easy handle per request, removed the moment it ends or is cancelled.
#include "platform/curl/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/curl/url_policy.h"

namespace zentrip {

struct CurlHttp::Transfer {
  Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string reply;
  bool too_large = false;
  Done done;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

size_t take_reply(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<CurlHttp::Transfer*>(user);
  const size_t n = size * count;
  if (t->reply.size() + n > CurlHttp::kMaxReplyBytes) {
    t->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  t->reply.append(data, n);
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
  const double s = std::isfinite(seconds) ? std::clamp(seconds, CurlHttp::kMinTimeoutS, CurlHttp::kMaxTimeoutS)
                                          : CurlHttp::kMaxTimeoutS;
  return static_cast<long>(std::lround(s * 1000.0));
}

HttpResponse response_of(CURLcode code, CurlHttp::Transfer& t) {
  HttpResponse r;
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.outcome = HttpResponse::Outcome::Ok;
    r.status = static_cast<int>(status);
    r.body = std::move(t.reply);
    return r;
  }
  if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    r.outcome = HttpResponse::Outcome::TooLarge;
    r.error = "the reply is larger than " + std::to_string(CurlHttp::kMaxReplyBytes) + " bytes";
    return r;
  }
  r.outcome = code == CURLE_OPERATION_TIMEDOUT ? HttpResponse::Outcome::Timeout : HttpResponse::Outcome::NetworkError;
  r.error = t.error[0] != '\0' ? std::string(t.error) : std::string(curl_easy_strerror(code));
  return r;
}

}  // namespace

CurlHttp::CurlHttp() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  for (auto& [id, t] : running_) curl_multi_remove_handle(multi_, t->easy);
  running_.clear();
  if (multi_) curl_multi_cleanup(multi_);
  curl_global_cleanup();
}

void CurlHttp::finish_later(Done done, HttpResponse response) {
  finished_.push_back(Finished{std::move(done), std::move(response)});
}

Http::Id CurlHttp::send(HttpRequest request, Done done) {
  const Id id = next_id_++;
  HttpResponse refused;
  refused.outcome = HttpResponse::Outcome::Refused;
  const UrlVerdict verdict = check_url(request.url);
  refused.error = verdict.allowed ? request_problem(request) : verdict.reason;
  if (refused.error.empty() && !multi_) refused.error = "the HTTP client did not start";
  if (!refused.error.empty()) {
    finish_later(std::move(done), std::move(refused));
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->done = std::move(done);
  t->body = std::move(request.body);
  t->easy = curl_easy_init();
  if (!t->easy) {
    refused.error = "no transfer could be made";
    finish_later(std::move(t->done), std::move(refused));
    return id;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, take_reply);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms(request.timeout_s));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // Plain http carries only loopback traffic; a proxy from the environment must not see it.
  if (verdict.plain_http) curl_easy_setopt(e, CURLOPT_PROXY, "");
  if (request.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "DELETE" || !t->body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
  }
  for (const auto& [name, value] : request.headers) {
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  }
  // A body goes at once rather than after a second's wait for "100 Continue".
  t->headers = curl_slist_append(t->headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
    refused.error = "the transfer could not be started";
    finish_later(std::move(t->done), std::move(refused));
    return id;
  }
  running_.emplace(id, std::move(t));
  return id;
}

void CurlHttp::cancel(Id id) {
  const auto it = running_.find(id);
  if (it == running_.end()) return;
  curl_multi_remove_handle(multi_, it->second->easy);
  HttpResponse r;
  r.outcome = HttpResponse::Outcome::Cancelled;
  r.error = "cancelled";
  finish_later(std::move(it->second->done), std::move(r));
  running_.erase(it);
}

void CurlHttp::collect_completed() {
  int running = 0;
  curl_multi_perform(multi_, &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
    const CURLcode code = m->data.result;
    if (!raw) continue;
    const auto it = running_.find(raw->id);
    if (it == running_.end()) continue;
    curl_multi_remove_handle(multi_, raw->easy);
    HttpResponse r = response_of(code, *raw);
    finish_later(std::move(raw->done), std::move(r));
    running_.erase(it);
  }
}

void CurlHttp::poll() {
  if (multi_ && !running_.empty()) collect_completed();
  // A callback may send or cancel: what it adds waits for the next poll.
  std::deque<Finished> now;
  now.swap(finished_);
  for (Finished& f : now) {
    if (f.done) f.done(f.response);
  }
}

std::size_t CurlHttp::in_flight() const { return running_.size() + finished_.size(); }

}  // namespace zentrip
