// The word table: every word a layout names is written in every language column, lookups fall back
// to English, a broken table is refused whole, and applying a language fills the labels once.
#include "state/words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "unit/engine/engine_fixture.h"

namespace zentrip::state {
namespace {

// Tests the word table at two levels. The first test reads the real words.json and the layout
// files under this folder, gathers the words that labels name, and checks the two against each
// other in both directions. The remaining tests use the small kTable, so their expected texts do
// not depend on the shipped data: they cover lookup, refusal of a bad table, and writing a
// language into a loaded scene.
const std::filesystem::path kData = ZENTRIP_SOURCE_DATA_DIR;

// A file that cannot be opened comes back as an empty string, so the failure shows up later, when
// the text is parsed as JSON.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every "word" of a label in the tree, with the path it was found at.
void collect_words(const nlohmann::json& node, const std::string& path,
                   std::vector<std::pair<std::string, std::string>>& out) {
  // Visits a node before its children and extends the path on the way down, so a word in a nested
  // label is listed as "panel.json/Panel/Later". A node without a name shows as "?".
  if (!node.is_object()) return;
  const std::string here = path + "/" + node.value("name", std::string("?"));
  if (const auto label = node.find("label"); label != node.end() && label->contains("word")) {
    out.emplace_back(here, (*label)["word"].get<std::string>());
  }
  if (const auto kids = node.find("children"); kids != node.end()) {
    for (const auto& k : *kids) collect_words(k, here, out);
  }
}

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  // Resumes after the whole match, so matches do not overlap: "{n} of {n}" counts 2. The searched
  // text must not be empty, or the position would not advance.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

TEST(Words, EveryWordALayoutNamesIsWrittenInEveryColumn) {
  Words words;
  std::string error;
  ASSERT_TRUE(words.parse(read_file(kData / "text" / "words.json"), error)) << error;
  for (const char* column : {"ChineseSimplified", "Japanese", "English"}) {
    EXPECT_NE(std::find(words.columns().begin(), words.columns().end(), column), words.columns().end()) << column;
  }
  EXPECT_EQ(words.fallback(), "English");

  std::vector<std::pair<std::string, std::string>> used;
  // Looks at the layout folder itself and does not descend into subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(kData / "layout")) {
    if (entry.path().extension() != ".json") continue;
    collect_words(nlohmann::json::parse(read_file(entry.path())), entry.path().filename().string(), used);
  }
  // Without this, a run that collected no words would pass the loop below without checking
  // anything.
  ASSERT_FALSE(used.empty());
  std::set<std::string> used_ids;
  for (const auto& [where, id] : used) {
    used_ids.insert(id);
    // Stops at an unknown word, while the empty cells below are EXPECTs, so one run reports them
    // all.
    ASSERT_TRUE(words.has(id)) << where << " names the unknown word \"" << id << "\"";
    for (const std::string& column : words.columns()) {
      const std::string* cell = words.cell(id, column);
      EXPECT_TRUE(cell && !cell->empty()) << id << " has no " << column << " text (" << where << ")";
    }
  }
  // Words that code fills in keep their placeholders in every language.
  for (const std::string& id : words.ids()) {
    const std::string& english = *words.cell(id, "English");
    for (const std::string& column : words.columns()) {
      const std::string* cell = words.cell(id, column);
      ASSERT_NE(cell, nullptr) << id << " has no " << column << " text";
      EXPECT_EQ(count_of(*cell, "{n}"), count_of(english, "{n}")) << id << " in " << column;
    }
    // A word no layout names is one that code looks up: the break's count and the house promotions.
    if (!used_ids.count(id)) {
      // The reverse check: an id that is in the table but in no layout must fit one of these
      // patterns. "promo1_title" would pass, "promo1_image" would be reported as unused.
      const bool by_code =
          id == "sponsor_count" || (id.starts_with("promo") && (id.ends_with("_title") || id.ends_with("_text")));
      EXPECT_TRUE(by_code) << "no layout names the word " << id;
    }
  }
}

// "ok" has an empty Japanese cell on purpose, to separate an empty cell from a missing column;
// "later" is filled in all three columns.
constexpr const char* kTable = R"({"columns": ["ChineseSimplified", "Japanese", "English"], "fallback": "English",
  "words": {"ok": {"ChineseSimplified": "好的", "Japanese": "", "English": "OK"},
            "later": {"ChineseSimplified": "以后再说", "Japanese": "あとで", "English": "LATER"}}})";

