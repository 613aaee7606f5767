// The game-wide pause: the event goes out before time stops and after it runs again, a repeated pause
// keeps the scale from before the first, and sound follows the two events. Trackers start through a hook.
#include "framework/core/lumakit_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/sound_pause_components.h"
#include "platform/null/null_backends.h"
#include "unit/framework/framework_fixture.h"

namespace zentrip {
namespace {

using fwtest::FrameworkFixture;
using Strings = std::vector<std::string>;

// Writes down the time scale each pause event finds.
struct ScaleWitness {
  Engine& engine;
  Strings seen;
  void pause(int32_t, const EventParams&) { seen.push_back("pause@" + format_float(engine.time_scale())); }
  void live(int32_t, const EventParams&) { seen.push_back("live@" + format_float(engine.time_scale())); }
};

TEST(LumakitSystemTest, PauseSendsBeforeTimeStopsAndResumeAfterItRuns) {
  FrameworkFixture f;
  LumakitSystem system(f.engine, f.bus, f.log);
  ScaleWitness w{f.engine, {}};
  f.bus.Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent::of<&ScaleWitness::pause>(w), TEventLayer::AUDIO_EVT);
  f.bus.Subscribe(TGlobalEvents::LIVE_GAME, OnEvent::of<&ScaleWitness::live>(w), TEventLayer::AUDIO_EVT);
  f.engine.set_time_scale(0.5f);
  f.lines.clear();
  system.SetGamePauseActive(true);
  EXPECT_TRUE(system.IsGamePause());
  system.SetGamePauseActive(false);
  EXPECT_FALSE(system.IsGamePause());
  EXPECT_EQ(w.seen, (Strings{"pause@0.5", "live@0.5"}));
  EXPECT_EQ(f.lines,
            (Strings{R"({"f":0,"t":0,"ev":"event","id":132072,"key":"PAUSE_GAME","heard":true})",
                     R"({"f":0,"t":0,"ev":"timescale","scale":0})", R"({"f":0,"t":0,"ev":"timescale","scale":0.5})",
                     R"({"f":0,"t":0,"ev":"event","id":132073,"key":"LIVE_GAME","heard":true})"}));
}

TEST(LumakitSystemTest, PausingTwiceThenResumingOnceRestoresTheScaleFromBefore) {
  FrameworkFixture f;
  LumakitSystem system(f.engine, f.bus, f.log);
  system.SetGamePauseActive(true);
  system.SetGamePauseActive(true);
  EXPECT_EQ(f.engine.time_scale(), 0.0f);
  EXPECT_EQ(system.saved_time_scale(), 1.0f);
  system.SetGamePauseActive(false);
  EXPECT_EQ(f.engine.time_scale(), 1.0f);
  // A resume while running restores the saved scale and sends again, as the ad bridge may ask twice.
  f.engine.set_time_scale(0.25f);
  f.lines.clear();
  system.SetGamePauseActive(false);
  EXPECT_EQ(f.engine.time_scale(), 1.0f);
  EXPECT_EQ(f.trace_of("event").size(), 1u);
}

TEST(LumakitSystemTest, SoundPausesAndResumesWithTheTwoEvents) {
  FrameworkFixture f;
  NullAudio audio;
  LumakitSystem system(f.engine, f.bus, f.log);
  {
    SoundPauseComponents sound(f.bus, audio, f.log);
    system.SetGamePauseActive(true);
    EXPECT_TRUE(audio.paused);
    system.SetGamePauseActive(false);
    EXPECT_FALSE(audio.paused);
    EXPECT_EQ(f.count_log(LogLevel::Warning, "SoundPauseEvents::SEND_GAME_PAUSE"), 1);
    EXPECT_EQ(f.count_log(LogLevel::Warning, "SoundPauseEvents::SEND_GAME_LIVE"), 1);
  }
  // Gone with its component: a later pause reaches nobody.
  system.SetGamePauseActive(true);
  EXPECT_FALSE(audio.paused);
  EXPECT_EQ(f.count_log(LogLevel::Warning, "SoundPauseEvents::SEND_GAME_PAUSE"), 1);
}

TEST(LumakitSystemTest, InitAllSystemRunsTheTrackerHookOrSaysThereIsNone) {
  FrameworkFixture f;
  LumakitSystem system(f.engine, f.bus, f.log);
  EXPECT_EQ(system.InitAllSystem(), StepOutcome::Absent);
  EXPECT_EQ(f.count_log(LogLevel::Info, "no tracker manager present yet"), 1);
  int runs = 0;
  system.set_tracker_init([&] { return ++runs > 0; });
  EXPECT_EQ(system.InitAllSystem(), StepOutcome::Ok);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace zentrip
