// The headless compliance responder reads requests as strictly as the loopback server (400 for any
// byte the client would not write), and meets the faults of the scenario file's own table.
#include "app/kit_responder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/prefs/base64.h"

namespace zentrip::app {
namespace {

// ZENTRIP_SOURCE_DATA_DIR is set by the build, so these tests need the source tree in place and
// not just the built binary. What load() takes is this path, a colon and a scenario name.
const std::string kScenarios = std::string(ZENTRIP_SOURCE_DATA_DIR) + "/../deploy/compliance/scenarios.json";
// Both the shipped default scenario and the generated ones have to answer this token with isok
// true, since the tests look for that in each good reply.
constexpr const char* kAdult = "ad0175e1000000000000000000000000";

// The pairs are written in the order given, and the responder insists on it: token before state is
// one of the refused cases below. Keep state, token, bundleId.
std::string login_json(const std::string& bundle) {
  return aak::request_json({{"state", "login"}, {"token", kAdult}, {"bundleId", bundle}});
}

// The default time-out of 3 s is shorter than the delay4s fault, which makes that fault a
// time-out. A test that wants the late reply passes a longer one.
HttpRequest post(std::string body, double timeout_s = 3.0) {
  HttpRequest r;
  r.method = "POST";
  r.url = "https://127.0.0.1/";
  r.body = std::move(body);
  r.timeout_s = timeout_s;
  r.max_reply_bytes = 64 * 1024;
  return r;
}

// A body that does not decode becomes a marker text instead of a read through an empty optional,
// so the failing comparison prints it.
std::string decoded(const std::string& b64) {
  const auto bytes = decode_base64(b64);
  if (!bytes) return "<not base64>";
  std::string s;
  for (const std::byte b : *bytes) s += static_cast<char>(b);
  return s;
}

// EXPECT_TRUE and not ASSERT_TRUE, because ASSERT macros cannot be used in a function that returns
// a value. After a failed load the caller still gets a responder, and the failure is already
// recorded with its reason.
KitResponder loaded(const std::string& choice) {
  KitResponder r;
  std::string error;
  EXPECT_TRUE(r.load(choice, error)) << error;
  return r;
}

// Starts from one body the client itself would write and changes one thing at a time, so a 400 can
// be put down to that change.
TEST(KitResponder, ReadsTheEnvelopeAsStrictlyAsTheServer) {
  // A bundle id whose Base64 ends in padding, so "=" has to be percent-encoded.
  std::string bundle = "b";
  while (aak::request_form(login_json(bundle)).find("%3D") == std::string::npos) bundle += "b";
  // Base64 goes without padding only when the length is a multiple of three, so the loop above
  // adds at most one letter before it stops.
  const std::string good = aak::request_form(login_json(bundle));
  // Changes the first match only; if the padding is two signs, the second stays correctly encoded
  // and one wrong spot has to be enough for a 400. The text must occur in the good form, as
  // std::string::replace throws when find returns npos. The loop above ensures that for "%3D".
  const auto replace = [&good](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* name;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"the client's own", good, 200},
      {"a registration",
       aak::request_form(aak::request_json(
           {{"state", "register"}, {"cardNo", "11010519491231002X"}, {"realName", "测试成年"}, {"bundleId", bundle}})),
       200},
      {"lower-case percent hex", replace("%3D", "%3d"), 400},
      {"padding not encoded", replace("%3D", "="), 400},
      {"a second form field", good + "&x=1", 400},
      {"no params field", "p=" + good.substr(7), 400},
      {"not Base64", "params=%25%25", 400},
      {"keys in another order",
       aak::request_form(aak::request_json({{"token", kAdult}, {"state", "login"}, {"bundleId", bundle}})), 400},
      {"an extra key",
       aak::request_form(aak::request_json({{"state", "login"}, {"token", kAdult}, {"bundleId", bundle}, {"x", "y"}})),
       400},
      {"an unknown operation",
       aak::request_form(aak::request_json({{"state", "logout"}, {"token", kAdult}, {"bundleId", bundle}})), 400},
      {"an escape the client does not write",
       aak::request_form(R"({"state": "login","token": ")" + std::string(kAdult) + R"(","bundleId": "\u0062"})"), 400},
      {"other spacing",
       aak::request_form(R"({"state":"login","token":")" + std::string(kAdult) + R"(","bundleId":"b"})"), 400},
      {"a number for a text", aak::request_form(R"({"state": "login","token": 7,"bundleId": ")" + bundle + R"("})"),
       400},
      {"not JSON", aak::request_form(R"({"state": "login",)"), 400},
  };
  KitResponder r = loaded(kScenarios + ":default");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KitResponder::Answer a = r.answer(post(c.body));
    // A refusal is still a delivered HTTP reply: the outcome stays Ok and only the status tells
    // 400 from 200.
    EXPECT_EQ(a.response.outcome, HttpResponse::Outcome::Ok);
    ASSERT_EQ(a.response.status, c.status);
    if (c.status == 400) {
      EXPECT_EQ(a.response.body, "bad envelope");
    } else {
      // The search is on the raw decoded text, so a space after the colon in the reply would fail
      // it.
      EXPECT_NE(decoded(a.response.body).find("\"isok\":true"), std::string::npos) << decoded(a.response.body);
    }
  }
}

