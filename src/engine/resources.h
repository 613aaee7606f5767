// Where the engine's resources come from: bytes by resource path ("Pikutori/hh1", "Blueprints/SpaceP").
// The app backs it with the package index; tests back it with a map.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // Resource paths compare without regard to ASCII letter case and without the file extension,
  // so "pikutori/hh1" and "Pikutori/hh1" name the entry "Pikutori/hh1.png".
  virtual std::optional<std::vector<std::byte>> read(std::string_view resource_path) = 0;
  virtual bool exists(std::string_view resource_path) = 0;
};

}  // namespace zentrip
