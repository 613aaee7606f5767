// Named pixel grids read from .grid files, with an origin and named anchor points for layering.
// Painting a grid through a palette reports an unknown key at the grid row's own file:line.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "paint/image.h"
#include "paint/paint_error.h"
#include "paint/palette.h"

namespace zentrip::paint {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Grid {
  std::string name;
  SourcePos pos;  // the "grid NAME" line
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;
  std::vector<int> row_lines;
  Point origin;  // the pixel that lands on the anchor this grid is attached to
  std::map<std::string, Point> anchors;
};

class GridBook {
 public:
  void add(Grid grid);  // a second grid of the same name is an error
  const Grid* find(const std::string& name) const;
  const std::map<std::string, Grid>& all() const { return grids_; }

 private:
  std::map<std::string, Grid> grids_;
};

// Blocks of "grid NAME", optional "origin X Y" and "anchor NAME X Y", equal-length rows, "end".
void parse_grids(std::string_view text, const std::string& file, GridBook& into);

// Draws grid with its top-left at (x, y). `context` names what is being painted, for error messages.
// Opaque pixels that fall outside dst are an error: art that silently loses pixels is a mistake.
void draw_grid(Image& dst, const Grid& grid, const Palette& palette, int x, int y, const std::string& context);
Image paint_grid(const Grid& grid, const Palette& palette, const std::string& context);

}  // namespace zentrip::paint
