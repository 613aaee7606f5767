// Package entry name rules: no "..", no '\\', no ':', no leading '/', no empty or "." segments,
// no control characters, no folder entries. Readers on every platform then see the same tree.
#include "package_name.h"

namespace zentrip::pak {

std::optional<std::string> package_name_problem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > 0xFFFF) return "the name is longer than a ZIP record can hold";
  if (name.front() == '/') return "the name starts with '/'";
  if (name.back() == '/') return "the name ends with '/' (folders are not entries)";
  if (name.find("..") != std::string_view::npos) return "the name contains \"..\"";
  if (name.find('\\') != std::string_view::npos) return "the name contains '\\'";
  if (name.find(':') != std::string_view::npos) return "the name contains ':'";
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 32) return "the name contains a control character";
  }
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string_view segment =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == ".") return "the name has an empty or \".\" segment";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::nullopt;
}

}  // namespace zentrip::pak
