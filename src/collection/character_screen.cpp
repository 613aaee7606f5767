// The character screen: opening and closing, pages, slots and the selection.
#include "collection/character_screen.h"

#include "ads/game_ad_manager.h"
#include "collection/coin_counter.h"
#include "engine/engine.h"
#include "state/fade_requests.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"
#include "state/roster.h"

namespace zentrip::collection {

namespace {
constexpr int kOverlay = 3;
// These serve both as a slot's opacity and as its ownership flag: syokuhann reads any shade of at
// least kOwned as owned.
constexpr float kOwned = 1.0f;
constexpr float kNotOwned = 0.3f;
constexpr float kPreviewRest = -26.0f;
const Color kTab = rgba(1.0f, 1.0f, 0.93f);
const Color kTabShown = rgba(1.0f, 1.0f, 0.5f);

std::string at(std::string_view base, std::string_view leaf, int n) {
  return std::string(base) + "/" + std::string(leaf) + std::to_string(n);
}
}  // namespace

void CharacterScreen::bind(Handle preview) {
  preview_ = preview;
  panel_ = kit_.find("Collection/Kyara");
  showcase_ = kit_.find("Collection/Kyara/Showcase/Figure");
  selected_ = kit_.find("Collection/Kyara/Selected");
  extended_ = kit_.find("Collection/Kyara/Extended");
  gacha_hint_ = kit_.find("Collection/Kyara/GachaHint");
  coin_extras_[0] = kit_.find("Collection/Kyara/CoinNote");
  coin_extras_[1] = kit_.find("Collection/Kyara/CoinIcon");
  for (int p = 0; p < 7; ++p) {
    PageObjects& po = pages_[static_cast<std::size_t>(p)];
    const std::string page = at("Collection/Kyara/Pages", "Page", p);
    po.page = kit_.find(page);
    po.tab = kit_.find(at("Collection/Kyara/Tabs", "Tab", p));
    for (int s = 0; s < 8; ++s) {
      const std::string slot = at(page, "Slot", s);
      const auto i = static_cast<std::size_t>(s);
      po.slots[i] = kit_.find(slot);
      po.locks[i] = kit_.find(slot + "/Lock");
      if (p == kCoinPage) {
        po.prices[i] = kit_.find(slot + "/Price");
        po.price_texts[i] = kit_.find(slot + "/Price/Text");
      }
    }
  }
  for (int s = 0; s < 8; ++s) counts_[static_cast<std::size_t>(s)] = kit_.find(at("Collection/Kyara/Counts", "C", s));
  dialog_ = kit_.find("Collection/Buy");
  dialog_picture_ = kit_.find("Collection/Buy/Picture");
  dialog_price_ = kit_.find("Collection/Buy/Price/Text");
  success_ = kit_.find("Collection/BuyDone");
  success_picture_ = kit_.find("Collection/BuyDone/Picture");
  // Prices are written once, at binding. kate later blanks and hides the price of each coin
  // character that is owned.
  nedann = state::kCoinPrices;
  for (int s = 0; s < 8; ++s) {
    kit_.say(pages_[kCoinPage].price_texts[static_cast<std::size_t>(s)],
             std::to_string(nedann[static_cast<std::size_t>(s)]));
  }
}

// The delayed calls reach the screen through these names ("mowait", "gogo", "parked",
// "dialog_parked"), so a name changed here must change where it is invoked or cancelled too.
void CharacterScreen::register_operations() {
  Operations& ops = l_.engine->ops();
  ops.add("kyara", "open", [this] { open(); });
  ops.add("kyara", "openModo", [this] { openModo(); });
  ops.add("kyara", "kate", [this](const OpArg& a) {
    if (const int* p = std::get_if<int>(&a)) kate(*p);
  });
  ops.add("kyara", "next", [this] { next(); });
  ops.add("kyara", "next2", [this] { next2(); });
  ops.add("kyara", "senntaku", [this](const OpArg& a) { senntaku(op_arg_text(a)); });
  ops.add("kyara", "coinbuy", [this] { coinbuy(); });
  ops.add("kyara", "gogo", [this] { gogo(); });
  ops.add("kyara", "coinbuymodo", [this] { coinbuymodo(); });
  ops.add("kyara", "coingoModo", [this] { coingoModo(); });
  ops.add("kyara", "SyojiHanntei", [this] { SyojiHanntei(); });
  ops.add("kyara", "newkyara", [this] { newkyara(); });
  ops.add("kyara", "modosi", [this] { modosi(); });
  ops.add("kyara", "mowait", [this] { mowait(); });
  // The ends of the slides out: a parked panel is hidden, so it takes no focus and no taps.
  ops.add("kyara", "parked", [this] {
    // The flag is checked when the slide ends, not when it starts, so a screen opened again in the
    // meantime stays visible.
    if (!open_) kit_.show(panel_, false);
  });
  ops.add("kyara", "dialog_parked", [this] {
    if (!buying_) kit_.show(dialog_, false);
  });
}

void CharacterScreen::cue(int n) const { l_.se->request(n); }

// Gives the stored number of copies, 0 when the character is not owned. The page number must be 0
// to 6, since it indexes kPages unchecked.
int CharacterScreen::owned(int page, int slot) const {
  return l_.record->get_int(state::ownership_key(state::kPages[static_cast<std::size_t>(page)], slot));
}

void CharacterScreen::open() {
  // Opening twice would overwrite parked_mode_ with the character screen's own mode, and closing
  // could then no longer return to the earlier one.
  if (l_.main->stopped() || open_) return;
  open_ = true;
  l_.fades->fade_out(kOverlay);
  l_.ads->RemoveBanner();
  // A hide still pending from the last close would otherwise come due while the panel slides in.
  l_.engine->delayed().cancel("kyara", "parked");
  kit_.slide_in(panel_);
  SyojiHanntei();
  if (syojisuu == 1) {
    kit_.show(extended_, true);
    newkyara();
  }
  // The hint appears once per record: the first opening with at least 200 coins, the lowest cost
  // series_of_cost accepts, stores the flag that keeps it away afterwards.
  if (l_.record->get_int("gatyaannnai") == 0 && l_.main->coin() >= 200) {
    l_.record->set_int("gatyaannnai", 1);
    kit_.show(gacha_hint_, true);
  }
  // Must be read before the mode changes below; openModo puts this value back.
  parked_mode_ = l_.main->mode();
  l_.main->set_mode(state::kModeCharacters);
  // The first opening starts on page 0; later ones return to the page last shown, which iti still
  // holds.
  if (syokai == 0) {
    kate(0);
    syokai = 1;
  } else {
    cue(state::cue::kTap);
    kate(iti);
  }
  // A change of 0 leaves the balance alone and only rewrites the labels.
  l_.gatya->coin(0);
}

void CharacterScreen::openModo() {
  if (!open_) return;
  cue(state::cue::kTap);
  l_.fades->fade_in(kOverlay);
  l_.ads->RemoveBanner();
  kit_.slide_out(panel_, "kyara", "parked");
  modosi();
  // Releases the tap lock at once, so a bounce cut short by closing cannot block the first choice
  // after reopening.
  mowa = 0;
  open_ = false;
  kit_.show(gacha_hint_, false);
  l_.main->set_mode(parked_mode_);
}

void CharacterScreen::kate(int page) {
  if (page < 0 || page > 6) {
    l_.engine->log().warning("[kyara] no page " + std::to_string(page) + ": ignored");
    return;
  }
  cue(state::cue::kTap);
  modosi();
  // Set before mark_selected runs, which compares the selected character's page with iti to decide
  // whether the frame shows.
  iti = page;
  for (const PageObjects& po : pages_) {
    kit_.show(po.page, false);
    kit_.tint(po.tab, kTab);
  }
  for (Handle h : coin_extras_) kit_.show(h, page == kCoinPage);
  const PageObjects& po = pages_[static_cast<std::size_t>(page)];
  kit_.show(po.page, true);
  kit_.tint(po.tab, kTabShown);
  // The page's letter is the state next, next2 and senntaku work from, so it has to change
  // together with iti.
  name = std::string(1, state::kPages[static_cast<std::size_t>(page)]);
  for (int s = 0; s < 8; ++s) {
    if (owned(page, s) > 0) {
      syokuhann(page, s, kOwned);
      if (page == kCoinPage) {
        kit_.show(po.prices[static_cast<std::size_t>(s)], false);
        kit_.say(po.price_texts[static_cast<std::size_t>(s)], "");
      }
    } else {
      syokuhann(page, s, kNotOwned);
    }
  }
  mark_selected();
}

// Steps one page on from the current letter, or from 'h' when there is none. The dereference
// relies on walk_page giving a letter that page_number knows.
void CharacterScreen::next() { kate(*state::page_number(state::walk_page(name.empty() ? 'h' : name[0], 1))); }

void CharacterScreen::next2() { kate(*state::page_number(state::walk_page(name.empty() ? 'h' : name[0], -1))); }

void CharacterScreen::syokuhann(int page, int slot, float shade) {
  if (page < 0 || page > 6 || slot < 0 || slot > 7) return;
  const PageObjects& po = pages_[static_cast<std::size_t>(page)];
  const auto i = static_cast<std::size_t>(slot);
  const bool is_owned = shade >= kOwned;
  // The food page stays fully opaque even for characters not owned; there the lock alone tells
  // them apart.
  kit_.tint(po.slots[i], rgba(1.0f, 1.0f, 1.0f, page == kFoodPage ? 1.0f : shade));
  // The eight count labels are shared by all pages, so each is blanked first; otherwise a page
  // without counts would keep the numbers of the one before.
  kit_.say(counts_[i], "");
  // Every page marks a character not yet owned with the lock, so the page reads without colour alone.
  kit_.show(po.locks[i], !is_owned);
  if (is_owned) {
    kit_.button_on(po.slots[i], true);
    if (page >= 1 && page <= 3) kit_.say(counts_[i], std::to_string(owned(page, slot)));
  } else if (page != kFoodPage && page != kCoinPage) {
    kit_.button_on(po.slots[i], false);
  }
}

// Sets syojisuu to 1 when all sixteen characters of pages 1 and 2 are owned, or when any of slots
// 3 to 7 on the food page is. Fifteen of the sixteen and none of those five gives 0. open reads
// the result right after to decide whether to show the extra slots.
void CharacterScreen::SyojiHanntei() {
  bool first_two_pages = true;
  for (int s = 0; s < 8; ++s) first_two_pages = first_two_pages && owned(1, s) > 0 && owned(2, s) > 0;
  bool food = false;
  for (int s = 3; s < 8; ++s) food = food || owned(kFoodPage, s) > 0;
  syojisuu = first_two_pages || food ? 1 : 0;
}

void CharacterScreen::newkyara() {
  // The layout spaces page m's eight slots apart already; the grid only needs its last five shown.
  for (int s = 3; s < 8; ++s) kit_.show(pages_[kFoodPage].slots[static_cast<std::size_t>(s)], true);
}

// Chooses a character of the current page by its letter. "0" chooses nothing and only plays the
// bounce. A choice made within 0.2 s of the last bounce is dropped through mowa, which mowait
// clears.
void CharacterScreen::senntaku(const std::string& letter) {
  if (mowa == 1) return;
  const bool pick = letter != "0";
  const char page = name.empty() ? 'h' : name[0];
  // Checked before anything is stored; the dereference of slot_of below also depends on it.
  if (pick && (letter.size() != 1 || !state::slot_of(page, letter[0]))) {
    l_.engine->log().warning("[kyara] page " + name + " has no character \"" + letter + "\": ignored");
    return;
  }
  if (pick && page == 'd') {
    const int slot = *state::slot_of('d', letter[0]);
    // A coin character not yet owned opens the dialog instead: the selection stays as it was and
    // no bounce or tap lock starts.
    if (owned(kCoinPage, slot) == 0) {
      coinGo(letter, slot);
      return;
    }
  }
  // The bounce moves are relative, so both figures go back to their rest height first; otherwise
  // leftovers of a cut-off bounce would add up.
  modosi();
  if (pick) {
    cue(state::cue::kTap);
    // The entry is the page letter followed by the character's letter. It is stored before
    // mark_selected, which reads it back from the record.
    l_.record->set_string("jiki", name + letter);
    l_.main->kigae();
    mark_selected();
  }
  bounce(preview_);
  bounce(showcase_);
  mowa = 1;
  l_.engine->delayed().invoke("kyara", "mowait", 0.2f);
}

void CharacterScreen::bounce(Handle h) const {
  if (h.is_null()) return;
  // Two relative moves of the same kind: the second replaces the first when it starts.
  kit_.move_by_y(h, 0.35f, 0.1f, 0.01f);
  // The rise runs from 0.01 s to 0.11 s and this return starts at 0.12 s, so the full 0.35 is
  // climbed before it is taken back.
  kit_.move_by_y(h, -0.35f, 0.1f, 0.12f);
}

void CharacterScreen::modosi() {
  if (SceneObject* o = l_.engine->scene().get(preview_)) o->local.position.y = kPreviewRest;
  if (SceneObject* o = l_.engine->scene().get(showcase_)) o->local.position.y = 0.0f;
}

void CharacterScreen::mark_selected() {
  std::string jiki = l_.record->get_string("jiki");
  // An unknown or empty entry falls back to the first character, which also makes the two-letter
  // indexing and the slot dereference below valid. The record itself is not corrected.
  if (!state::is_character(jiki)) jiki = std::string(state::kFirstCharacter);
  // The showcase follows the selection on every page; only the frame depends on the page shown.
  kit_.dress(showcase_, "Pikutori/" + jiki + "1");
  const auto page = state::page_number(jiki[0]);
  const auto slot = state::slot_of(jiki[0], jiki[1]);
  const bool here = page && *page == iti;
  kit_.show(selected_, here);
  if (!here) return;
  SceneGraph& scene = l_.engine->scene();
  const PageObjects& po = pages_[static_cast<std::size_t>(*page)];
  const SceneObject* p = scene.get(po.page);
  const SceneObject* s = scene.get(po.slots[static_cast<std::size_t>(*slot)]);
  SceneObject* frame = scene.get(selected_);
  if (p && s && frame) {
    // The frame sits beside Pages rather than inside a page, so the slot's place is rebuilt by
    // adding the offsets: a page at x 2 with a slot at x 3 puts it at 5. The offset of Pages
    // itself is not counted.
    frame->local.position.x = p->local.position.x + s->local.position.x;
    frame->local.position.y = p->local.position.y + s->local.position.y;
  }
}

}  // namespace zentrip::collection
