// Rendering: the same sources give the same bytes, loudness is normalised without clipping, and a
// song's loop is exactly its bars long and joins without a jump at the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sound/encoders.h"
#include "sound/loudness.h"
#include "sound/recipe.h"
#include "sound/sequencer.h"
#include "sound/sound_build.h"
#include "sound/synth.h"

namespace zentrip::sound {
namespace {

// Notes tied over the end of the loop, a long release and an echo: everything that can spill past the seam.
constexpr const char* kSpillingSong =
    "tempo 150\nbar 8\n"
    "channel lead square duty=0.25 r=0.6 vib=0.2 echo=3 feedback=0.5 pan=-0.5\n"
    "channel bass triangle r=0.4\nchannel dr kit\n"
    "pattern mel\n  C5 - E5 G5 - - B5 -\n  A5 - F#5 - D5 - - -\n"
    "pattern low\n  C3 - - - G2 - - -\n"
    "pattern beat\n  k h s h k k s o\n"
    "play lead=mel bass=low dr=beat\n";

SoundSet::Track spilling_track() { return {"loop", "loop.song", parse_song(kSpillingSong, "loop.song")}; }

TEST(SoundRender, SameSourcesGiveTheSameBytes) {
  const Recipe recipe = parse_recipe(
      "out a\nout b transpose=5\necho delay=0.05 feedback=0.4\n"
      "layer noise freq=9000 gate=0.05 lp=3000>300 seed=7\nlayer square freq=300>600 arp=0,7 arprate=30\n",
      "r.sfx");
  const BuiltFile first = build_effect(recipe, recipe.outputs[1]);
  EXPECT_EQ(first.bytes, build_effect(recipe, recipe.outputs[1]).bytes);
  EXPECT_NE(first.bytes, build_effect(recipe, recipe.outputs[0]).bytes);  // transposition does something
  const BuiltFile track = build_track(spilling_track());
  ASSERT_FALSE(track.bytes.empty());
  EXPECT_EQ(track.bytes, build_track(spilling_track()).bytes);
}

TEST(SoundRender, NoiseDependsOnlyOnItsSeed) {
  NoiseSource a(42);
  NoiseSource b(42);
  NoiseSource c(43);
  int differ = 0;
  for (int i = 0; i < 1000; ++i) {
    const double va = a.next();
    EXPECT_EQ(va, b.next());
    EXPECT_GE(va, -1.0);
    EXPECT_LT(va, 1.0);
    differ += va != c.next() ? 1 : 0;
  }
  EXPECT_GT(differ, 990);
}

TEST(SoundRender, LoopIsWholeBarsAndJoinsWithoutAJump) {
  const Song song = parse_song(kSpillingSong, "loop.song");
  const Stereo loop = render_song(song);
  ASSERT_EQ(loop.left.size(), song_frames(song));
  EXPECT_EQ(loop.left.size(), 16U * 4800U);  // 16 sixteenths at 150 bpm, 4800 frames each

  // The seam must be no rougher than the music itself: compare the jump across it with the largest
  // step between neighbouring samples anywhere inside the loop.
  for (const auto* ch : {&loop.left, &loop.right}) {
    float inner = 0.0F;
    for (std::size_t i = 1; i < ch->size(); ++i) inner = std::max(inner, std::abs((*ch)[i] - (*ch)[i - 1]));
    const float seam = std::abs(ch->front() - ch->back());
    EXPECT_LE(seam, inner) << "seam " << seam << " inner " << inner;
    EXPECT_GT(inner, 0.01F);  // the loop is not silent
  }
  // Without folding, the held note's release would be cut at the end; the start carries it instead.
  const Song dry = parse_song(
      "tempo 150\nbar 8\nchannel lead square r=0.6\npattern mel\n  . . . . . . . C5\nplay lead=mel\n", "d.song");
  const Stereo tail = render_song(dry);
  EXPECT_GT(std::abs(tail.left[100]) + std::abs(tail.left[200]) + std::abs(tail.left[300]), 0.01F);
}

TEST(SoundRender, LoudnessIsNormalisedAndNeverClips) {
  // One recipe far too loud for full scale, one very quiet: both come out at the target, under the ceiling.
  const Recipe loud = parse_recipe(
      "out a\nlayer square freq=200 vol=4 gate=0.2\nlayer saw freq=203 vol=4 gate=0.2\n"
      "layer square freq=100 vol=4 gate=0.2\n",
      "l.sfx");
  const Recipe quiet = parse_recipe("out a\nlevel -6\nlayer triangle freq=880 vol=0.01 gate=0.2\n", "q.sfx");
  const BuiltFile l = build_effect(loud, loud.outputs[0]);
  const BuiltFile q = build_effect(quiet, quiet.outputs[0]);
  EXPECT_LE(l.peak, kPeakCeiling + 1e-6);
  EXPECT_NEAR(l.loudness, kCueTargetDb, 0.5);
  EXPECT_NEAR(q.loudness, kCueTargetDb - 6.0, 0.5);
  const BuiltFile t = build_track(spilling_track());
  EXPECT_LE(t.peak, kPeakCeiling + 1e-6);
  EXPECT_NEAR(t.loudness, kMusicTargetDb, 0.5);
}

TEST(SoundRender, WavHeaderDescribesTheSamples) {
  const std::vector<unsigned char> wav = encode_wav({0, 1000, -1000, 32767}, 2, 48000);
  ASSERT_EQ(wav.size(), 44U + 8U);
  const auto u32 = [&](std::size_t at) {
    return static_cast<uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24);
  };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(wav[22], 2);            // channels
  EXPECT_EQ(u32(24), 48000U);       // frames per second
  EXPECT_EQ(u32(28), 48000U * 4U);  // bytes per second
  EXPECT_EQ(u32(40), 8U);           // data bytes
  EXPECT_EQ(wav[50], 0xff);         // 32767, little-endian
  EXPECT_EQ(wav[51], 0x7f);
}

}  // namespace
}  // namespace zentrip::sound
