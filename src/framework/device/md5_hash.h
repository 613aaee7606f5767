// MD5 of a text as the framework writes it: lower-case hexadecimal, two digits per byte, 32 characters.
#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// The bytes of `msg` are taken as they are (UTF-8 in this code base).
std::string GetMD5Hash(std::string_view msg);

}  // namespace zentrip
