// The compliance flow end to end on the real HTTP client against our loopback compliance server: a
// new player's registration, adults, minors in and out of the play window, refusals and a dead server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compliance/anti_addiction_core.h"
#include "compliance/scrambler.h"
#include "compliance/shared_preferences.h"
#include "engine/log.h"
#include "platform/curl/curl_http.h"
#include "platform/null/memory_durable_files.h"

namespace zentrip::aak {
// Defined in compliance_client_test.cpp, next to the main that fills it, so the two files must be
// linked into one program. It has to stay outside the unnamed namespace, where it would declare a
// different variable.
extern std::string g_compliance_dir;
namespace {

// Handed to the kit as its clock, so the outcome does not depend on when the tests run.
constexpr int64_t kNowMs = 1798806600000;  // 2027-01-01 20:30 in Beijing

// The canvas as a list of what it was asked to show.
struct RecordingView final : KitView {
  std::vector<std::string> events;
  std::vector<std::string> toasts;
  // Set while the dialog is up and emptied when it is dismissed, so having a value means "on
  // screen now". `form` works the same way for the real-name form.
  std::optional<LimitDialogLayout> limit;
  bool form = false;
  bool canvas = false;
  int canvas_destroyed = 0;
  void showProgressLayer(bool on) override {
    canvas = true;
    events.push_back(on ? "progress on" : "progress off");
  }
  void ensureCanvas() override { canvas = true; }
  void destroyCanvas() override {
    canvas = false;
    // Counted as well as flagged, so a test can tell one teardown from two or none.
    ++canvas_destroyed;
  }
  void showToast(const std::string& text) override { toasts.push_back(text); }
  void showLimitDialog(const LimitDialogLayout& l) override {
    limit = l;
    events.push_back(std::string("limit ") + dialog_type_name(l.type));
  }
  void dismissLimitDialog(bool) override { limit.reset(); }
  void showRealNameForm(const RealNameFormLayout&) override { form = true; }
  void setRealNameWaiting(bool) override {}
  void dismissRealNameForm(bool) override { form = false; }
  void showAlert(const std::string&, const std::string&, const std::string&, bool) override {}
  void dismissAlert() override {}
  void updatePopupTip(const std::string&, const std::string&) override {}
  void popupTipAnimate() override {}
  void dismissCountTimePop() override {}
  void updateCountDownTips(int) override {}
};

// Keeps only the server times it was started with. The inGameplay flag the tests read comes from
// the base class.
struct RecordingCounter final : PlayCounter {
  std::vector<int64_t> starts;
  void start(int64_t srvTime) override { starts.push_back(srvTime); }
  void stop() override {}
  void onPause() override {}
  void onResume() override {}
  void dismissCountTimePop() override {}
};

// The unnamed namespace keeps this apart from the function of the same name in the client tests,
// which are in the same program.
nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str());
}

class ComplianceFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ports_ = read_json(g_compliance_dir + "/run/ports.json");
    scenario("default");
  }

  // Builds a new service and kit over the fixture's store, settings, view and counter. A second
  // call in one test therefore acts as a restart of the game: what was saved is still there, and
  // so is what the view recorded. An empty `url` means the loopback server's HTTPS port.
  void make_kit(bool chinese = true, const std::string& url = "") {
    const std::string base =
        url.empty() ? "https://127.0.0.1:" + std::to_string(ports_["https"].get<int>()) + "/" : url;
    service_ = std::make_unique<HttpService>(http_, log_, config_,
                                             HttpServiceSettings{base, g_compliance_dir + "/tls/ca.pem"}, nullptr);
    kit_ = std::make_unique<AntiAddictionKit>(KitServices{*service_, store_, config_, view_, counter_, log_,
                                                          [] { return kNowMs; }, [chinese] { return chinese; }});
    kit_->init("invalid.zentrip.Zentrip", {nullptr, [this] { ++quits_; }});
  }

  // Listens for results only. A login that ends in a dialog adds nothing to results_, which the
  // tests use to tell the two apart.
  void login() {
    kit_->login({[this](const LoginResponseData& r) { results_.push_back(r); }, nullptr});
  }

  // The assertion leaves this helper only; the calling test runs on and must check its own state.
  void pump_until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done() && std::chrono::steady_clock::now() < end) {
      http_.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done()) << "nothing happened within 8 s";
  }
  // Until no request is in flight and the last one's callbacks ran.
  void settle() {
    // A callback may itself send a request, and one sent during the final poll is still in flight
    // when this returns.
    pump_until([this] { return http_.in_flight() == 0; });
    http_.poll();
  }

  void scenario(const std::string& name) {
    HttpRequest r;
    r.method = "POST";
    r.url = "http://127.0.0.1:" + std::to_string(ports_["control"].get<int>()) + "/scenario";
    r.body = R"({"name":")" + name + "\"}";
    int status = -1;
    http_.send(r, [&](const HttpResponse& resp) { status = resp.status; });
    pump_until([&] { return status != -1; });
    ASSERT_EQ(status, 200);
  }

  // The length of the server's request log. Tests compare two readings, as the log may already
  // hold earlier entries. Reading it must not add to it, or the adult's restart test could not
  // find the count unchanged. An empty log still ends the wait, because its JSON text is not
  // empty.
  int requests() {
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(ports_["control"].get<int>()) + "/log";
    std::string body;
    http_.send(r, [&](const HttpResponse& resp) { body = resp.body; });
    pump_until([&] { return !body.empty(); });
    return static_cast<int>(nlohmann::json::parse(body).size());
  }

  // Puts a player into the store as if an earlier run had saved it and makes it the current one.
  // Call it before login(), which looks for that player.
  void store_player(const std::string& token, int32_t type, int32_t age) {
    UserService users(store_, log_, [] { return kNowMs; });
    UserData u(token);
    u.accountType = type;
    u.age = age;
    users.saveUser(&u);
    users.setCurrentToken(token);
  }

  // The register dialog's confirm, then the form's submit, then the replies.
  void register_as(const std::string& name, const std::string& id) {
    // Needs a login that has already opened the register dialog.
    ASSERT_TRUE(view_.limit);
    ASSERT_EQ(view_.limit->type, e_DialogType::REAL_NAME_REGISTER);
    kit_->core().dialogs().limitConfirm();
    ASSERT_TRUE(view_.form);
    kit_->core().dialogs().realNameSubmit(name, id);
    settle();
  }

  nlohmann::json ports_;
  // Declared before log_, whose callback appends to it, so it also outlives the members below that
  // log while they are destroyed.
  std::vector<std::string> log_lines_;
  Log log_{[this](LogLevel, std::string_view text) { log_lines_.emplace_back(text); }};
  CurlHttp http_{log_};
  MemoryDurableFiles files_;
  // Kept on in-memory files: it survives make_kit() but not the end of the test.
  SharedPreferences store_{files_, log_, "/data", std::string(kBuiltInScramblerKey)};
  CommonConfig config_;
  RecordingView view_;
  RecordingCounter counter_;
  std::unique_ptr<HttpService> service_;
  // Declared after service_, which it is built on, so it is destroyed first.
  std::unique_ptr<AntiAddictionKit> kit_;
  std::vector<LoginResponseData> results_;
  int quits_ = 0;
};

