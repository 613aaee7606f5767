// The voice options shared by sound-effect layers and song channels ("duty=0.25 a=0.01 lp=800>200 ...").
// Both formats read them the same way, so one README table documents them.
#pragma once

#include <string_view>

#include "sound/sound_text.h"
#include "sound/synth.h"

namespace zentrip::sound {

// false when `name` is not one of square, triangle, saw, sine, noise.
bool parse_wave(std::string_view name, Wave& wave);

// Reads the voice keys present in `options` into `voice`. With `with_pitch` false (song channels,
// whose notes give pitch and length) freq, slide and gate are left unread, so finish() rejects them.
void read_voice_options(Options& options, Voice& voice, bool with_pitch);

}  // namespace zentrip::sound
