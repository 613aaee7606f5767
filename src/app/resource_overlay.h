// A test fixture: resources laid over the package's (a file's bytes, or "absent"), so a run can try a
// configuration the shipped package never has. Only the headless runner offers it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace zentrip::app {

class ResourceOverlay final : public ResourceSource {
 public:
  explicit ResourceOverlay(ResourceSource& below) : below_(below) {}
  // nullopt: the resource reads as absent.
  void lay(const std::string& resource_path, std::optional<std::vector<std::byte>> bytes);

  std::optional<std::vector<std::byte>> read(std::string_view resource_path) override;
  bool exists(std::string_view resource_path) override;

 private:
  const std::optional<std::vector<std::byte>>* find(std::string_view resource_path) const;

  ResourceSource& below_;
  std::map<std::string, std::optional<std::vector<std::byte>>, std::less<>> laid_;  // by lower-case path
};

// "RESOURCE=FILE" or "RESOURCE=" (absent); false with `error` when the file cannot be read.
bool lay_overlay(ResourceOverlay& overlay, const std::string& assignment, std::string& error);

}  // namespace zentrip::app
