// The fonts get ready for the first screen's text, hidden panels included, then for each panel built
// later once it is shown, and never for such a panel still hidden.
#include "app/face_warmup.h"

#include <gtest/gtest.h>

#include "unit/engine/engine_fixture.h"

namespace zentrip::app {
namespace {

// A first screen with a hidden results panel, and a language panel built after the first frame.
struct Screen : test::EngineFixture {
  Handle panel;
  Screen() {
    resources.files["screen/list"] =
        R"({"mounts": [{"layout": "layout/menu"}, {"layout": "layout/language", "after_first_frame": true}]})";
    resources.files["layout/menu"] = R"({"name": "Menu", "label": {"text": "最高分"}, "children": [
        {"name": "Results", "active": false, "label": {"text": "称号:", "lang": "ja"}}]})";
    resources.files["layout/language"] = R"({"name": "Language", "active": false,
        "label": {"text": "العربية", "lang": "ar"},
        "children": [{"name": "Korean", "label": {"text": "한국어", "lang": "ko"}}]})";
    engine.add_scene("s", "screen/list");
    std::string error;
    EXPECT_TRUE(engine.load_scene("s", error)) << error;
    EXPECT_TRUE(engine.mount_deferred(error)) << error;  // the first idle builds it before the first take
    panel = engine.scene().find("Language");
  }
};

TEST(FaceWarmup, TheFirstScreenWholeThenEachLatePanelAsItIsShown) {
  Screen s;
  FaceWarmup warmup(s.engine);
  using Texts = std::map<std::string, std::string>;
  EXPECT_EQ(warmup.take(), (Texts{{"", "最高分"}, {"ja", "称号:"}}))
      << "the first screen's hidden results count; the late language panel waits";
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
