// The Parse store over a hand-answered Http: the REST requests it makes, the anonymous log-in and its
// identity file, the session that ends, time-outs, refused queries and replies it cannot use.
#include "platform/parse/parse_cloud_store.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/null/memory_durable_files.h"
#include "unit/cloud/fake_http.h"

namespace zentrip {
namespace {

using nlohmann::json;
using testing::FakeHttp;
using testing::header;

// Drives the store through its public calls while the test plays the server: a find or save leaves
// a request in FakeHttp, which the test inspects and answers. An answer then takes two steps,
// http.poll() handing it to the store and the store's poll() handing the result to the caller. The
// Fixture owns the clock, the id counter, the files and the log lines, so a test can move time,
// count new identities and read what was kept. Table tests build a new Fixture per case so that no
// session or request carries over.
constexpr const char* kDataDir = "/data";
constexpr const char* kIdentityPath = "/data/cloud-identity.json";
constexpr const char* kClientKey = "client-key-7f3a";

// Turns each "%" and its two hex digits into one byte, so "%2C" becomes ",". A "%" with fewer than
// two characters after it is copied as it stands, and so is "+".
std::string url_decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The decoded value of one query parameter, or "(none)".
std::string param(const std::string& url, const std::string& name) {
  const std::size_t q = url.find('?');
  if (q == std::string::npos) return "(none)";
  std::size_t at = q + 1;
  while (at < url.size()) {
    // The last parameter has no "&" after it; min() turns that npos into the end of the URL, and
    // the next start then lies past the end and stops the loop.
    const std::size_t end = std::min(url.find('&', at), url.size());
    const std::string pair = url.substr(at, end - at);
    // The "=" is part of the comparison so that a longer name beginning with the same letters does
    // not match.
    if (pair.rfind(name + "=", 0) == 0) return url_decode(pair.substr(name.size() + 1));
    at = end + 1;
  }
  return "(none)";
}

// Cuts from "/parse" up to the query, so a URL ending in "/parse/classes/MainData?limit=20" gives
// "/parse/classes/MainData". The URL must contain "/parse", since substr() throws on npos.
std::string path_of(const std::string& url) {
  const std::size_t start = url.find("/parse");
  return url.substr(start, url.find('?') == std::string::npos ? std::string::npos : url.find('?') - start);
}

std::vector<std::byte> bytes(const std::string& s) {
  std::vector<std::byte> b(s.size());
  std::memcpy(b.data(), s.data(), s.size());
  return b;
}

// A missing file gives a JSON null. Indexing that null by a key gives null again, so a comparison
// on it fails rather than throws.
json file_json(const MemoryDurableFiles& files, const std::string& path) {
  const auto* b = files.find(path);
  if (!b) return nullptr;
  return json::parse(reinterpret_cast<const char*>(b->data()), reinterpret_cast<const char*>(b->data()) + b->size());
}

// The store is the last member and so is destroyed first, while the Http, files and log it was
// given still exist. The lambdas hold this object's address, so a Fixture must not be copied or
// moved.
struct Fixture {
  Fixture() : log([this](LogLevel, std::string_view t) { lines.emplace_back(t); }) {}

  // The store is built at the first call, which lets a test put an identity file in place
  // beforehand.
  ParseCloudStore& store() {
    if (!made) {
      // The base URL ends in a slash, yet the requests are expected with a single slash after
      // "/parse". The last value is the time a request may take, in the units of the test's clock.
      ParseConfig c{"http://127.0.0.1:1337/parse/", "app-1", kClientKey, 12.0};
      // Each new identity raises the counter, so the first is "auth-1" and auth_ids tells how many
      // were made.
      made.emplace(
          http, files, log, c, kDataDir, [this] { return "auth-" + std::to_string(++auth_ids); },
          [this] { return clock; });
    }
    return *made;
  }
  // The Http goes first so that a small reply can reach the caller in one pump; the other way
  // round it would wait for the next one.
  void pump() {
    http.poll();
    store().poll();
  }
  // Answers the pending log-in as user u1 with session `token`.
  void log_in(const std::string& token) {
    // A fatal failure here leaves only this helper, not the calling test, and needs a function
    // that returns void.
    ASSERT_FALSE(http.pending.empty());
    ASSERT_EQ(path_of(http.pending.front().request.url), "/parse/users");
    http.answer(201, json{{"objectId", "u1"}, {"sessionToken", token}, {"username", "x"}}.dump());
    // Only the Http is polled: the store sends the requests that waited for the session from
    // inside this callback, so a test can look at them in http.sent straight away.
    http.poll();
  }

