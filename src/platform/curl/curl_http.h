// The HTTP client on libcurl's multi interface: send() only queues the transfer, poll() moves every
// transfer on without waiting (the threaded resolver does name look-ups) and delivers what finished.
// libcurl itself is loaded when the client is made; without it every request fails like a dead network.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/curl/curl_library.h"
#include "platform/http.h"

namespace zentrip {

class Log;

class CurlHttp final : public Http {
 public:
  // Replies past this many bytes end the transfer with TooLarge.
  static constexpr std::size_t kMaxReplyBytes = std::size_t{4} << 20;
  // Reply bytes a transfer takes per poll; the rest waits in the socket for the next poll, so a
  // half-megabyte reply does not arrive in one frame (taking costs some 2 µs a KiB).
  static constexpr std::size_t kReplyBytesPerPoll = std::size_t{128} << 10;
  // A request's time-out is kept within these bounds (a non-finite one takes the upper bound).
  static constexpr double kMinTimeoutS = 0.001;
  static constexpr double kMaxTimeoutS = 600.0;

  // Loads `soname` (logged either way); a library that is missing or lacks a call leaves the client
  // answering every request with NetworkError and load_error().
  explicit CurlHttp(const Log& log, const char* soname = kLibcurlSoname);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  Id send(HttpRequest request, Done done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override;
  // Why libcurl could not be used, or empty.
  const std::string& load_error() const { return load_error_; }
  // The most reply bytes one transfer took in the last poll.
  std::size_t largest_take() const { return largest_take_; }

  struct Transfer;

 private:
  struct Finished {
    Done done;
    HttpResponse response;
  };
  void finish_later(Done done, HttpResponse response);
  void collect_completed();

  CurlLibrary curl_;
  std::string load_error_;
  CURLM* multi_ = nullptr;
  Id next_id_ = 1;
  std::map<Id, std::unique_ptr<Transfer>> running_;
  // Refused, cancelled and completed requests wait here for the next poll().
  std::deque<Finished> finished_;
  std::size_t largest_take_ = 0;
};

}  // namespace zentrip
