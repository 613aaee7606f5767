// The word table: parsing, the fallback column, and filling the labels that name a word.
#include "state/words.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_graph.h"
#include "engine/trace.h"
#include "state/font_lang.h"

namespace zentrip::state {

namespace {
// Reads a JSON table of words by language and writes the chosen language into the scene's labels.
// load() fetches the resource and hands it to parse(), which fills the columns, the fallback
// language and the rows. text() then picks a cell through cell(), and apply_words() uses both to
// set each label's text and font language. Labels filled before a load keep their old text until
// apply_words() runs again.
constexpr const char* kResource = "text/words";
}  // namespace

bool Words::parse(std::string_view json_text, std::string& error) {
  columns_.clear();
  fallback_.clear();
  rows_.clear();
  // With exceptions off, malformed JSON yields a discarded value, which the object check below
  // turns into an ordinary failure.
  const nlohmann::json j = nlohmann::json::parse(json_text, nullptr, false);
  // Every failure empties the table again, so a half-read file never leaves some words usable and
  // others missing.
  const auto fail = [&](const std::string& what) {
    error = what;
    columns_.clear();
    fallback_.clear();
    rows_.clear();
    return false;
  };
  if (!j.is_object()) return fail("not a JSON object");
  const auto cols = j.find("columns");
  if (cols == j.end() || !cols->is_array() || cols->empty()) return fail("/columns: expected a list of languages");
  for (const auto& c : *cols) {
    if (!c.is_string()) return fail("/columns: expected language names");
    columns_.push_back(c.get<std::string>());
  }
  const auto fb = j.find("fallback");
  if (fb == j.end() || !fb->is_string()) return fail("/fallback: expected a language name");
  fallback_ = fb->get<std::string>();
  if (std::find(columns_.begin(), columns_.end(), fallback_) == columns_.end()) {
    return fail("/fallback: \"" + fallback_ + "\" is not one of the columns");
  }
  const auto words = j.find("words");
  if (words == j.end() || !words->is_object()) return fail("/words: expected an object of word ids");
  for (auto it = words->begin(); it != words->end(); ++it) {
    if (!it.value().is_object()) return fail("/words/" + it.key() + ": expected an object of languages");
    // Cell names are not checked against the columns; a language outside the list is stored all
    // the same.
    auto& row = rows_[it.key()];
    for (auto cell = it.value().begin(); cell != it.value().end(); ++cell) {
      if (!cell.value().is_string()) return fail("/words/" + it.key() + "/" + cell.key() + ": expected a string");
      row[cell.key()] = cell.value().get<std::string>();
    }
  }
  return true;
}

void Words::load(ResourceSource& resources, const Log& log) {
  const auto bytes = resources.read(kResource);
  if (!bytes) {
    log.warning(std::string("[words] the package has no ") + kResource + ": labels show their word ids");
    return;
  }
  // A view over the bytes, without a copy; parse() copies each string it keeps, so the table does
  // not depend on this buffer.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::string error;
  if (!parse(text, error))
    log.warning(std::string("[words] ") + kResource + ": " + error + ": labels show their word ids");
}

const std::string* Words::cell(std::string_view id, std::string_view language) const {
  const auto row = rows_.find(id);
  if (row == rows_.end()) return nullptr;
  const auto c = row->second.find(language);
  return c == row->second.end() ? nullptr : &c->second;
}

std::string Words::text(std::string_view id, std::string_view language) const {
  // An empty cell counts as untranslated and falls through to the fallback language, but an empty
  // fallback cell is returned as it is. The id appears only when the fallback has no cell at all.
  if (const std::string* c = cell(id, language); c && !c->empty()) return *c;
  if (const std::string* c = cell(id, fallback_)) return *c;
  return std::string(id);
}

std::vector<std::string> Words::ids() const {
  std::vector<std::string> out;
  out.reserve(rows_.size());
  for (const auto& [id, row] : rows_) out.push_back(id);
  return out;
}

void apply_words(SceneGraph& scene, Trace& trace, const Words& words, std::string_view language, Handle from) {
  scene.walk_mut(from.is_null() ? scene.root() : from, [&](Handle h, SceneObject& o) {
    if (o.label && !o.label->word.empty()) {
      // The cell's own column decides the forms its han characters take.
      const std::string* own = words.cell(o.label->word, language);
      // Set even when the text stays the same, since two languages can share a spelling yet need
      // different glyph forms. With an empty ChineseTraditional cell and Japanese as fallback, the
      // label gets "ja", matching the text it shows.
      o.label->font_lang = std::string(font_lang_for(own != nullptr && !own->empty() ? language : words.fallback()));
      std::string text = words.text(o.label->word, language);
      // Only a real change is traced, so applying the same language twice emits nothing the second
      // time.
      if (text != o.label->text) {
        o.label->text = std::move(text);
        trace.emit(TraceEvent("text").add("path", scene.path_of(h)).add("text", o.label->text));
      }
    }
    return true;
  });
}

}  // namespace zentrip::state
