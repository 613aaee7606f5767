// Line and word splitting shared by every art text format, plus small number parsing.
// Kept tolerant of CRLF files, since the art is edited by hand on any machine.
#include "paint/text_lines.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "paint/paint_error.h"

namespace zentrip::paint {

namespace {

// Counting '\r' as blank is what removes the carriage return of a CRLF line when its end is
// trimmed.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<TextLine> meaningful_lines(std::string_view text) {
  std::vector<TextLine> lines;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    // Counted before anything is dropped, so blank and comment lines are included and the numbers
    // in error messages match the file.
    ++number;
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && is_blank(line.back())) {
      line.remove_suffix(1);
    }
    size_t first = 0;
    while (first < line.size() && is_blank(line[first])) {
      ++first;
    }
    // Only a '#' at the start of the trimmed line marks a comment. One further along stays, as
    // colours such as K=#rrggbb need it.
    if (first < line.size() && line[first] != '#') {
      lines.push_back({number, std::string(line.substr(first))});
    }
    if (end == text.size()) {
      break;
    }
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) {
      ++i;
    }
    size_t start = i;
    while (i < line.size() && !is_blank(line[i])) {
      ++i;
    }
    // After trailing blanks no characters are left, and this test keeps an empty word out of the
    // list.
    if (i > start) {
      words.emplace_back(line.substr(start, i - start));
    }
  }
  return words;
}

bool parse_int(std::string_view text, int& out) {
  if (text.empty()) {
    return false;
  }
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), last, out);
  // from_chars stops at the first character it cannot use, so "12x" counts as failed only through
  // the test on ptr. A value too large for int is reported in ec.
  return ec == std::errc() && ptr == last;
}

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw PaintError({path.string(), 0}, "cannot open file");
  }
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets a failure flag on content, not on in, so it gives an empty string and no
  // error.
  if (in.bad()) {
    throw PaintError({path.string(), 0}, "read failed");
  }
  return content.str();
}

}  // namespace zentrip::paint
