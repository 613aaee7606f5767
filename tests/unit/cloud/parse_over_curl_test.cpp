// The Parse store through the real HTTP client to a loopback stand-in of the server: the encoded
// query survives a real request line, and the log-in, create and search run end to end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/curl/curl_http.h"
#include "platform/null/memory_durable_files.h"
#include "platform/parse/parse_cloud_store.h"
#include "unit/http/loopback_server.h"

namespace zentrip {
namespace {

using nlohmann::json;
using testing::CannedReply;
using testing::LoopbackServer;
using testing::SeenRequest;

// Drives the Parse store through the curl client against a server on the loopback interface, which
// answers from parse_stand_in by method and target. The test saves an object, waits for the reply,
// then searches and inspects the request target the server received. Nothing completes unless both
// client and store are polled, which pump does between the calls.
CannedReply parse_stand_in(const SeenRequest& r) {
  if (r.method == "POST" && r.target == "/parse/users") {
    return {201, R"({"objectId":"u1","sessionToken":"r:s1"})", "", true, false};
  }
  if (r.method == "POST" && r.target == "/parse/classes/MainData") {
    // The create succeeds only with the token that the reply to /parse/users gave out, so a save
    // that is ok proves the log-in came first and its token was sent along.
    return {r.head.find("X-Parse-Session-Token: r:s1") != std::string::npos ? 201 : 400,
            R"({"objectId":"obj1","createdAt":"2026-01-01T00:00:00.000Z"})", "", true, false};
  }
  if (r.method == "GET" && r.target.rfind("/parse/classes/MainData?", 0) == 0) {
    return {200, json{{"results", {{{"objectId", "obj1"}, {"name", "Runwick"}, {"rank", 4}}}}}.dump(), "", true, false};
  }
  return {404, R"({"code":101,"error":"Object not found."})", "", true, false};
}

// Gives up after five seconds, so a reply that never comes fails the caller's next assertion
// instead of hanging the run. It does not say which way it ended; the caller must check its own
// result.
template <class Done>
void pump(Http& http, CloudStore& store, const Done& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    http.poll();
    store.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(ParseOverCurl, LogsInCreatesAndSearches) {
  LoopbackServer server(parse_stand_in);
  const Log log;
  CurlHttp http(log);
  MemoryDurableFiles files;
  ParseCloudStore store(http, files, log, ParseConfig{server.url("/parse"), "app", "key", 5.0}, "/d",
                        [] { return std::string("auth-x"); });
  // Stays empty until the callback runs, which tells a missing reply from a failed one.
  std::optional<CloudSaveResult> saved;
  store.save("MainData", "", json{{"MyID", "abc"}, {"rank", 4}}, [&](const CloudSaveResult& r) { saved = r; });
  pump(http, store, [&] { return saved.has_value(); });
  ASSERT_TRUE(saved && saved->ok) << (saved ? saved->error : "no reply");
  EXPECT_EQ(saved->object_id, "obj1");

  CloudQuery q;
  q.class_name = "MainData";
  // The space, ampersand, equals sign and quotes would each break the request line, the query
  // string or the JSON if left as they are.
  q.equal_to = std::pair{std::string("MyID"), json("a b&c=\"d\"")};
  q.order_descending = "updateDate";
  q.limit = 20;
  std::optional<CloudFindResult> found;
  store.find(q, [&](const CloudFindResult& r) { found = r; });
  pump(http, store, [&] { return found.has_value(); });
  ASSERT_TRUE(found && found->ok) << (found ? found->error : "no reply");
  ASSERT_EQ(found->objects.size(), 1u);
  EXPECT_EQ(found->objects[0].fields["rank"], 4);
  const std::string target = server.seen().back().target;
  EXPECT_EQ(target.find(' '), std::string::npos);
  // The condition is written as JSON first and percent-encoded after: a quote inside the value
  // becomes \" and then %5C%22, while the quotes around it are a bare %22. A space must be %20.
  EXPECT_NE(target.find("where=%7B%22MyID%22%3A%22a%20b%26c%3D%5C%22d%5C%22%22%7D"), std::string::npos) << target;
}

}  // namespace
}  // namespace zentrip