// A scenario file of our own that queues each fault of the real file's table in turn.
class KitResponderFaults : public ::testing::Test {
 protected:
  // Copies the real file and adds a scenario "only-KIND" for each entry of its fault table, with
  // that fault queued for one request. Keys that start with "_" are not faults and are skipped. A
  // fault added to the real table gets its scenario here by itself, but is checked only once it
  // has a row in the test's case table.
  KitResponderFaults() {
    std::ifstream in(kScenarios);
    nlohmann::json data = nlohmann::json::parse(in);
    for (const auto& [kind, what] : data["faults"].items()) {
      if (kind.starts_with("_")) continue;
      // Arrays spelt out: a list of [text, number] pairs would read as an object.
      data["scenarios"]["only-" + kind] = {{"srvTime", 1798806600},
                                           {"faults", nlohmann::json::array({nlohmann::json::array({kind, 1})})}};
    }
    // This bad scenario sits in the same file as the good ones, which must still load: only
    // choosing it may fail.
    data["scenarios"]["unknown-fault"] = {
        {"faults", nlohmann::json::array({nlohmann::json::array({"no_such_fault", 1})})}};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test loads it.
    std::ofstream(file_) << data.dump();
  }
  ~KitResponderFaults() override { std::filesystem::remove(file_); }
  // Initialised before the constructor's body runs, though it is declared below it. The process id
  // keeps test processes running side by side from overwriting each other's file.
  std::string file_ =
      (std::filesystem::temp_directory_path() / ("zentrip_responder_" + std::to_string(getpid()) + ".json")).string();
};

TEST_F(KitResponderFaults, EachFaultHitsTheFirstRequestOnly) {
  using O = HttpResponse::Outcome;
  struct Case {
    const char* kind;
    O outcome;
    int status;
    std::string body;  // decoded when the fault sends Base64
  };
  // Where no complete reply arrives (network error, time-out, too large) the status is 0 and the
  // body is not compared.
  const Case cases[] = {
      {"status500", O::Ok, 500, "fault"},
      {"status404", O::Ok, 404, "fault"},
      {"redirect302", O::Ok, 302, ""},
      {"empty204", O::Ok, 204, ""},
      {"close_mid_body", O::NetworkError, 0, ""},
      {"delay4s", O::Timeout, 0, ""},
      {"not_base64", O::Ok, 200, "this is not base64!"},
      {"not_json", O::Ok, 200, "{\"isok\": tru"},
      {"array", O::Ok, 200, "[1,2,3]"},
      {"age_17_5", O::Ok, 200, R"({"accountType":3,"age":17.5,"isok":true})"},
      {"oversized", O::TooLarge, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new responder for each kind, since the first request uses up the queued fault.
    KitResponder r = loaded(file_ + ":only-" + c.kind);
    const std::string form = aak::request_form(login_json("b"));
    const KitResponder::Answer a = r.answer(post(form));
    EXPECT_EQ(a.response.outcome, c.outcome);
    EXPECT_EQ(a.response.status, c.status);
    // Of the faulty replies only those with status 200 come encoded, and not_base64 is the
    // exception by its nature. not_json and array are sound Base64 around a wrong content.
    const bool sent_base64 = c.status == 200 && std::string(c.kind) != "not_base64";
    if (c.outcome == O::Ok) {
      EXPECT_EQ(sent_base64 ? decoded(a.response.body) : a.response.body, c.body);
    }
    // The fault wants 4 s but the request allows 3 s, so the answer is due at min(4, 3) = 3 s,
    // when the client would give up.
    if (std::string(c.kind) == "delay4s") {
      EXPECT_DOUBLE_EQ(a.delay_s, 3.0) << "held for the time-out";
    }
    // The same request again must succeed at once, which shows that the count of 1 was used up and
    // no delay is left over.
    const KitResponder::Answer next = r.answer(post(form));
    EXPECT_EQ(next.response.status, 200);
    EXPECT_EQ(next.delay_s, 0.0);
    EXPECT_NE(decoded(next.response.body).find("\"isok\":true"), std::string::npos);
  }
  // Not through loaded(), which would record the expected refusal as a failure.
  KitResponder r;
  std::string error;
  EXPECT_FALSE(r.load(file_ + ":unknown-fault", error));
  EXPECT_NE(error.find("no_such_fault"), std::string::npos) << error;
}

TEST_F(KitResponderFaults, ADelayWithinTheTimeOutArrivesOnTheRunsClock) {
  KitResponder r = loaded(file_ + ":only-delay4s");
  double now = 10.0;
  // The clock reads the test's variable by reference, so assigning to it moves time and nothing
  // really waits.
  r.set_clock([&now] { return now; });
  int done = 0;
  int status = 0;
  // The 5 s time-out is longer than the 4 s delay, so the true reply comes through, only late. It
  // is handed over by poll(), not by send().
  r.send(post(aak::request_form(login_json("b")), 5.0), [&](const HttpResponse& resp) {
    ++done;
    status = resp.status;
  });
  // Sent at 10.0 with a 4 s delay, the reply is due at 14.0; even 13.99 is too early.
  for (const double t : {10.0, 12.0, 13.99}) {
    now = t;
    r.poll();
    EXPECT_EQ(done, 0) << t;
  }
  // The due moment itself counts as arrived. Calls are counted rather than flagged, so a second
  // delivery would show.
  now = 14.0;
  r.poll();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(r.in_flight(), 0u);
}

}  // namespace
}  // namespace zentrip::app
