// SdlAudio on the dummy driver: cues play from the resource source, damaged or missing entries log
// once and stay silent, pause holds new cues, music loops and stops, and no device means silence.
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sound/encoders.h"
#include "unit/sdl/sdl_test_support.h"

namespace zentrip {
namespace {

using sdl_test::LogLines;
using sdl_test::MapResources;

std::vector<std::byte> as_bytes(const std::vector<unsigned char>& v) {
  std::vector<std::byte> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = static_cast<std::byte>(v[i]);
  return out;
}

// Half a second of a quiet 440 Hz-ish square: long enough to still be playing when the test looks.
std::vector<std::byte> tone_wav() {
  std::vector<int16_t> pcm(24000);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i / 54) % 2 == 0 ? 2000 : -2000);
  return as_bytes(sound::encode_wav(pcm, 1, 48000));
}

std::vector<std::byte> tone_ogg() {
  std::vector<float> pcm(2 * 48000);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 100) % 2 == 0 ? 0.1F : -0.1F;
  return as_bytes(sound::encode_ogg(pcm, 2, 48000, 0.1F));
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.files["Sound/cue1"] = tone_wav();
    files_.files["Sound/cue2"] = as_bytes({'R', 'I', 'F', 'F', 9, 9, 9, 9, 'j', 'u', 'n', 'k'});
    files_.files["Music/track1"] = tone_ogg();
    files_.files["Music/track3"] = as_bytes({'O', 'g', 'g', 'S', 0, 1, 2});
  }
  // The dummy driver mixes in real time on its own thread, like a device, on any machine.
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  MapResources files_;
  LogLines log_;
};

TEST_F(SdlAudioTest, PlaysCuesFromTheResourceSourceOverlapping) {
  SdlAudio audio(files_, log_.log);
  ASSERT_TRUE(audio.active());
  audio.play_cue(1);
  const int first = audio.last_cue_channel();
  audio.play_cue(1);
  const int second = audio.last_cue_channel();
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(Mix_Playing(first), 1);
  EXPECT_EQ(Mix_Playing(second), 1);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SdlAudioTest, BadEntriesLogOnceAndStaySilent) {
  struct Case {
    int cue;
    const char* says;
  };
  for (const Case c : {Case{2, "cannot decode"}, Case{7, "missing"}}) {
    LogLines log;
    SdlAudio audio(files_, log.log);
    for (int i = 0; i < 3; ++i) {
      audio.play_cue(c.cue);
      EXPECT_EQ(audio.last_cue_channel(), -1) << c.cue;
    }
    ASSERT_EQ(log.lines.size(), 1U) << c.cue;
    EXPECT_EQ(log.count_containing(c.says), 1) << log.lines[0];
    EXPECT_EQ(log.count_containing("cue " + std::to_string(c.cue)), 1) << log.lines[0];
    audio.play_cue(1);  // the game goes on: good cues still play
    EXPECT_GE(audio.last_cue_channel(), 0);
  }
}

TEST_F(SdlAudioTest, CueServedDuringPauseStartsPausedAndResumes) {
  SdlAudio audio(files_, log_.log);
  audio.play_cue(1);
  const int before = audio.last_cue_channel();
  audio.set_paused(true);
  audio.play_cue(1);
  const int during = audio.last_cue_channel();
  ASSERT_GE(before, 0);
  ASSERT_GE(during, 0);
  EXPECT_EQ(Mix_Paused(before), 1);
  EXPECT_EQ(Mix_Paused(during), 1);
  EXPECT_EQ(Mix_Volume(during, -1), 0) << "silent also before its pause takes hold";
  audio.set_paused(false);
  EXPECT_EQ(Mix_Paused(before), 0);
  EXPECT_EQ(Mix_Paused(during), 0);
  EXPECT_EQ(Mix_Playing(during), 1);
  EXPECT_EQ(Mix_Volume(during, -1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, TracksLoopReplaceAndStop) {
  SdlAudio audio(files_, log_.log);
  audio.play_track(1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  audio.set_paused(true);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  audio.play_track(1);  // started during the pause: paused and silent until the resume
  EXPECT_EQ(Mix_PausedMusic(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  audio.set_paused(false);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  audio.play_track(3);  // damaged: silence replaces track 1, logged once
  audio.play_track(3);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(log_.count_containing("track 3"), 1);
  audio.play_track(1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  audio.stop_tracks();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(log_.lines.size(), 1U);
}

TEST_F(SdlAudioTest, MixerStartOfACueIsTimestamped) {
  SdlAudio audio(files_, log_.log);
  audio.play_cue(1);
  // The dummy driver mixes on its own thread; wait (bounded) until it has mixed the cue once.
  for (int i = 0; i < 200 && audio.cue_latency().samples == 0; ++i) SDL_Delay(5);
  const SdlAudio::Latency latency = audio.cue_latency();
  EXPECT_EQ(latency.samples, 1);
  EXPECT_GE(latency.max_ms, 0.0);
}

TEST(SdlAudioNoDevice, IsSilentAndLogsOneLine) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  MapResources files;
  files.files["Sound/cue1"] = tone_wav();
  LogLines log;
  {
    SdlAudio audio(files, log.log);
    EXPECT_FALSE(audio.active());
    audio.play_cue(1);
    audio.play_track(1);
    audio.set_paused(true);
    audio.play_cue(1);
    audio.set_paused(false);
    audio.stop_tracks();
    EXPECT_EQ(audio.last_cue_channel(), -1);
  }
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.count_containing("no audio device"), 1);
}

}  // namespace
}  // namespace zentrip
