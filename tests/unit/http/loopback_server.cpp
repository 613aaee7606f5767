// The loopback test server: blocking sockets with short poll() waits so that it stops promptly.
#include "unit/http/loopback_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace zentrip::testing {

namespace {

// Answers HTTP requests on a loopback port with whatever the handler returns. The constructor
// listens and starts the accept thread, which gives each connection its own thread in serve():
// read one request, record it under the mutex, ask the handler, then reply or hold. Waits for
// input last at most kWaitMs before stop_ is looked at again, which lets the destructor join the
// threads.
constexpr int kWaitMs = 20;

std::string reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

void send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test process. send() may also take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away (a reply it refused to take, for one)
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, which getsockname() reads back for url().
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 16) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("the loopback test server could not listen");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, as the thread uses the listening socket at once.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // The acceptor goes first because it alone adds to connections_; once it has ended, the list can
  // be walked without a lock.
  acceptor_.join();
  for (std::thread& t : connections_) t.join();
  ::close(listen_fd_);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<SeenRequest> LoopbackServer::seen() const {
  const std::lock_guard lock(mutex_);
  return seen_;
}

void LoopbackServer::accept_loop() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int fd) {
  std::string in;
  SeenRequest req;
  std::size_t head_end = std::string::npos;
  std::size_t need = 0;
  char buf[4096];
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
    if (head_end == std::string::npos) {
      head_end = in.find("\r\n\r\n");
      if (head_end == std::string::npos) continue;
      req.head = in.substr(0, head_end);
      const std::size_t sp1 = req.head.find(' ');
      const std::size_t sp2 = req.head.find(' ', sp1 + 1);
      req.method = req.head.substr(0, sp1);
      // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the target is the 3 characters from
      // 4.
      req.target = req.head.substr(sp1 + 1, sp2 - sp1 - 1);
      const std::size_t cl = req.head.find("Content-Length: ");
      // 16 is the length of "Content-Length: ". Without that header need stays 0 and the request
      // ends with its head.
      if (cl != std::string::npos) need = std::strtoul(req.head.c_str() + cl + 16, nullptr, 10);
    }
    // The 4 is the blank line's \r\n\r\n: with the head ending at 100 and a 7-byte body, reading
    // goes on until 111 bytes are in.
    if (in.size() - head_end - 4 < need) continue;
    req.body = in.substr(head_end + 4, need);
    break;
  }
  if (head_end == std::string::npos || stop_) {
    ::close(fd);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    // Recorded before the reply goes out, so a client holding its answer finds the request in
    // seen().
    seen_.push_back(req);
  }
  const CannedReply reply = handler_(req);
  if (reply.hold) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, kWaitMs) <= 0) continue;
      if (::recv(fd, buf, sizeof buf, 0) <= 0) {
        clients_left_ += 1;
        break;
      }
    }
    ::close(fd);
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  out += "Connection: close\r\n" + reply.headers;
  if (reply.with_length) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  out += "\r\n" + reply.body;
  send_all(fd, out);
  replies_sent_ += 1;
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace zentrip::testing
