// The language holder: the table row applied to its labels, the language buttons and the panel.
#include "menus/genngo.h"

#include "engine/engine.h"
#include "menus/language_table.h"
#include "state/fade_requests.h"
#include "state/font_lang.h"
#include "state/game_numbers.h"
#include "state/player_record.h"
#include "state/request_arrays.h"

namespace zentrip::menus {

namespace {
// Overlay 2 dims the screen under the language panel; panels slide in 0.4 s and out 0.8 s to x = -40.
constexpr int kOverlay = 2;
constexpr float kSlideIn = 0.4f;
constexpr float kSlideOut = 0.8f;
constexpr float kParkedX = -40.0f;
}  // namespace

// The position is the label number: 0 to 5 match the language row's labels in order, and 6 is the
// subtitle. Reordering these paths would put texts on the wrong objects.
const std::array<const char*, Genngo::kLabels> Genngo::kLabelPaths = {"Language/Panel/Title",
                                                                      "Name/Panel/Label",
                                                                      "Name/Panel/Hint",
                                                                      "Language/Panel/Sample/Collect",
                                                                      "Language/Panel/Sample/Avoid",
                                                                      "Language/Panel/Sample/Review",
                                                                      "Language/Panel/Sample/Subtitle"};

// May run more than once: each call looks up every handle again, so labels of a panel mounted
// later are picked up then.
void Genngo::bind() {
  Engine& e = *l_.engine;
  // A panel not built yet is found when it is; a missing object of a built one is a layout fault.
  const auto find = [&e](const char* path) {
    const Handle h = e.scene().find(path);
    const std::string_view p(path);
    // Only the first path segment decides: for "Name/Panel/Hint" a warning is logged if "Name"
    // exists but the hint does not.
    if (h.is_null() && !e.scene().find(p.substr(0, p.find('/'))).is_null())
      e.log().warning(std::string("[genngo] the layout has no object ") + path);
    return h;
  };
  panel_ = find(kPanel);
  for (int i = 0; i < kLabels; ++i)
    labels_[static_cast<std::size_t>(i)] = find(kLabelPaths[static_cast<std::size_t>(i)]);
  // The holder's start shows the subtitle; the settings' start applies the language.
  sabutaisettei();
  genngohannei();
}

void Genngo::register_operations() {
  Operations& ops = l_.engine->ops();
  // An argument that is not a string is ignored.
  ops.add("genngo", "genngo", [this](const OpArg& a) {
    if (const auto* name = std::get_if<std::string>(&a)) genngo(*name);
  });
  ops.add("genngo", "genngohannei", [this] { genngohannei(); });
  ops.add("genngo", "sabutaisettei", [this] { sabutaisettei(); });
  ops.add("settei", "genngoGo", [this] { genngoGo(); });
  ops.add("settei", "genngoModo", [this] { genngoModo(); });
  ops.add("genngo", "hide", [this] { l_.engine->show(panel_, false); });
}

// A missing object, or one without a label, is skipped. The font language is set before the text
// comparison, because two languages can share the same text and still need different fonts.
void Genngo::say(int label, std::string_view text, std::string_view font_lang) {
  Engine& e = *l_.engine;
  const Handle h = labels_[static_cast<std::size_t>(label)];
  SceneObject* o = e.scene().get(h);
  if (o == nullptr || !o->label) return;
  o->label->font_lang = std::string(font_lang);
  if (o->label->text == text) return;
  o->label->text = std::string(text);
  e.trace().emit(TraceEvent("text").add("path", e.scene().path_of(h)).add("text", o->label->text));
}

// Stores a string that has no scene object of its own; `name` stands in for the path in the trace,
// which is written only on a change.
void Genngo::keep(std::string& field, std::string_view value, const char* name) {
  if (field == value) return;
  field = std::string(value);
  l_.engine->trace().emit(TraceEvent("text").add("path", name).add("text", field));
}

void Genngo::genngohannei() {
  const LanguageRow& row = language_row(l_.record->get_string("genngo"));
  const std::string_view lang = state::font_lang_for(row.name);
  for (int i = 0; i < 6; ++i) say(i, row.labels[static_cast<std::size_t>(i)], lang);
  keep(sabutai_, row.sabutai, "genngo.sabutai");
  // Must be set before sabutaisettei() below, which shows the subtitle with this font language.
  sabutai_lang_ = std::string(lang);
  keep(tuuti1_, row.tuuti1, "settei.tuuti1");
  keep(tuuti2_, row.tuuti2, "settei.tuuti2");
  sabutaisettei();
}

void Genngo::sabutaisettei() { say(6, sabutai_, sabutai_lang_); }

// The name is stored first because genngohannei() reads the language back from the record.
// on_language comes last, when the labels already match.
void Genngo::genngo(const std::string& name) {
  l_.se->request(state::cue::kTap);
  l_.record->set_string("genngo", name);
  l_.engine->log().info("言語を設定:" + l_.record->get_string("genngo"));
  genngohannei();
  if (l_.on_language) l_.on_language(name);
}

void Genngo::genngoGo() {
  Engine& e = *l_.engine;
  // Without a panel nothing happens, so the overlay cannot dim the screen with nothing over it.
  if (e.scene().get(panel_) == nullptr) return;
  l_.fades->fade_out(kOverlay);
  l_.se->request(state::cue::kTap);
  // Drops the hide left by a recent close. If the panel closed at 0 s and reopened at 0.5 s, that
  // hide would fire at 0.8 s and remove the open panel.
  e.delayed().cancel("genngo", "hide");
  e.show(panel_, true);
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  // Only x is moved; the zeros for y and z in the value are not used.
  t.axes = {true, false, false};
  t.value = {0.0f, 0.0f, 0.0f};
  t.duration = kSlideIn;
  e.tweens().start(panel_, t);
}

void Genngo::genngoModo() {
  Engine& e = *l_.engine;
  if (e.scene().get(panel_) == nullptr) return;
  l_.fades->fade_in(kOverlay);
  l_.se->request(state::cue::kTap);
  TweenSpec t;
  t.kind = TweenKind::MoveTo;
  t.axes = {true, false, false};
  t.value = {kParkedX, 0.0f, 0.0f};
  t.duration = kSlideOut;
  e.tweens().start(panel_, t);
  // A parked panel takes no focus or taps.
  e.delayed().cancel("genngo", "hide");
  // The delay equals the slide time, so the panel stays visible until it is parked. Cancelling
  // first leaves one pending hide after repeated closes, timed from the last.
  e.delayed().invoke("genngo", "hide", kSlideOut);
}

}  // namespace zentrip::menus
