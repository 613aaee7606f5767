// The request-array players: what a frame's requests play, with sound and music on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/trace.h"
#include "platform/audio.h"
#include "platform/null/memory_kv_store.h"
#include "round/audio_players.h"
#include "state/player_record.h"
#include "state/request_arrays.h"

namespace zentrip::round {
namespace {

// Every call, in order: "cue 3", "track 5", "stop".
class CallLog : public Audio {
 public:
  void play_cue(int cue) override { calls.push_back("cue " + std::to_string(cue)); }
  void play_track(int track) override { calls.push_back("track " + std::to_string(track)); }
  void stop_tracks() override { calls.push_back("stop"); }
  // This call and the two below leave no trace in the log, so the tests can't notice them.
  void set_paused(bool) override {}
  void play_system_sound() override {}
  void open_device() override {}
  std::vector<std::string> calls;
};

// Members are built in the order declared, so the log, store and request arrays must stay above
// the record and players constructed from them.
struct Players {
  Log log;
  MemoryKvStore store{log};
  Trace trace;
  state::PlayerRecord record{store, trace, log};
  CallLog audio;
  state::SoundRequests se;
  state::MusicRequests bgm;
  SoundPlayer sound{se, audio, record, trace};
  MusicPlayer music{bgm, audio, record, trace};
  // Plays one frame, sound before music, and returns only that frame's calls, because the log is
  // emptied first.
  std::vector<std::string> frame() {
    audio.calls.clear();
    sound.update(0.0f, 0.0f);
    music.update(0.0f, 0.0f);
    return audio.calls;
  }
};

using Calls = std::vector<std::string>;

TEST(RequestPlayers, CuesOfOneFrameAllPlayOnceAndAreCleared) {
  Players p;
  p.se.request(3);
  p.se.request(9);
  p.se.request(3);
  EXPECT_EQ(p.frame(), (Calls{"cue 3", "cue 9"}));
  // No new request was made, so any call here would be a leftover from the first frame.
  EXPECT_EQ(p.frame(), Calls{});
}

TEST(RequestPlayers, SoundOffDropsTheRequestInsteadOfDelayingIt) {
  Players p;
  // The stored flag is inverted: 1 means off and 0 means on. The same holds for "bgmon".
  p.store.set_int("seon", 1);
  p.se.request(5);
  EXPECT_EQ(p.frame(), Calls{});
  p.store.set_int("seon", 0);
  EXPECT_EQ(p.frame(), Calls{});
}

TEST(RequestPlayers, HighestTrackOfAFrameWinsAndSilenceComesFirst) {
  Players p;
  p.bgm.request(5);
  p.bgm.request(3);
  p.bgm.request(0);
  // Requests are handled in ascending order, whatever order they were made in: 0 gives a lone
  // stop, then 3 and 5 each stop before they start. The last one started, 5, keeps playing.
  EXPECT_EQ(p.frame(), (Calls{"stop", "stop", "track 3", "stop", "track 5"}));
  EXPECT_EQ(p.music.playing(), 5);
  p.bgm.request(5);  // the playing track again starts it over
  EXPECT_EQ(p.frame(), (Calls{"stop", "track 5"}));
}

TEST(RequestPlayers, MusicOffTurnsATrackRequestIntoSilence) {
  Players p;
  p.bgm.request(1);
  // Starts track 1, so that the request made with music off has something to silence.
  p.frame();
  p.store.set_int("bgmon", 1);
  p.bgm.request(4);
  EXPECT_EQ(p.frame(), Calls{"stop"});
  EXPECT_EQ(p.music.playing(), 0);
}

TEST(RequestPlayers, OutOfRangeRequestsAreIgnored) {
  Players p;
  p.se.request(50);
  p.se.request(-1);
  p.bgm.request(21);
  // Not even a stop is logged, so an invalid track leaves the music alone.
  EXPECT_EQ(p.frame(), Calls{});
}

}  // namespace
}  // namespace zentrip::round
