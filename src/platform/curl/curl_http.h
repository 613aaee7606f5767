// The HTTP client on libcurl's multi interface: send() only queues the transfer, poll() moves every
// transfer on without waiting (the threaded resolver does name look-ups) and delivers what finished.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>

#include "platform/http.h"

typedef void CURLM;  // NOLINT(modernize-use-using): libcurl's own spelling

namespace zentrip {

class CurlHttp final : public Http {
 public:
  // Replies past this many bytes end the transfer with TooLarge.
  static constexpr std::size_t kMaxReplyBytes = std::size_t{4} << 20;
  // A request's time-out is kept within these bounds (a non-finite one takes the upper bound).
  static constexpr double kMinTimeoutS = 0.001;
  static constexpr double kMaxTimeoutS = 600.0;

  CurlHttp();
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  Id send(HttpRequest request, Done done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override;

  struct Transfer;

 private:
  struct Finished {
    Done done;
    HttpResponse response;
  };
  void finish_later(Done done, HttpResponse response);
  void collect_completed();

  CURLM* multi_ = nullptr;
  Id next_id_ = 1;
  std::map<Id, std::unique_ptr<Transfer>> running_;
  // Refused, cancelled and completed requests wait here for the next poll().
  std::deque<Finished> finished_;
};

}  // namespace zentrip
