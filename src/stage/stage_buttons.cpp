// The stage list's buttons: each made from its template with its id as an argument, and set up at
// once from the player's clears and claims.
#include <cstdio>

#include "engine/engine.h"
#include "platform/kv_store.h"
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

// Where button `id` stands: stages in rows of five, bonus stages in one column.
std::string pos(int id) {
  float x = kBonusX, y = kRow0 + kRowStep * static_cast<float>((id - 1001) % state::kBonusPerPage);
  if (state::is_stage_id(id)) {
    const int k = (id - 1) % state::kStagesPerPage;
    const int column = k % 5, row = k / 5;
    x = kColumn0 + kColumnStep * static_cast<float>(column);
    y = kRow0 + kRowStep * static_cast<float>(row);
  }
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

int StageScreen::Clears::block(int b) const {
  int n = 0;
  for (int id = 5 * b - 4; id <= 5 * b; ++id) n += stage[static_cast<std::size_t>(id)] ? 1 : 0;
  return n;
}

StageScreen::Clears StageScreen::read_clears() const {
  Clears c;
  // One lock of the store for the 180 reads, not one each.
  KvGroup once(l_.record->store());
  for (int id = 1; id <= state::kStageCount; ++id)
    c.stage[static_cast<std::size_t>(id)] = state::kuri_set(*l_.record, id);
  for (int b = 1; b <= 30; ++b) c.bonus[static_cast<std::size_t>(b)] = state::kuri_set(*l_.record, 1000 + b);
  return c;
}

std::vector<Handle> StageScreen::make_buttons(Handle container, const char* blueprint, const char* prefix,
                                              const std::vector<int>& ids) {
  // One text for the whole set, so the template is read once; the buttons then move to the container.
  std::string text = R"({"name": "Made", "children": [)";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string id = std::to_string(ids[i]);
    text.append(i ? ", " : "").append(R"({"use": ")").append(blueprint).append(R"(", "name": ")");
    text.append(prefix).append(id).append(R"(", "pos": )").append(pos(ids[i]));
    text.append(R"(, "with": {"id": ")").append(id).append(R"("}})");
  }
  text += "]}";
  Engine& e = *l_.engine;
  std::string error;
  const Handle made = e.layouts().build_from_text(text, blueprint, container, error);
  std::vector<Handle> out;
  if (made.is_null()) {
    e.log().error("[Stage] the list's buttons cannot be made: " + error);
    return out;
  }
  SceneGraph& s = e.scene();
  if (const SceneObject* m = s.get(made)) out = m->children;
  for (Handle b : out) s.set_parent(b, container);
  s.destroy(made);
  built_.insert(built_.end(), out.begin(), out.end());
  return out;
}

void StageScreen::set_up_stage(Handle b, int id, const Clears& c) {
  SceneGraph& s = l_.engine->scene();
  // Found under the new button itself: a page rebuilt in the frame it was cleared still holds the old.
  const Handle number = s.find_in(b, "Number");
  say(s, number, id < 100 ? "<size=60>" + std::to_string(id) + "</size>" : std::to_string(id));
  const bool cleared = c.stage[static_cast<std::size_t>(id)];
  l_.engine->show(s.find_in(b, "Mark"), cleared);
  if (!cleared) return;
  if (SceneObject* o = s.get(number); o && o->label) o->label->color = kNumberCleared;
  tint(s, b, kPictureCleared);
  tint(s, s.find_in(b, "Outline"), kOutlineCleared);
}

void StageScreen::set_up_bonus(Handle b, int id, const Clears& c) {
  Engine& e = *l_.engine;
  SceneGraph& s = e.scene();
  const int block = state::stage_block(id);
  const int cleared = c.block(block);
  const bool claimed = c.bonus[static_cast<std::size_t>(block)];
  e.show(s.find_in(b, "Mark"), claimed);
  tint(s, b, claimed ? kBonusClaimed : (cleared == 5 ? kBonusOpen : kBonusLocked));
  // A locked bonus says how far its block has come, so the lock reads without its colour.
  const Handle progress = s.find_in(b, "Progress");
  e.show(progress, !claimed && cleared < 5);
  say(s, progress, std::to_string(cleared) + "/5");
  const state::BonusReward r = state::bonus_reward(id).value_or(state::BonusReward{});
  const Handle chara = s.find_in(b, "Chara");
  e.show(chara, r.character_slot > 0);
  e.show(s.find_in(b, "Coin"), r.character_slot == 0);
  if (r.character_slot > 0) {
    const auto letter = state::kyaradata('h', r.character_slot);
    if (SceneObject* o = s.get(chara); o && o->sprite && letter) {
      o->sprite->texture = std::string("Pikutori/h") + *letter + "1";
    }
  } else {
    say(s, s.find_in(b, "Coin/Amount"), "+" + std::to_string(r.coins));
  }
}

}  // namespace zentrip::stage
