// Recipes for the props and UI images (sprites.txt): an output path, a palette and grid layers,
// optionally mirrored, with an optional 9-slice border written to a sidecar text file.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paint/grid.h"
#include "paint/image.h"
#include "paint/palette.h"

namespace zentrip::paint {

struct SpriteLayer {
  std::string grid;
  Point at;
};

struct SpriteRecipe {
  std::string out;  // relative path under the output folder, ends in .png
  std::string palette;
  std::vector<SpriteLayer> layers;  // drawn in order; the first one sets the size unless size= is given
  bool flip_x = false;
  std::optional<Point> size;
  std::optional<std::array<int, 4>> slice;  // left top right bottom
  SourcePos pos;
};

// A relative path of [A-Za-z0-9_.-] parts joined by '/', no empty, "." or ".." parts.
bool is_safe_output_path(std::string_view path);

// Lines "OUT PALETTE GRID[@X,Y]... [flipx] [size=WxH] [slice=L,T,R,B]".
std::vector<SpriteRecipe> parse_sprites(std::string_view text, const std::string& file);

Image paint_sprite(const SpriteRecipe& recipe, const GridBook& grids, const std::map<std::string, Palette>& palettes);

// The sidecar text of a 9-slice border; its first line says the file is generated.
std::string slice_text(const SpriteRecipe& recipe);

}  // namespace zentrip::paint
