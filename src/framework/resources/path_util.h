// Path helpers of the package reader: normalising a relative asset path, joining, wildcard patterns.
// A missing (null) argument is std::nullopt, so callers get the same messages as on the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/result.h"

namespace zentrip {

using OptionalText = std::optional<std::string_view>;

// The walk's states; the numbers are the ones the device's code uses.
enum class NormalizeState { PrevSlash = 0, PrevDot = 1, PrevDoubleDot = 2, NothingSpecial = 3 };

// "a/./b/../c" -> "/a/c"; with force_trailing_slash "dir" -> "/dir/". Fails on "..", past the root
// ("AAA"), on characters that are not valid ("Invalid characters:" + path) and on empty input.
Result<std::string> NormalizeRelativePath(OptionalText relative, bool force_trailing_slash);

// Only '/' separates: a backslash is an ordinary character in package paths, as on the device.
bool IsDirectorySeparator(char c);
// Not valid: codes below 32 and " * : < > ? |.
bool IsValidCharacter(char c);
// "a//" -> "a/": a run of trailing separators collapses to its last character.
std::string FixTrailingDirectorySeparators(std::string_view path);
Result<std::string> CombineSlash(OptionalText a, OptionalText b);
// "*.json" -> "^.*\.json$" (ECMAScript syntax; match it ignoring case).
std::string WildcardToRegex(std::string_view pattern);

}  // namespace zentrip
