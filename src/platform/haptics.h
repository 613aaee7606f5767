// Vibration and system sounds: a controller rumble on desktop when a controller is present,
// otherwise a short system cue.
#pragma once

namespace zentrip {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void vibrate(int milliseconds) = 0;
  virtual void system_sound(int id) = 0;
};

}  // namespace zentrip
