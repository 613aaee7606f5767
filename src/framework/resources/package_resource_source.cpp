// The engine's resources served from the package index. A missing or damaged resource is one log line
// with the package prefix and an empty result; the engine decides what to draw instead.
#include "framework/resources/package_resource_source.h"

namespace zentrip {

PackageResourceSource::PackageResourceSource(const PackageIndex& index, const Log& log) : index_(index), log_(log) {}

std::optional<std::vector<std::byte>> PackageResourceSource::read(std::string_view resource_path) {
  Result<const PackageEntry*> entry = index_.resolve(resource_path);
  if (!entry) {
    log_.warning("[package] " + entry.error().describe());
    return std::nullopt;
  }
  Result<std::vector<std::byte>> bytes = index_.read(*entry.value());
  if (!bytes) {
    log_.error("[package] " + bytes.error().describe());
    return std::nullopt;
  }
  return std::move(bytes).value();
}

bool PackageResourceSource::exists(std::string_view resource_path) { return index_.resolve(resource_path).ok(); }

}  // namespace zentrip