TEST_F(ComplianceFlow, ANewPlayerMustRegisterAndMayQuit) {
  make_kit();
  login();
  // Nothing is polled in between: with an empty store the dialog opens within the login call,
  // without asking the server.
  ASSERT_TRUE(view_.limit);
  EXPECT_EQ(view_.limit->type, e_DialogType::REAL_NAME_REGISTER);
  EXPECT_EQ(view_.limit->title, config_.getMentionTitle2());
  EXPECT_EQ(view_.limit->content, config_.getUnidentifyMessage());
  kit_->core().dialogs().limitQuit();
  EXPECT_EQ(quits_, 1);
  EXPECT_TRUE(view_.limit) << "the register dialog stays while the game quits";
  EXPECT_TRUE(results_.empty());
}

TEST_F(ComplianceFlow, AnAdultRegistersThenLogsInWithoutTheServer) {
  scenario("register-adult");
  make_kit();
  login();
  // The blanks around both values are deliberate input; the registration must still succeed.
  register_as(" 任意名字 ", "440304200001010017 ");
  ASSERT_EQ(view_.toasts.size(), 1u);
  EXPECT_EQ(view_.toasts[0], "实名认证成功，当前帐号为成年人用户");
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].accountType, 4);
  EXPECT_EQ(results_[0].age, 18);
  EXPECT_EQ(view_.canvas_destroyed, 1);
  const std::string token = results_[0].token;
  EXPECT_EQ(token.size(), 32u);
  // The next start: the stored adult needs no request.
  const int before = requests();
  make_kit();
  login();
  // Again no polling, so the stored adult's result has to come from inside login().
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[1].token, token);
  EXPECT_EQ(requests(), before);
  // Covers the log lines of both starts: neither the name, the card number nor the token may
  // appear in them.
  for (const std::string& line : log_lines_) {
    for (const std::string& secret : {std::string("任意名字"), std::string("440304200001010017"), token}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

TEST_F(ComplianceFlow, MinorsInsideAndOutsideTheWindow) {
  struct Case {
    const char* scenario;
    int32_t restrictType;
    std::string content;
    bool counts;
  };
  // Both rows store the same 17-year-old, so only the server's scenario decides between them. With
  // restrictType 2 the player may go on and play time is counted; with 1 the player is kept out
  // and the counter never starts.
  const Case cases[] = {
      {"minor-in-window", 2, config_.getMentionMessage() + config_.getStrictLoginMessage(), true},
      {"minor-denied", 1, config_.getDenyLoginMessage(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    scenario(c.scenario);
    store_player("c41d0003000000000000000000000000", 3, 17);
    // The counter and the results belong to the fixture and would otherwise carry over from the
    // row before.
    counter_.starts.clear();
    results_.clear();
    quits_ = 0;
    make_kit();
    login();
    settle();
    ASSERT_TRUE(view_.limit);
    EXPECT_EQ(view_.limit->type, e_DialogType::TIME_LIMIT);
    EXPECT_EQ(view_.limit->restrictType, c.restrictType);
    EXPECT_EQ(view_.limit->content, c.content);
    // The game gets its login result in both cases, even when the player is denied.
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(counter_.starts.size(), c.counts ? 1u : 0u);
    if (c.counts) {
      // The counter is given the server's time in seconds, not the local clock's milliseconds.
      EXPECT_EQ(counter_.starts[0], 1798806600);
    }
    EXPECT_EQ(view_.limit->switch_shown, c.restrictType == 1);
    // The same button does two things. For a denied minor it quits the game and the dialog stays;
    // inside the window it only closes the dialog and play begins.
    kit_->core().dialogs().limitQuit();
    if (c.restrictType == 1) {
      EXPECT_EQ(quits_, 1);
      EXPECT_TRUE(view_.limit);
      kit_->core().dialogs().forceClose();
    } else {
      EXPECT_EQ(quits_, 0);
      EXPECT_FALSE(view_.limit);
      EXPECT_TRUE(counter_.inGameplay);
    }
  }
}

TEST_F(ComplianceFlow, RefusalsAndADeadServerEndInRetryDialogsThatQuit) {
  struct Case {
    const char* name;
    std::string token;
    bool dead_server;
    const char* text;
    int requests;  // requests one login makes
  };
  // Each row is stored as a 12-year-old of type 2, who cannot log in from the store alone as an
  // adult does. An unreachable server and a reply that cannot be used give different texts, and
  // the last row's account is asked for three times before the kit gives up.
  const Case cases[] = {
      {"server down", "c41d0002000000000000000000000000", true, "无法连接至账户服务器", 0},
      {"unknown token", "99990002000000000000000000000000", false, "无法验证实名信息", 1},
      {"account type 9, three times", "b4d7e9e0000000000000000000000000", false, "无法验证实名信息", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_player(c.token, 2, 12);
    quits_ = 0;
    results_.clear();
    // A port where nothing listens: the control port's neighbour would be a guess, so close one.
    make_kit(true, c.dead_server ? "https://127.0.0.1:9/" : "");
    // With no server to reach there is nothing to count, so that row's request number is not
    // compared.
    const int before = c.dead_server ? 0 : requests();
    login();
    settle();
    // The first call's final poll may run a callback that sends another request; this one waits
    // for it.
    settle();
    ASSERT_TRUE(view_.limit);
    EXPECT_EQ(view_.limit->type, e_DialogType::LOGIN_RETRY);
    EXPECT_EQ(view_.limit->content, c.text);
    if (!c.dead_server) {
      EXPECT_EQ(requests() - before, c.requests);
    }
    EXPECT_TRUE(results_.empty());
    kit_->core().dialogs().limitQuit();
    EXPECT_EQ(quits_, 1);
  }
}

TEST_F(ComplianceFlow, TheFormRefusesBadInputAndUnusableReplies) {
  struct Case {
    const char* name;
    const char* id;
    const char* toast;
    bool sent;
  };
  // The first two rows are stopped before anything is sent: a name of one character, then a card
  // number ending in Y, which is no valid check character. Both get the same toast. The others
  // reach the server; a refusal shows the server's own message if there is one, and the remaining
  // cases show fixed texts.
  const Case cases[] = {
      {"张", "11010519491231002X", "请输入有效姓名", false},
      {"测试成年", "11010519491231002Y", "请输入有效姓名", false},
      {"测试拒绝", "110105199003070068", "身份信息不一致，请核对后重试。", true},
      {"测试无言", "11010520100101007X", "无法完成实名认证，请检查证件号。", true},
      {"测试缺令", "11010519850101008X", "无法完成实名认证，请稍后重试。", true},
      {"测试短令", "110105198001010091", "无法完成实名认证，请稍后重试。", true},
      {"测试七型", "310115197501010106", "无法完成实名认证，请稍后重试。", true},
  };
  make_kit();
  login();
  // Opens the form once for all rows, so each submit is a further try on the same form.
  kit_->core().dialogs().limitConfirm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.toasts.clear();
    const int before = requests();
    kit_->core().dialogs().realNameSubmit(c.name, c.id);
    settle();
    ASSERT_EQ(view_.toasts.size(), 1u);
    EXPECT_EQ(view_.toasts[0], c.toast);
    EXPECT_EQ(requests() - before, c.sent ? 1 : 0);
    EXPECT_TRUE(view_.form) << "the form stays for a corrected resend";
    // No failed try may leave a user behind.
    EXPECT_FALSE(kit_->getCurrentUser());
  }
}

TEST_F(ComplianceFlow, PlayersOutsideTheRegionGetTheOverseasResult) {
  make_kit(false);
  login();
  // The overseas result arrives within login(), with no polling, no dialog and no current user. It
  // carries account type 4, the same as an adult's.
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].token, AntiAddictionKitConstants::kOverseasToken);
  EXPECT_EQ(results_[0].accountType, 4);
  EXPECT_FALSE(view_.limit);
  EXPECT_FALSE(kit_->getCurrentUser());
}

}  // namespace
}  // namespace zentrip::aak
