// Tracing and faults over the cloud store.
#include "app/traced_cloud_store.h"

namespace zentrip::app {

namespace {
// Past the frame the request was made in: any later frame's clock is beyond it.
constexpr double kLater = 1e-9;
// Ids of saves the faults refused, apart from the store's own.
constexpr CloudStore::Id kRefusedIds = CloudStore::Id{1} << 62;
}  // namespace

// Entries are appended as they are read, so after a failure `out` may already hold those that came
// before the bad one.
bool parse_cloud_faults(const std::string& text, std::vector<CloudFault>& out, std::string& error) {
  // The false turns exceptions off: text that does not parse comes back as a discarded value,
  // which the next line tests.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("requests") || !doc["requests"].is_array()) {
    error = "cloud-faults.json: expected {\"requests\": [...]}";
    return false;
  }
  for (const auto& r : doc["requests"]) {
    // Requests are counted from 1, so a smaller n could never match one.
    if (!r.is_object() || !r.contains("n") || !r["n"].is_number_integer() || r["n"].get<int>() < 1) {
      error = "cloud-faults.json: every request needs a number n of 1 or more";
      return false;
    }
    CloudFault f;
    f.request = r["n"].get<int>();
    f.delay = r.value("delay", 0.0);
    f.error = r.value("error", std::string());
    f.malformed = r.value("malformed", false);
    f.oversized = r.value("oversized", false);
    f.wrong_types = r.value("wrong_types", false);
    if (f.delay < 0.0) {
      error = "cloud-faults.json: a delay cannot be negative";
      return false;
    }
    out.push_back(f);
  }
  return true;
}

TracedCloudStore::TracedCloudStore(std::unique_ptr<CloudStore> inner, Trace& trace, std::vector<CloudFault> faults,
                                   std::function<double()> now)
    : inner_(std::move(inner)), trace_(trace), faults_(std::move(faults)), now_(std::move(now)) {}

// Null when request n has no fault. If two entries share a number, the first in the file wins.
const CloudFault* TracedCloudStore::fault_for(int n) const {
  for (const CloudFault& f : faults_) {
    if (f.request == n) return &f;
  }
  return nullptr;
}

void TracedCloudStore::emit(const char* op, int n, const char* phase, std::size_t records, const std::string& error) {
  TraceEvent e("cloud");
  e.add("op", op).add("req", n).add("phase", phase);
  if (std::string(phase) == "reply") e.add("n", static_cast<int>(records));
  if (!error.empty()) e.add("error", error);
  trace_.emit(e);
}

// The map is keyed by store id, but a delivery knows only its request number: its callback is
// built before the store hands out the id. Hence the search by value.
void TracedCloudStore::forget(int n) {
  std::erase_if(numbers_, [n](const auto& entry) { return entry.second == n; });
}

// The delay counts from the sending, not from the store's answer. Sent at 10.0 with a delay of
// 0.5, a reply is due just after 10.5; if the store answers only at 12.0, it is already due and
// goes out in the next pass over held_.
void TracedCloudStore::hold(int n, double sent, std::function<void()> deliver) {
  const CloudFault* f = fault_for(n);
  const double delay = f ? f->delay : 0.0;
  // A reply comes a frame after its request at the soonest, whichever step of the frame asked.
  if (delay > 0.0 || now_() <= sent) {
    held_[n] = {sent + delay + kLater, std::move(deliver)};
  } else {
    deliver();
  }
}

// Finds and saves share one count, so a fault's n is the position among all requests. The query
// reaches the store even when a fault will replace its answer.
CloudStore::Id TracedCloudStore::find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) {
  const int n = ++count_;
  const double sent = now_();
  emit("find", n, "send", 0, "");
  const Id id = inner_->find(query, [this, n, sent, done = std::move(done)](const CloudFindResult& got) {
    CloudFindResult r = got;
    if (const CloudFault* f = fault_for(n)) {
      // Later faults overwrite earlier ones, so oversized wins over malformed, and malformed over
      // error. Each leaves no objects, so wrong_types then has nothing to change.
      if (!f->error.empty()) r = {false, f->error, {}};
      if (f->malformed) r = {false, "malformed reply", {}};
      if (f->oversized) r = {false, "reply over the size limit", {}};
      if (f->wrong_types) {
        for (CloudObject& o : r.objects) {
          // Wraps each field in an array, so a 5 arrives as [5] and a reader expecting a number
          // meets the wrong type.
          for (auto& [key, value] : o.fields.items()) value = nlohmann::json::array({value});
        }
      }
    }
    // Copies the result, since a held reply is delivered after the store's own reference has gone.
    hold(n, sent, [this, n, r, done] {
      forget(n);
      emit("find", n, r.ok ? "reply" : "error", r.objects.size(), r.error);
      done(r);
    });
  });
  // Recorded after the store returns, yet in time: if it answers within the call, the clock has
  // not passed `sent`, so the reply is held and forget runs later.
  numbers_[id] = n;
  return id;
}

CloudStore::Id TracedCloudStore::save(const std::string& class_name, const std::string& object_id,
                                      const nlohmann::json& fields, std::function<void(const CloudSaveResult&)> done) {
  const int n = ++count_;
  const double sent = now_();
  emit("save", n, "send", 0, "");
  // A save that is to fail never reaches the store: nothing is written, as when the backend is down.
  if (const CloudFault* f = fault_for(n); f && (!f->error.empty() || f->malformed || f->oversized)) {
    const CloudSaveResult r{false, !f->error.empty() ? f->error : "malformed reply", {}};
    hold(n, sent, [this, n, r, done = std::move(done)] {
      forget(n);
      emit("save", n, "error", 0, r.error);
      done(r);
    });
    // For request 3 this is 2^62 + 3; cancel tells such ids by their size and does not pass them
    // to the store.
    const Id id = kRefusedIds + static_cast<Id>(n);
    numbers_[id] = n;
    return id;
  }
  auto wrapped = [this, n, sent, done = std::move(done)](const CloudSaveResult& got) {
    const CloudSaveResult r = got;
    hold(n, sent, [this, n, r, done] {
      forget(n);
      emit("save", n, r.ok ? "reply" : "error", 0, r.error);
      done(r);
    });
  };
  const Id id = inner_->save(class_name, object_id, fields, std::move(wrapped));
  numbers_[id] = n;
  return id;
}

// An id already delivered or cancelled is no longer in numbers_, so cancelling it does nothing and
// leaves no trace line.
void TracedCloudStore::cancel(Id id) {
  const auto it = numbers_.find(id);
  if (it == numbers_.end()) return;
  const int n = it->second;
  numbers_.erase(it);
  if (id < kRefusedIds) inner_->cancel(id);
  // The store may have answered already while the reply waits here; dropping it keeps `done` from
  // being called after the cancel.
  held_.erase(n);
  emit("find", n, "timeout", 0, "");
}

void TracedCloudStore::poll() {
  // The store goes first, so a reply it hands over now that is already due is delivered in this
  // same call.
  inner_->poll();
  const double t = now_();
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->second.due > t) {
      ++it;
      continue;
    }
    // Moved out first, because the erase destroys the entry that owns the callback.
    auto deliver = std::move(it->second.deliver);
    it = held_.erase(it);
    deliver();
  }
}

}  // namespace zentrip::app
