// Keys over buttons: the focus order a layout gives, arrow moves, Return, Escape's back button,
// Space's tap on the start button, the frame that follows the focus and gives way to the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/engine/engine_fixture.h"

namespace zentrip::test {
namespace {

// A menu of three focusable buttons (one more that opts out), a full-screen start button under it,
// and a panel with two buttons and a hidden one, its decline marked as the back button.
constexpr const char* kScreen = R"({"name": "Screen", "children": [
  {"name": "Tap", "order": 1, "button": {"size": [40, 40], "click": "t.tap", "focus": false, "start": true}},
  {"name": "Menu", "children": [
    {"name": "A", "pos": [-3, 0], "order": 5, "button": {"size": [2, 1], "click": "t.a"}},
    {"name": "B", "pos": [-2.5, -1], "order": 5, "button": {"size": [2, 1], "click": "t.b"}},
    {"name": "C", "pos": [3, 0], "order": 5, "button": {"size": [2, 1], "click": "t.c"},
     "children": [{"name": "Text", "order": 6, "label": {"text": "C"}}]},
    {"name": "Off", "pos": [3, -1], "order": 5, "button": {"size": [2, 1], "click": "t.off", "focus": false}}]},
  {"name": "Panel", "active": false, "order": 10, "blocks_input": [40, 40], "children": [
    {"name": "Take", "pos": [0, 1], "order": 11, "button": {"size": [3, 1], "click": "t.take"}},
    {"name": "Hidden", "active": false, "order": 11, "button": {"size": [3, 1], "click": "t.hidden"}},
    {"name": "Decline", "pos": [0, -1], "order": 11, "button": {"size": [3, 1], "click": "t.decline", "back": true}}]},
  {"name": "Frame", "active": false, "sprite": {"texture": "frame", "size": [1, 1]}}]})";

struct FocusFixture : EngineFixture {
  std::vector<std::string> calls;

  FocusFixture() {
    engine.set_output_size({1280, 720});
    std::string error;
    EXPECT_FALSE(engine.layouts().build_from_text(kScreen, "screen", engine.scene().root(), error).is_null()) << error;
    for (const char* op : {"tap", "a", "b", "c", "off", "take", "hidden", "decline"}) {
      engine.ops().add("t", op, [this, op] { calls.emplace_back(op); });
    }
    engine.buttons().focus().set_frame_path("Screen/Frame");
  }
  Handle find(const std::string& path) { return engine.scene().find("Screen/" + path); }
  ButtonFocus& focus() { return engine.buttons().focus(); }
  std::string focused() {
    const Handle h = focus().focused();
    return h.is_null() ? "" : engine.scene().path_of(h).substr(7);
  }
  std::vector<std::string> order() {
    std::vector<std::string> out;
    for (Handle h : focus().order()) out.push_back(engine.scene().path_of(h).substr(7));
    return out;
  }
  // One frame with `k` going down; true when the key's edge was left for the game.
  bool key(Key k) {
    InputSnapshot& in = engine.input();
    in.begin_frame();
    in.key_down(k);
    engine.frame(0.01f, 0);
    const bool left = in.went_down(k);
    in.key_up(k);
    return left;
  }
  void open_panel() {
    engine.scene().set_active(find("Panel"), true);
    frames(1);
  }
  bool frame_shown() { return engine.scene().get(find("Frame"))->active; }
};

TEST(ButtonFocus, OrderIsTheLiveScopesFocusableButtonsInLayoutOrder) {
  FocusFixture f;
  f.frames(1);
  EXPECT_TRUE(f.order().empty()) << "outside panels nothing takes focus until the game opens it";
  EXPECT_EQ(f.focused(), "");
  f.focus().set_open(true);
  f.frames(1);
  EXPECT_EQ(f.order(), (std::vector<std::string>{"Menu/A", "Menu/B", "Menu/C"}));
  EXPECT_EQ(f.focused(), "Menu/A");
  EXPECT_TRUE(f.focus().back_button().is_null());
  f.open_panel();
  EXPECT_EQ(f.order(), (std::vector<std::string>{"Panel/Take", "Panel/Decline"}));
  EXPECT_EQ(f.focused(), "Panel/Take");
  EXPECT_EQ(f.engine.scene().path_of(f.focus().back_button()), "Screen/Panel/Decline");
  // A panel covers the round even while the game keeps the menu closed.
  f.focus().set_open(false);
  f.frames(1);
  EXPECT_EQ(f.focused(), "Panel/Take");
}

