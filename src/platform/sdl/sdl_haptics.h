// Vibration on the desktop: a controller rumble where a controller is present, otherwise a short
// system cue through the mixer.
#pragma once

#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/sdl/sdl_input.h"

namespace zentrip {

class SdlHaptics : public Haptics {
 public:
  SdlHaptics(SdlInput& input, Audio& audio) : input_(input), audio_(audio) {}
  void vibrate(int milliseconds) override {
    if (!input_.rumble(milliseconds)) audio_.play_system_sound();
  }
  // The system sound a phone would play; here the same short pulse as a vibration.
  void system_sound(int) override { vibrate(kSystemPulseMs); }

 private:
  static constexpr int kSystemPulseMs = 120;
  SdlInput& input_;
  Audio& audio_;
};

}  // namespace zentrip
