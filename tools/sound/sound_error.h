// Errors of the sound generator; every message starts with the file and line it comes from.
// The parsers throw them, main() prints one and exits non-zero so a broken recipe stops the build.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zentrip::sound {

class SoundError : public std::runtime_error {
 public:
  SoundError(std::string_view file, int line, std::string_view what);
};

}  // namespace zentrip::sound
