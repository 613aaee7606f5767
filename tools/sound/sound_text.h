// Shared lexing of the recipe and song formats: lines of blank-separated words, '#' comments,
// numbers, "key=value" options and note names.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip::sound {

struct WordLine {
  int number = 0;
  std::vector<std::string> words;  // never empty
};

// Splits on blanks; drops blank lines and everything from a word that starts with '#'.
std::vector<WordLine> word_lines(std::string_view text);

// Whole-string decimal parses; false for anything else.
bool parse_number(std::string_view text, double& out);
bool parse_int(std::string_view text, int& out);

// A note name such as C4, F#3 or Bb5 as a MIDI number (C4 = 60); false if it is not one.
bool parse_note(std::string_view text, int& midi);

// "key=value" words after the first `skip` words of a line. Throws SoundError (file:line) on a word
// without '=', an empty key or value, or a key given twice.
class Options {
 public:
  Options(const WordLine& line, std::size_t skip, std::string_view file);

  // Each getter throws SoundError on a malformed value or one outside [lo, hi].
  double number(std::string_view key, double fallback, double lo, double hi);
  // "A" or "A>B": a value that slides from A to B.
  void range(std::string_view key, double& from, double& to, double lo, double hi);
  std::vector<double> list(std::string_view key);
  // Throws if any key was never asked for, so a misspelt option is not silently ignored.
  void finish() const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, bool, std::less<>> used_;
  std::string file_;
  int line_ = 0;
  [[noreturn]] void fail(std::string_view key, std::string_view why) const;
};

// Reads a whole file; throws SoundError naming the file when it cannot be read.
std::string read_text_file(const std::filesystem::path& path);

}  // namespace zentrip::sound
