// Parsing and painting of the prop and UI recipes in sprites.txt.
// Output paths are checked here, so no recipe can write outside the output folder.
#include "paint/sprites.h"

#include "paint/text_lines.h"

namespace zentrip::paint {

namespace {

// The length is tested first, because the unsigned subtraction would wrap around for a text
// shorter than the tail.
bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Bounded so offsets and sizes can never overflow or ask for an absurd image.
constexpr int kMaxCoordinate = 4096;

// "A<sep>B<sep>..." into exactly `count` whole numbers within +-kMaxCoordinate.
bool parse_numbers(std::string_view text, char sep, size_t count, int* out) {
  // The last number takes all the remaining text, so surplus parts make parse_int fail: "1,2,3"
  // with a count of 2 leaves "2,3". A missing separator fails as well. On failure out may already
  // hold some of the numbers.
  for (size_t i = 0; i < count; ++i) {
    const size_t cut = i + 1 < count ? text.find(sep) : text.size();
    if (cut == std::string_view::npos || !parse_int(text.substr(0, cut), out[i]) || out[i] < -kMaxCoordinate ||
        out[i] > kMaxCoordinate) {
      return false;
    }
    text = cut < text.size() ? text.substr(cut + 1) : std::string_view();
  }
  return true;
}

// "btn@4,-2" gives grid "btn" at x 4, y -2. Negative offsets are allowed, but a word that begins
// with '@' has no grid name and is refused.
SpriteLayer parse_layer(const std::string& word, const SourcePos& pos) {
  const size_t at = word.find('@');
  if (at == std::string::npos) {
    return {word, {}};
  }
  int xy[2] = {0, 0};
  if (at == 0 || !parse_numbers(std::string_view(word).substr(at + 1), ',', 2, xy)) {
    throw PaintError(pos, "layer '" + word + "' is not GRID or GRID@X,Y");
  }
  return {word.substr(0, at), {xy[0], xy[1]}};
}

// Options and layers may come in any order. A word that matches no option becomes a layer, so a
// misspelt "flip" is only noticed in paint_sprite, when no grid has that name. If size= or slice=
// is repeated, the last one counts.
void parse_option(const std::string& word, SpriteRecipe& recipe, const SourcePos& pos) {
  if (word == "flipx") {
    recipe.flip_x = true;
  } else if (word.rfind("size=", 0) == 0) {
    int wh[2] = {0, 0};
    // parse_numbers lets zero and negative values through, so the lower limit has to be tested
    // here. Slice borders below may be 0, but a size may not.
    if (!parse_numbers(std::string_view(word).substr(5), 'x', 2, wh) || wh[0] < 1 || wh[1] < 1) {
      throw PaintError(pos, "'" + word + "' is not size=WxH");
    }
    recipe.size = Point{wh[0], wh[1]};
  } else if (word.rfind("slice=", 0) == 0) {
    std::array<int, 4> border{};
    if (!parse_numbers(std::string_view(word).substr(6), ',', 4, border.data()) || border[0] < 0 || border[1] < 0 ||
        border[2] < 0 || border[3] < 0) {
      throw PaintError(pos, "'" + word + "' is not slice=L,T,R,B");
    }
    recipe.slice = border;
  } else {
    recipe.layers.push_back(parse_layer(word, pos));
  }
}

}  // namespace

bool is_safe_output_path(std::string_view path) {
  if (path.empty()) {
    return false;
  }
  size_t start = 0;
  // Runs once more when start equals the length, so a trailing '/' yields an empty part and is
  // refused. A leading '/' gives an empty first part, which rules out absolute paths.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      slash = path.size();
    }
    std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    for (char c : part) {
      // Backslash and colon are not in the list, so Windows separators and drive letters are
      // refused too.
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
      if (!ok) {
        return false;
      }
    }
    start = slash + 1;
  }
  return true;
}

