// Character composition: slots take the character's ramps, layers stack back -> body -> front,
// per-frame variants and skips apply, and roster mistakes name the roster line.
#include "paint/compose.h"

#include <gtest/gtest.h>

#include <string>

#include "paint/grid.h"
#include "paint/palette.h"
#include "paint/roster.h"

namespace zentrip::paint {
namespace {

// These repeat the colours that SetUp() gives the ramps and the palette: #800000, the second shade
// of "reds", is 128 in the red channel.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kDarkRed{128, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// Alpha 0 marks a pixel that no layer has painted.
constexpr Rgba kClear{0, 0, 0, 0};

// A 4x3 body with a 2-wide core; a back "cape", a front "hat" and a front "badge" overlap it.
class PaintCompose : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys that look the same on every character. The name "c" is what the roster's palette line
    // refers to and what a missing key's message shows.
    shared_ = parse_palette("o #000000\nw #ffffff\n", "c.pal", "c");
    // Each ramp has two shades, matching the two keys of a slot: with "reds" on "slot body B b", B
    // becomes #ff0000 and b becomes #800000.
    parse_ramps("reds #ff0000 #800000\nblues #0000ff #000080\ngreens #00ff00 #008000\n", "c.ramps", ramps_);
    // A feature is placed so that its origin lands on the body's anchor. In frame 1 the anchor is
    // (1, 0), so the cape with origin (1, 0) starts at column 0 and the hat with origin (0, 0) at
    // column 1. A grid with a number, such as "hat.2", serves that frame only.
    parse_grids(
        "grid body.1\nanchor top 1 0\n.Bb.\n.Bb.\n.oo.\nend\n"
        "grid body.2\nanchor top 2 1\n....\n..Bb\n..oo\nend\n"
        "grid cape\norigin 1 0\nAAAA\nAAAA\nend\n"
        "grid hat\norigin 0 0\nDD\nend\n"
        "grid hat.2\norigin 0 0\nw\nend\n"
        "grid badge\norigin 1 0\n.w\nend\n",
        "c.grid", grids_);
  }

  Roster roster(const std::string& chars) const {
    return parse_roster(
        "palette c\nslot body B b\nslot acc A a\nslot det D d\n"
        "feature cape back top\nfeature hat front top\nfeature badge front top skip=2\n" +
            chars,
        "roster.txt");
  }

  Image frame(const Roster& r, int number) const {
    // Only the first character is composed, so the roster text must define at least one.
    const Character& character = r.characters.front();
    return compose_frame(character, number, r, grids_, character_palette(character, r, shared_, ramps_));
  }

  Palette shared_;
  RampBook ramps_;
  GridBook grids_;
};

TEST_F(PaintCompose, LayersStackBackThenBodyThenFrontInRosterOrder) {
  // The fields are id, base grid, frame count, then one ramp per slot in the order of the slot
  // lines: reds for body, blues for acc, greens for det. The features come last.
  const Roster r = roster("char x body 2 reds blues greens cape hat badge\n");
  const Image image = frame(r, 1);
  // Row 0: cape A (blue) at every column, body B/b over columns 1-2, then hat D (green) over 1-2,
  // then the badge (origin 1 0) puts white at column 1, over the hat.
  EXPECT_EQ(image.at(0, 0), kBlue);
  EXPECT_EQ(image.at(1, 0), kWhite);
  EXPECT_EQ(image.at(2, 0), kGreen);
  EXPECT_EQ(image.at(3, 0), kBlue);
  // Row 1: the body hides the cape where both have pixels, the cape shows beside the body.
  EXPECT_EQ(image.at(1, 1), kRed);
  EXPECT_EQ(image.at(2, 1), kDarkRed);
  EXPECT_EQ(image.at(0, 1), kBlue);
  // The cape is only two rows high and the body has no pixel here, so the canvas stays
  // transparent.
  EXPECT_EQ(image.at(0, 2), kClear);
}

TEST_F(PaintCompose, RosterOrderDecidesBetweenTwoFrontFeatures) {
  // The feature lines still declare the hat before the badge; only the order on the character's
  // own line is swapped, and that order decides.
  const Roster r = roster("char x body 1 reds blues greens badge hat\n");
  EXPECT_EQ(frame(r, 1).at(1, 0), kGreen);  // the hat now comes after the badge
}

TEST_F(PaintCompose, FramesUseTheirOwnBodyAnchorVariantAndSkips) {
  const Roster r = roster("char x body 2 reds blues greens hat badge\n");
  const Image image = frame(r, 2);
  // body.2 moves the anchor to (2, 1); "hat.2" replaces "hat"; the badge is skipped in frame 2.
  EXPECT_EQ(image.at(2, 1), kWhite);
  EXPECT_EQ(image.at(3, 1), kDarkRed);
  // Frame 1's anchor would have put the hat here. Row 0 of body.2 is empty, so any colour would
  // mean that the wrong frame's anchor was used.
  EXPECT_EQ(image.at(1, 0), kClear);
}

