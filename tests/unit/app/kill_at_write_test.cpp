// The --kill-at-write fixture: which write ends the process, that nothing of that write or of an open
// group reaches the store, and which option texts it takes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/kill_at_write_store.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip::app {
namespace {

// A step is a key to write (its value is the step's index), "arm", "[" (group begins) or "]" (ends).
struct KillCase {
  const char* name;
  const char* kill_point;  // KEY or KEY#N, as --kill-at-write takes it
  std::vector<std::string> steps;
  int killed_before;  // the step the process ends at, or -1 when it runs to the end
};

const std::vector<KillCase> kKillCases = {
    {"first write after arming", "a", {"a", "a", "arm", "b", "a", "a"}, 4},
    {"the third write counts that key only", "a#3", {"arm", "a", "b", "a", "b", "b", "a", "b"}, 6},
    {"never reached", "a#3", {"arm", "a", "b", "a"}, -1},
    {"never armed", "a", {"a", "b", "a"}, -1},
    {"inside a group", "b", {"arm", "a", "[", "a", "c", "b", "]", "a"}, 5},
    {"after a group", "a#3", {"arm", "[", "a", "b", "a", "]", "a"}, 6},
};

// What the store holds once the run ended before step `end`: an open group's writes never landed.
std::map<std::string, int> expected_entries(const std::vector<std::string>& steps, int end) {
  std::map<std::string, int> committed;
  std::map<std::string, int> grouped;
  bool in_group = false;
  for (int i = 0; i < end; ++i) {
    const std::string& s = steps[static_cast<std::size_t>(i)];
    if (s == "arm") continue;
    if (s == "[") {
      in_group = true;
    } else if (s == "]") {
      in_group = false;
      for (const auto& [k, v] : grouped) committed[k] = v;
      grouped.clear();
    } else {
      (in_group ? grouped : committed)[s] = i;
    }
  }
  return committed;
}

TEST(KillAtWrite, EndsJustBeforeTheNamedWriteAndAnOpenGroupRollsBack) {
  for (const KillCase& c : kKillCases) {
    SCOPED_TRACE(c.name);
    kvtest::ScratchDir dir;
    const int status = kvtest::run_in_child([&] {
      Log quiet;
      KillAtWriteStore store(std::make_unique<SqliteKvStore>(dir.path(), quiet), *parse_kill_at_write(c.kill_point));
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const std::string& s = c.steps[i];
        if (s == "arm") {
          store.arm();
        } else if (s == "[") {
          store.begin_group();
        } else if (s == "]") {
          store.end_group();
        } else {
          store.set_int(s, static_cast<int32_t>(i));
        }
      }
      return 0;
    });
    const int end = c.killed_before < 0 ? static_cast<int>(c.steps.size()) : c.killed_before;
    EXPECT_EQ(status, c.killed_before < 0 ? 0 : KillAtWriteStore::kExitStatus);
    // Reopened as the next run would: what the kill left on the file.
    kvtest::LogLines logs;
    SqliteKvStore reopened(dir.path(), logs.log);
    std::map<std::string, int> found;
    for (const KvEntry& e : reopened.list_entries()) found[e.key] = e.ival;
    EXPECT_EQ(found, expected_entries(c.steps, end));
    EXPECT_EQ(logs.lines.size(), 0u) << logs.dump();
  }
}

TEST(KillAtWrite, ParsesKeyAndCount) {
  struct Text {
    const char* text;
    bool ok;
    const char* key;
    int nth;
  };
  for (const Text& t : {Text{"coinPP", true, "coinPP", 1}, Text{"d0#2", true, "d0", 2}, Text{"a#b#3", true, "a#b", 3},
                        Text{"", false, "", 0}, Text{"#2", false, "", 0}, Text{"d0#", false, "", 0},
                        Text{"d0#0", false, "", 0}, Text{"d0#-1", false, "", 0}, Text{"d0#2x", false, "", 0}}) {
    SCOPED_TRACE(t.text);
    const auto at = parse_kill_at_write(t.text);
    ASSERT_EQ(at.has_value(), t.ok);
    if (!at) continue;
    EXPECT_EQ(at->key, t.key);
    EXPECT_EQ(at->nth, t.nth);
  }
}

}  // namespace
}  // namespace zentrip::app
