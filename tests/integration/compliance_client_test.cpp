// The kit's server client on the real HTTP client against our loopback compliance server: what each
// reply and each fault becomes for the listeners. Run with --dir DIR (the server's folder).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "compliance/http_service.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "platform/curl/curl_http.h"

namespace zentrip::aak {

// The server's folder, from --dir; the flow tests read it too.
std::string g_compliance_dir;

namespace {

// A reference, not a copy: main fills the string only after static initialization, so a copy made
// here would stay empty.
const std::string& g_dir = g_compliance_dir;

// A missing file leaves the text empty, and parsing empty text throws, so the test fails here
// instead of running with no ports.
nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str());
}

constexpr const char* kAdult = "ad0175e1000000000000000000000000";

// What one request told its listeners. The message table does not count towards done(), because a
// table alone does not end a request.
struct Outcome {
  std::optional<LoginResponseData> login;
  std::optional<RegisterResponseData> reg;
  std::optional<std::string> fail;
  MessageTable messages;
  bool done() const { return login || reg || fail; }
};

class ComplianceClient : public ::testing::Test {
 protected:
  // The ports must be read before control() can build its URL. The scenario is set back to the
  // default because the server outlives each fixture and a test may have changed it.
  void SetUp() override {
    ports_ = read_json(g_dir + "/run/ports.json");
    trace_.set_writer([this](std::string_view line) { trace_lines_ += std::string(line) + "\n"; });
    control("/scenario", R"({"name":"default"})");
  }

  // The base URL ends in a slash, a newline and a space, so the tests that use these settings also
  // need the service to cope with white space after it. `port` is a key of ports.json; `ca` names
  // the authority file the client will trust.
  HttpServiceSettings settings(const char* port = "https", const char* ca = "ca.pem") const {
    return {"https://127.0.0.1:" + std::to_string(ports_[port].get<int>()) + "/\n ", g_dir + "/tls/" + ca};
  }

  // Drives the client by polling until `done` holds or the time is up. The assertion returns from
  // this helper only, so callers go on after a time-out and must check what they got.
  void pump(const std::function<bool()>& done, double seconds = 8.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      http_.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done()) << "no completion within " << seconds << " s";
  }

  // Posts an instruction to the server's plain HTTP control port and waits for the answer. The
  // status starts at -1 for "no reply yet"; whatever else arrives ends the wait and must then be
  // 200.
  void control(const std::string& path, const std::string& body) {
    HttpRequest r;
    r.method = "POST";
    r.url = "http://127.0.0.1:" + std::to_string(ports_["control"].get<int>()) + path;
    r.body = body;
    r.timeout_s = 5;
    int status = -1;
    http_.send(r, [&](const HttpResponse& resp) { status = resp.status; });
    pump([&] { return status != -1; });
    ASSERT_EQ(status, 200) << path << " " << body;
  }

  // Logs in and waits for a result or a failure. On a time-out the Outcome comes back with
  // neither, so tests assert on the optional before they read it. Polling stops once the request
  // is done, so a table arriving in a later poll would be missing from the Outcome.
  Outcome login(HttpService& service, const std::string& token) {
    Outcome o;
    service.postHttpLogin(token, "com.abc.def",
                          {[&](const LoginResponseData& r) { o.login = r; }, [&](const std::string& f) { o.fail = f; }},
                          {[&](const MessageTable& t) { o.messages = t; }});
    pump([&] { return o.done(); });
    return o;
  }

  Outcome reg(HttpService& service, const std::string& card, const std::string& name) {
    Outcome o;
    service.postHttpRegister(
        card, name, "com.abc.def",
        {[&](const RegisterResponseData& r) { o.reg = r; }, [&](const std::string& f) { o.fail = f; }},
        {[&](const MessageTable& t) { o.messages = t; }});
    pump([&] { return o.done(); });
    return o;
  }

  nlohmann::json ports_;
  // The text is a string_view with no promised terminator, hence the explicit length in the
  // format.
  Log log_{[](LogLevel level, std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", std::string(log_level_name(level)).c_str(), static_cast<int>(text.size()),
                 text.data());
  }};
  // Must stay below log_, which it takes on construction.
  CurlHttp http_{log_};
  CommonConfig config_;
  Trace trace_;
  std::string trace_lines_;
};

TEST_F(ComplianceClient, LoginAndRegistrationReplies) {
  HttpService service(http_, log_, config_, settings(), &trace_);
  const Outcome adult = login(service, kAdult);
  ASSERT_TRUE(adult.login);
  EXPECT_TRUE(adult.login->isok);
  EXPECT_EQ(adult.login->accountType, 4);
  EXPECT_EQ(adult.login->token, kAdult);
  // Seconds since 1970, the same instant as the flow tests' kNowMs, which is in milliseconds.
  EXPECT_EQ(adult.login->srvTime, 1798806600);
  const Outcome minor = reg(service, "110105201406150046", "测试少年");
  ASSERT_TRUE(minor.reg);
  EXPECT_EQ(minor.reg->accountType, 2);
  // The card number holds the birth date 2014-06-15. At the server's time, 2027-01-01, that year's
  // birthday is still to come, so the age is 12 and not 13.
  EXPECT_EQ(minor.reg->age, 12);
  EXPECT_EQ(minor.reg->token.size(), 32u);
  const Outcome refused = reg(service, "110105199003070068", "测试拒绝");
  // A refusal by the server is still a reply: it reaches the result listener with isok false and a
  // message, not the failure listener.
  ASSERT_TRUE(refused.reg);
  EXPECT_FALSE(refused.reg->isok);
  EXPECT_EQ(refused.reg->msg, "身份信息不一致，请核对后重试。");
  // The trace has the operation, the status and the outcome, never a field of the request.
  EXPECT_NE(trace_lines_.find(R"("state":"register","status":200,"outcome":"ok")"), std::string::npos);
  for (const char* secret : {kAdult, "110105201406150046", "测试少年"}) {
    EXPECT_EQ(trace_lines_.find(secret), std::string::npos) << secret;
  }
}