std::vector<SpriteRecipe> parse_sprites(std::string_view text, const std::string& file) {
  std::vector<SpriteRecipe> recipes;
  for (const TextLine& line : meaningful_lines(text)) {
    const SourcePos pos{file, line.number};
    std::vector<std::string> words = split_words(line.text);
    if (words.size() < 3) {
      throw PaintError(pos, "expected 'OUT PALETTE GRID[@X,Y]... [flipx] [size=WxH] [slice=L,T,R,B]'");
    }
    if (!is_safe_output_path(words[0]) || !ends_with(words[0], ".png")) {
      throw PaintError(pos, "'" + words[0] + "' is not a safe relative .png path");
    }
    // Two recipes with the same path would write the same file. The comparison is exact, so names
    // that differ only in case count as different.
    for (const SpriteRecipe& earlier : recipes) {
      if (earlier.out == words[0]) {
        throw PaintError(pos, "'" + words[0] + "' is already painted at " + format_pos(earlier.pos));
      }
    }
    // The values are matched to the fields of SpriteRecipe by position, so a change of the field
    // order there must be repeated here.
    SpriteRecipe recipe{words[0], words[1], {}, false, std::nullopt, std::nullopt, pos};
    for (size_t i = 2; i < words.size(); ++i) {
      parse_option(words[i], recipe, pos);
    }
    // Three words do not guarantee a layer: the third may be an option, as in "a.png ui flipx".
    // paint_sprite relies on at least one layer.
    if (recipe.layers.empty()) {
      throw PaintError(pos, "no grid layers");
    }
    recipes.push_back(std::move(recipe));
  }
  return recipes;
}

Image paint_sprite(const SpriteRecipe& recipe, const GridBook& grids, const std::map<std::string, Palette>& palettes) {
  auto palette = palettes.find(recipe.palette);
  if (palette == palettes.end()) {
    throw PaintError(recipe.pos, "unknown palette '" + recipe.palette + "'");
  }
  // Filled in the same order as recipe.layers, so index i below finds the grid and its offset
  // together. All names are resolved before the first pixel is drawn.
  std::vector<const Grid*> layers;
  for (const SpriteLayer& layer : recipe.layers) {
    const Grid* grid = grids.find(layer.grid);
    if (grid == nullptr) {
      throw PaintError(recipe.pos, "unknown grid '" + layer.grid + "'");
    }
    layers.push_back(grid);
  }
  // Without size= the image is as large as the first grid; that layer's offset is not added.
  const Point size = recipe.size ? *recipe.size : Point{layers.front()->width, layers.front()->height};
  Image image(size.x, size.y);
  for (size_t i = 0; i < layers.size(); ++i) {
    draw_grid(image, *layers[i], palette->second, recipe.layers[i].at.x, recipe.layers[i].at.y, recipe.out);
  }
  if (recipe.slice) {
    const auto& b = *recipe.slice;
    // In an image 16 wide, borders of 8 and 8 are refused, while 7 and 8 leave one column in the
    // middle. This has to wait until now because the size may come from a grid.
    if (b[0] + b[2] >= size.x || b[1] + b[3] >= size.y) {
      throw PaintError(recipe.pos, "slice borders leave no middle in a " + std::to_string(size.x) + "x" +
                                       std::to_string(size.y) + " image");
    }
  }
  // Mirroring comes last and turns the whole composed image, offsets included. The slice borders
  // are not swapped with it.
  return recipe.flip_x ? flipped_x(image) : image;
}

// Without a slice the text holds only the comment line; with one, a line such as "2 2 2 3"
// follows.
std::string slice_text(const SpriteRecipe& recipe) {
  std::string text = "# generated by zentrip-paint from data/art/sprites.txt; left top right bottom border\n";
  if (recipe.slice) {
    const auto& b = *recipe.slice;
    text += std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + " " +
            std::to_string(b[3]) + "\n";
  }
  return text;
}

}  // namespace zentrip::paint
