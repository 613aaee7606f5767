// Reading the art folder and painting every output in a fixed order.
// Error positions use paths relative to the art folder, so messages read the same on every machine.
#include "paint/art_set.h"

#include <algorithm>
#include <fstream>

#include "paint/compose.h"
#include "paint/png_io.h"
#include "paint/text_lines.h"

namespace zentrip::paint {

namespace fs = std::filesystem;

namespace {

// Loads the art sources from a folder, paints them into files held in memory and writes those
// files out, as three separate steps. Loading sorts each folder's files by path, and painting
// follows the order of the roster and the recipes, so the result does not depend on how the file
// system lists a folder. Painting finishes and checks for duplicate names before anything can be
// written. Failures raised here are PaintError exceptions that name the file concerned.
std::vector<fs::path> files_with_extension(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> found;
  std::error_code error;
  // The error code form does not throw for a missing folder; the loop ends and the list is just
  // empty.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == extension) {
      found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string relative_name(const fs::path& file, const fs::path& root) {
  return file.lexically_relative(root).generic_string();
}

OutputFile png_file(std::string path, const Image& image) {
  std::vector<unsigned char> bytes = encode_png(image, kPngComment);
  // An empty result is how the encoder reports failure.
  if (bytes.empty()) {
    throw PaintError({path, 0}, "PNG encoder failed");
  }
  return {std::move(path), std::move(bytes)};
}

}  // namespace

ArtSet load_art(const fs::path& src_dir) {
  ArtSet art;
  for (const fs::path& file : files_with_extension(src_dir / "palettes", ".pal")) {
    const std::string stem = file.stem().string();
    // The file name without its extension becomes the palette's name, which the roster uses to
    // refer to it.
    art.palettes.emplace(stem, parse_palette(read_text_file(file), relative_name(file, src_dir), stem));
  }
  for (const fs::path& file : files_with_extension(src_dir / "palettes", ".ramps")) {
    // All ramp files feed one shared collection, as the grid files do below.
    parse_ramps(read_text_file(file), relative_name(file, src_dir), art.ramps);
  }
  for (const fs::path& file : files_with_extension(src_dir / "grids", ".grid")) {
    parse_grids(read_text_file(file), relative_name(file, src_dir), art.grids);
  }
  art.roster = parse_roster(read_text_file(src_dir / "characters.txt"), "characters.txt");
  // Checked while loading so that the lookup in paint_art finds the palette and a wrong name is
  // reported against the roster.
  if (art.palettes.find(art.roster.palette) == art.palettes.end()) {
    throw PaintError({"characters.txt", 0}, "unknown palette '" + art.roster.palette + "'");
  }
  art.sprites = parse_sprites(read_text_file(src_dir / "sprites.txt"), "sprites.txt");
  return art;
}

std::vector<OutputFile> paint_art(const ArtSet& art) {
  std::vector<OutputFile> files;
  const Palette& shared = art.palettes.at(art.roster.palette);
  for (const Character& character : art.roster.characters) {
    const Palette palette = character_palette(character, art.roster, shared, art.ramps);
    // Frames count from 1, so a character "x" with two frames gives "x1.png" and "x2.png".
    for (int frame = 1; frame <= character.frames; ++frame) {
      files.push_back(png_file("Pikutori/" + character.id + std::to_string(frame) + ".png",
                               compose_frame(character, frame, art.roster, art.grids, palette)));
    }
  }
  for (const SpriteRecipe& recipe : art.sprites) {
    files.push_back(png_file(recipe.out, paint_sprite(recipe, art.grids, art.palettes)));
    if (recipe.slice) {
      const std::string text = slice_text(recipe);
      // Cuts the last four characters, the length of ".png": "ui/box.png" gives
      // "ui/box.slice.txt".
      files.push_back({recipe.out.substr(0, recipe.out.size() - 4) + ".slice.txt", {text.begin(), text.end()}});
    }
  }
  std::vector<std::string> names;
  for (const OutputFile& file : files) {
    names.push_back(file.path);
  }
  // Sorting puts equal names side by side for the search below. It works on a copy of the names,
  // so the files keep their painting order.
  std::sort(names.begin(), names.end());
  if (auto twin = std::adjacent_find(names.begin(), names.end()); twin != names.end()) {
    throw PaintError({"sprites.txt", 0}, "'" + *twin + "' would be painted twice");
  }
  return files;
}

void write_outputs(const std::vector<OutputFile>& files, const fs::path& out_dir) {
  for (const OutputFile& file : files) {
    const fs::path target = out_dir / file.path;
    std::error_code error;
    // The error is not looked at here; if the folder can't be made, opening the file fails and the
    // check below throws.
    fs::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    // Closing flushes the last bytes, so a write that fails only at the end still shows in the
    // check. Files written before a failure stay on disk.
    out.close();
    if (!out) {
      throw PaintError({target.string(), 0}, "cannot write file");
    }
  }
}

}  // namespace zentrip::paint
