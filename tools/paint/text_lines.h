// Line and word splitting shared by every art text format, plus small number parsing.
// Blank lines and lines starting with '#' are dropped; each kept line remembers its number.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip::paint {

struct TextLine {
  int number = 0;
  std::string text;  // without trailing blanks or a carriage return
};

std::vector<TextLine> meaningful_lines(std::string_view text);
std::vector<std::string> split_words(std::string_view line);

// Whole-string decimal parse; false for anything else (a leading '-' only, no blanks).
bool parse_int(std::string_view text, int& out);

// Reads a whole file; throws PaintError naming the file when it cannot be read.
std::string read_text_file(const std::filesystem::path& path);

}  // namespace zentrip::paint
