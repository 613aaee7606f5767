// The coin counter.
#include "collection/coin_counter.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/engine.h"
#include "state/player_record.h"

namespace zentrip::collection {

namespace {
constexpr Color kRefusalRed{255, 70, 70, 255};
constexpr float kFlashSeconds = 0.35f;
}  // namespace

void CoinCounter::register_operations() {
  engine_.ops().add("gatya", "coin", [this](const OpArg& a) {
    // An argument that is not an integer is ignored.
    if (const int* d = std::get_if<int>(&a)) coin(*d);
  });
  engine_.ops().add("gatya", "unflash", [this] { unflash(); });
}

void CoinCounter::coin(int delta) {
  if (delta != 0) {
    // Summed in 64 bits, so a large change cannot overflow before it is clamped: 100 with a change
    // of -150 is held at 0, and 2147483647 plus 200 stays at 2147483647. Only the lower limit logs
    // a warning.
    const int64_t sum = static_cast<int64_t>(balance_) + delta;
    if (sum < 0) engine_.log().warning("[gatya] a change of " + std::to_string(delta) + " would go below 0: held at 0");
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    balance_ = static_cast<int>(sum < 0 ? 0 : (sum > kMax ? kMax : sum));
    record_.set_int("coinPP", balance_);
  }
  refresh();
}

void CoinCounter::add_labels(const std::vector<Handle>& labels) {
  labels_.insert(labels_.end(), labels.begin(), labels.end());
  refresh();
}

void CoinCounter::refresh() {
  const std::string text = std::to_string(balance_);
  for (Handle h : labels_) {
    if (SceneObject* o = engine_.scene().get(h); o && o->label) o->label->text = text;
  }
}

void CoinCounter::flash(Handle label) {
  SceneObject* o = engine_.scene().get(label);
  if (!o || !o->label) return;
  bool known = false;
  for (const Flashed& f : flashed_) known = known || f.label == label;
  // The colour is saved only on the first flash. A second one while the label is still red would
  // save the red, and unflash would then restore that.
  if (!known) flashed_.push_back({label, o->label->color});
  o->label->color = kRefusalRed;
  // A shake of about an eighth of a world unit, whatever the label's parents scale it by.
  const Handle parent = o->parent;
  const double unit = parent.is_null() ? 1.0 : std::abs(engine_.scene().world_matrix(parent).a);
  TweenSpec shake;
  shake.kind = TweenKind::Shake;
  shake.local = true;
  // Divided by the parent's world scale: at 0.5 the local shake is 0.24, which is again 0.12 in
  // the world. A scale of 0 counts as 1.
  shake.value = {static_cast<float>(0.12 / (unit > 0.0 ? unit : 1.0)), 0.0f, 0.0f};
  shake.duration = kFlashSeconds;
  engine_.tweens().start(label, shake);
  // A new flash restarts the wait, so all flashed labels get their colours back together, after
  // the last one.
  engine_.delayed().cancel("gatya", "unflash");
  engine_.delayed().invoke("gatya", "unflash", kFlashSeconds);
}

void CoinCounter::unflash() {
  for (const Flashed& f : flashed_) {
    if (SceneObject* o = engine_.scene().get(f.label); o && o->label) o->label->color = f.color;
  }
  flashed_.clear();
}

}  // namespace zentrip::collection
