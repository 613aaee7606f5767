// Our own words on screen (buttons, panel titles, hints) in each language we write them in, so a
// screen speaks the player's language beside the game's fixed texts; read from "text/words".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"

namespace zentrip {
class Log;
class ResourceSource;
class SceneGraph;
class Trace;
}  // namespace zentrip

namespace zentrip::state {

class Words {
 public:
  // {"columns": ["ChineseSimplified", ...], "fallback": "English", "words": {"id": {"English": "OK", ...}}}.
  // False with `error` naming the value when the table is malformed; the table is then left empty.
  bool parse(std::string_view json_text, std::string& error);
  // Reads the package's table; a missing or broken one is logged and leaves the table empty.
  void load(ResourceSource& resources, const Log& log);

  // The word in `language` (a name of the system-language list); a language without a column, or
  // a cell left empty, takes the fallback column; an unknown id is shown as itself.
  std::string text(std::string_view id, std::string_view language) const;
  // The cell itself, or nullptr: no fallback.
  const std::string* cell(std::string_view id, std::string_view language) const;
  bool has(std::string_view id) const { return rows_.find(id) != rows_.end(); }

  const std::vector<std::string>& columns() const { return columns_; }
  const std::string& fallback() const { return fallback_; }
  std::vector<std::string> ids() const;

 private:
  std::vector<std::string> columns_;
  std::string fallback_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> rows_;
};

// Gives every label that names a word its text in `language` (each change traced as a text
// event); run when the game screen is loaded, on each panel built after it, and again after a change
// of language. `from` limits it to one subtree (the whole scene when null).
void apply_words(SceneGraph& scene, Trace& trace, const Words& words, std::string_view language, Handle from = {});

}  // namespace zentrip::state
