// A small engine with a registry and the event bus over it, its log lines and trace lines kept, and a
// listener that writes down what it hears: shared by the framework core tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/game_event_mgr.h"
#include "framework/core/singleton.h"
#include "unit/engine/engine_fixture.h"

namespace zentrip::fwtest {

struct FrameworkFixture : test::EngineFixture {
  FrameworkFixture() {
    log.set_sink([this](LogLevel level, std::string_view text) { logs.emplace_back(level, std::string(text)); });
  }
  // Lines of that level containing `part`.
  int count_log(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const auto& [lv, text] : logs) n += lv == level && text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // The trace lines of one event kind, in order.
  std::vector<std::string> trace_of(std::string_view kind) const {
    const std::string needle = "\"ev\":\"" + std::string(kind) + "\"";
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.find(needle) != std::string::npos) out.push_back(l);
    }
    return out;
  }

  std::vector<std::pair<LogLevel, std::string>> logs;
  SingletonRegistry registry{engine};
  GameEventMgr& bus = registry.Instance<GameEventMgr>();
};

// A listener object with two handlers; every call lands in the shared journal as "name:key".
struct Probe {
  Probe(std::vector<std::string>& journal, std::string probe_name) : heard(journal), name(std::move(probe_name)) {}
  void hear(int32_t key, const EventParams&) { heard.push_back(name + ":" + std::to_string(key)); }
  void hear_other(int32_t key, const EventParams&) { heard.push_back(name + "/other:" + std::to_string(key)); }
  OnEvent listener() { return OnEvent::of<&Probe::hear>(*this); }

  std::vector<std::string>& heard;
  std::string name;
};

}  // namespace zentrip::fwtest
