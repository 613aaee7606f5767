// Formats sound generator errors as "file:line: message" so an editor can jump to them.
// Line 0 means the whole file (it could not be read or is empty).
#include "sound/sound_error.h"

namespace zentrip::sound {

namespace {
std::string place(std::string_view file, int line, std::string_view what) {
  std::string out(file);
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
  }
  out += ": ";
  out += what;
  return out;
}
}  // namespace

SoundError::SoundError(std::string_view file, int line, std::string_view what)
    : std::runtime_error(place(file, line, what)) {}

}  // namespace zentrip::sound