TEST_F(ComplianceClient, MessageTableReachesTheListenerBeforeTheResult) {
  control("/scenario", R"({"name":"messages"})");
  HttpService service(http_, log_, config_, settings(), nullptr);
  const Outcome o = login(service, kAdult);
  ASSERT_TRUE(o.login);
  // Compares the whole map, so an extra entry would fail too, and the line break inside the text
  // must survive.
  EXPECT_EQ(o.messages, (MessageTable{{"unidentifyMessage", "请先登记实名信息。\n谢谢。"}}));
}

TEST_F(ComplianceClient, FaultsEndInTheFixedFailures) {
  struct Case {
    const char* fault;
    const char* fail;  // nullptr: a result arrives
    int age;
    bool isok;
    int accountType;
  };
  // Error statuses, the redirect and broken transfers end as network errors; a reply that arrives
  // but cannot be decoded, the empty 204 included, ends as a data error. The two fractional ages
  // agree with rounding a half to the even neighbour: 17.5 gives 18 and 16.5 gives 16, where
  // rounding up would give 17.
  const Case cases[] = {
      {"status500", HttpService::kNetworkError, 0, false, 0},
      {"status404", HttpService::kNetworkError, 0, false, 0},
      {"redirect302", HttpService::kNetworkError, 0, false, 0},
      {"empty204", HttpService::kDataError, 0, false, 0},
      {"close_mid_body", HttpService::kNetworkError, 0, false, 0},
      {"not_base64", HttpService::kDataError, 0, false, 0},
      {"not_json", HttpService::kDataError, 0, false, 0},
      {"array", HttpService::kDataError, 0, false, 0},
      {"oversized", HttpService::kNetworkError, 0, false, 0},
      {"string_numbers", nullptr, 0, false, 0},
      {"age_17_5", nullptr, 18, true, 3},
      {"age_16_5", nullptr, 16, true, 3},
      {"huge_numbers", nullptr, 0, true, 0},
  };
  HttpService service(http_, log_, config_, settings(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // For the first row this sends {"kind":"status500"}. It is set anew before each login, so no
    // row relies on the fault of the one before.
    control("/fault", std::string(R"({"kind":")") + c.fault + "\"}");
    const Outcome o = login(service, kAdult);
    if (c.fail) {
      ASSERT_TRUE(o.fail);
      EXPECT_EQ(*o.fail, c.fail);
    } else {
      ASSERT_TRUE(o.login);
      EXPECT_EQ(o.login->isok, c.isok);
      EXPECT_EQ(o.login->age, c.age);
      EXPECT_EQ(o.login->accountType, c.accountType);
    }
  }
}

TEST_F(ComplianceClient, SlowWrongOrPlainServersFail) {
  control("/fault", R"({"kind":"delay4s"})");
  HttpService service(http_, log_, config_, settings(), nullptr);
  // Taken after the fault is set, so the control request's own time is not counted.
  const auto start = std::chrono::steady_clock::now();
  const Outcome slow = login(service, kAdult);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(slow.fail);
  EXPECT_EQ(*slow.fail, HttpService::kNetworkError);
  // The bound lies between the 3 s time-out and the 4 s delay, so waiting for the late reply
  // cannot pass as a time-out.
  EXPECT_LT(waited, 3.9) << "the 3 s time-out did not end the request";

  HttpService foreign(http_, log_, config_, settings("foreign"), nullptr);
  const Outcome untrusted = login(foreign, kAdult);
  ASSERT_TRUE(untrusted.fail) << "a leaf of another authority was trusted";
  // The counter-check: the same port answers once its own authority is trusted, so the failure
  // above comes from the certificate and not from a dead port.
  HttpService trusting(http_, log_, config_, settings("foreign", "foreign-ca.pem"), nullptr);
  EXPECT_TRUE(login(trusting, kAdult).login) << "the foreign port should answer a client that trusts its CA";

  HttpServiceSettings plain = settings();
  // The control port is known to answer plain HTTP, since control() has just used it, yet a login
  // sent there must end as a network error.
  plain.base_url = "http://127.0.0.1:" + std::to_string(ports_["control"].get<int>()) + "/";
  HttpService plain_service(http_, log_, config_, plain, nullptr);
  const Outcome p = login(plain_service, kAdult);
  ASSERT_TRUE(p.fail);
  EXPECT_EQ(*p.fail, HttpService::kNetworkError);
}

}  // namespace
}  // namespace zentrip::aak

// Runs the flow tests as well, which read the same folder. GoogleTest goes first because it takes
// its own flags out of argv.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Stops one short of the end so that a value always follows; a trailing --dir without one is
  // ignored and leads to the usage text.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--dir") zentrip::aak::g_compliance_dir = argv[i + 1];
  }
  if (zentrip::aak::g_compliance_dir.empty()) {
    std::fprintf(stderr, "usage: compliance_client_test --dir DIR\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
