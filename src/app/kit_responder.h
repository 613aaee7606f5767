// A headless run's compliance server: the loopback server's scenario file answered in the process,
// on the poll after each request, so a run with the kit on gives the same trace every time. It reads
// requests as strictly as that server (400 on any byte the client would not write), meets the same
// faults from the file's table when the scenario queues them, and wipes its decoded copies.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "compliance/request_envelope.h"
#include "platform/http.h"

namespace zentrip::app {

class KitResponder final : public Http {
 public:
  // `choice` is "FILE:SCENARIO" (the file laid out as deploy/compliance/scenarios.json); false with
  // the reason in `error` for a missing file, bad JSON, an unknown scenario or a fault not in the table.
  bool load(const std::string& choice, std::string& error);
  // The run's real time in seconds: a delayed answer (or the time-out it causes) waits on it. Without
  // a clock, every answer comes at the next poll.
  void set_clock(std::function<double()> now) { now_ = std::move(now); }

  Id send(HttpRequest request, Done done) override;
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return queue_.size(); }

  // What a request gets and how many seconds it is held: a reply of any status (400 for a request the
  // server would refuse), or the outcome a fault leaves the connection with.
  struct Answer {
    HttpResponse response;
    double delay_s = 0.0;
  };
  Answer answer(const HttpRequest& request);

 private:
  struct Pending {
    Id id;
    HttpResponse response;
    Done done;
    double due = 0.0;
  };
  nlohmann::json with_extras(nlohmann::json reply) const;
  nlohmann::json login(const aak::RequestFields& fields) const;
  nlohmann::json register_player(const aak::RequestFields& fields);
  // The next queued fault's entry in the table, or null.
  const nlohmann::json* next_fault();
  double now() const { return now_ ? now_() : 0.0; }

  nlohmann::json data_;
  nlohmann::json scenario_;
  nlohmann::json issued_ = nlohmann::json::object();  // tokens this run handed out
  std::deque<std::pair<std::string, int>> faults_;    // kind, requests left
  uint64_t next_token_ = 1;
  std::deque<Pending> queue_;
  Id next_id_ = 1;
  std::function<double()> now_;
};

}  // namespace zentrip::app
