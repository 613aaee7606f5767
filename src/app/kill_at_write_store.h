// Test fixture for --kill-at-write: a store decorator that ends the process just before the N-th
// write of one key reaches the store, so a test can see what a kill at that moment leaves behind.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kv_store.h"

namespace zentrip::app {

// KEY[#N]: the N-th write (from 1) of KEY.
struct KillAtWrite {
  std::string key;
  int nth = 1;
};

// Nothing when the text is not KEY or KEY#N with N a whole number from 1.
std::optional<KillAtWrite> parse_kill_at_write(std::string_view text);

class KillAtWriteStore final : public KvStore {
 public:
  // Not a crash: a status of its own, so a test tells the planned end from a real failure.
  static constexpr int kExitStatus = 86;

  KillAtWriteStore(std::unique_ptr<KvStore> inner, KillAtWrite at) : inner_(std::move(inner)), at_(std::move(at)) {}

  // Writes count from here on: the start-up fixtures (--set, a replay's start state) are not the run's.
  void arm() { armed_ = true; }

  int32_t get_int(std::string_view key, int32_t def) override { return inner_->get_int(key, def); }
  std::string get_string(std::string_view key, std::string_view def) override { return inner_->get_string(key, def); }
  void set_int(std::string_view key, int32_t value) override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has(std::string_view key) override { return inner_->has(key); }
  void begin_group() override { inner_->begin_group(); }
  void end_group() override { inner_->end_group(); }
  void flush() override { inner_->flush(); }
  std::vector<KvEntry> list_entries() override { return inner_->list_entries(); }
  void maintain() override { inner_->maintain(); }
  void close() override { inner_->close(); }

 private:
  void before_write(std::string_view key);

  std::unique_ptr<KvStore> inner_;
  KillAtWrite at_;
  bool armed_ = false;
  int seen_ = 0;
};

}  // namespace zentrip::app
