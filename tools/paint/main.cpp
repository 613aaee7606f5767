// zentrip-paint: paints data/art/ into PNGs (zentrip-paint SRC_DIR OUT_DIR), composes review images
// from a painted folder (--sheet, --scene), or blows a painted frame up to an icon (--icon).
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "paint/art_set.h"
#include "paint/icon.h"
#include "paint/paint_error.h"
#include "paint/png_io.h"
#include "paint/sheet.h"
#include "paint/text_lines.h"

namespace {

using namespace zentrip::paint;

// Exit code 2 marks a bad command line; main() returns 1 for work that failed.
int usage() {
  std::fputs(
      "usage: zentrip-paint SRC_DIR OUT_DIR\n"
      "       zentrip-paint --sheet OUT_DIR FILE.png [SCALE] [ID_PREFIX]\n"
      "       zentrip-paint --scene OUT_DIR FILE.png [SCALE]\n"
      "       zentrip-paint --icon ART.png SIZE FILE.png\n",
      stderr);
  return 2;
}

void save_png(const Image& image, const std::string& file, int scale) {
  const std::vector<unsigned char> bytes = encode_png(scaled(image, scale), kPngComment);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a late write error shows in the stream state tested
  // below.
  out.close();
  // encode_png signals failure with an empty result, which would otherwise leave an empty file and
  // look like success.
  if (bytes.empty() || !out) {
    throw PaintError({file, 0}, "cannot write file");
  }
}

int run(int argc, char** argv) {
  // Every mode needs at least two arguments, so argv[1] and argv[2] can be read after this.
  if (argc < 3) {
    return usage();
  }
  const std::string mode = argv[1];
  if (mode == "--icon") {
    int size = 0;
    if (argc != 5 || !parse_int(argv[3], size)) {
      return usage();
    }
    // icon_at has already enlarged the art to its final size, hence the scale of 1.
    save_png(icon_at(read_png_file(argv[2]), size), argv[4], 1);
    return 0;
  }
  if (mode == "--sheet" || mode == "--scene") {
    if (argc < 4) {
      return usage();
    }
    // These defaults hold when no SCALE is given; a given one must lie within 1 to 16.
    int scale = mode == "--sheet" ? 4 : 3;
    if (argc >= 5 && (!parse_int(argv[4], scale) || scale < 1 || scale > 16)) {
      return usage();
    }
    const std::string prefix = argc >= 6 ? argv[5] : "";
    save_png(mode == "--sheet" ? contact_sheet(argv[2], prefix) : mock_scene(argv[2]), argv[3], scale);
    return 0;
  }
  if (argc != 3) {
    return usage();
  }
  const ArtSet art = load_art(argv[1]);
  // All painting finishes in memory before write_outputs starts, so an error in the art leaves the
  // output folder untouched.
  write_outputs(paint_art(art), argv[2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zentrip-paint: %s\n", error.what());
    return 1;
  }
}
