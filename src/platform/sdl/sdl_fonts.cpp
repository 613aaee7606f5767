// The font fallback chain: fontconfig lookups on first need, one SDL_ttf font per face resized per use,
// and memoised glyph coverage so a steady frame asks FreeType nothing.
#include "platform/sdl/sdl_fonts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/sdl/sdl_library.h"
#include "platform/sdl/sdl_utf8.h"

namespace zentrip {
namespace {

constexpr int kMaxSizePx = 1024;
constexpr int kDpi = 72;  // at 72 dpi a point is a pixel

uint64_t glyph_key(int face, char32_t cp) { return (static_cast<uint64_t>(face) << 32) | cp; }

// The one CJK family of the fallback chain, and the languages whose han and kana forms differ from
// it: each gets its own face of the same collection (fontconfig's ":lang=" when not at its path).
constexpr std::string_view kDefaultCjk = "Noto Sans CJK SC";
struct CjkFace {
  std::string_view lang;
  const char* family;
};
constexpr CjkFace kCjkByLang[] = {{"ja", "Noto Sans CJK JP"},
                                  {"zh-tw", "Noto Sans CJK TC"},
                                  {"zh-hk", "Noto Sans CJK TC"},
                                  {"ko", "Noto Sans CJK KR"}};

// Where Debian's font packages put each family: checked first, because loading fontconfig's
// configuration costs the first frame several milliseconds. A file that is missing or names another
// family sends the lookup to fontconfig.
struct KnownFile {
  std::string_view family;
  const char* file;
  int index;
};
constexpr KnownFile kDebianFiles[] = {
    {"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"Noto Sans Math", "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf", 0},
    {"Noto Sans Symbols2", "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf", 0},
    {"Noto Sans CJK SC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
    {"Noto Sans CJK TC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 3},
    {"Noto Sans CJK KR", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1},
    {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0},
    {"Noto Sans Hebrew", "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf", 0},
    {"Noto Sans Thai", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", 0},
    {"Noto Sans Devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0},
};

}  // namespace

// The fontconfig calls the chain makes, bound when a family is first not at its Debian path.
struct SdlFonts::Fontconfig {
  SdlLibrary library;
  decltype(&FcInitLoadConfigAndFonts) init_load_config_and_fonts = nullptr;
  decltype(&FcConfigDestroy) config_destroy = nullptr;
  decltype(&FcNameParse) name_parse = nullptr;
  decltype(&FcConfigSubstitute) config_substitute = nullptr;
  decltype(&FcDefaultSubstitute) default_substitute = nullptr;
  decltype(&FcFontMatch) font_match = nullptr;
  decltype(&FcPatternDestroy) pattern_destroy = nullptr;
  decltype(&FcPatternGetString) pattern_get_string = nullptr;
  decltype(&FcPatternGetInteger) pattern_get_integer = nullptr;

  bool load() {
    return library.open("libfontconfig.so.1") && library.bind(init_load_config_and_fonts, "FcInitLoadConfigAndFonts") &&
           library.bind(config_destroy, "FcConfigDestroy") && library.bind(name_parse, "FcNameParse") &&
           library.bind(config_substitute, "FcConfigSubstitute") &&
           library.bind(default_substitute, "FcDefaultSubstitute") && library.bind(font_match, "FcFontMatch") &&
           library.bind(pattern_destroy, "FcPatternDestroy") &&
           library.bind(pattern_get_string, "FcPatternGetString") &&
           library.bind(pattern_get_integer, "FcPatternGetInteger");
  }
};

std::vector<std::string> default_font_families() {
  // Math and Symbols2 before CJK: they have the arrows, minus sign and triangles the layouts use, which
  // the primary lacks, at a thirtieth of the CJK face's size (all three in fonts-noto-core).
  return {"Noto Sans",        "Noto Sans Math", "Noto Sans Symbols2",   "Noto Sans CJK SC", "Noto Sans Arabic",
          "Noto Sans Hebrew", "Noto Sans Thai", "Noto Sans Devanagari", "sans-serif"};
}

SdlFonts::SdlFonts(const Log& log, std::vector<std::string> families) : log_(log) {
  const bool has_cjk = std::find(families.begin(), families.end(), kDefaultCjk) != families.end();
  for (auto& family : families) {
    Face face;
    face.family = std::move(family);
    faces_.push_back(std::move(face));
  }
  // The language faces follow the chain, where the fallback search never reaches them.
  if (has_cjk) {
    for (const CjkFace& c : kCjkByLang) {
      Face face;
      face.family = c.family;
      face.lang = std::string(c.lang);
      faces_.push_back(std::move(face));
    }
  }
  ttf_ready_ = TTF_Init() == 0;
  if (!ttf_ready_) log_.error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
}

SdlFonts::~SdlFonts() {
  for (Face& f : faces_) f.font.reset();
  if (config_ != nullptr) fontconfig_->config_destroy(config_);
  if (ttf_ready_) TTF_Quit();
}

int SdlFonts::resolved_count() const {
  return static_cast<int>(std::count_if(faces_.begin(), faces_.end(), [](const Face& f) { return f.resolved; }));
}

bool SdlFonts::find_with_fontconfig(Face& face) {
  // Loading the configuration scans fontconfig's cache (a few ms): done once, on the first family that
  // is not at its Debian path.
  if (!fontconfig_) {
    if (marks_ != nullptr) marks_->mark("text: before fontconfig");
    fontconfig_ = std::make_unique<Fontconfig>();
    if (fontconfig_->load()) {
      config_ = fontconfig_->init_load_config_and_fonts();
    } else {
      log_.warning("text: fontconfig is not available (" + fontconfig_->library.error() +
                   "): only fonts at their Debian paths are used");
    }
    if (marks_ != nullptr) marks_->mark("text: fontconfig loaded");
  }
  if (config_ == nullptr) return false;
  const Fontconfig& fc = *fontconfig_;
  // A language face asks for the language too, so a system without that family still gets its forms.
  const std::string name = face.lang.empty() ? face.family : face.family + ":lang=" + face.lang;
  FcPattern* pattern = fc.name_parse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (pattern == nullptr) return false;
  fc.config_substitute(config_, pattern, FcMatchPattern);
  fc.default_substitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.font_match(config_, pattern, &result);
  fc.pattern_destroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  int index = 0;
  const bool found = fc.pattern_get_string(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    face.file = reinterpret_cast<const char*>(file);
    if (fc.pattern_get_integer(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
  }
  fc.pattern_destroy(match);
  if (marks_ != nullptr) marks_->mark("text: matched " + face.family);
  return found;
}

bool SdlFonts::open_known_file(Face& face) {
  const auto known = std::find_if(std::begin(kDebianFiles), std::end(kDebianFiles),
                                  [&](const KnownFile& k) { return k.family == face.family; });
  if (known == std::end(kDebianFiles) || ::access(known->file, R_OK) != 0) return false;
  FontPtr font(TTF_OpenFontIndexDPI(known->file, 16, known->index, kDpi, kDpi));
  const char* family = font ? TTF_FontFaceFamilyName(font.get()) : nullptr;
  if (family == nullptr || face.family != family) return false;
  face.file = known->file;
  face.index = known->index;
  face.font = std::move(font);
  face.size_px = 16;
  face.outline_px = 0;
  ++opened_;
  if (marks_ != nullptr) marks_->mark("text: opened " + face.family);
  return true;
}

bool SdlFonts::resolve(int face_index) {
  Face& face = faces_[static_cast<std::size_t>(face_index)];
  if (face.resolved) return face.usable;
  face.resolved = true;
  if (!ttf_ready_) return false;
  if (!open_known_file(face) && !find_with_fontconfig(face)) {
    log_.warning("text: no font for family '" + face.family + "'");
    return false;
  }
  // fontconfig answers a missing family with its nearest match; a face already in the chain adds nothing.
  for (int i = 0; i < face_index; ++i) {
    const Face& earlier = faces_[static_cast<std::size_t>(i)];
    if (earlier.usable && earlier.file == face.file && earlier.index == face.index) return false;
  }
  face.usable = true;
  log_.info("text: font '" + face.family + "' is " + face.file);
  return true;
}

TTF_Font* SdlFonts::font(int face, int size_px, int outline_px) {
  if (face < 0 || face >= face_count() || !resolve(face)) return nullptr;
  size_px = std::clamp(size_px, 1, kMaxSizePx);
  outline_px = std::clamp(outline_px, 0, 64);
  Face& f = faces_[static_cast<std::size_t>(face)];
  if (!f.font) {
    // One FreeType face per file for the whole run: sizes and outlines are settings on it.
    f.font.reset(TTF_OpenFontIndexDPI(f.file.c_str(), size_px, f.index, kDpi, kDpi));
    if (!f.font) {
      log_.error("text: cannot open " + f.file + ": " + TTF_GetError());
      f.usable = false;
      return nullptr;
    }
    ++opened_;
    if (marks_ != nullptr) marks_->mark("text: opened " + f.family);
    f.size_px = size_px;
    f.outline_px = 0;
  }
  // Each change drops the face's glyph cache: only when it really changes.
  if (f.size_px != size_px) {
    if (TTF_SetFontSizeDPI(f.font.get(), size_px, kDpi, kDpi) != 0) {
      log_.error("text: cannot size " + f.file + ": " + TTF_GetError());
      return nullptr;
    }
    f.size_px = size_px;
  }
  if (f.outline_px != outline_px) {
    TTF_SetFontOutline(f.font.get(), outline_px);
    f.outline_px = outline_px;
  }
  return f.font.get();
}

bool SdlFonts::provides(int face, char32_t cp, int size_px) {
  const uint64_t key = glyph_key(face, cp);
  if (auto it = face_has_glyph_.find(key); it != face_has_glyph_.end()) return it->second;
  // Coverage does not depend on the size: a face already open is asked as it is, since a resize would
  // drop its glyph cache.
  const bool open = face >= 0 && face < face_count() && faces_[static_cast<std::size_t>(face)].font;
  TTF_Font* f = open ? faces_[static_cast<std::size_t>(face)].font.get() : font(face, size_px);
  const bool has = f != nullptr && TTF_GlyphIsProvided32(f, cp) != 0;
  face_has_glyph_.emplace(key, has);
  return has;
}

int SdlFonts::first_face_providing(char32_t cp, int size_px) {
  if (auto it = first_face_.find(cp); it != first_face_.end()) return it->second;
  int found = -1;
  for (int face = 0; face < face_count() && found < 0; ++face) {
    if (!faces_[static_cast<std::size_t>(face)].lang.empty()) continue;
    if (resolve(face) && provides(face, cp, size_px)) found = face;
  }
  first_face_.emplace(cp, found);
  if (found < 0) report_missing(cp);
  return found;
}

int SdlFonts::face_for_lang(int face, std::string_view lang) {
  if (lang.empty() || face < 0 || face >= face_count() || faces_[static_cast<std::size_t>(face)].family != kDefaultCjk)
    return face;
  for (int i = 0; i < face_count(); ++i) {
    const Face& f = faces_[static_cast<std::size_t>(i)];
    if (f.lang == lang) return resolve(i) ? i : face;
  }
  return face;
}

int SdlFonts::measure(const TextSegment& segment) {
  TTF_Font* f = font(segment.face, segment.size_px);
  if (f == nullptr) return 0;
  TTF_SetFontDirection(f, segment.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(f, script_tag(segment.script).c_str());
  int w = 0;
  int h = 0;
  if (TTF_SizeUTF8(f, segment.utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

void SdlFonts::vertical_metrics(int face, int size_px, int& ascent, int& height) {
  TTF_Font* f = font(face, size_px);
  if (f == nullptr) f = font(0, size_px);
  if (f == nullptr) {
    GlyphCoverage::vertical_metrics(face, size_px, ascent, height);
    return;
  }
  ascent = TTF_FontAscent(f);
  height = TTF_FontHeight(f);
}

void SdlFonts::open_faces_for(std::string_view utf8, std::string_view lang) {
  constexpr int kSizePx = 16;  // the size a face not yet open is opened at; the next use sets its own
  constexpr std::size_t kSampleCodePoints = 64;
  std::vector<bool> was_open(faces_.size());
  for (std::size_t i = 0; i < faces_.size(); ++i) was_open[i] = faces_[i].font != nullptr;
  struct Sample {
    std::string text;  // what the face will draw, up to kSampleCodePoints
    std::size_t code_points = 0;
  };
  std::unordered_map<int, Sample> sample;
  for (const char32_t cp : decode_utf8(utf8)) {
    int face = first_face_providing(cp, kSizePx);
    if (const int own = face_for_lang(face, lang); own != face && provides(own, cp, kSizePx)) face = own;
    if (face < 0 || was_open[static_cast<std::size_t>(face)]) continue;  // drawn before: nothing to read
    Sample& s = sample[face];
    if (s.code_points == kSampleCodePoints) continue;
    append_utf8(s.text, cp);
    ++s.code_points;
  }
  // A face reads its shaping tables from the file at its first drawing (a few hundred KB for a CJK
  // face): one drawing now, while the game idles, keeps that out of the frame that first shows it.
  for (const auto& [face, s] : sample) {
    if (TTF_Font* f = font(face, kSizePx))
      SurfacePtr drawn(TTF_RenderUTF8_Blended(f, s.text.c_str(), SDL_Color{255, 255, 255, 255}));
  }
}

void SdlFonts::report_missing(char32_t cp) {
  // Marks, spaces and joiners may be missing from every face without harm; a letter's script may not.
  const Script script = script_of(cp);
  if (!is_strong(script) || !missing_scripts_.insert(script).second) return;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  log_.warning(std::string("text: no installed font has script ") + script_tag(script).c_str() + " (" + code +
               "); install the Debian package " + font_package_for(script));
}

}  // namespace zentrip
