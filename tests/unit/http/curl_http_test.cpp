// The libcurl client against a loopback server: outcomes, the address policy, time-outs, the reply
// cap, cancelling, that nothing completes outside poll(), and a client whose libcurl cannot be loaded.
#include "platform/curl/curl_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/curl/url_policy.h"
#include "unit/http/loopback_server.h"

namespace zentrip {
namespace {

// Drives CurlHttp against a LoopbackServer whose answers route() picks by path. A test sends a
// request with keep() as its callback, then turns the client over with pump() or single poll()
// calls until the response and the number of calls land in a Sent. What a send or cancel leads to
// is therefore checked twice in several tests: nothing delivered yet, then exactly one delivery
// after a poll. The server answers on its own threads, so tests wait on a condition, and read what
// arrived there through seen().
HttpRequest request_of(std::string method, std::string url,
                       std::vector<std::pair<std::string, std::string>> headers = {}) {
  HttpRequest r;
  r.method = std::move(method);
  r.url = std::move(url);
  r.headers = std::move(headers);
  // Shorter than the five seconds pump() allows, so an unanswered request would time out before
  // the wait gives up.
  r.timeout_s = 1.0;
  return r;
}

using testing::CannedReply;
using testing::LoopbackServer;
using testing::SeenRequest;
using Outcome = HttpResponse::Outcome;

// Polls until `until` holds or five seconds pass.
bool pump(Http& http, const std::function<bool()>& until) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The condition is tested before each poll, so pump() returns straight after the poll that
  // fulfilled it, and makes no poll at all if it already holds.
  while (!until()) {
    if (std::chrono::steady_clock::now() > end) return false;
    http.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Four polls' worth and a little: taken over at least five polls.
std::string paced_reply() {
  std::string body;
  // The running numbers ("0,1,2,...") make a lost, repeated or swapped piece show up when the body
  // is compared; a single repeated letter would hide it.
  for (std::size_t i = 0; body.size() < 4 * CurlHttp::kReplyBytesPerPoll + 5; ++i) body += std::to_string(i) + ",";
  return body;
}

// Runs on the server's connection threads, so it works only from the request and constants and
// shares no state with the test.
CannedReply route(const SeenRequest& r) {
  // One byte over the cap is the smallest reply that must fail; /at-cap below is the largest that
  // must pass.
  const std::string big(CurlHttp::kMaxReplyBytes + 1, 'x');
  if (r.target == "/ok") return {200, "hello", "", true, false};
  if (r.target == "/fail") return {500, "{\"code\":1}", "", true, false};
  if (r.target == "/moved") return {302, "", "Location: /ok\r\n", true, false};
  if (r.target == "/big-declared") return {200, big, "", true, false};
  // Without a Content-Length the client cannot know the size in advance, so the cap has to hold on
  // the bytes as they arrive.
  if (r.target == "/big-streamed") return {200, big, "", false, false};
  if (r.target == "/at-cap") return {200, std::string(CurlHttp::kMaxReplyBytes, 'y'), "", false, false};
  if (r.target == "/paced") return {200, paced_reply(), "", true, false};
  if (r.target == "/echo") return {200, r.method + " " + r.body, "", true, false};
  return {0, "", "", true, true};  // /hold and anything else: no answer
}

// Counts calls besides keeping the response, since a second completion would otherwise just
// overwrite the first unnoticed. The response stays empty until a callback runs, so check calls
// before reading it.
struct Sent {
  std::optional<HttpResponse> response;
  int calls = 0;
};

// The callback holds the Sent by reference, so the Sent must still exist when the request
// completes.
Http::Done keep(Sent& s) {
  return [&s](const HttpResponse& r) {
    s.response = r;
    s.calls += 1;
  };
}

TEST(CurlHttp, RepliesAndWhatTheClientMakesOfThem) {
  LoopbackServer server(route);
  Log log;
  CurlHttp http(log);
  struct Case {
    const char* path;
    Outcome outcome;
    int status;
    std::size_t body_size;
  };
  // The outcome says whether a reply was received, not whether the server was pleased: a 500 is
  // still Ok, with its 10 bytes of {"code":1}. An oversized reply reports neither its status nor a
  // partial body.
  const Case cases[] = {
      {"/ok", Outcome::Ok, 200, 5},
      {"/fail", Outcome::Ok, 500, 10},
      {"/moved", Outcome::Ok, 302, 0},  // never followed
      {"/big-declared", Outcome::TooLarge, 0, 0},
      {"/big-streamed", Outcome::TooLarge, 0, 0},
      {"/at-cap", Outcome::Ok, 200, CurlHttp::kMaxReplyBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Sent s;
    HttpRequest req;
    req.url = server.url(c.path);
    http.send(req, keep(s));
    ASSERT_TRUE(pump(http, [&] { return s.calls > 0; }));
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.response->outcome, c.outcome) << s.response->error;
    EXPECT_EQ(s.response->status, c.status);
    EXPECT_EQ(s.response->body.size(), c.body_size);
    EXPECT_EQ(http.in_flight(), 0u);
  }
  // The redirect's target was never asked for.
  int oks = 0;
  for (const SeenRequest& r : server.seen()) oks += r.target == "/ok" ? 1 : 0;
  // The one hit is the /ok case itself; following /moved would have made it two.
  EXPECT_EQ(oks, 1);
}

TEST(CurlHttp, MethodsHeadersAndBodiesReachTheServer) {
  LoopbackServer server(route);
  Log log;
  CurlHttp http(log);
  for (const char* method : {"POST", "PUT", "DELETE"}) {
    SCOPED_TRACE(method);
    Sent s;
    HttpRequest req;
    req.method = method;
    req.url = server.url("/echo");
    req.headers = {{"X-Test-Key", "k1"}, {"Content-Type", "application/json"}};
    req.body = "{\"a\":1}";
    http.send(req, keep(s));
    ASSERT_TRUE(pump(http, [&] { return s.calls > 0; }));
    EXPECT_EQ(s.response->body, std::string(method) + " {\"a\":1}");
    // Requests go one at a time and the server records each before answering, so the last one seen
    // belongs to this method.
    EXPECT_NE(server.seen().back().head.find("X-Test-Key: k1"), std::string::npos);
  }
}

TEST(CurlHttp, TheTotalTimeOutEndsAnUnansweredRequest) {
  LoopbackServer server(route);
  Log log;
  CurlHttp http(log);
  Sent s;
  HttpRequest req;
  req.url = server.url("/hold");
  req.timeout_s = 0.2;
  const auto start = std::chrono::steady_clock::now();
  http.send(req, keep(s));
  ASSERT_TRUE(pump(http, [&] { return s.calls > 0; }));
  EXPECT_EQ(s.response->outcome, Outcome::Timeout) << s.response->error;
  // The clock starts before the send, and the bound sits 10 ms under the 200 ms limit to leave
  // room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
}

TEST(CurlHttp, RefusedAddressesNeverLeaveAndCompleteOnTheNextPoll) {
  Log log;
  CurlHttp http(log);
  // Several of these are near misses: 127.0.0.1.example.com only begins like a loopback address,
  // which a prefix check would accept, and the last one does name the loopback host but carries
  // credentials.
  const char* urls[] = {"http://example.com/parse", "http://10.0.0.1/",   "http://127.0.0.1.example.com/",
                        "ftp://127.0.0.1/",         "file:///etc/passwd", "not an address",
                        "http://user:pw@127.0.0.1/"};
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    Sent s;
    HttpRequest req;
    req.url = url;
    http.send(req, keep(s));
    // A refusal is not reported from inside send(); it counts as in flight until the next poll, so
    // callers see one completion path.
    EXPECT_EQ(s.calls, 0);
    EXPECT_EQ(http.in_flight(), 1u);
    http.poll();
    ASSERT_EQ(s.calls, 1);
    EXPECT_EQ(s.response->outcome, Outcome::Refused);
    EXPECT_FALSE(s.response->error.empty());
  }
  // A header that would smuggle another header in is refused too, as is an unknown method.
  for (auto bad : {request_of("GET", "http://127.0.0.1:9/", {{"X-A", "v\r\nX-B: w"}}),
                   request_of("PATCH", "http://127.0.0.1:9/")}) {
    Sent s;
    // Both requests name a loopback address, so the header and the method are what gets them
    // refused, not the host.
    http.send(bad, keep(s));
    http.poll();
    ASSERT_EQ(s.calls, 1);
    EXPECT_EQ(s.response->outcome, Outcome::Refused);
  }
}

// The lines a client's start wrote, as "level: text".
struct KeptLog {
  // Declared before the log, whose sink writes into it. The sink captures this, so a copied or
  // moved KeptLog would still write to the old object.
  std::vector<std::string> lines;
  Log log{[this](LogLevel level, std::string_view text) {
    lines.push_back(std::string(log_level_name(level)) + ": " + std::string(text));
  }};
};

TEST(CurlHttp, ALibraryThatCannotBeUsedFailsEveryRequestLikeADeadNetwork) {
  struct Case {
    const char* soname;
    const char* why;  // in load_error()
  };
  const Case cases[] = {
      {"libzentrip-no-such-curl.so.9", "libzentrip-no-such-curl.so.9"},
      {"libc.so.6", "has no curl_global_init"},  // loads, but it is not libcurl
  };
  LoopbackServer server(route);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname);
    KeptLog kept;
    CurlHttp http(kept.log, c.soname);
    EXPECT_NE(http.load_error().find(c.why), std::string::npos) << http.load_error();
    // The load failure is logged once, at construction; requests that fail later carry the reason
    // in their own error.
    ASSERT_EQ(kept.lines.size(), 1u);
    EXPECT_EQ(kept.lines[0].rfind("warning: http: cannot load libcurl (", 0), 0u) << kept.lines[0];
    EXPECT_NE(kept.lines[0].find("libcurl4"), std::string::npos) << "names the package to install";
    Sent s;
    HttpRequest req;
    req.url = server.url("/ok");
    http.send(req, keep(s));
    EXPECT_EQ(s.calls, 0);
    http.poll();
    ASSERT_EQ(s.calls, 1);
    EXPECT_EQ(s.response->outcome, Outcome::NetworkError);
    EXPECT_NE(s.response->error.find(c.why), std::string::npos) << s.response->error;
    EXPECT_EQ(http.in_flight(), 0u);
  }
  // The server was up throughout both cases, so the failures came from the client and not from a
  // missing listener.
  EXPECT_TRUE(server.seen().empty());
  // The real one says which version it loaded.
  KeptLog kept;
  CurlHttp http(kept.log);
  EXPECT_EQ(http.load_error(), "");
  ASSERT_EQ(kept.lines.size(), 1u);
  EXPECT_EQ(kept.lines[0].rfind("info: http: loaded libcurl.so.4 (libcurl ", 0), 0u) << kept.lines[0];
}

