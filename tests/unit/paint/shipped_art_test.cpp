// The art in data/art paints completely: every runner frame the package maps, 16x16 and standing on
// the bottom row, celebration frames exactly for the ids that have one, and the fixed prop names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "paint/art_set.h"
#include "paint/png_io.h"

namespace zentrip::paint {
namespace {

// Paints the whole art set once for the suite and keeps the results in memory by path, so the
// tests look at the painted bytes without writing files. Pictures go through image(), which
// decodes a fresh copy on each call; text files and checks for absence read files_ directly. The
// tests only read the shared map, so their order does not matter.
class PaintShippedArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new std::map<std::string, std::vector<unsigned char>>();
    for (OutputFile& file : paint_art(load_art(ZENTRIP_ART_SOURCE_DIR))) {
      // The bytes are moved, not copied. emplace keeps the first entry if two outputs carry the
      // same path.
      files_->emplace(file.path, std::move(file.bytes));
    }
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }

  // ASSERT macros need a function returning void, so a missing or undecodable file is recorded
  // with EXPECT and an empty image is returned. The caller carries on, and its own size checks
  // then fail too.
  static Image image(const std::string& path) {
    auto found = files_->find(path);
    EXPECT_NE(found, files_->end()) << path;
    if (found == files_->end()) {
      return {};
    }
    std::optional<Image> decoded = decode_png(found->second);
    EXPECT_TRUE(decoded.has_value()) << path;
    return decoded.value_or(Image());
  }

  static std::map<std::string, std::vector<unsigned char>>* files_;
};

// A static data member that is not inline needs this one definition outside the class.
std::map<std::string, std::vector<unsigned char>>* PaintShippedArt::files_ = nullptr;

// Any alpha above zero counts as ink, however faint. An image without columns has none.
bool row_has_ink(const Image& image, int y) {
  for (int x = 0; x < image.width(); ++x) {
    if (image.at(x, y).a != 0) {
      return true;
    }
  }
  return false;
}

TEST_F(PaintShippedArt, EveryRunnerHasItsFramesStandingOnTheBottomRow) {
  // The first letter of a page is the prefix and each of the eight after it completes an id:
  // "hhjmkatvs" gives hh, hj, hm and so on. Seven pages of eight make the 56 runners counted at
  // the end.
  const char* pages[] = {"hhjmkatvs", "jkdsgmeta", "sbsaroiug", "gonizadst", "mpyuckmns", "dmcdhbsfr", "tbamugkro"};
  // Ids with a fifth frame, apart from the "d" and "t" pages, where every runner has one. That
  // makes 17 here and 16 there, so 33 of the 56.
  const std::set<std::string> celebrating = {"hs", "hk", "hm", "hv", "je", "jg", "js", "sa", "si",
                                             "so", "sg", "gz", "gt", "mu", "my", "mc", "mn"};
  int runners = 0;
  for (const std::string page : pages) {
    for (size_t i = 1; i < page.size(); ++i) {
      // The prefix is made a string first; adding two chars directly would add their numeric
      // values.
      const std::string id = std::string(1, page[0]) + page[i];
      const bool has_five = celebrating.count(id) != 0 || page[0] == 'd' || page[0] == 't';
      for (int frame = 1; frame <= 5; ++frame) {
        const std::string path = "Pikutori/" + id + std::to_string(frame) + ".png";
        // Absence is checked on the map itself, since image() reports a missing file as a failure.
        if (frame == 5 && !has_five) {
          EXPECT_EQ(files_->count(path), 0u) << path << " must not exist";
          continue;
        }
        const Image art = image(path);
        EXPECT_EQ(art.width(), 16) << path;
        EXPECT_EQ(art.height(), 16) << path;
        EXPECT_TRUE(row_has_ink(art, 15)) << path << " does not stand on the bottom row";
      }
      ++runners;
    }
  }
  // Keeps a shortened page from passing unnoticed with fewer runners checked.
  EXPECT_EQ(runners, 56);
}

