// The font fallback chain: Debian's Noto families at their package paths or found through fontconfig,
// each opened once on first use and sized per use. Shared by every renderer, since fonts do not belong to one.
#pragma once

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_start_marks.h"
#include "platform/sdl/sdl_text_layout.h"

namespace zentrip {

// Families in fallback order: the primary first, the generic family last.
std::vector<std::string> default_font_families();

class SdlFonts : public GlyphCoverage {
 public:
  explicit SdlFonts(const Log& log, std::vector<std::string> families = default_font_families());
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // Face `face` of the chain set to `size_px` (clamped to 1..1024) and the outline; nullptr when it
  // cannot be opened. The face keeps that size until the next call for it.
  TTF_Font* font(int face, int size_px, int outline_px = 0);
  // The first face that has a glyph for `cp`, resolving fallbacks only as far as needed; -1 if none.
  int first_face_providing(char32_t cp, int size_px) override;
  bool provides(int face, char32_t cp, int size_px) override;
  // The CJK face of the language (Japanese, Traditional Chinese, Korean) in place of the default
  // Simplified Chinese one; any other face, or a language without one, stays as it is.
  int face_for_lang(int face, std::string_view lang) override;
  int measure(const TextSegment& segment) override;
  void vertical_metrics(int face, int size_px, int& ascent, int& height) override;
  // Resolves and opens, ahead of need, every face the characters of `utf8` fall back to. Opening a
  // face allocates most of what it will hold (the CJK face about 3 MB): done while the game idles, it
  // is not a step in memory the first time a panel shows such text.
  void open_faces_for(std::string_view utf8, std::string_view lang = {});
  int face_count() const { return static_cast<int>(faces_.size()); }
  // How many faces have been looked up in fontconfig so far (fallbacks are looked up lazily).
  int resolved_count() const;
  // How many font files have been opened so far (one face each).
  int opened_count() const { return opened_; }
  // Where fontconfig's start and each lookup and open are marked while the window starts.
  void set_start_marks(StartMarks* marks) { marks_ = marks; }

 private:
  struct Face {
    std::string family;
    bool resolved = false;
    bool usable = false;
    std::string file;
    int index = 0;
    std::string lang;  // a face only for this language's text: not in the fallback search
    FontPtr font;
    int size_px = 0;
    int outline_px = 0;
  };
  bool resolve(int face);
  bool open_known_file(Face& face);
  bool find_with_fontconfig(Face& face);
  void report_missing(char32_t cp);

  struct Fontconfig;

  const Log& log_;
  bool ttf_ready_ = false;
  std::unique_ptr<Fontconfig> fontconfig_;  // opened on the first family not at its Debian path
  FcConfig* config_ = nullptr;
  std::vector<Face> faces_;
  int opened_ = 0;
  StartMarks* marks_ = nullptr;
  std::unordered_map<char32_t, int> first_face_;       // coverage does not depend on size
  std::unordered_map<uint64_t, bool> face_has_glyph_;  // (face, cp)
  std::unordered_set<Script> missing_scripts_;         // logged once each
};

}  // namespace zentrip
