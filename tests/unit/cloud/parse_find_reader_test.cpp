// The search reply read a slice at a time: the same objects as a whole parse, whatever the slice, and
// a reply is refused when any part of it, read or not yet read, is not JSON.
#include "platform/parse/parse_find_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace zentrip {
namespace {

using nlohmann::json;

// Checks that ParseFindReader gives the same reply however many entries each step may read.
// read_in_slices steps a reader over a body until it is done, counts the steps before the last one
// and hands back what take returns. The first test compares sliced reads of one long body with a
// single unlimited read. The second runs a table of whole and broken bodies at the smallest and
// the largest slice, so that a verdict cannot depend on where a step stopped.
const ParseClass& main_data() { return *find_parse_class("MainData"); }

// Steps of `slice` entries until done; the number of steps taken goes to `steps`.
ParseFindReply read_in_slices(const std::string& body, std::size_t slice, int& steps) {
  ParseFindReader reader(body, main_data());
  // The step that returns true is not counted, so a body read in a single step gives 0.
  steps = 0;
  while (!reader.step(slice)) ++steps;
  return reader.take();
}

TEST(ParseFindReader, SlicesGiveTheSameObjectsAsOneRead) {
  json results = json::array();
  for (int i = 0; i < 25; ++i) {
    // Brackets and quotes inside strings must not end a result early.
    results.push_back({{"objectId", "id" + std::to_string(i)},
                       {"name", i % 2 ? "a]}\"{[" : "b\\"},
                       {"rank", i},
                       {"owner", {{"__type", "Pointer"}, {"objectId", "u}]"}}},
                       {"updatedAt", "2026-01-02T03:04:05.000Z"}});
  }
  results.push_back(7);  // no object: dropped, counted
  // nlohmann::json keeps its keys sorted, so the text holds count, more, results: the reader has
  // to get past a nested array with a bracket in a string before it reaches the list. The indent
  // of 2 also puts line breaks and spaces between the tokens.
  const std::string body = json{{"count", 26}, {"results", results}, {"more", {1, {{"x", "]"}}}}}.dump(2);
  int steps = 0;
  const ParseFindReply whole = read_in_slices(body, std::string::npos, steps);
  ASSERT_TRUE(whole.ok) << whole.error;
  EXPECT_EQ(steps, 0);
  ASSERT_EQ(whole.objects.size(), 25u);
  EXPECT_EQ(whole.dropped, 1);
  // Index 1 is odd, so it has the name full of brackets. objectId and the owner pointer are not
  // among the fields, and updatedAt comes out as updateDate.
  EXPECT_EQ(whole.objects[1].fields,
            json({{"name", "a]}\"{["}, {"rank", 1}, {"updateDate", "2026-01-02T03:04:05.000Z"}}));
  for (const std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{26}}) {
    SCOPED_TRACE(slice);
    const ParseFindReply r = read_in_slices(body, slice, steps);
    ASSERT_TRUE(r.ok) << r.error;
    // This is 26 entries divided by the slice, rounded up, less the last step, which is not
    // counted: slice 1 gives 25, slice 7 gives 4 - 1 = 3, slice 26 gives 0. The dropped number
    // takes up an entry like the objects do, and the step that reads the last entry must itself
    // report the end.
    EXPECT_EQ(steps, static_cast<int>((26 + slice - 1) / slice) - 1);
    EXPECT_EQ(r.dropped, whole.dropped);
    ASSERT_EQ(r.objects.size(), whole.objects.size());
    for (std::size_t i = 0; i < r.objects.size(); ++i) {
      EXPECT_EQ(r.objects[i].id, whole.objects[i].id);
      EXPECT_EQ(r.objects[i].fields, whole.objects[i].fields);
    }
  }
}

TEST(ParseFindReader, AReplyIsTakenOnlyWhenAllOfItIsJson) {
  const std::string one = R"({"objectId":"a1","rank":2})";
  struct Case {
    const char* what;
    std::string body;
    const char* error;  // empty: taken
  };
  // Bad syntax outranks a missing list: "[1,2]" is sound JSON without results and gives "no list",
  // while "[1,2" gives "not JSON".
  const Case cases[] = {
      {"empty list", R"({"results":[]})", ""},
      {"spaces everywhere", " {\n\t\"results\" : [ " + one + " , " + one + " ] }\r\n", ""},
      {"empty", "", "not JSON"},
      {"a NUL where nlohmann would stop", std::string(R"({"results":[],"count":3)") + '\0' + "x}", "not JSON"},
      {"a byte order mark ahead",
       "\xEF\xBB\xBF"
       R"({"results":[]})",
       ""},
      {"a byte order mark inside, ahead of a result", R"({"results":[)" + one + ",\xEF\xBB\xBFnull]}", "not JSON"},
      {"a byte order mark inside, ahead of a key",
       R"({"count":1,)"
       "\xEF\xBB\xBF"
       R"("results":[]})",
       "not JSON"},
      {"cut short", R"({"results":[)" + one, "not JSON"},
      {"a comma too many", R"({"results":[)" + one + ",]}", "not JSON"},
      {"no comma", R"({"results":[)" + one + one + "]}", "not JSON"},
      {"a member comma too many", R"({"results":[],})", "not JSON"},
      {"bytes after the reply", R"({"results":[]} x)", "not JSON"},
      {"a bad member after the list", R"({"results":[],"count":tru})", "not JSON"},
      {"a bad member before the list", R"({"count":[1,}],"results":[]})", "not JSON"},
      {"a result that is not JSON", R"({"results":[{"objectId":"a1","rank":02}]})", "not JSON"},
      {"a bracket that does not match", R"({"results":[{"objectId":"a1"]]})", "not JSON"},
      {"a key that is not a string", R"({results:[]})", "not JSON"},
      {"two lists", R"({"results":[],"results":[]})", "not JSON"},
      {"no list", R"({"count":3})", "no list"},
      {"a list that is an object", R"({"results":{"a":1}})", "no list"},
      {"an array", "[1,2]", "no list"},
      {"an array cut short", "[1,2", "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With slice 1 a fault late in the body turns up after earlier steps have already succeeded;
    // with npos a single step may meet it all.
    for (const std::size_t slice : {std::size_t{1}, std::string::npos}) {
      int steps = 0;
      const ParseFindReply r = read_in_slices(c.body, slice, steps);
      if (*c.error == '\0') {
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.error, "");
      } else {
        EXPECT_FALSE(r.ok);
        // Results read before the fault must not be handed out either, as in "cut short", where a
        // complete object comes first.
        EXPECT_TRUE(r.objects.empty());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      }
    }
  }
}

}  // namespace
}  // namespace zentrip