TEST(CurlHttp, LoopbackHostsAreTold) {
  // The whole 127.x.x.x block counts, letter case does not matter, and the IPv6 form is taken with
  // or without brackets.
  for (const char* host : {"127.0.0.1", "127.255.1.2", "localhost", "LocalHost", "[::1]", "::1"}) {
    EXPECT_TRUE(is_loopback_host(host)) << host;
  }
  for (const char* host : {"128.0.0.1", "126.0.0.1", "[::2]", "localhost.example", "0.0.0.0", "", "127.1"}) {
    EXPECT_FALSE(is_loopback_host(host)) << host;
  }
  // check_url() works through a loaded libcurl, so the library has to be opened first.
  CurlLibrary curl;
  std::string error;
  ASSERT_TRUE(curl.open(kLibcurlSoname, error)) << error;
  EXPECT_TRUE(check_url(curl, "https://example.com/parse").allowed);
  EXPECT_TRUE(check_url(curl, "http://localhost:1337/parse").plain_http);
}

TEST(CurlHttp, CancelEndsTheTransferAndReportsFromTheNextPoll) {
  LoopbackServer server(route);
  Log log;
  CurlHttp http(log);
  Sent s;
  HttpRequest req;
  req.url = server.url("/hold");
  const Http::Id id = http.send(req, keep(s));
  // Waits until the server has the request, so the cancel hits a transfer under way and not one
  // still waiting to start.
  ASSERT_TRUE(pump(http, [&] { return !server.seen().empty(); }));
  http.cancel(id);
  EXPECT_EQ(s.calls, 0);
  http.poll();
  ASSERT_EQ(s.calls, 1);
  EXPECT_EQ(s.response->outcome, Outcome::Cancelled);
  EXPECT_EQ(http.in_flight(), 0u);
  // The connection was closed, not left to time out; a second cancel is a no-op.
  ASSERT_TRUE(pump(http, [&] { return server.clients_left() == 1; }));
  http.cancel(id);
  http.poll();
  EXPECT_EQ(s.calls, 1);
}