  FakeHttp http;
  MemoryDurableFiles files;
  std::vector<std::string> lines;
  Log log;
  double clock = 100.0;
  int auth_ids = 0;
  std::optional<ParseCloudStore> made;
};

TEST(ParseCloudStore, TheVersusSearchIsOneQueryWithoutASession) {
  Fixture f;
  CloudQuery q;
  q.class_name = "MainData";
  q.equal_to = std::pair{std::string("rank"), json(5)};
  q.order_descending = "updateDate";
  q.limit = 20;
  q.keys = {"name", "rank", "jiki", "updateDate"};
  std::optional<CloudFindResult> got;
  f.store().find(q, [&](const CloudFindResult& r) { got = r; });
  ASSERT_EQ(f.http.sent.size(), 1u);
  const HttpRequest& r = f.http.sent[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(path_of(r.url), "/parse/classes/MainData");
  EXPECT_EQ(json::parse(param(r.url, "where")), json({{"rank", 5}}));
  // The game's "updateDate" is the server's "updatedAt". The store translates it in the order and
  // the keys here and back again in the result below; the minus sign asks for descending order.
  EXPECT_EQ(param(r.url, "order"), "-updatedAt");
  EXPECT_EQ(param(r.url, "limit"), "20");
  EXPECT_EQ(param(r.url, "keys"), "name,rank,jiki,updatedAt");
  EXPECT_EQ(header(r, "X-Parse-Application-Id"), "app-1");
  EXPECT_EQ(header(r, "X-Parse-Client-Key"), kClientKey);
  EXPECT_EQ(header(r, "X-Parse-Session-Token"), std::nullopt);
  // Of the four results only the first is usable: the second has no id, the third has an id with
  // path characters and the last is not an object. They are left out without failing the whole
  // find.
  const json reply = {{"results",
                       {{{"objectId", "a1"},
                         {"name", "<color=#ff0000ff>x"},
                         {"rank", 5},
                         {"jiki", json::array()},
                         {"updatedAt", "2026-01-02T03:04:05.000Z"},
                         {"owner", {{"__type", "Pointer"}}},
                         {"ACL", {{"*", {{"read", true}}}}},
                         {"extra", 1}},
                        {{"name", "no id"}},
                        {{"objectId", "../x"}},
                        7}}};
  f.http.answer(200, reply.dump());
  f.http.poll();
  EXPECT_FALSE(got) << "delivered outside the store's poll";
  f.store().poll();
  ASSERT_TRUE(got && got->ok) << (got ? got->error : "");
  ASSERT_EQ(got->objects.size(), 1u);
  EXPECT_EQ(got->objects[0].id, "a1");
  // Only the class's scalar fields and the update time come through; the name stays as sent.
  EXPECT_EQ(got->objects[0].fields,
            json({{"name", "<color=#ff0000ff>x"}, {"rank", 5}, {"updateDate", "2026-01-02T03:04:05.000Z"}}));
  EXPECT_EQ(f.store().in_flight(), 0u);
}

TEST(ParseCloudStore, TheLimitIsKeptWithinWhatTheServerHandsOut) {
  // The limit is clamped to 1..2000: 2000 passes unchanged, 10000000 becomes 2000, and both 0 and
  // -3 become 1.
  const std::pair<int, const char*> cases[] = {{20, "20"}, {2000, "2000"}, {10000000, "2000"}, {0, "1"}, {-3, "1"}};
  for (const auto& [asked, sent] : cases) {
    Fixture f;
    CloudQuery q;
    q.class_name = "MainData";
    q.limit = asked;
    f.store().find(q, [](const CloudFindResult&) {});
    ASSERT_EQ(f.http.sent.size(), 1u);
    EXPECT_EQ(param(f.http.sent[0].url, "limit"), sent) << asked;
    // Without a condition the parameter is left out, not sent as an empty object.
    EXPECT_EQ(param(f.http.sent[0].url, "where"), "(none)");
  }
}

TEST(ParseCloudStore, QueriesAndSavesOutsideTheSchemaAreRefusedOnTheClient) {
  // Starts from a query with a valid class and lets each case change one thing, so a refusal has a
  // single cause.
  auto query = [](auto change) {
    CloudQuery q;
    q.class_name = "MainData";
    change(q);
    return q;
  };
  // In turn: an unknown class, a condition on a field the caller may not name, two values of the
  // wrong type, a field that cannot be ordered by, and a key that cannot be asked for.
  const CloudQuery finds[] = {
      query([](CloudQuery& q) { q.class_name = "Other"; }),
      query([](CloudQuery& q) {
        q.equal_to = std::pair{std::string("owner"), json("u1")};
      }),
      query([](CloudQuery& q) {
        q.equal_to = std::pair{std::string("rank"), json("5")};
      }),
      query([](CloudQuery& q) {
        q.equal_to = std::pair{std::string("MyID"), json(5)};
      }),
      query([](CloudQuery& q) { q.order_descending = "createdAt"; }),
      query([](CloudQuery& q) {
        q.keys = {"name", "ACL"};
      }),
  };
  for (const CloudQuery& q : finds) {
    Fixture f;
    std::optional<CloudFindResult> got;
    f.store().find(q, [&](const CloudFindResult& r) { got = r; });
    // Even a refusal made on the client waits for poll(), so a caller is not called back inside
    // its own find().
    EXPECT_FALSE(got);
    f.store().poll();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find("refused"), std::string::npos) << got->error;
    EXPECT_TRUE(f.http.sent.empty());
  }
  // Besides wrong classes, fields and types, the last case has an id that would change the
  // request's path, since the id of an overwrite becomes part of the URL.
  const std::tuple<const char*, const char*, json> saves[] = {
      {"Other", "", json{{"rank", 1}}},      {"MainData", "", json{{"rank", 1}, {"ACL", json::object()}}},
      {"MainData", "", json{{"rank", "1"}}}, {"MainData", "", json{{"name", 5}}},
      {"MainData", "", json::array()},       {"MainData", "ab/../c", json{{"rank", 1}}},
  };
  for (const auto& [cls, id, fields] : saves) {
    Fixture f;
    std::optional<CloudSaveResult> got;
    f.store().save(cls, id, fields, [&](const CloudSaveResult& r) { got = r; });
    f.store().poll();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    // A save without a session would first send a log-in, so an empty list shows that the check
    // comes before that too.
    EXPECT_TRUE(f.http.sent.empty()) << got->error;
  }
}

TEST(ParseCloudStore, AFirstSaveLogsInAnonymouslyAndKeepsTheIdentity) {
  Fixture f;
  const json fields = {{"MyID", "abc"}, {"name", "Runwick"}, {"rank", 2}};
  std::optional<CloudSaveResult> got;
  f.store().save("MainData", "", fields, [&](const CloudSaveResult& r) { got = r; });
  // Only the log-in has gone out; the save waits until there is a session.
  ASSERT_EQ(f.http.sent.size(), 1u);
  const HttpRequest& login = f.http.sent[0];
  EXPECT_EQ(login.method, "POST");
  EXPECT_EQ(json::parse(login.body), json({{"authData", {{"anonymous", {{"id", "auth-1"}}}}}}));
  // The authData id is kept before the server has answered.
  EXPECT_EQ(file_json(f.files, kIdentityPath)["auth_id"], "auth-1");
  f.log_in("r:first");
  ASSERT_EQ(f.http.sent.size(), 2u);
  const HttpRequest& create = f.http.sent[1];
  EXPECT_EQ(create.method, "POST");
  EXPECT_EQ(path_of(create.url), "/parse/classes/MainData");
  EXPECT_EQ(header(create, "X-Parse-Session-Token"), "r:first");
  // The body is exactly the caller's fields; the store adds no owner or access list of its own.
  EXPECT_EQ(json::parse(create.body), fields);
  f.http.answer(201, R"({"objectId":"obj1","createdAt":"2026-01-01T00:00:00.000Z"})");
  f.pump();
  ASSERT_TRUE(got && got->ok) << (got ? got->error : "");
  EXPECT_EQ(got->object_id, "obj1");
  EXPECT_EQ(file_json(f.files, kIdentityPath),
            json({{"auth_id", "auth-1"}, {"session_token", "r:first"}, {"user_id", "u1"}}));

  // The overwrite and an own-objects search go straight out with the session.
  got.reset();
  // With an object id the save becomes a PUT to that object. The reply carries no id, so the one
  // reported at the end comes from the request.
  f.store().save("MainData", "obj1", fields, [&](const CloudSaveResult& r) { got = r; });
  CloudQuery own;
  own.class_name = "MainData";
  own.own_only = true;
  own.equal_to = std::pair{std::string("MyID"), json("abc")};
  f.store().find(own, [](const CloudFindResult&) {});
  // Log-in, create, overwrite and search: the last two needed neither a new log-in nor a poll to
  // be sent.
  ASSERT_EQ(f.http.sent.size(), 4u);
  EXPECT_EQ(f.http.sent[2].method, "PUT");
  EXPECT_EQ(path_of(f.http.sent[2].url), "/parse/classes/MainData/obj1");
  // own_only adds a pointer to the user from the log-in's answer, next to the caller's own
  // condition.
  EXPECT_EQ(json::parse(param(f.http.sent[3].url, "where")),
            json({{"MyID", "abc"}, {"owner", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", "u1"}}}}));
  EXPECT_EQ(header(f.http.sent[3], "X-Parse-Session-Token"), "r:first");
  f.http.answer(200, R"({"updatedAt":"2026-01-01T00:00:01.000Z"})");
  f.pump();
  ASSERT_TRUE(got && got->ok);
  EXPECT_EQ(got->object_id, "obj1");
}

TEST(ParseCloudStore, AnEndedSessionLogsInAgainWithTheSameAuthDataOnce) {
  Fixture f;
  // Put in place before the first store() call, so the saved identity is there whenever the store
  // reads it.
  f.files.put(kIdentityPath, bytes(R"({"auth_id":"kept-id","session_token":"r:old","user_id":"u1"})"));
  std::vector<CloudSaveResult> got;
  f.store().save("MainData", "obj1", json{{"rank", 3}}, [&](const CloudSaveResult& r) { got.push_back(r); });
  ASSERT_EQ(f.http.sent.size(), 1u);
  EXPECT_EQ(header(f.http.sent[0], "X-Parse-Session-Token"), "r:old");
  // Parse reports an ended session as code 209 in the body. The HTTP status is a plain 400, which
  // other errors share, so the code has to decide.
  f.http.answer(400, R"({"code":209,"error":"Invalid session token"})");
  f.pump();
  ASSERT_EQ(f.http.sent.size(), 2u);
  EXPECT_EQ(json::parse(f.http.sent[1].body)["authData"]["anonymous"]["id"], "kept-id");
  f.log_in("r:new");
  ASSERT_EQ(f.http.sent.size(), 3u);
  EXPECT_EQ(header(f.http.sent[2], "X-Parse-Session-Token"), "r:new");
  // Still refused: this time it is an error, not another log-in.
  f.http.answer(400, R"({"code":209,"error":"Invalid session token"})");
  f.pump();
  EXPECT_EQ(f.http.sent.size(), 3u);
  // Three requests went out for this one save, but its caller hears once.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].ok);
  EXPECT_NE(got[0].error.find("209"), std::string::npos) << got[0].error;
  // No new identity was made: a new auth id would mean another user, who does not own the saved
  // object.
  EXPECT_EQ(f.auth_ids, 0);
  // Neither keys nor the session nor the authData id reach the log.
  for (const std::string& line : f.lines) {
    for (const char* secret : {kClientKey, "r:old", "r:new", "kept-id", "app-1"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

TEST(ParseCloudStore, RepliesItCannotUseEndInAnError) {
  struct Case {
    const char* what;
    // When set, the transfer itself fails and the status and body of the row are not used.
    std::optional<HttpResponse::Outcome> fault;
    int status;
    const char* body;
    const char* expect;
  };
  const Case cases[] = {
      {"down", HttpResponse::Outcome::NetworkError, 0, "", "network error"},
      {"slow", HttpResponse::Outcome::Timeout, 0, "", "timeout"},
      {"too large", HttpResponse::Outcome::TooLarge, 0, "", "too large"},
      {"server error", std::nullopt, 500, "<html>oops</html>", "HTTP 500"},
      {"parse error", std::nullopt, 400, R"({"code":102,"error":"bad \u0007query"})", "error 102: bad query"},
      {"not json", std::nullopt, 200, "{\"results\":[", "not JSON"},
      {"no results", std::nullopt, 200, R"({"results":{"a":1}})", "no list"},
      {"an array", std::nullopt, 200, "[1,2]", "no list"},
      {"bad utf-8", std::nullopt, 200, "{\"results\":[{\"objectId\":\"a\",\"name\":\"\xff\"}]}", "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    CloudQuery q;
    q.class_name = "MainData";
    std::optional<CloudFindResult> got;
    f.store().find(q, [&](const CloudFindResult& r) { got = r; });
    if (c.fault) {
      f.http.fail(*c.fault);
    } else {
      f.http.answer(c.status, c.body);
    }
    f.pump();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find(c.expect), std::string::npos) << got->error;
    // Each of these failures also leaves at least one line in the log.
    EXPECT_FALSE(f.lines.empty());
  }
}

TEST(ParseCloudStore, ARequestWaitingForALogInEndsAtItsOwnDeadline) {
  Fixture f;
  std::optional<CloudSaveResult> got;
  f.store().save("MainData", "", json{{"rank", 2}}, [&](const CloudSaveResult& r) { got = r; });
  // The limit is 12.0: after 11.9 the save is still waiting, and the 0.2 added below takes it to
  // 12.1. The log-in stays unanswered throughout, so the save has to end by its own deadline.
  f.clock += 11.9;
  f.pump();
  EXPECT_FALSE(got);
  f.clock += 0.2;
  f.pump();
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_NE(got->error.find("timed out"), std::string::npos);
  // The late log-in still keeps its session for the next request.
  f.log_in("r:late");
  // The save has already ended, so the late session must not send it after all; the log-in remains
  // the only request.
  EXPECT_EQ(f.http.sent.size(), 1u);
  EXPECT_EQ(file_json(f.files, kIdentityPath)["session_token"], "r:late");
}

TEST(ParseCloudStore, AFailedLogInFailsWhatWaitedAndTheNextTryUsesTheSameId) {
  Fixture f;
  int failures = 0;
  for (int i = 0; i < 2; ++i) {
    f.store().save("MainData", "", json{{"rank", 2}}, [&](const CloudSaveResult& r) { failures += r.ok ? 0 : 1; });
  }
  ASSERT_EQ(f.http.sent.size(), 1u) << "one log-in for both";
  // The status is 200 but there is no session token, so the log-in counts as failed, and with it
  // both saves that shared it.
  f.http.answer(200, R"({"objectId":"u1"})");
  f.pump();
  EXPECT_EQ(failures, 2);
  f.store().save("MainData", "", json{{"rank", 2}}, [](const CloudSaveResult&) {});
  ASSERT_EQ(f.http.sent.size(), 2u);
  EXPECT_EQ(json::parse(f.http.sent[1].body)["authData"]["anonymous"]["id"], "auth-1");
  // The id was generated once and used again for the second log-in, so a failed try does not leave
  // a further user behind.
  EXPECT_EQ(f.auth_ids, 1);
}

TEST(ParseCloudStore, ABrokenIdentityFileIsKeptAsideAndANewUserMade) {
  Fixture f;
  // Cut off before the closing brace, so it does not parse.
  f.files.put(kIdentityPath, bytes("{\"auth_id\": 12"));
  f.store().save("MainData", "", json{{"rank", 2}}, [](const CloudSaveResult&) {});
  ASSERT_EQ(f.http.sent.size(), 1u);
  EXPECT_EQ(json::parse(f.http.sent[0].body)["authData"]["anonymous"]["id"], "auth-1");
  const auto* aside = f.files.find(std::string(kIdentityPath) + ".broken");
  ASSERT_NE(aside, nullptr);
  // The copy must hold the same bytes as the unreadable file, not a rewritten form.
  EXPECT_EQ(*aside, bytes("{\"auth_id\": 12"));
}

TEST(ParseCloudStore, ACancelledRequestNeverReportsAndItsTransferEnds) {
  Fixture f;
  CloudQuery q;
  q.class_name = "MainData";
  bool called = false;
  const CloudStore::Id id = f.store().find(q, [&](const CloudFindResult&) { called = true; });
  EXPECT_EQ(f.store().in_flight(), 1u);
  f.store().cancel(id);
  // FakeHttp still reports the cancelled transfer at its next poll. The store must take that
  // answer without passing it on, and no longer counts the request even before it comes.
  EXPECT_EQ(f.http.cancelled.size(), 1u);
  EXPECT_EQ(f.store().in_flight(), 0u);
  f.pump();
  f.pump();
  EXPECT_FALSE(called);
}

TEST(ParseCloudStore, ABigReplyIsFirstReadInThePollAfterTheFrameItArrivedIn) {
  Fixture f;
  CloudQuery q;
  q.class_name = "MainData";
  std::optional<CloudFindResult> got;
  f.store().find(q, [&](const CloudFindResult& r) { got = r; });
  // The padding alone has the threshold's size, so the body with its JSON around it is larger.
  const std::string pad(ParseCloudStore::kBigReplyBytes, 'x');
  f.http.answer(200, json{{"results", {{{"objectId", "a1"}}}}, {"pad", pad}}.dump());
  // The reply arrives and the store is polled within one pump, which must not read it yet; the
  // poll after that does.
  f.pump();
  EXPECT_FALSE(got);
  f.store().poll();
  ASSERT_TRUE(got && got->ok) << (got ? got->error : "");
  EXPECT_EQ(got->objects.size(), 1u);
}

TEST(ParseCloudStore, ABigReplyIsReadAcrossPollsAndRepliesKeepTheirArrivalOrder) {
  Fixture f;
  CloudQuery q;
  q.class_name = "MainData";
  q.limit = 2000;
  std::vector<std::string> order;
  std::optional<CloudFindResult> big;
  std::size_t small_size = 0;
  f.store().find(q, [&](const CloudFindResult& r) {
    order.emplace_back("big");
    big = r;
  });
  f.store().find(q, [&](const CloudFindResult& r) {
    order.emplace_back("small");
    small_size = r.objects.size();
  });
  const CloudStore::Id dropped = f.store().find(q, [&](const CloudFindResult&) { order.emplace_back("dropped"); });
  // One more than two polls can read, so the big reply needs at least a third.
  const std::size_t n = 2 * ParseCloudStore::kResultsPerPoll + 1;
  json results = json::array();
  for (std::size_t i = 0; i < n; ++i) results.push_back({{"objectId", "o" + std::to_string(i)}, {"rank", 3}});
  const std::string body = json{{"results", results}}.dump();
  f.http.answer(200, body);
  f.http.answer(200, json{{"results", {{{"objectId", "s1"}}}}}.dump());
  f.http.answer(200, body);
  f.http.poll();
  // The transfer is already over, so there is nothing left to cancel in the Http; the store has to
  // drop the reply it holds.
  f.store().cancel(dropped);  // while its reply waits to be read
  f.store().poll();
  f.pump();
  EXPECT_TRUE(order.empty()) << "a poll reads no more than its share of results";
  f.pump();
  // The small reply could have been read at once but waits for the big one ahead of it, and both
  // arrive in the same poll.
  ASSERT_EQ(order, (std::vector<std::string>{"big", "small"}));
  EXPECT_EQ(small_size, 1u);
  ASSERT_TRUE(big->ok) << big->error;
  ASSERT_EQ(big->objects.size(), n);
  EXPECT_EQ(big->objects.back().id, "o" + std::to_string(n - 1));
  // One more round shows that the dropped find does not report late.
  f.pump();
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(f.store().in_flight(), 0u);
}

}  // namespace
}  // namespace zentrip
