// The package reader's path helpers: the normalising walk with its fixed failures, the separator fix-up,
// joining and wildcard patterns.
#include "framework/resources/path_util.h"

#include <gtest/gtest.h>

#include <regex>

namespace zentrip {
namespace {

// Checks the path helpers against literal results, mostly through tables with one row per input.
// In the normalising table a row with an expected string must succeed with exactly that string; a
// null one must fail, and then message and kind are compared, with kind being Io unless the row
// sets it. The tests share no objects, so rows can be added or reordered freely.
struct NormalizeCase {
  const char* input;
  bool force_trailing_slash;
  const char* expected;  // nullptr: fails
  const char* message;   // the failure's message (prefix)
  ErrorKind kind = ErrorKind::Io;
};

// The result begins with a slash whether or not the input did, and runs of slashes shrink to one.
// A trailing slash survives, and the flag adds one only where it is lacking: dir becomes /dir/ but
// / stays /. A dot segment leaves the slash before it, so a/. gives /a/. In a/../.. the first step
// back reaches the root and the second would leave it, which fails.
TEST(PathUtil, NormalizeRelativePath) {
  const NormalizeCase cases[] = {
      {"a/./b/../c", false, "/a/c", nullptr},
      {"dir", true, "/dir/", nullptr},
      {"dir", false, "/dir", nullptr},
      {"dir/", false, "/dir/", nullptr},
      {"x.txt", false, "/x.txt", nullptr},
      {"/X.TXT", false, "/X.TXT", nullptr},
      {"dir/../x.txt", false, "/x.txt", nullptr},
      {"//a///b", false, "/a/b", nullptr},
      {"a/.", false, "/a/", nullptr},
      {"a/..", false, "/", nullptr},
      {"...", false, "/...", nullptr},        // a third dot makes an ordinary name
      {"..a/.b", false, "/..a/.b", nullptr},  // dots before a character are kept
      {"a.b", false, "/a.b", nullptr},
      {"\"a/b\"", false, "/a/b", nullptr},  // surrounding quotes are dropped
      {"a\\b", false, "/a\\b", nullptr},    // a backslash is an ordinary character
      {"/", true, "/", nullptr},
      {"..", false, nullptr, "AAA"},
      {"a/../..", false, nullptr, "AAA"},
      {"a:b", false, nullptr, "Invalid characters:a:b"},
      {"a\"b", false, nullptr, "Invalid characters:a\"b"},
      {"\"\"", false, nullptr, "Invalid characters:\"\""},  // too short to be a quoted path
      {"x\ty", false, nullptr, "Invalid characters:x\ty"},
      {"", false, nullptr, "Empty or null", ErrorKind::Argument},
  };
  for (const NormalizeCase& c : cases) {
    const Result<std::string> got = NormalizeRelativePath(std::string_view(c.input), c.force_trailing_slash);
    if (c.expected != nullptr) {
      ASSERT_TRUE(got.ok()) << c.input << ": " << got.error().message;
      EXPECT_EQ(got.value(), c.expected) << c.input;
    } else {
      ASSERT_FALSE(got.ok()) << c.input << " gave " << got.value();
      // The whole message is compared, so a row must carry the input exactly as the failure quotes
      // it, quotation marks and tabs included.
      EXPECT_EQ(got.error().message, c.message) << c.input;
      EXPECT_EQ(got.error().kind, c.kind) << c.input;
    }
  }
  // An absent path is a separate case from an empty string, yet both end in the same message.
  const Result<std::string> missing = NormalizeRelativePath(std::nullopt, false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Empty or null");
}

TEST(PathUtil, CharacterClasses) {
  // The codes 0x01 and 0x1F are refused, while the space at 0x20 and 0x7F on the next line are
  // accepted. The views end before the terminating zero, so that character is not tried.
  for (const char c : std::string_view("\"*:<>?|\x01\x1F")) EXPECT_FALSE(IsValidCharacter(c)) << int{c};
  for (const char c : std::string_view(" ./\\_-aZ9\x7F")) EXPECT_TRUE(IsValidCharacter(c)) << int{c};
  EXPECT_TRUE(IsDirectorySeparator('/'));
  EXPECT_FALSE(IsDirectorySeparator('\\'));
}

// Of two separators at the end the last one stays, so "conf/\" keeps the backslash. The backslash
// counts as a separator here, unlike in IsDirectorySeparator.
TEST(PathUtil, FixTrailingDirectorySeparators) {
  const std::pair<const char*, const char*> cases[] = {
      {"conf//", "conf/"},
      {"conf/\\", "conf\\"},
      {"conf\\/", "conf/"},
      {"conf/", "conf/"},
      {"//", "/"},
      {"a", "a"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FixTrailingDirectorySeparators(in), out) << in;
}

TEST(PathUtil, CombineSlash) {
  struct Case {
    OptionalText a;
    OptionalText b;
    const char* expected;
  };
  // A slash is put in only if the first part does not already end in a separator of either kind. A
  // second part that starts with a slash replaces the first, and an empty part yields the other
  // one unchanged.
  const Case cases[] = {
      {"conf", "a.json", "conf/a.json"}, {"conf/", "a.json", "conf/a.json"}, {"conf\\", "a", "conf\\a"},
      {"conf", "/abs", "/abs"},          {"", "a.json", "a.json"},           {"conf", "", "conf"},
      {std::nullopt, "b", nullptr},      {"a", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    const Result<std::string> got = CombineSlash(c.a, c.b);
    if (c.expected != nullptr) {
      ASSERT_TRUE(got.ok());
      EXPECT_EQ(got.value(), c.expected);
    } else {
      ASSERT_FALSE(got.ok());
      // The number is the position of the absent argument. Failing rows lack exactly one, so if a
      // is present, b is the missing one.
      EXPECT_EQ(got.error().message, c.a ? "CombineSlash null error 1" : "CombineSlash null error 0");
    }
  }
}

TEST(PathUtil, WildcardToRegexMatchesFileNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Left unescaped, a+b(1).* would be a regular expression that accepts aab1.x, which is why that
  // row must not match.
  const Case cases[] = {
      {"*.json", "a.json", true},
      {"*.json", "A.JSON", true},
      {"*.json", "a.jsonx", false},
      {"*.json", "ajson", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"a+b(1).*", "a+b(1).x", true},
      {"a+b(1).*", "aab1.x", false},
      {"[x]|^$", "[x]|^$", true},
      {"a\\b", "a\\b", true},
      {"*", "", true},
  };
  for (const Case& c : cases) {
    // The helper supplies only the pattern text. Matching A.JSON against *.json depends on the
    // icase flag given here.
    const std::regex re(WildcardToRegex(c.pattern), std::regex::ECMAScript | std::regex::icase);
    EXPECT_EQ(std::regex_match(c.name, re), c.matches) << c.pattern << " on " << c.name;
  }
  EXPECT_EQ(WildcardToRegex("*.json"), "^.*\\.json$");
}

}  // namespace
}  // namespace zentrip
