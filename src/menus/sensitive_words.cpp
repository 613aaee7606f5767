// The word filter: the list decoded through GLib's Base64 and UTF-8 checks, and the replacement by
// code points, so a star stands for each character whatever its byte length.
#include "menus/sensitive_words.h"

#include <glib.h>

#include "engine/log.h"
#include "engine/text_editing.h"

namespace zentrip::menus {

namespace {
constexpr std::string_view kSeparator = "、";  // the ideographic comma
}  // namespace

void SensitiveWords::load(std::string_view base64) {
  SentiWords.clear();
  // GLib's decoder skips what is not in the alphabet; anything but the alphabet, padding and line
  // breaks means the file is not what we wrote.
  const std::string text(base64);
  for (const char c : text) {
    const bool ok = g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=' || c == '\n' || c == '\r';
    if (!ok) {
      log_.warning(std::string("[SensitiveWords] ") + kAsset + " is not Base64: the filter is off");
      return;
    }
  }
  gsize size = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &size);
  const std::string words(reinterpret_cast<const char*>(bytes), size);
  g_free(bytes);
  if (!g_utf8_validate(words.data(), static_cast<gssize>(words.size()), nullptr)) {
    log_.warning(std::string("[SensitiveWords] ") + kAsset + " is not UTF-8 text: the filter is off");
    return;
  }
  std::size_t from = 0;
  while (from <= words.size()) {
    const std::size_t at = words.find(kSeparator, from);
    const std::string word = words.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!word.empty()) SentiWords.push_back(word);
    if (at == std::string::npos) break;
    from = at + kSeparator.size();
  }
  if (SentiWords.empty())
    log_.warning(std::string("[SensitiveWords] ") + kAsset + " lists no words: the filter is off");
}

std::string SensitiveWords::replace(const std::string& text, bool log) const {
  std::string out = text;
  for (const std::string& word : SentiWords) {
    std::size_t at = out.find(word);
    if (at == std::string::npos) continue;
    if (log) log_.info("包含敏感词汇:" + word + ",需要进行替换");
    const std::string stars(code_points(word), '*');
    while (at != std::string::npos) {
      out.replace(at, word.size(), stars);
      at = out.find(word, at + stars.size());
    }
  }
  return out;
}

std::string SensitiveWords::OnValueChanged(const std::string& text) const { return replace(text, false); }

std::string SensitiveWords::changeName(const std::string& text) const { return replace(text, true); }

}  // namespace zentrip::menus
