// An Http whose requests the test answers by hand: what was sent is kept, and answers are delivered
// by poll() like the real client's.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace zentrip::testing {

// Moves each request through two queues: send() puts it in pending, answer(), fail() or cancel()
// moves its callback with a response to ready_, and poll() runs the callback. Nothing is reported
// from inside the other calls, so a test needs both an answer and a poll.
class FakeHttp final : public Http {
 public:
  struct Pending {
    Id id;
    HttpRequest request;
    Done done;
  };

  Id send(HttpRequest request, Done done) override {
    const Id id = next_++;
    // Copied before the next line moves the request away; in the other order an emptied request
    // would be recorded.
    sent.push_back(request);
    pending.push_back({id, std::move(request), std::move(done)});
    return id;
  }
  void cancel(Id id) override {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->id != id) continue;
      HttpResponse r;
      r.outcome = HttpResponse::Outcome::Cancelled;
      // A cancelled request still reports, with the Cancelled outcome at the next poll, and counts
      // as in flight until then.
      ready_.emplace_back(std::move(it->done), r);
      pending.erase(it);
      cancelled.push_back(id);
      return;
    }
  }
  void poll() override {
    std::deque<std::pair<Done, HttpResponse>> now;
    // Swapped out first, so a callback may cause new responses without disturbing the loop; those
    // wait for the next poll.
    now.swap(ready_);
    for (auto& [done, r] : now) done(r);
  }
  std::size_t in_flight() const override { return pending.size() + ready_.size(); }

  // Answers the oldest pending request.
  void answer(int status, std::string body) {
    HttpResponse r;
    r.outcome = HttpResponse::Outcome::Ok;
    r.status = status;
    r.body = std::move(body);
    complete(r);
  }
  void fail(HttpResponse::Outcome outcome) {
    HttpResponse r;
    r.outcome = outcome;
    r.error = "test fault";
    complete(r);
  }

  std::vector<HttpRequest> sent;
  std::deque<Pending> pending;
  std::vector<Id> cancelled;

 private:
  void complete(const HttpResponse& r) {
    // Needs at least one pending request, as front() of an empty deque is undefined.
    ready_.emplace_back(std::move(pending.front().done), r);
    pending.pop_front();
  }

  Id next_ = 1;
  std::deque<std::pair<Done, HttpResponse>> ready_;
};

inline std::optional<std::string> header(const HttpRequest& r, const std::string& name) {
  for (const auto& [n, v] : r.headers) {
    if (n == name) return v;
  }
  return std::nullopt;
}

}  // namespace zentrip::testing
