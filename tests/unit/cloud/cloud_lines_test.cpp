// The store's text form: what a line must hold, and that a bad line is skipped with its number.
#include "platform/sqlite/cloud_lines.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

// Runs the line parser over a table of texts, each put behind a comment and a blank line so that
// the same call also covers skipped lines and a "\r\n" ending. A row without a problem must give
// one line and no messages, and a row with one must give no line and a single message holding the
// row's fragment. The first two rows are parsed again at the end to check the values read, so
// their places in the table matter.
TEST(CloudLines, GoodLinesAreReadAndBadOnesNamedByLineAndSkipped) {
  struct Case {
    const char* text;
    const char* problem;  // nullptr: the line is read
  } cases[] = {
      {R"({"class":"MainData","id":"a","fields":{"rank":3},"updateDate":5,"own":true})", nullptr},
      {R"({"class":"MainData","fields":{},"age":1000})", nullptr},
      {R"(not json)", "not valid JSON"},
      {R"([1,2])", "not a JSON object"},
      {R"({"fields":{}})", "\"class\""},
      {R"({"class":"Main Data","fields":{}})", "\"class\""},
      {R"({"class":"MainData"})", "\"fields\" is missing"},
      {R"({"class":"MainData","fields":[]})", "JSON object"},
      {R"({"class":"MainData","fields":{"updateDate":3}})", "own field"},
      {R"({"class":"MainData","fields":{"a b":3}})", "field name"},
      {R"({"class":"MainData","id":"","fields":{}})", "\"id\""},
      {R"({"class":"MainData","fields":{},"updateDate":1.5})", "milliseconds"},
      {R"({"class":"MainData","fields":{},"age":-1})", "milliseconds"},
      {R"({"class":"MainData","fields":{},"own":"yes"})", "\"own\""},
  };
  for (const Case& c : cases) {
    const CloudLines got = parse_cloud_lines(std::string("# a comment\n\n") + c.text + "\r\n");
    if (c.problem == nullptr) {
      EXPECT_EQ(got.lines.size(), 1u) << c.text;
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(got.problems.empty()) << c.text << ": " << got.problems.front();
      continue;
    }
    EXPECT_TRUE(got.lines.empty()) << c.text;
    ASSERT_EQ(got.problems.size(), 1u) << c.text;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(got.problems[0].rfind("line 3: ", 0), 0u) << got.problems[0];
    EXPECT_NE(got.problems[0].find(c.problem), std::string::npos) << c.text << ": " << got.problems[0];
  }
  const CloudLines read = parse_cloud_lines(cases[0].text);
  ASSERT_EQ(read.lines.size(), 1u);
  EXPECT_EQ(read.lines[0].id, "a");
  EXPECT_EQ(read.lines[0].update_date, 5);
  EXPECT_TRUE(read.lines[0].own);
  EXPECT_EQ(read.lines[0].fields, (nlohmann::json{{"rank", 3}}));
  EXPECT_EQ(parse_cloud_lines(cases[1].text).lines.at(0).age_ms, 1000);
}

}  // namespace
}  // namespace zentrip
