// Contact sheet and mock scene, composed from the painted PNGs exactly as the game will see them.
// The scene repeats the renderer's trick: the opening through the press is the backdrop texture again.
#include "paint/sheet.h"

#include <algorithm>
#include <map>
#include <vector>

#include "paint/paint_error.h"
#include "paint/png_io.h"

namespace zentrip::paint {

namespace fs = std::filesystem;

namespace {

constexpr int kArtPerUnit = 12;
constexpr Rgba kSheetBack{38, 36, 66, 255};
constexpr Rgba kCellBack{58, 56, 96, 255};

// A folder that cannot be opened gives an empty list instead of an exception, so contact_sheet can
// work with just one of its two folders. Sorting is needed because directory iteration has no
// defined order.
std::vector<fs::path> sorted_pngs(const fs::path& dir) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".png") {
      found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Repeats src across [x0, x1) at row y, the way the renderer tiles a horizontally tileable strip.
void tile_x(Image& dst, const Image& src, int x0, int x1, int y) {
  // The last copy is cut to what is left: a strip 16 wide over 0 to 40 is drawn at 0, 16 and 32,
  // the last one 8 wide. The strip must be at least one pixel wide, or x would never advance.
  for (int x = x0; x < x1; x += src.width()) {
    Image piece(std::min(src.width(), x1 - x), src.height());
    draw_over(piece, src, 0, 0);
    draw_over(dst, piece, x, y);
  }
}

// Each band is tiled from its own column 0 and then placed at x0, so the pattern starts at the
// corner (x0, y0). The last band is cut at y1.
void tile_xy(Image& dst, const Image& src, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; y += src.height()) {
    Image band(x1 - x0, std::min(src.height(), y1 - y));
    tile_x(band, src, 0, x1 - x0, 0);
    draw_over(dst, band, x0, y);
  }
}

// The 1-wide gradient stretched over the full height, sampled in columns [x0, x1).
void stretch_backdrop(Image& dst, const Image& backdrop, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    // The row is scaled by the full height of dst, not by y0 to y1. Painting only some rows
    // therefore gives them the same colours as a full pass, which mock_scene needs for the
    // opening. With 120 rows and a backdrop of 240, row 30 reads row 60.
    const Rgba color = backdrop.at(0, y * backdrop.height() / dst.height());
    for (int x = x0; x < x1; ++x) {
      dst.set(x, y, color);
    }
  }
}

// Draws the vertical edge strip down [y0, y1) at x, mirrored for the opening's right side.
void edge_column(Image& dst, const Image& edge, int x, int y0, int y1, bool mirror) {
  // Flipped once before the loop; the last piece is cut so that nothing is drawn below y1.
  const Image strip = mirror ? flipped_x(edge) : edge;
  for (int y = y0; y < y1; y += strip.height()) {
    Image piece(strip.width(), std::min(strip.height(), y1 - y));
    draw_over(piece, strip, 0, 0);
    draw_over(dst, piece, x, y);
  }
}

// One cell of the contact sheet; the image sits bottom-centred in it and is clipped to it.
struct Placed {
  // Not owned: it points into the image lists of contact_sheet, which must stay unchanged until
  // everything is drawn.
  const Image* image;
  int x;
  int y;
  int width;
  int height;
};

void draw_placed(Image& sheet, const Placed& item) {
  fill_rect(sheet, item.x, item.y, item.width, item.height, kCellBack);
  Image clipped(item.width, item.height);
  // In an 18 by 18 cell a 12 by 16 image lands at (3, 2). One 22 wide gets x = -2 and loses two
  // columns on each side, and one that is too tall loses its top rows. The separate image does the
  // cropping, so neighbours on the sheet are not touched.
  draw_over(clipped, *item.image, (item.width - item.image->width()) / 2, item.height - item.image->height());
  draw_over(sheet, clipped, item.x, item.y);
}

}  // namespace

