// The word filter `SensitiveWords`: the listed words ("Senticaswords.txt", Base64 of UTF-8 words
// separated by "、") turned into as many "*" as they have characters, in the name field as it is
// typed and in the name label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentrip {
class Log;
}

namespace zentrip::menus {

class SensitiveWords {
 public:
  static constexpr const char* kAsset = "assets/Senticaswords.txt";

  explicit SensitiveWords(const Log& log) : log_(log) {}

  // Decodes the list; text that is not Base64 of UTF-8 is logged and leaves the filter inactive.
  void load(std::string_view base64);
  bool active() const { return !SentiWords.empty(); }

  // Every listed word in `text` as stars, one a character; `text` itself before the list loaded.
  std::string OnValueChanged(const std::string& text) const;
  // The same for the name label, logging each word it found.
  std::string changeName(const std::string& text) const;

  std::vector<std::string> SentiWords;

 private:
  std::string replace(const std::string& text, bool log) const;

  const Log& log_;
};

}  // namespace zentrip::menus
