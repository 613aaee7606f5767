// The play-time counter as the flow drives it; the counter itself lands with its own folder files.
#pragma once

#include <cstdint>

namespace zentrip::aak {

class PlayCounter {
 public:
  virtual ~PlayCounter() = default;
  virtual void start(int64_t srvTime) = 0;
  virtual void stop() = 0;
  virtual void onPause() = 0;
  virtual void onResume() = 0;
  virtual void dismissCountTimePop() = 0;
  // AntiAddictionPlatform.inGameplay: set when the player closes the login message.
  bool inGameplay = false;
};

}  // namespace zentrip::aak