TEST_F(PaintShippedArt, PropsExistAndKeepTheirContracts) {
  const char* names[] = {"press_body", "press_edge", "press_top", "backdrop_decor", "floor_top", "floor_body",
                         "space_edge", "space_floor", "space_exit", "exit_sign", "marker1", "marker2", "marker3",
                         "marker4", "marker5", "btn_left", "btn_right", "btn_pause", "btn_left_down", "btn_right_down",
                         "btn_pause_down", "tap_hint", "coin", "coin_pop", "combo1", "combo2", "logo", "board", "panel",
                         "counter_bg", "dot_player", "dot_rival", "arrow_hint",
                         // collection, gacha and roulette screens
                         "slot_card", "slot_card_dark", "lock", "price_tag", "tab", "btn_close", "btn_page",
                         "btn_page_right", "btn_video", "btn_gacha", "btn_chara", "gacha_j", "gacha_s", "gacha_g",
                         "capsule", "roulette_cell", "roulette_back", "sparkle"};
  // A width above zero shows that the file was both painted and decodable, as image() returns an
  // empty picture otherwise.
  for (const char* name : names) {
    EXPECT_GT(image(std::string("Sprites/") + name + ".png").width(), 0) << name;
  }
  // The backdrop doubles as the openings' texture, so it is one column: a pure vertical gradient.
  EXPECT_EQ(image("Sprites/backdrop.png").width(), 1);
  const Image white = image("Sprites/white.png");
  ASSERT_EQ(white.width(), 1);
  EXPECT_EQ(white.at(0, 0), (Rgba{255, 255, 255, 255}));
  const Image blank = image("Pikutori/toume.png");
  EXPECT_EQ(blank.width(), 16);
  // Every pixel has to be fully transparent; the colour channels are free.
  for (const Rgba& pixel : blank.pixels()) {
    EXPECT_EQ(pixel.a, 0);
  }
  for (const char* slice : {"Sprites/panel.slice.txt", "Sprites/counter_bg.slice.txt", "Sprites/slot_card.slice.txt",
                            "Sprites/slot_card_dark.slice.txt", "Sprites/price_tag.slice.txt", "Sprites/tab.slice.txt",
                            "Sprites/roulette_cell.slice.txt", "Sprites/roulette_back.slice.txt"}) {
    // Must stop the test here, because at() on the next line throws for a missing path.
    ASSERT_EQ(files_->count(slice), 1u) << slice;
    const std::string text(files_->at(slice).begin(), files_->at(slice).end());
    // rfind with position 0 can match only at the very start, so this is a starts-with check.
    EXPECT_EQ(text.rfind("# generated", 0), 0u) << slice;
  }
  const std::string panel(files_->at("Sprites/panel.slice.txt").begin(), files_->at("Sprites/panel.slice.txt").end());
  // The newlines on both sides make the four sixes a whole line, so "16 6 6 6" would not pass.
  EXPECT_NE(panel.find("\n6 6 6 6\n"), std::string::npos);
}

TEST_F(PaintShippedArt, ScreenArtKeepsWhatTheLayoutsRelyOn) {
  // One layout slot holds whichever machine is shown, so the three share a size.
  const Image j = image("Sprites/gacha_j.png");
  for (const char* name : {"Sprites/gacha_s.png", "Sprites/gacha_g.png"}) {
    const Image other = image(name);
    EXPECT_EQ(other.width(), j.width()) << name;
    EXPECT_EQ(other.height(), j.height()) << name;
  }
  // The cell is tinted and drawn over the board, so its middle must stay see-through.
  const Image cell = image("Sprites/roulette_cell.png");
  // An empty image has no middle pixel to read, so the size is settled first.
  ASSERT_GT(cell.width(), 0);
  EXPECT_EQ(cell.at(cell.width() / 2, cell.height() / 2).a, 0);
  // The right page button is the left one mirrored, pixel for pixel.
  const Image left = image("Sprites/btn_page.png");
  const Image right = image("Sprites/btn_page_right.png");
  // Equal sizes come first, because the loops take their bounds from the left image and read the
  // right one with them.
  ASSERT_EQ(left.width(), right.width());
  ASSERT_EQ(left.height(), right.height());
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) {
      // Column x is compared with column width - 1 - x: in a picture 16 wide, 0 with 15 and 7 with
      // 8. ASSERT stops at the first difference instead of reporting each pixel.
      ASSERT_EQ(left.at(x, y), right.at(left.width() - 1 - x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace zentrip::paint
