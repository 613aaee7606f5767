// The key table and the record wrapper.
#include "state/player_record.h"

#include <array>
#include <charconv>

namespace zentrip::state {

namespace {

constexpr EntryDef I(std::string_view k, int32_t d) { return {k, EntryType::Int, d, {}}; }
constexpr EntryDef S(std::string_view k, std::string_view d) { return {k, EntryType::String, 0, d}; }
// Like I, but with non_negative set, which makes get_int refuse stored values below 0.
constexpr EntryDef N(std::string_view k, int32_t d) { return {k, EntryType::Int, d, {}, true}; }

// mMax and mMax100 list two defaults: 10 and 80 here, 5 and 20 where the matching reads them.
constexpr std::array kEntries = {
    N("coinPP", 0),    I("HiScorePP", 0),    I("tiito", 0),    I("tyuuto", 0),         S("jiki", "hh"),
    I("exp", 0),       I("rank", 0),         I("win", 0),      I("lose", 0),           I("draw", 0),
    I("data2", 0),     I("rennwin", 0),      I("rennlose", 0), I("rennlose100", 0),    I("yuu", 0),
    I("mMax", 10),     I("mMax100", 80),     I("revew", 0),    I("revewZUMI", 0),      I("revew2", 0),
    I("revewOK", 0),   I("baon", 0),         I("bgmon", 0),    I("seon", 0),           I("tuution", 0),
    S("genngo", ""),   S("name", "Runwick"), I("nameya", 0),   S("MyID", "999999999"), S("maename", ""),
    S("maename2", ""), I("gatyaannnai", 0),  I("keika", 0),    I("maenow", 0),         I("puresuu", 0),
    I("rure1", 0),     I("rure4", 0),        I("rurekei", 0),  S("player-uuid", ""),
};

// These two stand for whole families of keys, so their own key is empty; callers must use only the
// type and default. Being constants, they can be returned by pointer just like table rows.
constexpr EntryDef kOwnedFromStart = I("", 1);
constexpr EntryDef kZeroInt = I("", 0);

// Gives each number a single accepted spelling, the one std::to_string produces: "0" and "12"
// pass, while "", "07" and "-1" fail.
bool is_decimal_without_leading_zero(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Plain keys are tried first, then the composite patterns. For example, "h3" defaults to 0 and
// "m3" to 1, while "h8" is unknown and gives null.
const EntryDef* lookup_entry(std::string_view key) {
  for (const EntryDef& e : kEntries) {
    if (e.key == key) return &e;
  }
  // Ownership: page letter + slot digit; pages m and t are owned from the start.
  if (key.size() == 2 && key[1] >= '0' && key[1] <= '7') {
    switch (key[0]) {
      case 'h':
      case 'j':
      case 's':
      case 'g':
      case 'd':
        return &kZeroInt;
      case 'm':
      case 't':
        return &kOwnedFromStart;
      default:
        break;
    }
  }
  if (key.starts_with("kuri") && is_decimal_without_leading_zero(key.substr(4))) return &kZeroInt;
  return nullptr;
}

std::string composite_key(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }
std::string kuri_key(int n) { return composite_key("kuri", n); }
// The view points at the local parameter, which is fine because composite_key copies it into a new
// string before this function returns.
std::string ownership_key(char page, int slot) { return composite_key(std::string_view(&page, 1), slot); }

// Every typed read and write passes through here. An unknown key or a wrong type is logged and
// gives null, which the callers turn into 0, an empty string or a skipped write.
const EntryDef* PlayerRecord::require(std::string_view key, EntryType type) {
  const EntryDef* e = lookup_entry(key);
  if (!e) {
    log_.error("[Record] unknown key " + std::string(key));
    return nullptr;
  }
  if (e->type != type) {
    log_.error("[Record] key " + std::string(key) + " is not of the type asked for");
    return nullptr;
  }
  return e;
}

int32_t PlayerRecord::get_int(std::string_view key, ReadSite site) {
  const EntryDef* e = require(key, EntryType::Int);
  if (!e) return 0;
  int32_t def = e->int_default;
  // The site changes only the fallback for an entry that is not stored. Once screen_start has
  // written 10 and 80, the matching reads those too.
  if (site == ReadSite::Matching && key == "mMax") def = 5;
  if (site == ReadSite::Matching && key == "mMax100") def = 20;
  const int32_t value = store_.get_int(key, def);
  if (!e->non_negative || value >= 0) return value;
  // Like a malformed row: the default is used, and the value is kept under a side key first, since the
  // game writes the entry again soon (the coin counter at screen start).
  if (refused_.find(key) == refused_.end()) {
    // Marked before the copy is tried, so later reads neither copy nor log again, even if no side
    // key was free. The set lives only as long as this object; a new one that still finds the bad
    // value makes a further copy.
    refused_.emplace(key);
    const std::string side = keep_aside(key, value);
    log_.warning("[Record] entry '" + std::string(key) + "' holds " + std::to_string(value) +
                 ", below 0; reading it as the default " + std::to_string(def) +
                 (side.empty() ? "" : " (the value is kept as '" + side + "')"));
  }
  // The stored entry itself is not changed by the read. With coinPP at -5, the caller gets 0 and
  // "coinPP~refused" holds -5.
  return def;
}

std::string PlayerRecord::keep_aside(std::string_view key, int32_t value) {
  for (int n = 1; n < 100; ++n) {
    std::string side = std::string(key) + std::string(kRefusedSuffix) + (n == 1 ? "" : "-" + std::to_string(n));
    if (store_.has(side)) continue;
    // Goes straight to the store, because set_int would reject a side key as unknown. The has()
    // check above protects earlier copies from being overwritten; after "-99" the search gives up.
    store_.set_int(side, value);
    return side;
  }
  return {};
}

std::string PlayerRecord::get_string(std::string_view key) {
  const EntryDef* e = require(key, EntryType::String);
  if (!e) return {};
  return store_.get_string(key, e->string_default);
}

void PlayerRecord::set_int(std::string_view key, int32_t value) {
  if (!require(key, EntryType::Int)) return;
  // The store is written before the trace reports it, and a rejected key reaches neither. Only key
  // and type are checked here; the rule against negative values is applied on reading.
  store_.set_int(key, value);
  trace_.emit(TraceEvent("kv").add("key", key).add("value", static_cast<int64_t>(value)));
}

void PlayerRecord::set_string(std::string_view key, std::string_view value) {
  if (!require(key, EntryType::String)) return;
  store_.set_string(key, value);
  trace_.emit(TraceEvent("kv").add("key", key).add("value", value));
}

}  // namespace zentrip::state
