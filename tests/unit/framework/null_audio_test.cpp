// The silent audio back end of headless runs: it counts every cue but keeps only the latest ones.
#include <gtest/gtest.h>

#include <vector>

#include "platform/null/null_backends.h"

namespace zentrip {
namespace {

TEST(NullAudioTest, KeepsTheLatestCuesInOrderAndCountsThemAll) {
  struct Case {
    int played;
    std::vector<int> recent;
  };
  const auto run = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
  };
  const int keep = static_cast<int>(NullAudio::kRecentCues);
  const Case cases[] = {
      {0, {}}, {3, run(0, 3)}, {keep, run(0, keep)}, {keep + 1, run(1, keep + 1)}, {100000, run(100000 - keep, 100000)},
  };
  for (const Case& c : cases) {
    NullAudio audio;
    for (int i = 0; i < c.played; ++i) audio.play_cue(i);
    EXPECT_EQ(audio.cues_played(), static_cast<uint64_t>(c.played));
    EXPECT_EQ(audio.recent_cues(), c.recent) << c.played << " cues";
  }
}

}  // namespace
}  // namespace zentrip
