// The rival rules.
#include "online/rival_rules.h"

#include "engine/log.h"
#include "engine/random.h"
#include "online/peer_values.h"
#include "state/player_record.h"
#include "state/roster.h"

namespace zentrip::online {

namespace {
// Turns a found record into an opponent and adjusts the stored search sizes. choose_rival first
// reads the fields through peer_int and peer_text, then picks the strength, replaces a look that
// is not in the roster, and last of all disguises a familiar name. That order matters, because the
// strength rule compares the name as it was read. The random draws come from one stream, so moving
// one changes the results of those after it.
constexpr int32_t kMaxRank = 9999;

// The adjustments read an absent size as 0 (the search reads it as its own default).
int stored_size(state::PlayerRecord& record, const char* key) {
  return record.store().has(key) ? record.get_int(key) : 0;
}

// The id is the page letter followed by the entry drawn from that page.
std::string character_of(char page, RandomStream& random) {
  return std::string(1, page) + *state::kyaradata(page, random.Range(0, 8));
}
}  // namespace

Rival choose_rival(const CloudObject& record, const PlayerSide& me, RandomStream& random, const Log& log) {
  const nlohmann::json& f = record.fields;
  Rival r;
  r.tname = peer_text(f, "name", kMaxNameLength, kDisguiseName, log);
  r.trank = peer_int(f, "rank", 1, kMaxRank, 1, log);
  r.twin = peer_int(f, "win", 0, kMaxRecord, 0, log);
  r.tlose = peer_int(f, "lose", 0, kMaxRecord, 0, log);
  r.tdraw = peer_int(f, "draw", 0, kMaxRecord, 0, log);
  const int record_data2 = peer_int(f, "data2", 0, kMaxData2, 0, log);
  r.tjiki = peer_text(f, "jiki", 2, "", log);
  // The rank-appropriate strength, and the coin that picks between it and the record's own.
  r.tdata2 = random.Range(2 * r.trank, 5 * r.trank);
  // Drawn for every record, even when the rule chosen below ignores it, so the draws before the
  // rules do not depend on the streaks.
  const int d = random.Range(1, 3);
  // The first matching rule wins, so meeting one's own name overrides both streaks.
  if (r.tname == me.name) {
    r.rule = "自分相手。ランク相応の敵";
    r.tjiki = character_of('h', random);
  } else if (me.rennwin >= 3 && me.rennwin % 3 == 0) {
    r.rule = "３連勝ごと。特別難易度アップ";
    // Applies at 3, 6, 9 wins in a row. The cast drops the fraction: 15 becomes 22.
    r.tdata2 = static_cast<int>(static_cast<double>(r.tdata2) * 1.5);
  } else if (me.rennlose % 2 == 1 || me.rennlose < 2) {
    // Losing streaks of 0, 1, 3, 5 come here; 2, 4, 6 fall through to the easier rule.
    if (d == 1) {
      r.rule = "ネットデータの敵";
      r.tdata2 = record_data2;
    } else {
      r.rule = "ランク相応の敵";
    }
  } else {
    r.rule = "２連敗ごと。特別難易度ダウン";
    r.tdata2 = static_cast<int>(static_cast<double>(r.tdata2) * 0.5);
    if (r.tdata2 < 1) r.tdata2 = 1;
  }
  log.info(r.rule);
  // Catches weak results of every rule, including a record whose data2 is missing and so reads as
  // 0.
  if (r.tdata2 <= 2) r.tdata2 = random.Range(2, 9);
  // Only a character of the roster has art; a path or an unknown id would load nothing.
  if (state::is_character(r.tjiki)) {
    log.info("キャラ画像あり");
  } else {
    log.info("キャラ画像なし");
    r.tjiki = character_of('g', random);
  }
  // The name is compared again here, now with the last two rivals too. The totals are raised along
  // with the new name, so the same record does not show the same figures.
  if (r.tname == me.name || r.tname == me.maename || r.tname == me.maename2) {
    r.tname = kDisguiseName;
    r.twin += random.Range(3, 12);
    r.tlose += random.Range(1, 6);
    r.tdraw += random.Range(1, 4);
  }
  return r;
}

void mattiMax(state::PlayerRecord& record, int n) {
  // The cap applies after adding: 19 plus 3 is stored as 20.
  int v = stored_size(record, "mMax") + n;
  if (v > 20) v = 20;
  record.set_int("mMax", v);
}

void mattiMini(state::PlayerRecord& record, int n) {
  int v = stored_size(record, "mMax") - n;
  // An absent size counts as 0, so taking 2 away gives -2 and stores 2.
  if (v <= 1) v = 2;
  record.set_int("mMax", v);
}

void mattiMax100(state::PlayerRecord& record, int n) {
  int v = stored_size(record, "mMax100") + n;
  // 94 plus 5 gives 99 and is stored as 95.
  if (v >= 96) v = 95;
  record.set_int("mMax100", v);
}

void mattiMini100(state::PlayerRecord& record, int n) {
  int v = stored_size(record, "mMax100") - n;
  // 7 minus 5 gives 2 and is stored as 5.
  if (v <= 4) v = 5;
  record.set_int("mMax100", v);
}

}  // namespace zentrip::online
