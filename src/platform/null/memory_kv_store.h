// The key-value store held in memory: the twin of the SQLite store for tests and the headless runner.
// Same typed reads (the wrong type gives the default and warns once per key); nothing is kept on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "platform/kv_store.h"

namespace zentrip {

using KvValue = std::variant<int32_t, std::string>;

class MemoryKvStore final : public KvStore {
 public:
  explicit MemoryKvStore(const Log& log) : log_(log) {}

  int32_t get_int(std::string_view key, int32_t def) override;
  std::string get_string(std::string_view key, std::string_view def) override;
  void set_int(std::string_view key, int32_t value) override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has(std::string_view key) override;

  // Every write is visible at once and nothing is on disk, so groups and flushes have nothing to do.
  void begin_group() override {}
  void end_group() override {}
  void flush() override {}

  // Every entry, sorted by key, for dumps that must compare byte for byte between runs.
  std::vector<std::pair<std::string, KvValue>> entries() const;
  std::vector<KvEntry> list_entries() override;

 private:
  void warn_mismatch(std::string_view key, std::string_view wanted);

  const Log& log_;
  std::map<std::string, KvValue, std::less<>> entries_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace zentrip
