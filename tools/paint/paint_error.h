// Errors of the pixel-art painter; every message starts with the file and line it comes from.
// The parsers and the composer throw them, main() reports one and exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace zentrip::paint {

struct SourcePos {
  std::string file;
  int line = 0;
};

std::string format_pos(const SourcePos& pos);

class PaintError : public std::runtime_error {
 public:
  PaintError(const SourcePos& where, const std::string& what);
};

}  // namespace zentrip::paint
