// The engine's resources served from the package index: a resource path resolves to one entry
// ("Pikutori/hh1" -> "Pikutori/hh1.png") whose stored bytes are read and CRC-checked.
#pragma once

#include "engine/log.h"
#include "engine/resources.h"
#include "framework/resources/package_index.h"

namespace zentrip {

class PackageResourceSource final : public ResourceSource {
 public:
  // index and log must outlive this object; failures are logged here and read as missing.
  PackageResourceSource(const PackageIndex& index, const Log& log);

  std::optional<std::vector<std::byte>> read(std::string_view resource_path) override;
  bool exists(std::string_view resource_path) override;

 private:
  const PackageIndex& index_;
  const Log& log_;
};

}  // namespace zentrip