Image contact_sheet(const fs::path& out_dir, const std::string& prefix) {
  // id -> frames, grouped by page letter.
  std::map<char, std::map<std::string, std::vector<Image>>> pages;
  const bool props_only = prefix == "Sprites";
  for (const fs::path& file : sorted_pngs(out_dir / "Pikutori")) {
    const std::string stem = file.stem().string();
    // Keeps only names that end in a digit 1 to 9 with something before it. The length is tested
    // before the last character is looked at.
    if (props_only || stem.size() < 2 || stem.back() < '1' || stem.back() > '9' || stem.rfind(prefix, 0) != 0) {
      continue;
    }
    // "hh1" goes to page 'h' under id "hh". Files arrive in sorted order, so the frames of an id
    // are appended by rising number; a missing number leaves no empty cell.
    pages[stem[0]][stem.substr(0, stem.size() - 1)].push_back(read_png_file(file));
  }
  std::vector<Image> props;
  // A prefix that selects characters leaves the props out altogether.
  if (prefix.empty() || props_only) {
    for (const fs::path& file : sorted_pngs(out_dir / "Sprites")) {
      props.push_back(read_png_file(file));
    }
  }
  if (pages.empty() && props.empty()) {
    throw PaintError({out_dir.string(), 0}, "no painted PNGs under Pikutori/ or Sprites/");
  }

  constexpr int cell = 18;
  constexpr int gap = 6;
  constexpr int per_row = 4;  // four runners a row keeps the sheet about 400 art pixels wide
  // Positions are collected first and drawn at the end, because the size of the sheet is known
  // only after everything has been laid out.
  std::vector<Placed> placed;
  int right = 0;
  int y = gap;
  for (const auto& [letter, ids] : pages) {
    int x = gap;
    int count = 0;
    for (const auto& [id, frames] : ids) {
      // Wrapping happens before an id is placed, not after, so a page of exactly four ids does not
      // leave an empty row behind it.
      if (count > 0 && count % per_row == 0) {
        x = gap;
        y += cell + gap;
      }
      for (const Image& frame : frames) {
        placed.push_back({&frame, x, y, cell, cell});
        x += cell;
      }
      // Taken before the gap is added, so it is the true right edge of the widest row so far.
      right = std::max(right, x);
      x += gap;
      ++count;
    }
    // Pages are 30 pixels apart and rows within a page 24, which sets the letters apart.
    y += cell + 2 * gap;
  }
  // With props the sheet is at least 320 wide. A prop is shown at most 128 wide, so with a gap on
  // both sides it needs 140 and fits in a row of its own.
  const int width = props.empty() ? right + gap : std::max(right + gap, 320);
  int x = gap;
  int line = 0;
  for (const Image& prop : props) {
    const int w = std::min(prop.width(), 128);
    const int h = std::min(prop.height(), 80);
    // At a width of 320, two props of 128 start at 6 and 140. A third would start at 274 and end
    // past the edge, so it moves down by the tallest prop of the row plus a gap.
    if (x + w + gap > width) {
      y += line + gap;
      x = gap;
      line = 0;
    }
    placed.push_back({&prop, x, y, w, h});
    x += w + gap;
    line = std::max(line, h);
  }
  // Without props line is still 0, and the sheet ends one gap below y.
  Image sheet(width, y + line + gap, kSheetBack);
  for (const Placed& item : placed) {
    draw_placed(sheet, item);
  }
  return sheet;
}

