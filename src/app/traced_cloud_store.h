// The cloud store as the runner sees it: every request traced when sent and when it completes, and
// test faults laid on numbered requests (a reply held past the time-out, an error, a malformed or
// oversized reply, fields of the wrong type), so the search's failure paths run deterministically.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"
#include "platform/cloud_store.h"

namespace zentrip::app {

struct CloudFault {
  int request = 0;     // 1 = the first request of the run
  double delay = 0.0;  // simulated seconds the reply is held back
  std::string error;   // the request fails with this
  bool malformed = false;
  bool oversized = false;
  bool wrong_types = false;  // every field of every record comes back as a JSON array
};

// {"requests": [{"n": 1, "delay": 13}, {"n": 2, "error": "down"}, ...]}; false with `error` on a
// malformed file.
bool parse_cloud_faults(const std::string& text, std::vector<CloudFault>& out, std::string& error);

class TracedCloudStore final : public CloudStore {
 public:
  TracedCloudStore(std::unique_ptr<CloudStore> inner, Trace& trace, std::vector<CloudFault> faults,
                   std::function<double()> now);

  Id find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) override;
  Id save(const std::string& class_name, const std::string& object_id, const nlohmann::json& fields,
          std::function<void(const CloudSaveResult&)> done) override;
  // The game cancels a request only when its time-out struck.
  void cancel(Id id) override;
  void poll() override;
  std::size_t in_flight() const override { return inner_->in_flight() + held_.size(); }
  CloudStore& inner() { return *inner_; }

 private:
  struct Held {
    double due = 0.0;
    std::function<void()> deliver;
  };
  const CloudFault* fault_for(int n) const;
  void hold(int n, double sent, std::function<void()> deliver);
  // A request that completed can no longer be cancelled.
  void forget(int n);
  void emit(const char* op, int n, const char* phase, std::size_t records, const std::string& error);

  std::unique_ptr<CloudStore> inner_;
  Trace& trace_;
  std::vector<CloudFault> faults_;
  std::function<double()> now_;
  int count_ = 0;
  std::map<Id, int> numbers_;  // inner id -> request number, while it is in flight
  std::map<int, Held> held_;   // request number -> a reply held back
};

}  // namespace zentrip::app
