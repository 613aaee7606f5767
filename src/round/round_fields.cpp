// The round controller's field table.
#include "round/round_fields.h"

#include <type_traits>

#include "engine/parse_number.h"

namespace zentrip::round {

namespace {

// Gives the optional last column a readable name. A row that omits it takes the default RoundField
// has for that flag.
constexpr bool kEnd = true;

// Each row ties a name to a pointer to member, a description and the optional flag. The pointer
// carries the member's type, which later decides how text is read into it. Members without a row,
// such as jyunn, kaisuu and the space handles, cannot be reached by name. Keep the names unique,
// because a lookup stops at the first match.
const RoundField kFields[] = {
    // Shared with the other screens.
    {"mode", &Round::mode, "mode number: 0 solo, 1 versus, 100 hundred-player, 999 stage (menus park others)", kEnd},
    {"sutato", &Round::sutato, "round status: 0 waiting, 1 playing, 2 dead (results up), 99 restarting", kEnd},
    {"muzu", &Round::muzu, "difficulty level: raises speed, shortens every phase", kEnd},
    {"muzuf", &Round::muzuf, "per-level time factor of the short phases"},
    {"muzuf2", &Round::muzuf2, "per-level time factor of the long phases"},
    {"tenn", &Round::tenn, "extra hover time added to every lowering phase (stage rules; may be negative)"},
    {"dubleOn", &Round::dubleOn, "1: drops may place two spaces"},
    {"speed", &Round::speed, "base running speed, world units per second"},
    {"smini", &Round::smini, "lowest space type drawn per drop"},
    {"smax", &Round::smax, "highest space type drawn per drop"},
    {"exgood", &Round::exgood, "stage rule: Exit target (0 = off)"},
    {"exbad", &Round::exbad, "stage rule: Exit limit (0 = off)"},
    {"gosa2", &Round::gosa2, "rival's distance to the first space; after a death the outcome marker", kEnd},
    {"saku", &Round::saku, "sweep flag: while above 0 every space removes itself", kEnd},
    {"Score", &Round::Score, "result score of the finished round", kEnd},
    {"coin", &Round::coin, "coin balance in memory", kEnd},
    {"kein", &Round::kein, "coins earned in this round", kEnd},
    {"combo", &Round::combo, "current run of consecutive Exits", kEnd},
    {"comboMax", &Round::comboMax, "best run of consecutive Exits in this round", kEnd},
    {"konn", &Round::konn, "1 once the continue offer was used in this round", kEnd},
    {"Thosei", &Round::Thosei, "screen-shape correction measured at screen start: 0.55, 0.25 or 0", kEnd},
    {"nokorininn", &Round::nokorininn, "players still in the 100-player race", kEnd},
    {"innsute", &Round::innsute, "coin panel counter", kEnd},
    {"Bstop", &Round::Bstop, "1 during the intro and restart animations: menu entries ignore taps", kEnd},
    {"Bstop2", &Round::Bstop2, "1 for 2 s after the coin panel appears: menu entries ignore taps", kEnd},
    {"youi", &Round::youi, "the player's character identifier in use", kEnd},
    {"aii", &Round::aii, "the rival's character identifier in use"},
    {"popo", &Round::popo, "result of the last pose-frame test"},
    // The controller's own.
    {"nann", &Round::nann, "drop phase 0..5", kEnd},
    {"time", &Round::time, "phase timer, counting down"},
    {"Smuzu", &Round::Smuzu, "dodge count: drops survived in this round", kEnd},
    {"ex", &Round::ex, "Exits in this round", kEnd},
    {"dai", &Round::dai, "first space's type marker"},
    {"dais", &Round::dais, "first space's size value"},
    {"rann", &Round::rann, "first space's local x"},
    {"daisB", &Round::daisB, "second space's size value (3 when there is none)"},
    {"rannB", &Round::rannB, "second space's local x (9999 when there is none)"},
    {"duble", &Round::duble, "1 when the drop has a second space"},
    {"gosa", &Round::gosa, "player's distance to the first space (9999 before the first landing)"},
    {"gosaB", &Round::gosaB, "player's distance to the second space (99999 when there is none)"},
    {"gosaB2", &Round::gosaB2, "rival's distance to the second space"},
    {"airann", &Round::airann, "rival's target x"},
    {"iti", &Round::iti, "rival's loiter half-width"},
    {"itic", &Round::itic, "rival's loiter centre"},
    {"aiStart", &Round::aiStart, "rival's reaction: 0 loiter, 1 homing, 2 frozen"},
    {"tekisuta", &Round::tekisuta, "rival's timing factor"},
    {"kii", &Round::kii, "held direction: 0 none, 1 left, 2 right"},
    {"ugoL", &Round::ugoL, "move left this frame"},
    {"ugoR", &Round::ugoR, "move right this frame"},
    {"kiidou", &Round::kiidou, "1 once a cut-back happened while both directions are held"},
    {"pushL", &Round::pushL, "on-screen left button held"},
    {"pushR", &Round::pushR, "on-screen right button held"},
    {"dash", &Round::dash, "player's running animation: 0 standing, 1 starting, 2 running"},
    {"dash2", &Round::dash2, "rival's running animation"},
    {"timeleft", &Round::timeleft, "player's animation frame timer; also blinks the start prompt"},
    {"timeleft2", &Round::timeleft2, "rival's animation frame timer"},
    {"tyu", &Round::tyu, "tutorial state: 1 right, 2 left, 3 and 4 the first drops, 99 free", kEnd},
    {"pouzu", &Round::pouzu, "1 when the player's character has a pose frame"},
    {"pouzuai", &Round::pouzuai, "1 when the rival's character has a pose frame"},
    {"HiScore", &Round::HiScore, "best score shown on the waiting screen"},
    {"syou", &Round::syou, "result title of the finished round"},
    {"revewGo", &Round::revewGo, "review question due after the results: 1 the review, 2 the 100-player first win",
     kEnd},
    {"innti", &Round::innti, "coin panel threshold: the counter value that opens the panel (80 Japanese, else 30)",
     kEnd},
    {"pureisuu", &Round::pureisuu, "rounds since the last menu unlock step", kEnd},
    {"syokikioku", &Round::syokikioku, "1 once the start positions were remembered"},
    {"list_top", &Round::list_top, "first line shown of the 100-player results list"},
};

}  // namespace

// The view covers a table with static storage, so it stays valid for the whole run and needs no
// copy.
std::span<const RoundField> round_fields() { return kFields; }

// Looks a field up by its exact, case-sensitive name: "Smuzu" is found and "smuzu" is not. The
// result points into the static table, so the caller neither owns nor frees it.
const RoundField* find_round_field(std::string_view name) {
  for (const RoundField& f : kFields)
    if (f.name == name) return &f;
  // An unknown name gives null. Test for it before calling set_round_field, which takes a
  // reference and cannot express "no field".
  return nullptr;
}

// Reads text into the member that the row points to and returns whether it was accepted; a refused
// text leaves the member as it was. The value is written directly, without going through methods
// such as set_status, so setting "sutato" here neither emits the status trace nor updates the
// pause button.
bool set_round_field(Round& r, const RoundField& f, const std::string& text) {
  // The lambda is compiled once for each member type the row can hold, and std::visit runs the one
  // that matches. All of them must return the same type, here bool.
  return std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(r.*member)>;
        // The reference has to be stripped from T first, since r.*member is an lvalue and its
        // decltype would never equal a plain type. The branches are chosen at compile time, so the
        // number parser is not instantiated for strings. Text is taken as it is, including an
        // empty one.
        if constexpr (std::is_same_v<T, std::string>) {
          r.*member = text;
          return true;
        } else if constexpr (std::is_same_v<T, bool>) {
          // Only the two digits count as a flag; "true" or an empty text is refused rather than
          // read as false.
          if (text != "0" && text != "1") return false;
          r.*member = text == "1";
          return true;
        } else {
          // The number type follows the member: "speed" is read as an int and "time" as a float.
          T v{};
          // Parsing goes into a local, so the member changes only after success. No range is
          // checked here; limits such as 1 to 5 for space types are left to the code that uses the
          // value.
          if (!parse_whole(text, v)) return false;
          r.*member = v;
          return true;
        }
      },
      f.member);
}

}  // namespace zentrip::round
