// The fonts get ready for the first screen's shown text, then for each panel's once it is shown, and
// never for a panel still hidden.
#include "app/face_warmup.h"

#include <gtest/gtest.h>

#include "unit/engine/engine_fixture.h"

namespace zentrip::app {
namespace {

struct Screen : test::EngineFixture {
  Handle menu, panel, nested;
  Screen() {
    menu = labelled("Menu", "最高分", "");
    panel = labelled("Language", "العربية", "ar");
    nested = engine.scene().create("Korean", panel);
    engine.scene().get(nested)->label = Label{};
    engine.scene().get(nested)->label->text = "한국어";
    engine.scene().get(nested)->label->font_lang = "ko";
    engine.scene().set_active(panel, false);
  }
  Handle labelled(const char* name, const char* text, const char* lang) {
    const Handle h = object(name);
    SceneObject* o = engine.scene().get(h);
    o->label = Label{};
    o->label->text = text;
    o->label->font_lang = lang;
    return h;
  }
};

TEST(FaceWarmup, TheFirstScreenFirstThenEachPanelAsItIsShown) {
  Screen s;
  FaceWarmup warmup(s.engine);
  using Texts = std::map<std::string, std::string>;
  EXPECT_EQ(warmup.take(), (Texts{{"", "最高分"}})) << "the hidden panel waits";
  EXPECT_EQ(warmup.take(), Texts{}) << "nothing shown since";
  s.engine.show(s.panel, true);
  s.engine.show(s.panel, true);  // no change: not shown twice
  EXPECT_EQ(warmup.take(), (Texts{{"ar", "العربية"}, {"ko", "한국어"}}));
  // Shown and hidden again before the idle: nothing of it will be drawn.
  s.engine.show(s.panel, false);
  s.engine.show(s.panel, true);
  s.engine.show(s.panel, false);
  EXPECT_EQ(warmup.take(), Texts{});
}

TEST(FaceWarmup, StopsWatchingWhenItGoes) {
  Screen s;
  {
    FaceWarmup warmup(s.engine);
    warmup.take();
  }
  s.engine.show(s.panel, true);  // would write into a warm-up that is gone
  FaceWarmup next(s.engine);
  EXPECT_EQ(next.take().count("ar"), 1u) << "a new one starts from the whole shown scene";
}

}  // namespace
}  // namespace zentrip::app