TEST(CurlHttp, ABigReplyIsTakenABudgetAPollAndArrivesWhole) {
  LoopbackServer server(route);
  Log log;
  CurlHttp http(log);
  Sent s;
  HttpRequest req;
  req.url = server.url("/paced");
  http.send(req, keep(s));
  std::size_t largest = 0;
  // The condition runs between polls, so it samples largest_take() after each one, including the
  // poll that completes the request.
  ASSERT_TRUE(pump(http, [&] {
    largest = std::max(largest, http.largest_take());
    // Time for more of the reply than a poll takes to wait in the socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return s.calls > 0;
  }));
  ASSERT_EQ(s.response->outcome, Outcome::Ok) << s.response->error;
  EXPECT_EQ(s.response->body, paced_reply());
  EXPECT_LE(largest, CurlHttp::kReplyBytesPerPoll);
  // Without a lower bound, a run of tiny reads would meet the upper one without the budget ever
  // having been put to work.
  EXPECT_GT(largest, CurlHttp::kReplyBytesPerPoll / 2) << "the socket held more than half a budget";
}

TEST(CurlHttp, AnAnsweredRequestCompletesOnlyInsidePoll) {
  LoopbackServer server(route);
  Log log;
  CurlHttp http(log);
  Sent s;
  HttpRequest req;
  req.url = server.url("/ok");
  http.send(req, keep(s));
  // Without a poll the transfer does not even start.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(s.calls, 0);
  EXPECT_EQ(server.seen().size(), 0u);
  EXPECT_EQ(http.in_flight(), 1u);
  ASSERT_TRUE(pump(http, [&] { return s.calls > 0; }));
  EXPECT_EQ(s.calls, 1);
  // What a callback sends waits for a later poll, even a request refused at once.
  Sent inner;
  bool outer_done = false;
  http.send(req, [&](const HttpResponse&) {
    http.send(request_of("GET", "http://example.com/"), keep(inner));
    outer_done = true;
  });
  ASSERT_TRUE(pump(http, [&] { return outer_done; }));
  // pump() stopped right after the poll that ran the outer callback, so a zero here shows that
  // same poll did not deliver the inner refusal.
  EXPECT_EQ(inner.calls, 0);
  http.poll();
  EXPECT_EQ(inner.calls, 1);
}

}  // namespace
}  // namespace zentrip
