// Parsing of the character roster, checked as a whole: ids unique, features known, slots filled.
// Ramp and grid names are checked when painting, where the palette and grids are at hand.
#include "paint/roster.h"

#include <set>

#include "paint/palette.h"
#include "paint/text_lines.h"

namespace zentrip::paint {

namespace {

// Reads the list one comma at a time. The loop also runs when start equals the length, so the text
// after a last comma is parsed too: "3,7" gives 3 and 7, while "3," and an empty list are refused
// because their last item is empty.
std::vector<int> parse_frame_list(const std::string& list, const SourcePos& pos) {
  std::vector<int> frames;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) {
      comma = list.size();
    }
    int frame = 0;
    if (!parse_int(std::string_view(list).substr(start, comma - start), frame) || frame < 1 || frame > 9) {
      throw PaintError(pos, "'" + list + "' is not a list of frame numbers 1..9");
    }
    frames.push_back(frame);
    start = comma + 1;
  }
  return frames;
}

Feature parse_feature(const std::vector<std::string>& words, const SourcePos& pos) {
  // The size test comes first, so words[2] is read only when it exists. Later code relies on
  // words[1] to words[3] being present.
  if (words.size() < 4 || words.size() > 5 || (words[2] != "back" && words[2] != "front")) {
    throw PaintError(pos, "expected 'feature NAME back|front ANCHOR [skip=F,F]'");
  }
  Feature feature{words[1], words[2] == "back" ? Layer::back : Layer::front, words[3], {}, pos};
  if (words.size() == 5) {
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    if (words[4].rfind("skip=", 0) != 0) {
      throw PaintError(pos, "unknown option '" + words[4] + "' (expected skip=F,F)");
    }
    feature.skip = parse_frame_list(words[4].substr(5), pos);
  }
  return feature;
}

// Expects a word of at least three characters with '=' in second place, which parse_character
// checks before calling. Both word[0] and substr(2) depend on that.
ColorOverride parse_override(const std::string& word, const SourcePos& pos) {
  ColorOverride over;
  over.key = word[0];
  if (!is_palette_key(over.key) || over.key == '.') {
    throw PaintError(pos, "'" + word.substr(0, 1) + "' cannot be a palette key");
  }
  const std::string value = word.substr(2);
  // A direct colour is tried first and leaves ramp empty. Only text that parse_color rejects is
  // read as RAMP:N.
  if (std::optional<Rgba> color = parse_color(value)) {
    over.color = *color;
    return over;
  }
  // For "k=skin:2" the value is "skin:2", the colon is at 4, shade becomes 2 and ramp "skin". A
  // colon at 0 is refused, so an empty ramp can only mean a direct colour. The shade has no upper
  // limit here, as the length of the ramp is not known yet.
  const size_t colon = value.find(':');
  if (colon == std::string::npos || colon == 0 || !parse_int(value.substr(colon + 1), over.shade) || over.shade < 1) {
    throw PaintError(pos, "'" + word + "' is neither K=#rrggbb[aa] nor K=RAMP:N");
  }
  over.ramp = value.substr(0, colon);
  return over;
}

Character parse_character(const std::vector<std::string>& words, size_t slot_count, const SourcePos& pos) {
  // Four fixed words plus one ramp per slot: with three slots a line needs at least seven words.
  // This keeps words[4 + i] below within range.
  if (words.size() < 4 + slot_count) {
    throw PaintError(pos,
                     "expected 'char ID BASE FRAMES' and " + std::to_string(slot_count) + " ramp names, one per slot");
  }
  Character character{words[1], words[2], 0, {}, {}, {}, pos};
  for (char c : character.id) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
      throw PaintError(pos, "character id '" + character.id + "' may hold only a-z, 0-9 and _");
    }
  }
  if (!parse_int(words[3], character.frames) || character.frames < 1 || character.frames > 9) {
    throw PaintError(pos, "frame count '" + words[3] + "' is not 1..9");
  }
  for (size_t i = 0; i < slot_count; ++i) {
    character.ramps.push_back(words[4 + i]);
  }
  // Features and overrides may be mixed after the ramps, and each list keeps the order of the
  // line. A bare "k=" is too short for an override, so it is taken as a feature name and looked up
  // by check_roster.
  for (size_t i = 4 + slot_count; i < words.size(); ++i) {
    if (words[i].size() > 2 && words[i][1] == '=') {
      character.overrides.push_back(parse_override(words[i], pos));
    } else {
      character.features.push_back(words[i]);
    }
  }
  return character;
}

// Runs after the last line has been read, so a character may name a feature that is declared
// further down.
void check_roster(const Roster& roster) {
  std::map<std::string, SourcePos> ids;
  for (const Character& character : roster.characters) {
    // emplace leaves an existing entry alone, so on a duplicate id it->second is still the
    // position of the first definition.
    auto [it, fresh] = ids.emplace(character.id, character.pos);
    if (!fresh) {
      throw PaintError(character.pos, "character '" + character.id + "' already defined at " + format_pos(it->second));
    }
    for (const std::string& name : character.features) {
      if (roster.features.find(name) == roster.features.end()) {
        throw PaintError(character.pos, "unknown feature '" + name + "' for character '" + character.id + "'");
      }
    }
  }
}

}  // namespace

Roster parse_roster(std::string_view text, const std::string& file) {
  Roster roster;
  // Shared by all slot lines, so a palette key belongs to at most one slot.
  std::set<char> slot_keys;
  for (const TextLine& line : meaningful_lines(text)) {
    const SourcePos pos{file, line.number};
    std::vector<std::string> words = split_words(line.text);
    // meaningful_lines drops blank lines, so there is at least one word here.
    const std::string& kind = words[0];
    if (kind == "palette" && words.size() == 2) {
      roster.palette = words[1];
    } else if (kind == "slot" && words.size() >= 3) {
      // parse_character counts ramps against the slots known at that moment. A slot added later
      // would leave earlier characters with fewer ramps than slots.
      if (!roster.characters.empty()) {
        throw PaintError(pos, "slots must be declared before the first character");
      }
      std::string keys;
      for (size_t i = 2; i < words.size(); ++i) {
        const char key = words[i][0];
        // The insert stands last, so a key is claimed only after it has passed the other tests. It
        // also catches a key repeated within the same line.
        if (words[i].size() != 1 || !is_palette_key(key) || key == '.' || !slot_keys.insert(key).second) {
          throw PaintError(pos, "'" + words[i] + "' is not a free one-character palette key");
        }
        keys += key;
      }
      roster.slots.push_back({words[1], keys, pos});
    } else if (kind == "feature") {
      Feature feature = parse_feature(words, pos);
      auto found = roster.features.find(feature.name);
      if (found != roster.features.end()) {
        throw PaintError(pos, "feature '" + feature.name + "' already defined at " + format_pos(found->second.pos));
      }
      // The map key needs its own copy of the name, because the name inside feature is moved away
      // with it.
      std::string key = feature.name;
      roster.features.emplace(std::move(key), std::move(feature));
    } else if (kind == "char") {
      roster.characters.push_back(parse_character(words, roster.slots.size(), pos));
    } else {
      throw PaintError(pos, "unknown line (expected palette, slot, feature or char)");
    }
  }
  if (roster.palette.empty()) {
    throw PaintError({file, 0}, "no 'palette NAME' line");
  }
  check_roster(roster);
  return roster;
}

}  // namespace zentrip::paint
