// Lexing helpers for the recipe and song formats (see data/sound/README.md for the formats).
// Numbers go through from_chars so parsing never depends on the locale.
#include "sound/sound_text.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sound/sound_error.h"

namespace zentrip::sound {

// Breaks text into numbered lines of words and converts single words to numbers, notes and
// options. Parsers call word_lines first, then wrap the tail of a line in Options, ask for the
// keys they know, and call finish last to catch the rest. The parse functions report failure by
// returning false and leave their output untouched; Options throws with the line number kept from
// word_lines.
std::vector<WordLine> word_lines(std::string_view text) {
  std::vector<WordLine> out;
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Blank and comment lines are counted too, so the numbers match what an editor shows.
    ++number;
    // A '#' opening a word starts a comment; inside a word it is a sharp (F#4).
    for (std::size_t h = line.find('#'); h != std::string_view::npos; h = line.find('#', h + 1)) {
      // In "C4 F#4 # riff" the first '#' follows an F and is kept; the second follows a blank, so
      // the line is cut there.
      if (h == 0 || line[h - 1] == ' ' || line[h - 1] == '\t') {
        line = line.substr(0, h);
        break;
      }
    }
    WordLine wl;
    wl.number = number;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
      if (j > i) wl.words.emplace_back(line.substr(i, j - i));
      i = j;
    }
    if (!wl.words.empty()) out.push_back(std::move(wl));
    // After the last line this steps beyond text.size() and ends the loop. A final newline causes
    // one more, empty pass, which adds nothing.
    pos = end + 1;
  }
  return out;
}

bool parse_number(std::string_view text, double& out) {
  if (text.empty()) return false;
  // from_chars does not accept a leading plus, so it is removed first.
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Comparing ptr with the end refuses trailing characters such as "3x". NaN has to be refused
  // here because it would slip through the lo and hi comparisons in range().
  if (ec != std::errc{} || ptr != text.data() + text.size() || v != v) return false;
  out = v;
  return true;
}

bool parse_int(std::string_view text, int& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  // A value too large for int sets ec, so it is refused rather than wrapped.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool parse_note(std::string_view text, int& midi) {
  constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
  int semitone = kSemitone[text[0] - 'A'];
  std::size_t i = 1;
  if (text[i] == '#' || text[i] == 'b') {
    semitone += text[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return false;
  // Bb5 gives 12 * 6 + 11 - 1 = 82. The accidental may cross the octave: Cb4 is 59, the same as
  // B3, and B#4 is 72, the same as C5.
  midi = 12 * (text[i] - '0' + 1) + semitone;
  return true;
}

Options::Options(const WordLine& line, std::size_t skip, std::string_view file) : file_(file), line_(line.number) {
  for (std::size_t i = skip; i < line.words.size(); ++i) {
    const std::string& w = line.words[i];
    const std::size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == w.size()) {
      throw SoundError(file_, line_, "expected key=value, got '" + w + "'");
    }
    const std::string key = w.substr(0, eq);
    if (!values_.emplace(key, w.substr(eq + 1)).second) fail(key, "given twice");
    // used_ holds the same keys as values_, which lets range() and list() dereference its find()
    // result without a check.
    used_[key] = false;
  }
}

void Options::fail(std::string_view key, std::string_view why) const {
  throw SoundError(file_, line_, "option '" + std::string(key) + "' " + std::string(why));
}

double Options::number(std::string_view key, double fallback, double lo, double hi) {
  double from = fallback;
  double to = fallback;
  range(key, from, to, lo, hi);
  // "2>5" is refused, while "3>3" passes as a plain 3. A missing key returns the fallback without
  // a range check.
  if (from != to) fail(key, "cannot slide here");
  return from;
}

void Options::range(std::string_view key, double& from, double& to, double lo, double hi) {
  const auto it = values_.find(key);
  // A missing key leaves from and to alone, so the caller must set the defaults beforehand.
  if (it == values_.end()) return;
  used_.find(key)->second = true;
  const std::string& v = it->second;
  const std::size_t arrow = v.find('>');
  double a = 0;
  double b = 0;
  // A plain number is parsed into both ends. "200>" fails because its second half is empty.
  const bool ok = arrow == std::string::npos ? parse_number(v, a) && parse_number(v, b)
                                             : parse_number(std::string_view(v).substr(0, arrow), a) &&
                                                   parse_number(std::string_view(v).substr(arrow + 1), b);
  if (!ok) fail(key, "has a malformed number '" + v + "'");
  if (a < lo || a > hi || b < lo || b > hi) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "is outside %g..%g", lo, hi);
    fail(key, buf);
  }
  from = a;
  to = b;
}

// Values are not range checked, so limits are up to the caller. An empty result means the key is
// absent: the constructor refuses empty values, and a gap as in "1,,2" is malformed.
std::vector<double> Options::list(std::string_view key) {
  std::vector<double> out;
  const auto it = values_.find(key);
  if (it == values_.end()) return out;
  used_.find(key)->second = true;
  std::string_view rest = it->second;
  while (true) {
    const std::size_t comma = rest.find(',');
    double v = 0;
    if (!parse_number(rest.substr(0, comma), v)) fail(key, "has a malformed list '" + it->second + "'");
    out.push_back(v);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

// Call it after the last getter. With several unknown keys, the alphabetically first one is
// reported.
void Options::finish() const {
  for (const auto& [key, used] : used_) {
    if (!used) fail(key, "is unknown here");
  }
}

std::string read_text_file(const std::filesystem::path& path) {
  // Binary mode passes carriage returns through unchanged; word_lines treats them as blanks. An
  // empty file gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw SoundError(path.string(), 0, "cannot read file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace zentrip::sound
