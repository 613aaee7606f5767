// A number that must fill the whole text: the one reading every command line, script and fixture uses.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace zentrip {

// True when all of `text` is one number of T (no blanks, no sign for unsigned, nothing after it).
template <class T>
bool parse_whole(std::string_view text, T& out) {
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && p == text.data() + text.size();
}

}  // namespace zentrip
