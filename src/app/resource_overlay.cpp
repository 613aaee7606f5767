// The overlay's lookups: the same case-blind, extension-blind names as the package's.
#include "app/resource_overlay.h"

#include <fstream>
#include <iterator>

namespace zentrip::app {

namespace {
// Answers resource lookups from the laid entries first and falls through to the source below.
// Laying and finding both go through key_of, so "Data/Map.TXT" and "data/map" share one entry. An
// entry without bytes is still found, which hides the resource underneath.
std::string key_of(std::string_view path) {
  std::string k(path);
  const std::size_t slash = k.rfind('/');
  const std::size_t dot = k.rfind('.');
  // A dot counts only after the last slash: "a.b/c" stays whole, "a.b/c.png" becomes "a.b/c".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) k.resize(dot);
  for (char& c : k) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return k;
}
}  // namespace

void ResourceOverlay::lay(const std::string& resource_path, std::optional<std::vector<std::byte>> bytes) {
  // A second entry under the same key replaces the first.
  laid_[key_of(resource_path)] = std::move(bytes);
}

// A null pointer means nothing was laid; a pointer to nullopt means the resource was laid as
// absent.
const std::optional<std::vector<std::byte>>* ResourceOverlay::find(std::string_view resource_path) const {
  const auto it = laid_.find(key_of(resource_path));
  return it == laid_.end() ? nullptr : &it->second;
}

std::optional<std::vector<std::byte>> ResourceOverlay::read(std::string_view resource_path) {
  if (const auto* laid = find(resource_path)) return *laid;
  return below_.read(resource_path);
}

bool ResourceOverlay::exists(std::string_view resource_path) {
  if (const auto* laid = find(resource_path)) return laid->has_value();
  return below_.exists(resource_path);
}

bool lay_overlay(ResourceOverlay& overlay, const std::string& assignment, std::string& error) {
  // Split at the first '=', so the file name may contain more of them.
  const std::size_t eq = assignment.find('=');
  const std::string name = assignment.substr(0, eq);
  const std::string file = assignment.substr(eq + 1);
  if (file.empty()) {
    overlay.lay(name, std::nullopt);
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "--test-overlay " + assignment + ": cannot read " + file;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
  overlay.lay(name, std::move(bytes));
  return true;
}

}  // namespace zentrip::app
