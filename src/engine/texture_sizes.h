// Pixel sizes of textures, read from the PNG header of each resource once.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace zentrip {

// Art is drawn at this many texture pixels per world unit.
inline constexpr float kArtPixelsPerUnit = 12.0f;

class TextureSizes {
 public:
  TextureSizes(ResourceSource* resources, const Log& log) : resources_(resources), log_(log) {}
  // {0, 0} when the resource is missing or is not a PNG (logged once).
  SizeI size(std::string_view path);
  void set_source(ResourceSource* r) { resources_ = r; }

 private:
  ResourceSource* resources_;
  const Log& log_;
  std::map<std::string, SizeI, std::less<>> cache_;
};

// Width and height from a PNG's IHDR; {0, 0} for anything else.
SizeI png_size(const std::byte* data, std::size_t size);

}  // namespace zentrip
