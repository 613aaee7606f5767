// The cloud backend's object store: objects of a named class with fields, created or overwritten by
// object id, and queries with one equality condition, a descending order and a result limit.
// Completion is delivered by poll() on the main loop, a frame or more after the call, never inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentrip {

// One stored object: its id and its fields as the backend holds them. Fields come from other
// players' games: whoever reads them checks types and ranges.
struct CloudObject {
  std::string id;
  nlohmann::json fields = nlohmann::json::object();
};

struct CloudQuery {
  std::string class_name;
  // field == value (a string or an integer)
  std::optional<std::pair<std::string, nlohmann::json>> equal_to;
  // A field to sort by, newest or largest first; "updateDate" is the backend's own update time.
  std::string order_descending;
  int limit = 100;
  // Only these fields come back (empty: all of them).
  std::vector<std::string> keys;
  // Only the objects this installation created (its own profile), whoever else may read them.
  bool own_only = false;
};

struct CloudFindResult {
  bool ok = false;
  std::string error;
  std::vector<CloudObject> objects;
};

struct CloudSaveResult {
  bool ok = false;
  std::string error;
  std::string object_id;  // of the object created or overwritten
};

class CloudStore {
 public:
  using Id = uint64_t;
  virtual ~CloudStore() = default;

  virtual Id find(const CloudQuery& query, std::function<void(const CloudFindResult&)> done) = 0;
  // Creates an object when `object_id` is empty, else overwrites that one (only this installation's
  // own objects may be overwritten; any other fails).
  virtual Id save(const std::string& class_name, const std::string& object_id, const nlohmann::json& fields,
                  std::function<void(const CloudSaveResult&)> done) = 0;
  // Drops a request: its `done` never runs.
  virtual void cancel(Id id) = 0;
  // Frame step 3: delivers what completed.
  virtual void poll() = 0;
  virtual std::size_t in_flight() const = 0;
};

}  // namespace zentrip
