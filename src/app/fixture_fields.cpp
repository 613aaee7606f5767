// Field tables for the fixtures.
#include "app/fixture_fields.h"

#include "engine/parse_number.h"
#include "game/game_context.h"
#include "round/round_fields.h"

namespace zentrip::app {

namespace {

// Turns a dotted fixture name and a text value into a write on the running game. The part before
// the first dot picks the owner: net names are matched by hand here, main names go through the
// round's field table. Each path returns true after its write, or fills error and returns false.
bool set_net(online::VersusNet& net, const std::string& field, const std::string& value, std::string& error) {
  int v = 0;
  if (field == "tjiki") {
    net.tjiki = value;
    return true;
  }
  const std::size_t dot = field.find('.');
  if (dot != std::string::npos) {
    const std::string table = field.substr(0, dot);
    int index = 0;
    // The index is checked before the cast and the array access: "hrank.0" and "hrank.101" stop
    // here, "hrank.7" goes on with 7.
    if (!parse_whole(field.substr(dot + 1), index) || index < 1 || index > 100) {
      error = "net." + field + ": the index must be 1..100";
      return false;
    }
    const auto i = static_cast<std::size_t>(index);
    if (table == "hrank" && parse_whole(value, v)) {
      net.hrank[i] = v;
      return true;
    }
    // Names are taken as given, so an empty value clears one.
    if (table == "hname4") {
      net.hname4[i] = value;
      return true;
    }
    if (table == "hname") {
      net.hname[i] = value;
      return true;
    }
  } else if (parse_whole(value, v)) {
    if (field == "trank") {
      net.trank = v;
      return true;
    }
    if (field == "tdata2") {
      net.tdata2 = v;
      return true;
    }
    if (field == "bgmnow") {
      net.bgmnow = v;
      return true;
    }
  }
  error = "net." + field + ": unknown field or bad value \"" + value + "\"";
  return false;
}

}  // namespace

bool set_fixture_field(GameContext& game, const std::string& name, const std::string& value, std::string& error) {
  // "net.hrank.3" gives owner "net" and field "hrank.3". Without a dot, npos + 1 wraps to 0, so
  // both hold the whole name.
  const std::size_t dot = name.find('.');
  const std::string owner = name.substr(0, dot);
  const std::string field = name.substr(dot + 1);
  if (owner == "net") return set_net(game.net(), field, value, error);
  if (owner != "main") {
    error = "set " + name + ": only main.FIELD, net.FIELD and ads.video can be set";
    return false;
  }
  const round::RoundField* f = round::find_round_field(field);
  if (f && round::set_round_field(game.main(), *f, value)) return true;
  error = "set " + name + ": unknown field or bad value \"" + value + "\"";
  return false;
}

}  // namespace zentrip::app
