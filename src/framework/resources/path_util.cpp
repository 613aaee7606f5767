// Path helpers of the package reader. NormalizeRelativePath is a four-state walk over the characters,
// with the end of the text acting as one last separator.
#include "framework/resources/path_util.h"

namespace zentrip {
namespace {

// Rewrites path and pattern text: relative paths become rooted ones without dot segments, two
// parts are joined, trailing separators collapse, and wildcards become anchored regular
// expressions. No state is kept between calls. Normalising splits on '/' alone, while joining and
// collapsing accept a backslash as well. Normalising and joining report bad input through their
// Result.
bool is_slash_or_backslash(char c) { return c == '/' || c == '\\'; }

// Drops the last segment of an output that ends in "/": "/a/b/" -> "/a/".
Result<void> remove_last_segment(std::string& out) {
  // The output starts as "/", so a size of 1 means the root has been reached and there is no
  // segment left to drop.
  if (out.size() <= 1) return make_error(ErrorKind::Io, "AAA");
  // Starting at size - 2 skips the closing slash: for "/a/b/" the search begins at index 3, finds
  // the slash at 2 and keeps three characters.
  const size_t cut = out.rfind('/', out.size() - 2);
  out.resize(cut + 1);
  return {};
}

}  // namespace

bool IsDirectorySeparator(char c) { return c == '/'; }

bool IsValidCharacter(char c) {
  if (static_cast<unsigned char>(c) < 32) return false;
  switch (c) {
    case '"':
    case '*':
    case ':':
    case '<':
    case '>':
    case '?':
    case '|':
      return false;
    default:
      return true;
  }
}

Result<std::string> NormalizeRelativePath(OptionalText relative, bool force_trailing_slash) {
  if (!relative || relative->empty()) return make_error(ErrorKind::Argument, "Empty or null");
  std::string_view text = *relative;
  // One pair of enclosing quotes is dropped. A bare pair of quotes is too short for this and fails
  // later as invalid characters.
  if (text.size() >= 3 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);

  std::string out = "/";
  out.reserve(text.size() + 2);
  // Starting as if after a slash absorbs a leading '/' in the input, so "/a" and "a" both give
  // "/a".
  NormalizeState state = NormalizeState::PrevSlash;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool at_end = i == text.size();
    const char c = at_end ? '/' : text[i];
    if (at_end || IsDirectorySeparator(c)) {
      if (state == NormalizeState::PrevDoubleDot) {
        Result<void> removed = remove_last_segment(out);
        if (!removed) return removed.error();
      } else if (state == NormalizeState::NothingSpecial && (!at_end || force_trailing_slash)) {
        // Only a segment that wrote text gets a slash, so "a//b" and "a/./b" both give "/a/b".
        out += '/';
      }
      state = NormalizeState::PrevSlash;
    } else if (c == '.') {
      // Leading dots are held in the state, not written, until the next character shows whether
      // the segment is "." or ".." or a name.
      switch (state) {
        case NormalizeState::PrevSlash:
          state = NormalizeState::PrevDot;
          break;
        case NormalizeState::PrevDot:
          state = NormalizeState::PrevDoubleDot;
          break;
        case NormalizeState::PrevDoubleDot:
          out += "...";
          state = NormalizeState::NothingSpecial;
          break;
        case NormalizeState::NothingSpecial:
          out += '.';
          break;
      }
    } else {
      // Dots held back turn out to start a name, as in ".hidden" or "..a", so they are written
      // before the character.
      if (state == NormalizeState::PrevDoubleDot) out += "..";
      if (state == NormalizeState::PrevDot) out += '.';
      if (!IsValidCharacter(c)) {
        return make_error(ErrorKind::Io, "Invalid characters:" + std::string(*relative));
      }
      out += c;
      state = NormalizeState::NothingSpecial;
    }
  }
  return out;
}

std::string FixTrailingDirectorySeparators(std::string_view path) {
  const size_t n = path.size();
  if (n < 2 || !is_slash_or_backslash(path[n - 1]) || !is_slash_or_backslash(path[n - 2])) {
    return std::string(path);
  }
  const char last = path.back();
  // The last separator decides which kind survives. A path made only of separators has nothing to
  // keep, so "//" becomes "/".
  const size_t keep = path.find_last_not_of("/\\");
  std::string out(keep == std::string_view::npos ? std::string_view() : path.substr(0, keep + 1));
  out += last;
  return out;
}

Result<std::string> CombineSlash(OptionalText a, OptionalText b) {
  if (!a) return make_error(ErrorKind::Argument, "CombineSlash null error 0");
  if (!b) return make_error(ErrorKind::Argument, "CombineSlash null error 1");
  // The empty checks come before front() and back(), which need at least one character. A second
  // part that starts with '/' replaces the first.
  if (b->empty()) return std::string(*a);
  if (a->empty() || b->front() == '/') return std::string(*b);
  if (is_slash_or_backslash(a->back())) return std::string(*a) + std::string(*b);
  return std::string(*a) + "/" + std::string(*b);
}

std::string WildcardToRegex(std::string_view pattern) {
  std::string out = "^";
  for (const char c : pattern) {
    switch (c) {
      case '*':
        // This also matches '/', so "a*.png" accepts "a/b.png".
        out += ".*";
        break;
      case '?':
        out += '.';
        break;
      case '^':
      case '$':
      case '\\':
      case '.':
      case '+':
      case '(':
      case ')':
      case '[':
      case ']':
      case '{':
      case '}':
      case '|':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
  }
  out += '$';
  return out;
}

}  // namespace zentrip
