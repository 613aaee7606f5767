// Formatting of painter errors as "file:line: message", the form editors and CI logs can jump to.
// A position without a line (a whole file) prints as "file: message".
#include "paint/paint_error.h"

namespace zentrip::paint {

std::string format_pos(const SourcePos& pos) {
  if (pos.line <= 0) {
    return pos.file;
  }
  return pos.file + ":" + std::to_string(pos.line);
}

PaintError::PaintError(const SourcePos& where, const std::string& what)
    : std::runtime_error(format_pos(where) + ": " + what) {}

}  // namespace zentrip::paint
