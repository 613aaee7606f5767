// The engine's persistent key-value store: integer and string entries, a default named at every read.
// Every write is immediate; a value written is readable after the process is killed at any moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

struct KvEntry {
  std::string key;
  bool is_int = true;
  int32_t ival = 0;
  std::string sval;
};

class KvStore {
 public:
  virtual ~KvStore() = default;

  // A missing entry, or an entry of the other type, reads as `def` (the wrong type logs once per key).
  virtual int32_t get_int(std::string_view key, int32_t def) = 0;
  virtual std::string get_string(std::string_view key, std::string_view def) = 0;
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;
  virtual bool has(std::string_view key) = 0;

  // Entries that change together (a rank-up with its experience) commit as one; nesting is flattened.
  virtual void begin_group() = 0;
  virtual void end_group() = 0;
  // The one explicit flush the game asks for: a durable (FULL-sync) commit of everything written so far.
  virtual void flush() = 0;

  // Every entry, sorted by key (replay headers and dumps).
  virtual std::vector<KvEntry> list_entries() = 0;

  // Housekeeping the frame loop calls when the frame has room; cheap when there is nothing to do.
  virtual void maintain() {}
  // At quit: a final checkpoint.
  virtual void close() {}
};

// Groups writes for the scope's lifetime.
class KvGroup {
 public:
  explicit KvGroup(KvStore& store) : store_(store) { store_.begin_group(); }
  ~KvGroup() { store_.end_group(); }
  KvGroup(const KvGroup&) = delete;
  KvGroup& operator=(const KvGroup&) = delete;

 private:
  KvStore& store_;
};

}  // namespace zentrip