TEST_F(PaintCompose, OverridesBeatRampsAndUnboundSlotsAreMisses) {
  const Roster r = roster("char x body 1 reds - greens hat b=#ffffff D=blues:2\n");
  const Character& character = r.characters.front();
  const Palette palette = character_palette(character, r, shared_, ramps_);
  EXPECT_EQ(palette.find('B'), kRed);
  // The ramp would give b the dark red #800000; the override on the character line wins.
  EXPECT_EQ(palette.find('b'), kWhite);
  // Shades are counted from 1, so "blues:2" is #000080 and not the bright #0000ff.
  EXPECT_EQ(palette.find('D'), (Rgba{0, 0, 128, 255}));
  EXPECT_FALSE(palette.find('A').has_value());
}

TEST_F(PaintCompose, PaintingMistakesNameTheCharacterLine) {
  struct Case {
    const char* chars;
    int frame;
    const char* expected;
  };
  const Case cases[] = {
      {"char x body 1 purples blues greens\n", 1, "roster.txt:8: unknown ramp 'purples' for slot 'body'"},
      {"char x nobody 1 reds blues greens\n", 1, "roster.txt:8: base 'nobody' has no grid 'nobody.1'"},
      {"\nchar x body 3 reds blues greens\n", 3, "roster.txt:9: base 'body' has no grid 'body.3'"},
      {"char x body 1 reds - greens cape\n", 1, "c.grid:15: 'A' (column 1 of grid 'cape') is not in palette 'c'"},
  };
  for (const Case& c : cases) {
    // Stays in place when nothing is thrown, so a missing error fails the search below with a
    // readable text.
    std::string message = "(no error)";
    try {
      frame(roster(c.chars), c.frame);
    } catch (const PaintError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.chars << "got: " << message;
  }
}

TEST_F(PaintCompose, AFeaturePixelOffTheCanvasIsAnError) {
  // A copy, so the extra grid is added without changing the fixture's book.
  GridBook grids = grids_;
  parse_grids("grid wide\norigin 0 0\nDDDD\nend\n", "w.grid", grids);
  const Roster r = parse_roster(
      "palette c\nslot body B b\nslot acc A a\nslot det D d\nfeature wide front top\n"
      "char x body 1 reds blues greens wide\n",
      "roster.txt");
  const Character& character = r.characters.front();
  try {
    compose_frame(character, 1, r, grids, character_palette(character, r, shared_, ramps_));
    FAIL() << "the fourth pixel lands at column 4 of a 4-wide body";
  } catch (const PaintError& error) {
    // With the anchor at column 1 the four pixels land on canvas columns 1 to 4, and the body ends
    // at column 3. The message gives the place in the grid, counted from 1, so that the artist can
    // find the pixel in the source.
    EXPECT_NE(std::string(error.what()).find("w.grid:3: pixel at column 4 of grid 'wide' falls outside"),
              std::string::npos)
        << error.what();
  }
}

TEST(PaintRoster, MalformedRostersReportTheirLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const std::string head = "palette c\nslot body B b\n";
  const Case cases[] = {
      {"char a k 1 reds\nchar a k 1 reds\n", "r.txt:4: character 'a' already defined at r.txt:3"},
      {"char a k 1 reds hat\n", "r.txt:3: unknown feature 'hat' for character 'a'"},
      {"char a k 1\n", "r.txt:3: expected 'char ID BASE FRAMES' and 1 ramp names"},
      {"char a k 0 reds\n", "r.txt:3: frame count '0' is not 1..9"},
      {"char A k 1 reds\n", "r.txt:3: character id 'A' may hold only"},
      {"feature hat sideways top\n", "r.txt:3: expected 'feature NAME back|front ANCHOR"},
      {"feature hat front top skip=x\n", "r.txt:3: 'x' is not a list of frame numbers"},
      {"slot skin B\n", "r.txt:3: 'B' is not a free one-character palette key"},
      {"char a k 1 reds b=#12\n", "r.txt:3: 'b=#12' is neither K=#rrggbb[aa] nor K=RAMP:N"},
      {"paint it\n", "r.txt:3: unknown line"},
  };
  for (const Case& c : cases) {
    std::string message = "(no error)";
    try {
      parse_roster(head + c.text, "r.txt");
    } catch (const PaintError& error) {
      message = error.what();
    }
    // A search and not an equality, because some expected texts are only the start of the message.
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << "got: " << message;
  }
}

}  // namespace
}  // namespace zentrip::paint
