// Numbers the screens compare exactly: modes, statuses, outcome kinds and markers, cue and track ids.
// They live in an inline namespace so a screen can take just these with one using-directive.
#pragma once

namespace zentrip::state {
inline namespace numbers {

// main.mode
inline constexpr int kModeSolo = 0;
inline constexpr int kModeVersus = 1;
inline constexpr int kModeHundred = 100;
inline constexpr int kModeStage = 999;
// Numbers other screens park in main.mode while open.
inline constexpr int kModeRanking = 123;
inline constexpr int kModeNewCharacter = 456;
inline constexpr int kModeIdleCoins = 1515;
inline constexpr int kModeCharacters = 1619;

// main.sutato
inline constexpr int kStatusWaiting = 0;
inline constexpr int kStatusPlaying = 1;
inline constexpr int kStatusDead = 2;
inline constexpr int kStatusRestarting = 99;

// sibousyori(kind)
inline constexpr int kOutcomePlayerCrushed = 1;
inline constexpr int kOutcomeRivalCrushed = 2;
inline constexpr int kOutcomeBothCrushed = 3;
inline constexpr int kOutcomeLastStanding = 100;
inline constexpr int kOutcomeStageFailed = 0;
inline constexpr int kOutcomeStageCleared = 999;

// gosa2 after a death: the outcome marker (any other value is the rival's distance).
inline constexpr float kMarkerVersusWin = 4649.0f;
inline constexpr float kMarkerDraw = 1944.0f;
inline constexpr float kMarkerStageCleared = 999.0f;
inline constexpr float kMarkerStageFailed = 0.0f;

// Sound cues and music tracks.
namespace cue {
inline constexpr int kLower = 0;
inline constexpr int kLand = 1;
inline constexpr int kRaise = 2;
inline constexpr int kExit = 3;
inline constexpr int kStart = 5;
inline constexpr int kIntro = 6;
inline constexpr int kFound = 7;
inline constexpr int kRefused = 8;
inline constexpr int kTap = 9;
inline constexpr int kCoins = 10;
inline constexpr int kPrize = 11;
inline constexpr int kNewCharacter = 12;
inline constexpr int kCapsule = 13;
inline constexpr int kExitCombo10 = 23;
}  // namespace cue
namespace track {
inline constexpr int kSilence = 0;
inline constexpr int kMenu = 1;
}  // namespace track

}  // namespace numbers
}  // namespace zentrip::state
