// Parsing of .grid files and painting a grid through a palette.
// Rows are checked for equal length as they are read, so a ragged row is reported at its own line.
#include "paint/grid.h"

#include <utility>

#include "paint/text_lines.h"

namespace zentrip::paint {

namespace {

// Coordinates are bounded so offset arithmetic can never overflow, whatever a file says.
constexpr int kMaxCoordinate = 4096;

// `first` is the index of the X word: 1 for "origin X Y", 2 for "anchor NAME X Y". The word count
// must match exactly, so trailing words are an error too.
Point parse_point(const std::vector<std::string>& words, size_t first, const SourcePos& pos) {
  Point p;
  // The size test comes first, so the short-circuit keeps both word lookups in range.
  if (words.size() != first + 2 || !parse_int(words[first], p.x) || !parse_int(words[first + 1], p.y) ||
      p.x < -kMaxCoordinate || p.x > kMaxCoordinate || p.y < -kMaxCoordinate || p.y > kMaxCoordinate) {
    throw PaintError(pos, "expected two whole numbers X Y (within +-4096) after '" + words[0] + "'");
  }
  return p;
}

// A row is told from a directive only by having no blanks, which is why a blank can never be a
// pixel key. "end" is the one word that cannot serve as a row.
bool is_row(const std::string& text) { return text.find_first_of(" \t") == std::string::npos && text != "end"; }

void finish_grid(Grid& grid) {
  if (grid.rows.empty()) {
    throw PaintError(grid.pos, "grid '" + grid.name + "' has no rows");
  }
  // The origin may lie outside (a beard hangs below the face anchor); anchors are points on the grid.
  auto inside = [&](Point p) { return p.x >= 0 && p.y >= 0 && p.x <= grid.width && p.y <= grid.height; };
  // inside() accepts the far edge as well: on a 16-wide grid an anchor may have x = 16, one past
  // the last pixel column.
  for (const auto& [name, point] : grid.anchors) {
    if (!inside(point)) {
      throw PaintError(grid.pos, "anchor '" + name + "' of grid '" + grid.name + "' lies outside the grid");
    }
  }
}

}  // namespace

void GridBook::add(Grid grid) {
  auto found = grids_.find(grid.name);
  if (found != grids_.end()) {
    throw PaintError(grid.pos, "grid '" + grid.name + "' already defined at " + format_pos(found->second.pos));
  }
  // The key gets its own string before the grid is moved from, so the map key does not depend on
  // the moved object.
  std::string key = grid.name;
  grids_.emplace(std::move(key), std::move(grid));
}

// Null means no such grid. A returned pointer stays valid while more grids are added, because
// std::map does not move its elements.
const Grid* GridBook::find(const std::string& name) const {
  auto found = grids_.find(name);
  return found == grids_.end() ? nullptr : &found->second;
}

// Reads line by line with one piece of state: `open` tells whether a block has begun. Finished
// grids go into the book at once, so those before a bad line are already there when this throws.
void parse_grids(std::string_view text, const std::string& file, GridBook& into) {
  bool open = false;
  Grid grid;
  for (const TextLine& line : meaningful_lines(text)) {
    const SourcePos pos{file, line.number};
    std::vector<std::string> words = split_words(line.text);
    if (!open) {
      if (words.size() != 2 || words[0] != "grid") {
        throw PaintError(pos, "expected 'grid NAME'");
      }
      // Assigning a whole new Grid clears the rows, anchors and origin of the block before it,
      // which was moved into the book.
      grid = Grid{words[1], pos, 0, 0, {}, {}, {}, {}};
      open = true;
      continue;
    }
    if (line.text == "end") {
      // The checks must run before the move below, and only here are the final width and height
      // known to test the anchors against.
      finish_grid(grid);
      into.add(std::move(grid));
      open = false;
      continue;
    }
    // Rows are tested before directives, so a single word without blanks is taken as pixels,
    // whatever it spells.
    if (is_row(line.text)) {
      const int width = static_cast<int>(line.text.size());
      if (!grid.rows.empty() && width != grid.width) {
        throw PaintError(pos, "ragged row: " + std::to_string(width) + " wide, grid '" + grid.name + "' is " +
                                  std::to_string(grid.width) + " wide (from line " +
                                  std::to_string(grid.row_lines.front()) + ")");
      }
      // Checked before the row is stored: the 4096th row still passes, with 4095 already held, and
      // the next one is refused.
      if (width > kMaxCoordinate || grid.rows.size() >= static_cast<size_t>(kMaxCoordinate)) {
        throw PaintError(pos, "grid '" + grid.name + "' is larger than 4096 pixels");
      }
      grid.width = width;
      grid.rows.push_back(line.text);
      grid.row_lines.push_back(line.number);
      grid.height = static_cast<int>(grid.rows.size());
      continue;
    }
    // Once a row has been read, the only lines still accepted are more rows and "end".
    if (!grid.rows.empty()) {
      throw PaintError(pos, "'" + words[0] + "' must come before the rows of grid '" + grid.name + "'");
    }
    if (words[0] == "origin") {
      grid.origin = parse_point(words, 1, pos);
    } else if (words[0] == "anchor" && words.size() == 4) {
      // emplace leaves an existing entry alone and returns false, which exposes the duplicate.
      if (!grid.anchors.emplace(words[1], parse_point(words, 2, pos)).second) {
        throw PaintError(pos, "anchor '" + words[1] + "' given twice");
      }
    } else {
      throw PaintError(pos, "unknown line in grid '" + grid.name + "' (expected origin, anchor, a row or end)");
    }
  }
  // The text ran out inside a block, so the error points at the line that opened it.
  if (open) {
    throw PaintError(grid.pos, "grid '" + grid.name + "' has no 'end'");
  }
}

void draw_grid(Image& dst, const Grid& grid, const Palette& palette, int x, int y, const std::string& context) {
  for (int row = 0; row < grid.height; ++row) {
    const std::string& keys = grid.rows[static_cast<size_t>(row)];
    for (int col = 0; col < grid.width; ++col) {
      const char key = keys[static_cast<size_t>(col)];
      std::optional<Rgba> color = palette.find(key);
      const SourcePos pos{grid.pos.file, grid.row_lines[static_cast<size_t>(row)]};
      // An unknown key is an error even where the pixel would land outside the image, since this
      // test precedes the bounds test.
      if (!color) {
        throw PaintError(pos, std::string("'") + key + "' (column " + std::to_string(col + 1) + " of grid '" +
                                  grid.name + "') is not in palette '" + palette.name() + "' while painting " +
                                  context);
      }
      // Clear pixels are skipped before the bounds test, so a grid's '.' margin may hang over the
      // edge: drawn at x = -2, two leading '.' columns do no harm.
      if (color->a == 0) {
        continue;
      }
      if (!dst.contains(x + col, y + row)) {
        throw PaintError(pos, "pixel at column " + std::to_string(col + 1) + " of grid '" + grid.name +
                                  "' falls outside the " + std::to_string(dst.width()) + "x" +
                                  std::to_string(dst.height()) + " image while painting " + context);
      }
      dst.set(x + col, y + row, blend_over(dst.at(x + col, y + row), *color));
    }
  }
}

Image paint_grid(const Grid& grid, const Palette& palette, const std::string& context) {
  // The image takes the grid's own size, so drawing at (0, 0) cannot fall outside it.
  Image image(grid.width, grid.height);
  draw_grid(image, grid, palette, 0, 0, context);
  return image;
}

}  // namespace zentrip::paint
