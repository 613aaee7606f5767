// The label markup parser. Tags close in order; a closing tag that does not match the innermost
// open tag, or a tag never closed, is shown as the text it was written as.
#include "engine/markup.h"

#include <charconv>
#include <optional>

namespace zentrip {

namespace {

// Turns label markup into runs of text that share one style. parse_markup() makes two passes:
// balanced_tags() marks the '<' positions whose tags pair up, then the text is cut at those
// positions while a stack holds the styles. push_text() splits each piece into lines and decodes
// its entities. Text that must not be read as markup goes through plain_runs(), which escapes it
// first so that the decoding restores it.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `s` is lowered, so `prefix` must be given in lower case.
bool iequals_prefix(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

enum class TagKind { Size, Color };

struct Tag {
  TagKind kind;
  bool closing = false;
  MarkupStyle style;  // for opening tags: the style inside
  std::size_t length = 0;
};

// Recognises one tag at the start of `s`; `current` is the style the tag modifies.
std::optional<Tag> read_tag(std::string_view s, const MarkupStyle& current) {
  const std::size_t end = s.find('>');
  if (s.empty() || s[0] != '<' || end == std::string_view::npos) return std::nullopt;
  const std::string_view body = s.substr(1, end - 1);
  // Starts from the current style and changes one property, so a colour tag inside a size tag
  // keeps the size.
  Tag tag{TagKind::Size, false, current, end + 1};
  if (body.size() == 5 && iequals_prefix(body, "/size")) {
    tag.closing = true;
    return tag;
  }
  if (body.size() == 6 && iequals_prefix(body, "/color")) {
    tag.kind = TagKind::Color;
    tag.closing = true;
    return tag;
  }
  if (iequals_prefix(body, "size=")) {
    const std::string_view num = body.substr(5);
    float v = 0;
    const auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
    // Refuses trailing characters ("12px"), zero and negative sizes; written as !(v > 0) it
    // refuses NaN too.
    if (ec != std::errc{} || p != num.data() + num.size() || !(v > 0.0f)) return std::nullopt;
    tag.style.size = v;
    return tag;
  }
  if (iequals_prefix(body, "color=")) {
    Color c;
    if (!parse_hex_color(body.substr(6), c)) return std::nullopt;
    tag.kind = TagKind::Color;
    tag.style.color = c;
    return tag;
  }
  return std::nullopt;
}

// Appends decoded text to `out`.
void decode_entities(std::string_view s, std::string& out) {
  // A single pass, so "&amp;lt;" becomes the text "&lt;" and is not decoded again. An unknown
  // entity is copied as it stands.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (s.substr(i, 4) == "&lt;") {
        out += '<';
        i += 3;
        continue;
      }
      if (s.substr(i, 4) == "&gt;") {
        out += '>';
        i += 3;
        continue;
      }
      if (s.substr(i, 5) == "&amp;") {
        out += '&';
        i += 4;
        continue;
      }
    }
    out += s[i];
  }
}

// Tags that balance: for each '<' position, whether it is an honoured tag.
std::vector<bool> balanced_tags(std::string_view text, MarkupStyle base) {
  std::vector<bool> honoured(text.size(), false);
  struct Open {
    TagKind kind;
    std::size_t pos;
    MarkupStyle outer;
  };
  std::vector<Open> stack;
  MarkupStyle cur = base;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    const auto tag = read_tag(text.substr(i), cur);
    if (!tag) continue;
    if (!tag->closing) {
      stack.push_back({tag->kind, i, cur});
      // A closing tag is matched against the innermost open tag only. In
      // "<size=9><color=#ff0000>x</size>" the colour tag is on top, so "</size>" does not match
      // and none of the three is honoured.
      cur = tag->style;
    } else if (!stack.empty() && stack.back().kind == tag->kind) {
      honoured[stack.back().pos] = true;
      honoured[i] = true;
      cur = stack.back().outer;
      stack.pop_back();
    }
    i += tag->length - 1;
  }
  return honoured;
}

void push_text(std::vector<StyledRun>& runs, std::string_view chunk, const MarkupStyle& style) {
  std::size_t start = 0;
  while (start <= chunk.size()) {
    const std::size_t nl = chunk.find('\n', start);
    const std::string_view line =
        chunk.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty()) {
      runs.push_back({{}, style, false});
      decode_entities(line, runs.back().text);
    }
    if (nl == std::string_view::npos) break;
    // A break belongs to the run before it. An empty run is added when there is none or it already
    // has its break, so "a\n\nb" gives "a", an empty run and "b", the first two with a break.
    if (runs.empty() || runs.back().line_break_after) runs.push_back({{}, style, false});
    runs.back().line_break_after = true;
    start = nl + 1;
  }
}

}  // namespace

// Writes `out` only on success. "#ff8000" fills v with 255, 128, 0 and keeps the alpha of 255;
// nine characters set the alpha too.
bool parse_hex_color(std::string_view text, Color& out) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
  uint8_t v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hex_digit(text[i + 1]);
    const int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

std::vector<StyledRun> parse_markup(std::string_view text, MarkupStyle base) {
  const std::vector<bool> honoured = balanced_tags(text, base);
  std::vector<StyledRun> runs;
  std::vector<MarkupStyle> stack{base};
  std::size_t chunk_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<' || !honoured[i]) continue;
    push_text(runs, text.substr(chunk_start, i - chunk_start), stack.back());
    // Holds a value wherever `honoured` is true, since the first pass read the same tag and the
    // style passed in does not affect recognition. Honoured tags nest in pairs, so the pop below
    // leaves the base style in place.
    const auto tag = read_tag(text.substr(i), stack.back());
    if (tag->closing) {
      stack.pop_back();
    } else {
      stack.push_back(tag->style);
    }
    i += tag->length - 1;
    chunk_start = i + 1;
  }
  push_text(runs, text.substr(chunk_start), stack.back());
  return runs;
}

// Newlines still split the text into runs, as escaping does not touch them.
std::vector<StyledRun> plain_runs(std::string_view text, MarkupStyle base) {
  std::vector<StyledRun> runs;
  std::string escaped = escape_markup(text);
  push_text(runs, escaped, base);
  return runs;
}

std::string escape_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

}  // namespace zentrip
