// The real-name form's checks: the name (Chinese characters and the middle dot, two or more) and the
// resident ID number (18 characters with the MOD 11-2 check character). Both count code points.
#pragma once

#include <string>
#include <string_view>

namespace zentrip::aak {

// Surrounding Unicode white space removed; text that is not UTF-8 comes back unchanged.
std::string trim_unicode(std::string_view text);

// After trimming: at least two code points, each in U+4E00..U+9FA5 or U+00B7.
bool checkName(std::string_view name);

// After trimming and upper-casing: [1-8], 16 ASCII digits, then a digit or X, and the check
// character of the first 17 (weights 7 9 10 5 8 4 2 1 6 3 7 9 10 5 8 4 2, sum mod 11 into "10X98765432").
bool checkIdentify(std::string_view identify);

}  // namespace zentrip::aak
