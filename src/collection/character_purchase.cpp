// The character screen's coin purchases (page d): the dialog, the purchase, the success panel.
// Coins and ownership are written in one group, so a kill between them moves both or neither.
#include "collection/character_screen.h"
#include "collection/coin_counter.h"
#include "engine/engine.h"
#include "platform/kv_store.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/roster.h"

namespace zentrip::collection {

namespace {
constexpr int kOverlay = 2;
}

void CharacterScreen::coinGo(const std::string& letter, int slot) {
  if (slot < 0 || slot > 7) {
    l_.engine->log().warning("[kyara] no coin slot " + std::to_string(slot) + ": ignored");
    return;
  }
  l_.fades->fade_out(kOverlay);
  kit_.dress(dialog_picture_, "Pikutori/d" + letter + "1");
  nedann = state::kCoinPrices;
  kit_.say(dialog_price_, std::to_string(nedann[static_cast<std::size_t>(slot)]));
  coinsuu = slot;
  cue(state::cue::kTap);
  l_.engine->delayed().cancel("kyara", "dialog_parked");
  kit_.slide_in(dialog_);
  buying_ = true;
}

void CharacterScreen::coinbuy() {
  // One purchase per dialog: a second press (or a press after it closed) buys nothing.
  if (!buying_) {
    l_.engine->log().info("[kyara] no purchase is offered: ignored");
    return;
  }
  const std::string key = state::ownership_key('d', coinsuu);
  const int copies = l_.record->get_int(key);
  const int price = nedann[static_cast<std::size_t>(coinsuu)];
  if (copies > 0 || !l_.gatya->can_pay(price)) {
    cue(state::cue::kRefused);
    l_.gatya->flash(dialog_price_);
    return;
  }
  {
    KvGroup together(l_.record->store());
    l_.gatya->coin(-price);
    l_.record->set_int(key, copies + 1);
  }
  cue(state::cue::kTap);
  buying_ = false;
  l_.main->set_mode(state::kModeNewCharacter);
  l_.engine->delayed().invoke("kyara", "gogo", 0.1f);
}

void CharacterScreen::gogo() {
  cue(state::cue::kNewCharacter);
  if (const SceneObject* p = l_.engine->scene().get(dialog_picture_); p && p->sprite) {
    kit_.dress(success_picture_, p->sprite->texture);
  }
  kit_.show(success_, true);
}

void CharacterScreen::coinbuymodo() {
  cue(state::cue::kTap);
  kit_.show(success_, false);
  coingoModo();
  kate(kCoinPage);
  // Back to the character screen's own number, so a video watched now leads to the roulette.
  if (open_) l_.main->set_mode(state::kModeCharacters);
}

void CharacterScreen::coingoModo() {
  l_.fades->fade_in(kOverlay);
  buying_ = false;
  kit_.slide_out(dialog_, "kyara", "dialog_parked");
}

}  // namespace zentrip::collection
