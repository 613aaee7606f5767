// The in-memory key-value store: a sorted map of typed entries, and the once-per-key warning on a read
// of the wrong type.
#include "platform/null/memory_kv_store.h"

namespace zentrip {

// Serves typed reads and writes from one map in memory. A write replaces the whole entry, type
// included, so a key set as an int and then as a string is a string from then on. A read that
// finds the other type returns the caller's default and reports the key through warn_mismatch.
int32_t MemoryKvStore::get_int(std::string_view key, int32_t def) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (const auto* value = std::get_if<int32_t>(&it->second)) return *value;
  warn_mismatch(key, "an int");
  return def;
}

std::string MemoryKvStore::get_string(std::string_view key, std::string_view def) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::string(def);
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  warn_mismatch(key, "a string");
  return std::string(def);
}

void MemoryKvStore::set_int(std::string_view key, int32_t value) {
  entries_.insert_or_assign(std::string(key), KvValue(value));
}

void MemoryKvStore::set_string(std::string_view key, std::string_view value) {
  entries_.insert_or_assign(std::string(key), KvValue(std::string(value)));
}

// True for an entry of either type, so get_int may still give its default for a key that exists.
bool MemoryKvStore::has(std::string_view key) { return entries_.find(key) != entries_.end(); }

std::vector<std::pair<std::string, KvValue>> MemoryKvStore::entries() const {
  return {entries_.begin(), entries_.end()};
}

void MemoryKvStore::warn_mismatch(std::string_view key, std::string_view wanted) {
  // Keyed by name alone: a warning from get_int also silences a later one from get_string, and
  // writing the entry again does not reset it.
  if (warned_.find(key) != warned_.end()) return;
  warned_.emplace(key);
  // Relies on the exact text get_int passes; any other wording counts as a string read.
  const char* holds = wanted == "an int" ? "a string" : "an int";
  log_.warning("[Store] entry '" + std::string(key) + "' holds " + holds + "; reading it as " + std::string(wanted) +
               " gives the default");
}

std::vector<KvEntry> MemoryKvStore::list_entries() {
  std::vector<KvEntry> out;
  for (const auto& [key, value] : entries_) {
    KvEntry e;
    e.key = key;
    e.is_int = std::holds_alternative<int32_t>(value);
    // Only the field matching is_int is filled: an int 5 gives ival 5 and an empty sval.
    if (e.is_int)
      e.ival = std::get<int32_t>(value);
    else
      e.sval = std::get<std::string>(value);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace zentrip
