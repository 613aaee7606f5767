// Painter text formats: palettes and grids parse into the right pixels, and every malformed
// input is rejected with the file and line a person has to fix.
#include <gtest/gtest.h>

#include <string>

#include "paint/grid.h"
#include "paint/palette.h"

namespace zentrip::paint {
namespace {

// Feeds short palette and grid texts to the parsers and checks either the painted pixels or the
// text of the PaintError that comes back. Grids are parsed into a GridBook, looked up by name and
// meet a palette only in paint_grid, so a key the palette lacks shows up at painting and not at
// parsing. The tables of malformed input run through error_of, which turns a throw into a string
// that a loop can search.
constexpr const char* kPalette =
    "# two colours\n"
    "r #ff0000      red\n"
    "h #00ff0080    half green\n";

// Takes a plain function pointer, so the lambdas passed in must capture nothing and get their
// input as the argument. The fallback text contains none of the expected fragments, so input that
// is wrongly accepted fails the comparison.
std::string error_of(void (*run)(const std::string&), const std::string& text) {
  try {
    run(text);
  } catch (const PaintError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(PaintGrid, PaintsKeysThroughThePaletteAndKeepsDotsClear) {
  const Palette palette = parse_palette(kPalette, "tiny.pal", "tiny");
  GridBook book;
  parse_grids("grid g\norigin 1 2\nanchor top 1 0\nr.h\n.r.\nend\n", "tiny.grid", book);
  const Grid* grid = book.find("g");
  // Stops the test here, because the lines below dereference the pointer.
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->width, 3);
  EXPECT_EQ(grid->height, 2);
  EXPECT_EQ(grid->origin, (Point{1, 2}));
  EXPECT_EQ(grid->anchors.at("top"), (Point{1, 0}));

  const Image image = paint_grid(*grid, palette, "test");
  EXPECT_EQ(image.at(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(image.at(1, 0), (Rgba{0, 0, 0, 0}));
  // x comes first, so this is the last key of row 'r.h'. Alpha 80 in hex is 128, and green stays
  // 255 instead of being scaled by it; a colour with no alpha digits gets 255.
  EXPECT_EQ(image.at(2, 0), (Rgba{0, 255, 0, 128}));
  EXPECT_EQ(image.at(1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(image.at(0, 1), (Rgba{0, 0, 0, 0}));
}

TEST(PaintGrid, MalformedGridsReportTheirLine) {
  struct Case {
    const char* text;
    const char* expected;  // "file:line" plus a fragment of the message
  };
  const Case cases[] = {
      {"grid a\nrrr\nrr\nend\n", "bad.grid:3: ragged row: 2 wide"},
      {"grid a\nrrr\n\n# a comment\nrrrr\nend\n", "bad.grid:5: ragged row: 4 wide"},
      {"grid a\nrr\n", "bad.grid:1: grid 'a' has no 'end'"},
      {"rr\n", "bad.grid:1: expected 'grid NAME'"},
      {"grid a\nend\n", "bad.grid:1: grid 'a' has no rows"},
      {"grid a\nrr\norigin 0 0\nend\n", "bad.grid:3: 'origin' must come before the rows"},
      {"grid a\nanchor p 0 0\nanchor p 1 0\nrr\nend\n", "bad.grid:3: anchor 'p' given twice"},
      {"grid a\nanchor p 5 0\nrr\nend\n", "bad.grid:1: anchor 'p' of grid 'a' lies outside"},
      {"grid a\nwobble 1\nrr\nend\n", "bad.grid:2: unknown line"},
      {"grid a\norigin 1 x\nrr\nend\n", "bad.grid:2: expected two whole numbers"},
      {"grid a\nrr\nend\ngrid a\nrr\nend\n", "bad.grid:4: grid 'a' already defined at bad.grid:1"},
  };
  for (const Case& c : cases) {
    const std::string message = error_of(
        [](const std::string& text) {
          // A new book for each case: they nearly all define grid 'a', and a shared book would
          // answer with the 'already defined' error.
          GridBook book;
          parse_grids(text, "bad.grid", book);
        },
        c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << "input:\n" << c.text << "got: " << message;
  }
}

TEST(PaintGrid, PaletteMissIsReportedAtTheRowThatUsesIt) {
  const Palette palette = parse_palette(kPalette, "tiny.pal", "tiny");
  GridBook book;
  parse_grids("# header\ngrid face\nrrr\nrqr\nend\n", "faces.grid", book);
  try {
    paint_grid(*book.find("face"), palette, "character 'hh' frame 1");
    FAIL() << "'q' is not in the palette";
  } catch (const PaintError& error) {
    const std::string message = error.what();
    // rfind with position 0 matches only at the start, so the message must open with the file and
    // line.
    EXPECT_EQ(message.rfind("faces.grid:4: 'q' (column 2 of grid 'face') is not in palette 'tiny'", 0), 0u) << message;
    EXPECT_NE(message.find("character 'hh' frame 1"), std::string::npos) << message;
  }
}

TEST(PaintGrid, MalformedPalettesReportTheirLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"r #ff0000\nr #00ff00\n", "bad.pal:2: key 'r' already defined at line 1"},
      {". #ffffff\n", "bad.pal:1: '.' is always transparent"},
      {"\nrr #ffffff\n", "bad.pal:2: expected 'KEY #rrggbb[aa]'"},
      {"r #fffff\n", "bad.pal:1: '#fffff' is not a colour"},
      {"r #ff00zz\n", "bad.pal:1: '#ff00zz' is not a colour"},
      {"r\n", "bad.pal:1: expected"},
  };
  for (const Case& c : cases) {
    const std::string message =
        error_of([](const std::string& text) { parse_palette(text, "bad.pal", "bad"); }, c.text);
    EXPECT_NE(message.find(c.expected), std::string::npos) << "input:\n" << c.text << "got: " << message;
  }
}

}  // namespace
}  // namespace zentrip::paint
