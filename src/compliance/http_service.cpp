// Sending and reading for the compliance server. Failures log their kind and status only: a request
// or a reply may carry a name, an ID number or a token.
#include "compliance/http_service.h"

#include <utility>

#include "compliance/reply_reader.h"
#include "engine/trace.h"

namespace zentrip::aak {
namespace {

// Sends the login and registration requests and turns their replies into listener calls. The two
// post methods list the fields, sendJsonRequest() packs them as JSON inside a form, and
// processUrlPost() sends it and hands back a ResultMap with the body or a failure text under
// "result". A good reply is then decoded and read into typed data; an undecodable one reaches
// onFail as a data error, and a failed request as a network error. The callbacks hold `this`, so
// the service must outlive any request that may still complete.
std::string clean_address(std::string s) {
  std::erase(s, '\n');
  const auto first = s.find_first_not_of(" \t\r\f\v");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\f\v");
  return s.substr(first, last - first + 1);
}

// Status 0 means that no HTTP answer came, so it gets the "no response" wording; any other status
// is reported as a failed POST.
std::string failure_text(int status) {
  const std::string code = std::to_string(status);
  return status != 0 ? "post方式请求失败, 错误http代码 " + code : "服务器无响应 ,错误http代码 " + code;
}

}  // namespace

HttpService::HttpService(Http& http, const Log& log, CommonConfig& config, HttpServiceSettings settings, Trace* trace)
    : http_(http), log_(log), config_(config), settings_(std::move(settings)), trace_(trace) {}

// The path is appended with no separator, so the configured base must end in a slash: one ending
// in "host" would give "hostapi/fcm/".
std::string HttpService::url() const { return clean_address(settings_.base_url) + kPath; }

void HttpService::processUrlPost(const std::string& url, std::string postStr, Callback onSuccess, Callback onFail,
                                 const std::string& state) {
  HttpRequest request;
  request.method = "POST";
  request.url = clean_address(url);
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = std::move(postStr);
  request.timeout_s = kTimeoutS;
  request.ca_file = settings_.ca_file;
  request.https_only = true;
  request.max_reply_bytes = kMaxReplyBytes;
  request.sensitive = true;
  http_.send(std::move(request), [this, state, onSuccess = std::move(onSuccess),
                                  onFail = std::move(onFail)](const HttpResponse& response) {
    // Both tests are needed: an exchange can complete with Outcome::Ok and still carry a 404,
    // which counts as a failure here, while any status from 200 to 299 passes.
    const bool ok = response.outcome == HttpResponse::Outcome::Ok && response.status >= 200 && response.status < 300;
    if (trace_) {
      trace_->emit(TraceEvent("http")
                       .add("state", state)
                       .add("status", response.status)
                       .add("outcome", outcome_name(response.outcome)));
    }
    ResultMap m{{"code", std::to_string(response.status)}};
    // The client's error text names the failure (time-out, TLS, refused), never a header or the body.
    if (!ok) {
      const std::string why =
          response.outcome == HttpResponse::Outcome::Ok
              ? "HTTP status " + std::to_string(response.status)
              : outcome_name(response.outcome) + (response.error.empty() ? "" : ": " + response.error);
      log_.warning("[HttpService] " + (state.empty() ? std::string("request") : state) + ": " + why);
    }
    if (ok) {
      m["result"] = response.body;
      if (onSuccess) onSuccess(m);
    } else {
      // The body of a failed reply is not passed on; the callback gets this fixed text with the
      // status, which fail() can then log.
      m["result"] = failure_text(response.status);
      if (onFail) onFail(m);
    }
  });
}

void HttpService::sendJsonRequest(RequestFields requestInfo, const std::string& url, Callback onSuccess,
                                  Callback onFail) {
  // The operation name is the value of the first field, so callers must put "state" first. It has
  // to be copied before the loop below wipes the values.
  const std::string state = requestInfo.empty() ? std::string() : requestInfo.front().second;
  std::string json = request_json(requestInfo);
  // The JSON now holds the values, so this function's own copies can go; the JSON in turn is wiped
  // once the form has been built from it.
  for (auto& [key, value] : requestInfo) wipe(value);
  std::string form = request_form(json);
  wipe(json);
  processUrlPost(url, std::move(form), std::move(onSuccess), std::move(onFail), state);
}

void HttpService::fail(const std::string& op, const ResultMap& m,
                       const std::function<void(const std::string&)>& onFail) const {
  // The detailed text goes to the log only, while the listener gets the same network message for
  // every failed request. The log prefix is shared by login and registration, so `op` is what
  // tells them apart.
  const auto it = m.find("result");
  log_.error("[Register Error] " + (it != m.end() ? it->second : std::string()) + " (" + op + ")");
  if (onFail) onFail(kNetworkError);
}

void HttpService::postHttpLogin(const std::string& token, const std::string& bundleId, SrvLoginListener requestListener,
                                SrvMessageListener messageListener) {
  RequestFields fields = {{"state", "login"}, {"token", token}, {"bundleId", bundleId}};
  // The reply arrives after this call has returned, so the token and both listeners are captured
  // by value.
  auto on_success = [this, token, requestListener, messageListener](const ResultMap& m) {
    const auto it = m.find("result");
    if (it == m.end()) return;
    const DecodedReply reply = decode_reply(it->second);
    if (reply.problem != DecodedReply::Problem::None) {
      log_.error(std::string("[HttpService] login reply is ") + reply_problem_name(reply.problem) + " (byte " +
                 std::to_string(reply.offset) + ")");
      if (requestListener.onFail) requestListener.onFail(kDataError);
      return;
    }
    LoginResponseData result = read_login(reply.object, token);
    // Simulation still needs a real reply that decodes. It then overrides these four fields and
    // keeps the rest of what read_login() returned; without a clock function the server time is 0.
    if (config_.useSimulateLoginData) {
      result.isok = true;
      result.age = config_.simulateLoginAge;
      result.restrictType = config_.simulateLoginRestrictType;
      result.srvTime = simulated_server_time ? simulated_server_time() : 0;
    }
    const MessageTable table = read_message_table(reply.object);
    // New texts are delivered before the response, so a response handler that shows a message can
    // already use them. An empty table causes no call.
    if (messageListener.onUpdate && !table.empty()) messageListener.onUpdate(table);
    if (requestListener.onResponse) requestListener.onResponse(result);
  };
  auto on_fail = [this, requestListener](const ResultMap& m) { fail("login", m, requestListener.onFail); };
  sendJsonRequest(std::move(fields), url(), std::move(on_success), std::move(on_fail));
}

void HttpService::postHttpRegister(const std::string& cardNo, const std::string& realName, const std::string& bundleId,
                                   SrvRegisterListener requestListener, SrvMessageListener messageListener) {
  RequestFields fields = {{"state", "register"}, {"cardNo", cardNo}, {"realName", realName}, {"bundleId", bundleId}};
  auto on_success = [this, requestListener, messageListener](const ResultMap& m) {
    const auto it = m.find("result");
    if (it == m.end()) return;
    const DecodedReply reply = decode_reply(it->second);
    if (reply.problem != DecodedReply::Problem::None) {
      log_.error(std::string("[HttpService] registration reply is ") + reply_problem_name(reply.problem) + " (byte " +
                 std::to_string(reply.offset) + ")");
      if (requestListener.onFail) requestListener.onFail(kDataError);
      return;
    }
    RegisterResponseData result = read_register(reply.object);
    const MessageTable table = read_message_table(reply.object);
    if (messageListener.onUpdate && !table.empty()) messageListener.onUpdate(table);
    if (requestListener.onResponse) requestListener.onResponse(result);
    // The token is wiped as soon as onResponse returns, so a listener that needs it later must
    // take a copy during the call.
    wipe(result.token);
  };
  auto on_fail = [this, requestListener](const ResultMap& m) { fail("register", m, requestListener.onFail); };
  sendJsonRequest(std::move(fields), url(), std::move(on_success), std::move(on_fail));
}

}  // namespace zentrip::aak
