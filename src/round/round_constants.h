// Numbers only the round compares: distances before a landing, tutorial states, press heights.
// The numbers the screens share (modes, statuses, outcomes, cues) come with them.
#pragma once

#include "state/game_numbers.h"

namespace zentrip::round {

using namespace state::numbers;

// Distances before the first landing and for a missing second space.
inline constexpr float kNoLanding = 9999.0f;
inline constexpr float kNoSecondSpace = 99999.0f;
inline constexpr float kNoSecondSize = 3.0f;
inline constexpr int kNoSecondX = 9999;

// Tutorial states (tyu).
inline constexpr int kTutorialRight = 1;
inline constexpr int kTutorialLeft = 2;
inline constexpr int kTutorialFirstDrop = 3;
inline constexpr int kTutorialSecondDrop = 4;
inline constexpr int kTutorialFree = 99;

// Press heights (world y).
inline constexpr float kPressUp = 13.0f;
inline constexpr float kPressWarning = 8.0f;

}  // namespace zentrip::round
