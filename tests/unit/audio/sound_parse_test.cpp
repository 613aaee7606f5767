// The recipe and song parsers: malformed lines are rejected naming file:line, notes and comments
// lex as documented, and the shipped sources cover every cue and track the game plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sound/recipe.h"
#include "sound/song.h"
#include "sound/sound_build.h"
#include "sound/sound_error.h"
#include "sound/sound_text.h"

namespace zentrip::sound {
namespace {

// Feeds short in-memory sources to the recipe and song parsers and checks what they reject and
// what they build. Both tables of malformed text run through one helper that turns a thrown
// SoundError into its message, and a row passes only if that message starts with the right place
// and contains the expected fragment. The remaining tests cover lexing, the step counts of a
// parsed song, and the real source directory, whose output list must match exactly.
struct BadInput {
  const char* text;
  const char* where;  // expected "file:line" prefix
  const char* says;   // a fragment of the message
};

// Text that parses comes back as "(accepted)", which matches no expected prefix, so a parser that
// turns too lenient fails its row. Only SoundError is caught; another exception type escapes and
// fails the test.
std::string error_of(bool song, const char* text, const char* file) {
  try {
    if (song) {
      parse_song(text, file);
    } else {
      parse_recipe(text, file);
    }
  } catch (const SoundError& e) {
    return e.what();
  }
  return "(accepted)";
}

const BadInput kBadRecipes[] = {
    {"out a\nlayer sine\nbeep 3\n", "r.sfx:3: ", "unknown keyword 'beep'"},
    {"out a\nlayer wobble freq=3\n", "r.sfx:2: ", "needs a wave"},
    {"out a\nlayer sine freq=abc\n", "r.sfx:2: ", "malformed number"},
    {"out a\nlayer sine freq=440 freq=220\n", "r.sfx:2: ", "given twice"},
    {"out a\nlayer sine lp=90000\n", "r.sfx:2: ", "'lp' is outside"},
    {"out a\n# fine\nlayer sine colour=red\n", "r.sfx:3: ", "'colour' is unknown"},
    {"out a\nlayer sine gate\n", "r.sfx:2: ", "expected key=value"},
    {"out a\nlayer sine arp=0,,7\n", "r.sfx:2: ", "malformed list"},
    {"out a\nlayer sine duty=0.5>0.2\n", "r.sfx:2: ", "cannot slide"},
    {"out ../x\nlayer sine\n", "r.sfx:1: ", "out needs a name"},
    {"out a\nlevel loud\nlayer sine\n", "r.sfx:2: ", "level needs"},
    {"layer sine\n", "r.sfx: ", "no 'out'"},
    {"out a\n", "r.sfx: ", "no 'layer'"},
};

TEST(SoundParse, MalformedRecipeLinesNameFileAndLine) {
  for (const BadInput& c : kBadRecipes) {
    const std::string message = error_of(false, c.text, "r.sfx");
    // Starting rfind at 0 lets it match only at index 0, which makes this a prefix test.
    EXPECT_EQ(message.rfind(c.where, 0), 0U) << c.text << " -> " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << " -> " << message;
  }
}

const BadInput kBadSongs[] = {
    {"tempo 120\ntempo 9000\n", "s.song:2: ", "tempo needs"},
    {"tempo 120\nC4 - -\n", "s.song:2: ", "unknown keyword 'C4'"},
    {"tempo 120\nchannel lead kazoo\n", "s.song:2: ", "unknown wave"},
    {"tempo 120\nchannel lead square gate=1\n", "s.song:2: ", "'gate' is unknown"},
    {"tempo 120\nchannel a sine\nchannel a saw\n", "s.song:3: ", "defined twice"},
    {"bar 4\npattern p\n  C4 - H9 .\n", "s.song:3: ", "bad step 'H9'"},
    {"bar 4\npattern p\n  C4 - - \nplay x=p\n", "s.song:2: ", "not whole bars"},
    {"bar 4\nchannel a sine\npattern p\n  C4 - - .\nplay a=q\n", "s.song:5: ", "unknown pattern"},
    {"bar 4\nchannel a sine\npattern p\n  C4 - - .\nplay b=p\n", "s.song:5: ", "unknown channel"},
    {"bar 4\nchannel a sine\npattern p\n  C4 - - .\nplay a=p+99\n", "s.song:5: ", "bad transposition"},
    {"bar 4\nchannel a sine\npattern p\n  C4 - - .\nplay a=p a=p\n", "s.song:5: ", "channel given twice"},
    {"bar 4\nchannel a sine\npattern p\n  k . s .\nplay a=p\n", "s.song:5: ", "has drum hits"},
    {"bar 4\nchannel d kit\npattern p\n  C4 . . .\nplay d=p\n", "s.song:5: ", "notes for a kit"},
    {"bar 4\nchannel a sine\nchannel b sine\npattern p\n  C4 . . . C4 . . .\npattern q\n"
     "  C4 . . . C4 . . . C4 . . .\nplay a=p b=q\n",
     "s.song:8: ", "do not divide"},
    {"bar 4\nchannel a sine\n", "s.song: ", "no 'play'"},
};

TEST(SoundParse, MalformedSongLinesNameFileAndLine) {
  for (const BadInput& c : kBadSongs) {
    const std::string message = error_of(true, c.text, "s.song");
    EXPECT_EQ(message.rfind(c.where, 0), 0U) << c.text << " -> " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << " -> " << message;
  }
}

TEST(SoundParse, NotesAndCommentsLexAsDocumented) {
  struct NoteCase {
    const char* text;
    int midi;  // -1: not a note
  };
  // The numbers follow 12 * (octave + 1) + semitone: F#3 is 12 * 4 + 6 = 54 and Bb5 is 12 * 6 + 10
  // = 82.
  const NoteCase kNotes[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb5", 82}, {"C0", 12}, {"B8", 119},
                             {"H4", -1}, {"C", -1},  {"C#", -1},  {"C10", -1}, {"c4", -1}, {"C4x", -1}};
  for (const NoteCase& n : kNotes) {
    int midi = -1;
    const bool ok = parse_note(n.text, midi);
    EXPECT_EQ(ok, n.midi >= 0) << n.text;
    if (ok) {
      EXPECT_EQ(midi, n.midi) << n.text;
    }
  }
  // '#' inside a word is a sharp; opening a word it starts a comment.
  const auto lines = word_lines("C#4 D4 #rest is comment\n   \n# whole line\nx\t#y\n");
  // The blank line and the comment-only line yield no entry but still count, so x keeps number 4.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"C#4", "D4"}));
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_EQ(lines[1].words, (std::vector<std::string>{"x"}));
}

TEST(SoundParse, SongStructureAddsUpToWholeBars) {
  const Song song = parse_song(
      "tempo 150\nbar 4\nchannel a square\nchannel d kit\n"
      "pattern mel\n  C4 - E4 . | G4 - - -\npattern beat\n  k h s h\n"
      "play a=mel d=beat\nplay x3 a=mel-12 d=beat\n",
      "s.song");
  ASSERT_EQ(song.sections.size(), 2U);
  EXPECT_EQ(song.sections[0].steps, 8);  // the 4-step beat repeats under the 8-step melody
  EXPECT_EQ(song.sections[1].repeat, 3);
  EXPECT_EQ(song.sections[1].parts[0].transpose, -12);
  // One pass of 8 steps plus three passes of 8: 8 + 24 = 32.
  EXPECT_EQ(song_steps(song), 32);
}

TEST(SoundParse, ShippedSourcesCoverEveryCueAndTrack) {
  const SoundSet set = load_sound_set(ZENTRIP_SOUND_SOURCE_DIR);
  std::vector<std::string> expected;
  // Cues 4 and 14 are left out on purpose of the list: the comparison below is exact, so an
  // unexpected output fails the test just as a missing one does.
  for (const int cue : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    expected.push_back("Sound/cue" + std::to_string(cue) + ".wav");
  }
  for (int track = 1; track <= 9; ++track) expected.push_back("Music/track" + std::to_string(track) + ".ogg");
  expected.push_back("Sound/system.wav");  // the vibration stand-in without a controller
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(output_paths(set), expected);
  for (const auto& t : set.tracks) {
    // At tempo 150 with 4 steps per beat, 32 steps last 32 * 60 / 600 = 3.2 seconds.
    const double seconds = song_steps(t.song) * 60.0 / (t.song.tempo * t.song.steps_per_beat);
    EXPECT_EQ(song_steps(t.song) % t.song.steps_per_bar, 0) << t.file;
    if (t.name != "track1") {
      EXPECT_GE(seconds, 20.0) << t.file;
      EXPECT_LE(seconds, 40.0) << t.file;
    }
  }
}

}  // namespace
}  // namespace zentrip::sound
