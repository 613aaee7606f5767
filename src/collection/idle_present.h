// The idle-coin present (pure): the wall-clock wait, its countdown, and the plain and five-fold
// claims. Each present pays once, by the first claim that completes while its dialog is open.
#pragma once

#include <cstdint>
#include <string>

#include "collection/collection_links.h"
#include "collection/idle_clock.h"
#include "engine/behaviour.h"
#include "engine/geometry.h"
#include "engine/handle.h"

namespace zentrip::collection {

class IdlePresent : public Behaviour {
 public:
  explicit IdlePresent(CollectionLinks links) : l_(links), kit_(*links.engine) {}
  // Finds the present's objects once its panel exists; until then only the clock runs.
  void bind();
  void register_operations();

  // Start-up: the wait, then the time away.
  void Start();
  void timeyomi();
  void update(float dt, float unscaled_dt) override;

  void purecoin();
  void get();
  void getModo();
  void CMgo();
  void CMcoinnModo();

  // What the settings' notification asks: whether the present is already waiting, and the counter.
  bool indicator_shown() const { return ready_shown_; }
  // The balance holder over the dialogs: the coin counter refreshes it with the others.
  Handle coin_label() const { return coins_label_; }
  int32_t counter() const { return clock_.keika(); }
  // Developer action: the counter far past its cap in memory, and stored so.
  void set_counter(int32_t in_memory, int32_t stored);

  int32_t beesu = kPresentWait;
  int32_t coin = 0;
  float timeleft = 1.0f;
  int64_t now = 0;
  int32_t duration = kPresentWait;
  int32_t jikann = 0, funn = 0, byou = 0;
  std::string labeljikann;

 private:
  enum class Claim { None, Dialog, Plain, Video };
  int64_t reading() const;
  void store_clock();
  void tokei();
  void show_ready(bool ready);
  void cue(int n) const;
  void bob(bool on);
  void settle();
  bool bound() const { return !present_.is_null(); }

  CollectionLinks l_;
  SceneKit kit_;
  IdleClock clock_;
  Claim claim_ = Claim::None;
  bool ready_shown_ = false;
  bool started_ = true;  // false from the start-up until its first frame
  bool held_ = false;    // the tutorial still runs: nothing of the present is shown
  bool bobbing_ = false;
  int parked_mode_ = 0;  // main.mode before the dialog opened; back once the present is settled
  Vec3 bob_rest_;
  Handle root_, present_, bob_, coins_, coins_label_, countdown_, countdown_text_, dialog_, amount_, five_amount_,
      received_, received_amount_, five_panel_, five_panel_amount_;
};

}  // namespace zentrip::collection
