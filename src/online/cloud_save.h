// The player's profile record in the cloud store (class "MainData"): the first save creates it under a
// new id, later saves overwrite this installation's own record. One save at a time; one asked for
// meanwhile runs once afterwards with the store's values then.
#pragma once

#include <functional>
#include <string>

#include "platform/cloud_store.h"
#include "state/cloud_profile.h"

namespace zentrip {
class Log;
class Trace;
}  // namespace zentrip

namespace zentrip::state {
class PlayerRecord;
}

namespace zentrip::online {

inline constexpr const char* kNoCloudId = "999999999";

// Random bytes for new ids: the OS's own source in a window, a seeded stream of its own headless.
using RandomBytes = std::function<void(unsigned char* out, std::size_t n)>;

struct StringUtils {
  // `length` characters drawn uniformly from "0123456789abcdefghijklmnopqrstuvwxyz".
  static std::string GeneratePassword(int length, const RandomBytes& random);
};

class CloudSave : public state::CloudProfile {
 public:
  CloudSave(state::PlayerRecord& record, const Log& log, RandomBytes random)
      : record_(record), log_(log), random_(std::move(random)) {}
  void bind(CloudStore* cloud) { cloud_ = cloud; }

  void save() override;
  void save1st();
  void MySave();
  void save2(const std::string& object_id);
  nlohmann::json saveclass();
  void syokika();
  bool busy() const { return busy_; }

 private:
  void create();
  void finished();

  state::PlayerRecord& record_;
  const Log& log_;
  RandomBytes random_;
  CloudStore* cloud_ = nullptr;
  bool busy_ = false;
  bool again_ = false;  // a save was asked for while one was in flight
  int writes_left_ = 0;
};

}  // namespace zentrip::online
