// Typed reads and writes run against both stores: defaults, overwrites, the other type, empty keys,
// long and UTF-8 text, the int32 limits; the SQLite store again after reopening its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/null/memory_kv_store.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip {
namespace {

using kvtest::LogLines;
using kvtest::ScratchDir;

// Puts one table of writes and expected reads through the memory store and the SQLite store, so
// both must behave alike. Each case gets a fresh directory and store, makes its writes in order,
// then hands its reads to check_reads, which compares values, presence and warnings. For SQLite
// the store is then closed and a new one on the same directory must pass the same reads. The
// stores log into the fixture's logs_, which is cleared before each case and before the reopening
// because warnings are counted per store.
enum class Backend { Memory, Sqlite };

// The type held by the value, int32_t or string, decides between set_int and set_string.
struct Write {
  std::string key;
  KvValue value;
};

// Reads `key` with the type of `def`; `warns` marks a read of the other type.
struct Read {
  std::string key;
  KvValue def;
  KvValue expected;
  bool warns = false;
};

// All writes are done before the first read, so reads see only the final state of a key.
struct TypedCase {
  const char* name;
  std::vector<Write> writes;
  std::vector<Read> reads;
};

// Stops at the first line that reaches 200000 bytes. The line numbers make a lost or moved piece
// show up, and each line ends in a three-byte UTF-8 character.
std::string long_text() {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + " \xe2\x9c\x93\n";
  return text;
}

// Wherever an entry should be found, the default differs from the stored value, so a store that
// lost it cannot pass. For a read of the other type the two are equal: after k is set to 5 and
// then "five", {"k", 9, 9, true} must give 9, and the warning tells it from a missing entry. Text
// holding a NUL is built with an explicit length, as a plain literal would end at the NUL.
std::vector<TypedCase> typed_cases() {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  return {
      {"missing entries read as their defaults", {}, {{"absent", 42, 42}, {"absent", "dflt", "dflt"}}},
      {"the last write wins",
       {{"k", 1}, {"k", 2}, {"k", -3}, {"s", "one"}, {"s", "two"}},
       {{"k", 0, -3}, {"s", "", "two"}}},
      {"a write of the other type replaces the entry",
       {{"k", 5}, {"k", "five"}, {"m", "seven"}, {"m", 7}},
       {{"k", "", "five"}, {"k", 9, 9, true}, {"m", 0, 7}, {"m", "d", "d", true}}},
      {"the wrong type reads as the default",
       {{"n", 12}, {"t", "text"}},
       {{"n", "def", "def", true}, {"t", -1, -1, true}, {"n", 0, 12}, {"t", "", "text"}}},
      {"an empty key and an empty value are entries", {{"", 7}, {"e", ""}}, {{"", 0, 7}, {"e", "d", ""}}},
      {"the int32 limits",
       {{"lo", kMin}, {"hi", kMax}, {"zero", 0}},
       {{"lo", 1, kMin}, {"hi", 1, kMax}, {"zero", 1, 0}}},
      {"long, UTF-8 and NUL-holding text",
       {{"long", long_text()},
        {"\xe5\x90\x8d\xe5\x89\x8d", "\xe3\x82\xbc\xe3\x83\xb3 \xf0\x9f\x8e\xae \xc3\xa9"},
        {"nul", std::string("a\0b", 3)}},
       {{"long", "", long_text()},
        {"\xe5\x90\x8d\xe5\x89\x8d", "", "\xe3\x82\xbc\xe3\x83\xb3 \xf0\x9f\x8e\xae \xc3\xa9"},
        {"nul", "", std::string("a\0b", 3)}}},
      {"keys differing in case or a trailing space are distinct",
       {{"Key", 1}, {"key", 2}, {"key ", 3}},
       {{"Key", 0, 1}, {"key", 0, 2}, {"key ", 0, 3}, {"KEY", 0, 0}}},
  };
}

class KvStoreTypedTest : public testing::TestWithParam<Backend> {
 protected:
  // The store writes to logs_.log, so it must be gone before the fixture is.
  std::unique_ptr<KvStore> open(const ScratchDir& dir) {
    if (GetParam() == Backend::Memory) return std::make_unique<MemoryKvStore>(logs_.log);
    return std::make_unique<SqliteKvStore>(dir.path(), logs_.log);
  }

