// The player's saved entries: every key with its type and default in one table, composite keys,
// and a store wrapper that writes at once and reports each write to the trace.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/trace.h"
#include "platform/kv_store.h"

namespace zentrip::state {

enum class EntryType { Int, String };

struct EntryDef {
  std::string_view key;
  EntryType type;
  int32_t int_default;
  std::string_view string_default;
  // A stored value below 0 is damage, not a value the game writes: it reads as the default.
  bool non_negative = false;
};

// The table of plain keys; composite keys (ownership, stage clears) are resolved by lookup_entry().
const EntryDef* lookup_entry(std::string_view key);

// Composite keys: a prefix followed by a decimal number without leading zeros.
std::string composite_key(std::string_view prefix, int n);
std::string kuri_key(int n);
std::string ownership_key(char page, int slot);

// Where the versus and 100-player matching reads the search sizes, which has its own defaults.
enum class ReadSite { Default, Matching };

class PlayerRecord {
 public:
  PlayerRecord(KvStore& store, Trace& trace, const Log& log) : store_(store), trace_(trace), log_(log) {}

  int32_t get_int(std::string_view key, ReadSite site = ReadSite::Default);
  std::string get_string(std::string_view key);
  void set_int(std::string_view key, int32_t value);
  void set_string(std::string_view key, std::string_view value);
  KvStore& store() { return store_; }

 private:
  const EntryDef* require(std::string_view key, EntryType type);
  // Copies a refused value to the first free side key (KEY~refused, KEY~refused-2, ...); its name, or
  // empty when none is free.
  std::string keep_aside(std::string_view key, int32_t value);
  static constexpr std::string_view kRefusedSuffix = "~refused";

  KvStore& store_;
  Trace& trace_;
  const Log& log_;
  // Keys whose refused value was already logged: one line per key, however often it is read.
  std::set<std::string, std::less<>> refused_;
};

}  // namespace zentrip::state
