// The compliance server client: one HTTPS POST per login or registration, on the platform's
// asynchronous HTTP client; every listener call happens on the main loop, from Http::poll().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "compliance/common_config.h"
#include "compliance/request_envelope.h"
#include "compliance/response_data.h"
#include "engine/log.h"
#include "platform/http.h"

namespace zentrip {
class Trace;
}

namespace zentrip::aak {

struct SrvLoginListener {
  std::function<void(const LoginResponseData&)> onResponse;
  std::function<void(const std::string&)> onFail;
};
struct SrvRegisterListener {
  std::function<void(const RegisterResponseData&)> onResponse;
  std::function<void(const std::string&)> onFail;
};
struct SrvMessageListener {
  std::function<void(const MessageTable&)> onUpdate;
};

struct HttpServiceSettings {
  std::string base_url;  // the server's address; "api/fcm/" follows it
  std::string ca_file;   // the authorities to trust; empty: the system's
};

class HttpService {
 public:
  static constexpr double kTimeoutS = 3.0;
  static constexpr std::size_t kMaxReplyBytes = 64 * 1024;
  static constexpr const char* kPath = "api/fcm/";
  static constexpr const char* kNetworkError = "网络错误， 暂时无法访问";
  static constexpr const char* kDataError = "服务器数据错误";

  // `trace` may be null; what it gets is the operation, status and outcome, never a field.
  HttpService(Http& http, const Log& log, CommonConfig& config, HttpServiceSettings settings, Trace* trace);

  void postHttpLogin(const std::string& token, const std::string& bundleId, SrvLoginListener requestListener,
                     SrvMessageListener messageListener);
  void postHttpRegister(const std::string& cardNo, const std::string& realName, const std::string& bundleId,
                        SrvRegisterListener requestListener, SrvMessageListener messageListener);

  // The endpoint: the base address without line feeds, trimmed, with the path.
  std::string url() const;

  using ResultMap = std::map<std::string, std::string>;  // "result" and "code"
  using Callback = std::function<void(const ResultMap&)>;
  // Builds the envelope of `requestInfo` (wiped after use) and sends it.
  // `state` names the operation in the trace's http event.
  void sendJsonRequest(RequestFields requestInfo, const std::string& url, Callback onSuccess, Callback onFail);
  void processUrlPost(const std::string& url, std::string postStr, Callback onSuccess, Callback onFail,
                      const std::string& state = "");

  // Today's date at 20:58:00 in the kit's zone, for the simulated login; set by the kit.
  std::function<int64_t()> simulated_server_time;

 private:
  void fail(const std::string& op, const ResultMap& m, const std::function<void(const std::string&)>& onFail) const;

  Http& http_;
  const Log& log_;
  CommonConfig& config_;
  HttpServiceSettings settings_;
  Trace* trace_;
};

}  // namespace zentrip::aak