Image mock_scene(const fs::path& out_dir) {
  auto sprite = [&](const std::string& name) { return read_png_file(out_dir / "Sprites" / (name + ".png")); };
  auto runner = [&](const std::string& name) { return read_png_file(out_dir / "Pikutori" / (name + ".png")); };
  // World x -8.9..8.9, y -5..5; art y grows downwards.
  const int width = 214;
  const int height = 10 * kArtPerUnit;
  // The cast cuts off the fraction: px(4.0f) is 12.9 * 12 = 154.8, so 154. In py the subtraction
  // turns the axis over, as world y grows upwards.
  auto px = [&](float wx) { return static_cast<int>((wx + 8.9f) * static_cast<float>(kArtPerUnit)); };
  auto py = [&](float wy) { return static_cast<int>((5.0f - wy) * static_cast<float>(kArtPerUnit)); };
  // World -3 becomes row 96 and world 0.5 row 54. The floor fills everything from row 96 down, and
  // the press covers the rows above 54.
  const int floor_y = py(-3.0f);
  const int press_bottom = py(0.5f);
  const int open_x0 = px(-1.4f);
  const int open_x1 = px(1.0f);
  const int centre = (open_x0 + open_x1) / 2;

  Image scene(width, height);
  const Image backdrop = sprite("backdrop");
  // From here on the order of the calls is the depth order: whatever is drawn later covers what is
  // already there.
  stretch_backdrop(scene, backdrop, 0, width, 0, height);
  const Image decor = sprite("backdrop_decor");
  tile_x(scene, decor, 0, width, floor_y - decor.height());

  const Image floor_top = sprite("floor_top");
  // The body starts below the top strip, so the two never share a row.
  tile_xy(scene, sprite("floor_body"), 0, width, floor_y + floor_top.height(), height);
  tile_x(scene, floor_top, 0, width, floor_y);
  const Image safe = sprite("space_floor");
  tile_x(scene, safe, open_x0, open_x1, floor_y);
  const Image exit_zone = sprite("space_exit");
  // Drawn after the strip it lies on, covering the eight columns around the middle of the opening.
  tile_x(scene, exit_zone, centre - 4, centre + 4, floor_y);

  const Image edge = sprite("press_edge");
  const Image top = sprite("press_top");
  tile_xy(scene, sprite("press_body"), 0, width, top.height(), press_bottom - edge.height());
  tile_x(scene, top, 0, width, 0);
  tile_x(scene, edge, 0, width, press_bottom - edge.height());
  // Cuts the opening by painting the gradient over the finished press. It must come after the
  // press pieces and before the edge columns, which would otherwise be painted over.
  stretch_backdrop(scene, backdrop, open_x0, open_x1, 0, press_bottom);
  const Image cut = sprite("space_edge");
  edge_column(scene, cut, open_x0, 0, press_bottom, false);
  // Shifted left by its own width, so both edge columns lie inside the opening.
  edge_column(scene, cut, open_x1 - cut.width(), 0, press_bottom, true);

  const Image sign = sprite("exit_sign");
  draw_over(scene, sign, centre - sign.width() / 2, floor_y - 30);
  const Image hero = runner("hh1");
  // Subtracting the height puts the last row of the image directly above the floor line; the other
  // two runners stand the same way.
  draw_over(scene, flipped_x(hero), centre - hero.width() / 2, floor_y - hero.height());
  const Image rival = runner("jk2");
  draw_over(scene, flipped_x(rival), px(4.0f), floor_y - rival.height());
  const Image flat = runner("gs4");
  draw_over(scene, flat, px(-6.0f), floor_y - flat.height());

  const Image marker = sprite("marker3");
  draw_over(scene, marker, centre - marker.width() / 2, press_bottom + 2);
  const Image coin = sprite("coin");
  draw_over(scene, coin, 4, 4);
  const Image pause = sprite("btn_pause");
  draw_over(scene, pause, width - pause.width() - 4, 4);
  const Image left = sprite("btn_left");
  draw_over(scene, left, 6, height - left.height() - 3);
  const Image right = sprite("btn_right");
  // Placed after the left button by its width plus 6, so the two cannot overlap whatever the size
  // of the left one.
  draw_over(scene, right, 6 + left.width() + 6, height - right.height() - 3);
  return scene;
}

}  // namespace zentrip::paint
