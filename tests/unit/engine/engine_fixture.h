// A small engine with an in-memory resource source, shared by the engine tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace zentrip::test {

// Gives tests an engine that reads its resources from a map and moves on only when frames() is
// called. Text put in the map under a path is what the engine reads for it, and trace lines
// collect in a list.
class MapResources : public ResourceSource {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::vector<std::byte>> read(std::string_view path) override {
    const auto it = files.find(std::string(path));
    if (it == files.end()) return std::nullopt;
    std::vector<std::byte> out(it->second.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::byte>(it->second[i]);
    return out;
  }
  bool exists(std::string_view path) override { return files.count(std::string(path)) != 0; }
};

struct EngineFixture {
  Log log;
  MapResources resources;
  // Built from log and resources, so both must stay declared above it.
  Engine engine{log, resources, 42};
  std::vector<std::string> lines;

  EngineFixture() {
    // The writer captures this, so the fixture must stay where it was built.
    engine.trace().set_writer([this](std::string_view l) { lines.emplace_back(l); });
  }
  void frames(int n, float dt = 0.01f) {
    for (int i = 0; i < n; ++i) {
      engine.input().begin_frame();
      engine.frame(dt, 0);
    }
  }
  Handle object(const std::string& name) { return engine.scene().create(name); }
  Vec3 pos(Handle h) { return engine.scene().get(h)->local.position; }
};

}  // namespace zentrip::test
