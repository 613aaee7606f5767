// A tiny HTTP/1.1 server on 127.0.0.1 for the HTTP client's tests: one thread accepts, one thread per
// connection answers with what the test's handler returns, then closes the connection.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zentrip::testing {

struct SeenRequest {
  std::string method;
  std::string target;
  std::string head;  // the request line and headers as received
  std::string body;
};

struct CannedReply {
  int status = 200;
  std::string body;
  std::string headers;      // extra header lines, each ending in \r\n
  bool with_length = true;  // else the body ends when the connection closes
  bool hold = false;        // never answer; keep the connection open until the client leaves
};

class LoopbackServer {
 public:
  using Handler = std::function<CannedReply(const SeenRequest&)>;
  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const;
  std::vector<SeenRequest> seen() const;
  int replies_sent() const { return replies_sent_.load(); }
  // Held connections whose client closed them.
  int clients_left() const { return clients_left_.load(); }

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> replies_sent_{0};
  std::atomic<int> clients_left_{0};
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace zentrip::testing
