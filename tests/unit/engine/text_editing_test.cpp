// Editing a text field: code points rather than bytes, the limit, Backspace, Return and Escape,
// control characters stripped on submit, and the keys taken from the buttons while editing.
#include "engine/text_editing.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/engine/engine_fixture.h"

namespace zentrip {
namespace {

TEST(TextEditing, CodePointsNeverSplitASequence) {
  EXPECT_EQ(code_points("Runwick"), 7u);
  // Three, three, two and four bytes make twelve in all, but four code points.
  EXPECT_EQ(code_points("名前é😀"), 4u);
  EXPECT_EQ(first_code_points("名前é😀x", 4), "名前é😀");
  // A count beyond the end returns the whole string.
  EXPECT_EQ(first_code_points("ab", 5), "ab");
  // Input and expected output. Besides line breaks and tabs, the rows cover the characters that
  // change text direction and the control U+0085; the last row shows that accented letters, other
  // scripts and plain spaces are kept.
  const std::pair<const char*, const char*> stripped[] = {{"a\nb\r\tc", "abc"},
                                                          {"\u202Eevil\u202C", "evil"},
                                                          {"\u2067x\u2069\u200F\u061C", "x"},
                                                          {"tab\u0085end", "tabend"},
                                                          {"Tên 名前", "Tên 名前"}};
  for (const auto& [in, out] : stripped) EXPECT_EQ(strip_controls(in), out) << in;
}

// An engine with one editable object whose submit and change operations are written down in two
// lists. The handlers capture this, so a Field has to stay at one address while its engine can
// still dispatch them.
struct Field : test::EngineFixture {
  Handle field;
  std::vector<std::string> submitted;
  std::vector<std::string> changes;
  Field() {
    field = object("Field");
    SceneObject* o = engine.scene().get(field);
    o->label = Label{};
    o->button = Button{};
    // The press at (5, 5) in the tests below has to fall outside this area.
    o->button->size = {4.0f, 1.0f};
    o->field = TextField{};
    // The starting text has seven characters, so there is room for exactly one more.
    o->field->limit = 8;
    o->field->on_submit = "name.submit";
    o->field->on_change = "name.change";
    // The field must pass its text as a string argument; std::get throws if the operation receives
    // another kind.
    engine.ops().add("name", "submit", [this](const OpArg& a) { submitted.push_back(std::get<std::string>(a)); });
    engine.ops().add("name", "change", [this](const OpArg& a) { changes.push_back(std::get<std::string>(a)); });
    // Setting the text from code is not reported as a change: the lists expected below start with
    // the first typed edit.
    engine.text_editing().set_text(field, "Runwick");
  }
  // Input is queued between begin_frame and frame so that this frame sees it. Keys are released
  // afterwards, which lets the next call press the same key anew, as the two Backspace frames
  // need.
  void frame_with(const std::string& typed, std::initializer_list<Key> keys = {}) {
    engine.input().begin_frame();
    engine.input().type_text(typed);
    for (const Key k : keys) engine.input().key_down(k);
    engine.frame(0.01f, 0);
    for (const Key k : keys) engine.input().key_up(k);
  }
  std::string text() { return engine.scene().get(field)->field->text; }
  // What the label displays, which while editing also carries the caret and any unfinished
  // composition; text() is the stored value alone.
  std::string shown() { return engine.scene().get(field)->label->text; }
};

TEST(TextEditing, TypingKeepsToTheLimitAndBackspaceTakesOneCharacter) {
  Field f;
  f.frame_with("ignored");
  EXPECT_EQ(f.text(), "Runwick") << "text typed while nothing edits goes nowhere";
  f.engine.ops().dispatch("engine.edit Field");
  f.frame_with("名前x");
  // Of the three typed characters only the first fits; the rest are dropped, and the input is not
  // refused as a whole.
  EXPECT_EQ(f.text(), "Runwick名") << "the limit is eight characters";
  EXPECT_EQ(f.shown(), "Runwick名|");
  f.frame_with("", {Key::Backspace});
  // The first Backspace removes the three-byte character whole, the second the k.
  f.frame_with("", {Key::Backspace});
  EXPECT_EQ(f.text(), "Runwic");
  // The line break is discarded and the rest of the same input is kept.
  f.frame_with("\n😀");
  EXPECT_EQ(f.text(), "Runwic😀");
  // One entry for each frame that altered the text, holding the text after the limit was applied.
  // What was typed before editing began left none.
  EXPECT_EQ(f.changes, (std::vector<std::string>{"Runwick名", "Runwick", "Runwic", "Runwic😀"}));
  // A composition in progress is shown in the field but is not its text until committed.
  f.engine.input().set_preedit("にほ");
  f.frame_with("");
  EXPECT_EQ(f.shown(), "Runwic😀にほ|");
  EXPECT_EQ(f.text(), "Runwic😀");
  f.engine.input().set_preedit("");
  f.frame_with("x");
  EXPECT_EQ(f.shown(), "Runwic😀x|");
}

TEST(TextEditing, ReturnSubmitsAndEscapeLeavesWithoutSubmitting) {
  Field f;
  Handle back = f.object("Back");
  f.engine.scene().get(back)->button = Button{};
  // This makes the button the other taker for Escape, so the counter tells which of the two got
  // the key.
  f.engine.scene().get(back)->button->back = true;
  f.engine.scene().get(back)->button->on_click = "panel.close";
  int closed = 0;
  f.engine.ops().add("panel", "close", [&closed] { ++closed; });
  f.engine.ops().dispatch("engine.edit Field");
  f.frame_with("", {Key::Escape});
  EXPECT_FALSE(f.engine.text_editing().editing());
  EXPECT_EQ(closed, 0) << "Escape left the field, not the panel";
  EXPECT_TRUE(f.submitted.empty());
  // Escape ended the edit, so it has to be started again before Return can submit.
  f.engine.ops().dispatch("engine.edit Field");
  f.engine.text_editing().set_text(f.field, "a\u202Eb");
  f.frame_with("", {Key::Return});
  EXPECT_EQ(f.submitted, std::vector<std::string>{"ab"});
  EXPECT_EQ(f.shown(), "a\u202Eb") << "the field shows what it holds; the submit strips";
}

TEST(TextEditing, APressOutsideTheFieldLeavesIt) {
  Field f;
  f.engine.ops().dispatch("engine.edit Field");
  // A frame without input must not end the edit; only the press that follows may.
  f.frame_with("");
  ASSERT_TRUE(f.engine.text_editing().editing());
  f.engine.input().begin_frame();
  f.engine.input().pointer({PointerEvent::Kind::Press, 1, {5.0f, 5.0f}});
  f.engine.frame(0.01f, 0);
  EXPECT_FALSE(f.engine.text_editing().editing());
  // Leaving removes the caret from the label and keeps the text.
  EXPECT_EQ(f.shown(), "Runwick");
}

TEST(TextEditing, AnOnScreenEditLeavesKeysAndPointerToTheButtonsAndTypesThroughTheSamePath) {
  Field f;
  // The second argument selects on-screen editing, where the caller drives the field through type,
  // erase and submit.
  f.engine.text_editing().begin(f.field, true);
  EXPECT_TRUE(f.engine.text_editing().editing());
  EXPECT_FALSE(f.engine.text_editing().wants_text_input()) << "no input method for a pad";
  f.engine.input().begin_frame();
  // Return and an outside press would each end a keyboard edit; this frame sends both to show that
  // neither does here.
  f.engine.input().key_down(Key::Down);
  f.engine.input().key_down(Key::Return);
  f.engine.input().pointer({PointerEvent::Kind::Press, 1, {5.0f, 5.0f}});
  f.engine.frame(0.01f, 0);
  EXPECT_TRUE(f.engine.text_editing().editing()) << "a press on a key does not leave the field";
  EXPECT_TRUE(f.submitted.empty()) << "Return (the pad's A) presses a key, it does not submit";
  f.engine.input().key_up(Key::Down);
  f.engine.input().key_up(Key::Return);
  // Seven characters plus x reach the limit, so é is dropped, yet the call returns true because
  // something was added. The next call adds nothing and returns false.
  EXPECT_TRUE(f.engine.text_editing().type("xé"));
  EXPECT_FALSE(f.engine.text_editing().type("z")) << "the limit holds";
  EXPECT_TRUE(f.engine.text_editing().erase());
  // The refused z left no entry.
  EXPECT_EQ(f.changes, (std::vector<std::string>{"Runwickx", "Runwick"}));
  EXPECT_EQ(f.shown(), "Runwick|");
  f.engine.text_editing().submit();
  EXPECT_EQ(f.submitted, std::vector<std::string>{"Runwick"});
  EXPECT_FALSE(f.engine.text_editing().editing());
  // A keyboard edit after it takes the keys again.
  f.engine.text_editing().begin(f.field);
  // The on-screen mode belongs to one edit and does not carry over to the next begin.
  EXPECT_TRUE(f.engine.text_editing().wants_text_input());
}

}  // namespace
}  // namespace zentrip
