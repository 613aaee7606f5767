// The whole art source folder read into memory, and painting it into the list of output files.
// Layout: palettes/*.pal, palettes/*.ramps, grids/*.grid, characters.txt, sprites.txt.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "paint/grid.h"
#include "paint/palette.h"
#include "paint/roster.h"
#include "paint/sprites.h"

namespace zentrip::paint {

struct ArtSet {
  std::map<std::string, Palette> palettes;  // by file stem
  RampBook ramps;
  GridBook grids;
  Roster roster;
  std::vector<SpriteRecipe> sprites;
};

struct OutputFile {
  std::string path;  // relative to the output folder
  std::vector<unsigned char> bytes;
};

// Files are read in sorted order so error reports and outputs never depend on directory order.
ArtSet load_art(const std::filesystem::path& src_dir);

// Characters "Pikutori/<id><frame>.png", then every sprite recipe and its .slice sidecar.
std::vector<OutputFile> paint_art(const ArtSet& art);

// Writes each file, creating folders; throws PaintError naming a file that cannot be written.
void write_outputs(const std::vector<OutputFile>& files, const std::filesystem::path& out_dir);

}  // namespace zentrip::paint