  // Each read twice: the second must give the same value without a second warning.
  void check_reads(KvStore& store, const TypedCase& c, const std::vector<std::string>& written) {
    const int warnings_before = logs_.count(LogLevel::Warning);
    int warned = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (const Read& r : c.reads) {
        SCOPED_TRACE("key '" + r.key + "' pass " + std::to_string(pass));
        // The default's type picks the getter; expected must hold the same type, or std::get
        // throws.
        if (const auto* def = std::get_if<int32_t>(&r.def)) {
          EXPECT_EQ(store.get_int(r.key, *def), std::get<int32_t>(r.expected));
        } else {
          EXPECT_EQ(store.get_string(r.key, std::get<std::string>(r.def)), std::get<std::string>(r.expected));
        }
        // Presence depends on the key alone: has stays true even when the read falls back for the
        // wrong type.
        const bool is_written = std::find(written.begin(), written.end(), r.key) != written.end();
        EXPECT_EQ(store.has(r.key), is_written);
        // Only the first pass may warn. With n and t both read as the wrong type, four such reads
        // over two passes give warned = 2. The quotes around the key keep it from matching inside
        // a longer one.
        if (pass == 0 && r.warns) {
          ++warned;
          EXPECT_EQ(logs_.count(LogLevel::Warning, "'" + r.key + "'"), 1) << logs_.dump();
        }
      }
    }
    // The total also catches warnings for missing keys or reads of the right type, which the check
    // per key would not see.
    EXPECT_EQ(logs_.count(LogLevel::Warning) - warnings_before, warned) << logs_.dump();
    for (const auto& [level, text] : logs_.lines) {
      if (level == LogLevel::Warning) {
        EXPECT_EQ(text.rfind("[Store] ", 0), 0u) << text;
      }
    }
  }

  LogLines logs_;
};

TEST_P(KvStoreTypedTest, TypedTable) {
  const std::vector<TypedCase> cases = typed_cases();
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // Keys such as "k" return in several cases, so old lines would upset the count of exactly one.
    logs_.lines.clear();
    std::vector<std::string> written;
    {
      std::unique_ptr<KvStore> store = open(dir);
      for (const Write& w : c.writes) {
        // Empty text goes in as a view without a data pointer, the way a defaulted argument arrives.
        const auto view = [](const std::string& s) { return s.empty() ? std::string_view() : s; };
        if (const auto* v = std::get_if<int32_t>(&w.value)) {
          store->set_int(view(w.key), *v);
        } else {
          store->set_string(view(w.key), view(std::get<std::string>(w.value)));
        }
        // A key written twice is listed twice, which does no harm: the list is only searched.
        written.push_back(w.key);
      }
      check_reads(*store, c, written);
    }
    // Only the file outlives the store; a new store must read the same and warn afresh.
    if (GetParam() == Backend::Sqlite) {
      // Without this the first store's warnings would add to the new one's, giving two per key.
      logs_.lines.clear();
      std::unique_ptr<KvStore> reopened = open(dir);
      check_reads(*reopened, c, written);
    }
    EXPECT_EQ(logs_.count(LogLevel::Error), 0) << logs_.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, KvStoreTypedTest, testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const testing::TestParamInfo<Backend>& p) {
                           // GoogleTest needs distinct alphanumeric names here; they end up in the
                           // full test names.
                           return p.param == Backend::Memory ? "Memory" : "Sqlite";
                         });

}  // namespace
}  // namespace zentrip
