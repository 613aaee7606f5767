// The HTTP client: requests go out at once and complete later, delivered by poll() on the main loop
// (frame step 3), never inside send(). Every request has a total time-out that takes the error path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zentrip {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeout_s = 12.0;  // the whole exchange, connection included
  // Certificate authorities to trust in place of the system's (a PEM file); empty: the system's.
  std::string ca_file;
  bool https_only = false;          // refuse plain http, even to loopback
  std::size_t max_reply_bytes = 0;  // a smaller cap than the client's own (TooLarge past it); 0: the client's
  bool sensitive = false;           // the body holds personal data: the client overwrites its copy when done
};

struct HttpResponse {
  // Ok: a reply arrived (any status); the rest never reached a reply.
  enum class Outcome : uint8_t { Ok, Timeout, NetworkError, Refused, TooLarge, Cancelled };
  Outcome outcome = Outcome::NetworkError;
  int status = 0;
  std::string body;
  std::string error;  // what went wrong, for the log; never holds a header or a key
};

inline const char* outcome_name(HttpResponse::Outcome o) {
  switch (o) {
    case HttpResponse::Outcome::Ok:
      return "ok";
    case HttpResponse::Outcome::Timeout:
      return "timeout";
    case HttpResponse::Outcome::NetworkError:
      return "network error";
    case HttpResponse::Outcome::Refused:
      return "refused";
    case HttpResponse::Outcome::TooLarge:
      return "too large";
    case HttpResponse::Outcome::Cancelled:
      return "cancelled";
  }
  return "unknown";
}

class Http {
 public:
  using Id = uint64_t;
  using Done = std::function<void(const HttpResponse&)>;
  virtual ~Http() = default;

  // Starts a request; `done` runs exactly once from a later poll() (or with Cancelled from cancel()).
  // A request the policy refuses (plain http to anything but loopback, a malformed address) completes
  // with Refused on the next poll.
  virtual Id send(HttpRequest request, Done done) = 0;
  // Ends a request still in flight; its `done` runs with Cancelled, from the next poll().
  virtual void cancel(Id id) = 0;
  // Moves transfers on and delivers what completed, in completion order.
  virtual void poll() = 0;
  virtual std::size_t in_flight() const = 0;
};

}  // namespace zentrip