TEST(ButtonFocus, ArrowsGoToTheNearestButtonThatWayElseAlongTheOrder) {
  // A (-3, 0) with B (-2.5, -1) below it, a little to the right; C (3, 0) level with A.
  const struct {
    const char* from;
    Key arrow;
    const char* to;
  } cases[] = {
      {"Menu/A", Key::Right, "Menu/C"},  // B is nearer but lies more below than to the right
      {"Menu/A", Key::Down, "Menu/B"},  {"Menu/B", Key::Up, "Menu/A"},
      {"Menu/B", Key::Right, "Menu/C"}, {"Menu/C", Key::Left, "Menu/A"},  // level beats a nearer diagonal
      {"Menu/C", Key::Down, "Menu/B"},                                    // far off to the side, but the only one below
      {"Menu/A", Key::Up, "Menu/C"},     // nothing above: the previous in the order, wrapping round
      {"Menu/C", Key::Right, "Menu/A"},  // nothing to the right: the next, wrapping round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    FocusFixture f;
    f.focus().set_open(true);
    f.frames(1);
    for (int i = 0; i < 3 && f.focused() != c.from; ++i) f.key(Key::Down);  // A, B, C in turn
    ASSERT_EQ(f.focused(), c.from);
    EXPECT_FALSE(f.key(c.arrow)) << "the focus took the arrow";
    EXPECT_EQ(f.focused(), c.to);
  }
}

TEST(ButtonFocus, KeysPressBackOutAndTapLikeAPointer) {
  FocusFixture f;
  f.frames(1);
  // Nothing focused: the arrows and Escape are the game's, Return and Space tap the start button.
  EXPECT_TRUE(f.key(Key::Left));
  EXPECT_TRUE(f.key(Key::Escape));
  EXPECT_FALSE(f.key(Key::Return));
  EXPECT_FALSE(f.key(Key::Space));
  EXPECT_EQ(f.calls, (std::vector<std::string>{"tap", "tap"}));
  f.calls.clear();

  f.focus().set_open(true);
  f.frames(1);
  f.key(Key::Right);
  f.key(Key::Return);
  EXPECT_TRUE(f.key(Key::Escape)) << "no panel: Escape stays the game's";
  EXPECT_EQ(f.calls, (std::vector<std::string>{"c"}));
  f.calls.clear();

  f.open_panel();
  f.key(Key::Space);  // the panel covers the start button: the tap lands on the panel
  EXPECT_TRUE(f.calls.empty());
  EXPECT_FALSE(f.key(Key::Escape));
  EXPECT_EQ(f.calls, (std::vector<std::string>{"decline"}));
  f.engine.scene().set_active(f.find("Panel"), false);
  f.frames(1);
  EXPECT_EQ(f.focused(), "Menu/C") << "the menu keeps its place while a panel covers it";
  f.open_panel();
  EXPECT_EQ(f.focused(), "Panel/Take") << "a panel opened again starts at its first button";
}

TEST(ButtonFocus, FrameFollowsTheFocusAndGivesWayToThePointer) {
  FocusFixture f;
  f.focus().set_open(true);
  f.frames(1);
  f.key(Key::Right);
  ASSERT_TRUE(f.frame_shown());
  const SceneObject& frame = *f.engine.scene().get(f.find("Frame"));
  EXPECT_FLOAT_EQ(f.engine.scene().world_position(f.find("Frame")).x, 3.0f);
  EXPECT_FLOAT_EQ(frame.sprite->size.x, 2.0f + 2 * ButtonFocus::kFramePad);
  EXPECT_FLOAT_EQ(frame.sprite->size.y, 1.0f + 2 * ButtonFocus::kFramePad);
  EXPECT_EQ(frame.order, 6) << "drawn with the button's text, over it";

  InputSnapshot& in = f.engine.input();
  in.begin_frame();
  in.move_pointer();
  f.engine.frame(0.01f, 0);
  EXPECT_FALSE(f.frame_shown());
  EXPECT_EQ(f.focused(), "Menu/C") << "hiding the frame keeps the focus";
  f.key(Key::Down);
  EXPECT_TRUE(f.frame_shown());
  in.begin_frame();
  in.move_pointer();
  f.engine.frame(0.01f, 0);
  f.key(Key::P);  // the pause key opens a panel from the keyboard
  EXPECT_TRUE(f.frame_shown());

  f.focus().set_open(false);
  f.frames(1);
  EXPECT_FALSE(f.frame_shown()) << "nothing focused, nothing framed";
  std::vector<std::string> traced;
  for (const std::string& l : f.lines) {
    if (l.find("\"ev\":\"focus\"") != std::string::npos) traced.push_back(l.substr(l.find("\"path\"")));
  }
  EXPECT_EQ(traced, (std::vector<std::string>{R"("path":"Screen/Menu/A"})", R"("path":"Screen/Menu/C"})",
                                              R"("path":"Screen/Menu/B"})", R"("path":""})"}));
}

}  // namespace
}  // namespace zentrip::test