// A lookup tries the language's own cell, then the fallback column, then returns the id. "French"
// has no column, so "later" gives "LATER"; "ok" in Japanese has a column but an empty cell, so it
// gives "OK"; "missing" has no entry and comes back as itself.
TEST(Words, LookupsFallBackToTheFallbackColumnThenToTheId) {
  Words words;
  std::string error;
  ASSERT_TRUE(words.parse(kTable, error)) << error;
  const struct {
    const char* id;
    const char* language;
    const char* text;
  } cases[] = {
      {"later", "Japanese", "あとで"},
      {"later", "ChineseSimplified", "以后再说"},
      {"later", "French", "LATER"},
      {"later", "ChineseTraditional", "LATER"},
      {"later", "", "LATER"},
      {"ok", "Japanese", "OK"},  // an empty cell
      {"missing", "Japanese", "missing"},
  };
  for (const auto& c : cases) EXPECT_EQ(words.text(c.id, c.language), c.text) << c.id << " / " << c.language;
}

TEST(Words, ABrokenTableIsRefusedWhole) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {R"({"columns": ["English"], )", "not a JSON object"},
      {R"({"fallback": "English", "words": {}})", "/columns"},
      {R"({"columns": ["English"], "words": {}})", "/fallback"},
      {R"({"columns": ["Japanese"], "fallback": "English", "words": {}})", "not one of the columns"},
      {R"({"columns": ["English"], "fallback": "English", "words": {"ok": "OK"}})", "/words/ok"},
      {R"({"columns": ["English"], "fallback": "English", "words": {"ok": {"English": 1}}})", "/words/ok/English"},
  };
  for (const auto& c : cases) {
    Words words;
    std::string error;
    // A good table is loaded first, so that the failed parse has something to discard. Afterwards
    // "ok" must be unknown and "later" must come back as its own id, which shows that neither the
    // old words nor part of the new ones remain.
    ASSERT_TRUE(words.parse(kTable, error));
    EXPECT_FALSE(words.parse(c.json, error)) << c.json;
    // The message only has to contain the fragment. For a wrong value it is the path to the spot,
    // such as /words/ok/English for a number in a cell.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(words.has("ok")) << c.json;
    EXPECT_EQ(words.text("later", "Japanese"), "later") << c.json;
  }
}

TEST(Words, ApplyingALanguageFillsTheLabelsThatNameAWord) {
  test::EngineFixture f;
  f.resources.files["layout/panel"] = R"({"name": "Panel", "children": [
      {"name": "Later", "label": {"word": "later"}},
      {"name": "Fixed", "label": {"text": "最高分:0"}}]})";
  std::string error;
  ASSERT_FALSE(f.engine.layouts().load("layout/panel", f.engine.scene().root(), error).is_null()) << error;
  Words words;
  ASSERT_TRUE(words.parse(kTable, error)) << error;
  SceneGraph& scene = f.engine.scene();

  apply_words(scene, f.engine.trace(), words, "Japanese");
  EXPECT_EQ(scene.get(scene.find("Panel/Later"))->label->text, "あとで");
  EXPECT_EQ(scene.get(scene.find("Panel/Fixed"))->label->text, "最高分:0");
  // One line for two labels: the fixed text is not traced. The lines are never cleared in this
  // test, so the later counts are running totals.
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_NE(f.lines[0].find(R"("ev":"text","path":"Panel/Later","text":"あとで")"), std::string::npos) << f.lines[0];

  // The same language again changes nothing; another one changes the word, never the fixed text.
  apply_words(scene, f.engine.trace(), words, "Japanese");
  EXPECT_EQ(f.lines.size(), 1u);
  // German has no column in kTable, so the label takes the English fallback, and that change adds
  // the second trace line.
  apply_words(scene, f.engine.trace(), words, "German");
  EXPECT_EQ(scene.get(scene.find("Panel/Later"))->label->text, "LATER");
  EXPECT_EQ(scene.get(scene.find("Panel/Fixed"))->label->text, "最高分:0");
  EXPECT_EQ(f.lines.size(), 2u);
}

}  // namespace
}  // namespace zentrip::state
