// The stage list's buttons: each made from its template with its id as an argument, and set up at
// once from the player's clears and claims.
#include "engine/engine.h"
#include "stage/stage_screen.h"
#include "state/player_record.h"
#include "state/roster.h"
#include "state/stage_table.h"

namespace zentrip::stage {

namespace {
// Grid of the page's 25 stages and the column of its 5 bonus stages, in the list's units.
constexpr float kColumn0 = -560.0f, kColumnStep = 190.0f;
constexpr float kRow0 = 230.0f, kRowStep = -125.0f;
constexpr float kBonusX = 470.0f;

constexpr Color kNumberCleared{240, 235, 212, 255};  // (0.94, 0.92, 0.83)
constexpr Color kPictureCleared{69, 128, 59, 255};   // (0.27, 0.5, 0.23)
constexpr Color kOutlineCleared{13, 77, 26, 255};    // (0.05, 0.3, 0.1)
constexpr Color kBonusClaimed{150, 173, 133, 255};   // (0.59, 0.68, 0.52)
constexpr Color kBonusOpen{247, 247, 237, 255};      // (0.97, 0.97, 0.93)
constexpr Color kBonusLocked{196, 196, 186, 255};    // (0.77, 0.77, 0.73)

std::string pos(float x, float y) {
  char b[64];
  std::snprintf(b, sizeof b, "[%g, %g]", static_cast<double>(x), static_cast<double>(y));
  return b;
}

void say(SceneGraph& s, Handle h, const std::string& text) {
  if (SceneObject* o = s.get(h); o && o->label) o->label->text = text;
}
void tint(SceneGraph& s, Handle h, Color c) {
  if (SceneObject* o = s.get(h); o && o->sprite) o->sprite->tint = c;
}
}  // namespace

void StageScreen::build_stage_button(int id) {
  Engine& e = *l_.engine;
  const int k = (id - 1) % state::kStagesPerPage;
  const std::string name = "Stage" + std::to_string(id);
  const std::string text =
      R"({"use": "Blueprints/StageButton", "name": ")" + name + R"(", "pos": )" +
      pos(kColumn0 + kColumnStep * static_cast<float>(k % 5), kRow0 + kRowStep * static_cast<float>(k / 5)) +
      R"(, "with": {"id": ")" + std::to_string(id) + R"("}})";
  std::string error;
  const Handle b = e.layouts().build_from_text(text, "Blueprints/StageButton", buttons_, error);
  if (b.is_null()) {
    e.log().error("[Stage] the stage button cannot be made: " + error);
    return;
  }
  built_.push_back(b);
  SceneGraph& s = e.scene();
  const std::string base = "Stage/List/Buttons/" + name;
  const Handle number = s.find(base + "/Number");
  const Handle mark = s.find(base + "/Mark");
  say(s, number, id < 100 ? "<size=60>" + std::to_string(id) + "</size>" : std::to_string(id));
  const bool cleared = state::kuri_set(*l_.record, id);
  e.show(mark, cleared);
  if (cleared) {
    if (SceneObject* o = s.get(number); o && o->label) o->label->color = kNumberCleared;
    tint(s, b, kPictureCleared);
    tint(s, s.find(base + "/Outline"), kOutlineCleared);
  }
}

void StageScreen::build_bonus_button(int id) {
  Engine& e = *l_.engine;
  const int k = (id - 1001) % state::kBonusPerPage;
  const std::string name = "Bonus" + std::to_string(id);
  const std::string text = R"({"use": "Blueprints/StageBounasuButton", "name": ")" + name + R"(", "pos": )" +
                           pos(kBonusX, kRow0 + kRowStep * static_cast<float>(k)) + R"(, "with": {"id": ")" +
                           std::to_string(id) + R"("}})";
  std::string error;
  const Handle b = e.layouts().build_from_text(text, "Blueprints/StageBounasuButton", bonus_, error);
  if (b.is_null()) {
    e.log().error("[Stage] the bonus button cannot be made: " + error);
    return;
  }
  built_.push_back(b);
  SceneGraph& s = e.scene();
  const std::string base = "Stage/List/Bonus/" + name;
  const int block = state::stage_block(id);
  const int cleared = state::block_cleared(*l_.record, block);
  const bool claimed = state::kuri_set(*l_.record, id);
  e.show(s.find(base + "/Mark"), claimed);
  tint(s, b, claimed ? kBonusClaimed : (cleared == 5 ? kBonusOpen : kBonusLocked));
  // A locked bonus says how far its block has come, so the lock reads without its colour.
  const Handle progress = s.find(base + "/Progress");
  e.show(progress, !claimed && cleared < 5);
  say(s, progress, std::to_string(cleared) + "/5");
  const state::BonusReward r = state::bonus_reward(id).value_or(state::BonusReward{});
  const Handle chara = s.find(base + "/Chara");
  const Handle coin = s.find(base + "/Coin");
  e.show(chara, r.character_slot > 0);
  e.show(coin, r.character_slot == 0);
  if (r.character_slot > 0) {
    const auto letter = state::kyaradata('h', r.character_slot);
    if (SceneObject* o = s.get(chara); o && o->sprite && letter)
      o->sprite->texture = std::string("Pikutori/h") + *letter + "1";
  } else {
    say(s, s.find(base + "/Coin/Amount"), "+" + std::to_string(r.coins));
  }
}

}  // namespace zentrip::stage
