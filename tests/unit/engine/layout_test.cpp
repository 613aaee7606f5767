// Layouts: a panel's JSON builds its objects with their components; a malformed entry names the
// file and the value, and leaves nothing half-built behind.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zentrip::test {
namespace {

// The panel comes from the fixture's in-memory file map and is loaded under the scene root. Each
// object is then fetched by its slash-separated path, so a child hung on the wrong parent fails
// the lookup as surely as one that was not built.
TEST(Layout, BuildsObjectsWithTheirComponentsAndBindings) {
  EngineFixture f;
  f.resources.files["layout/panel"] = R"({"name": "Panel", "pos": [1, 2], "order": 5, "children": [
      {"name": "Ok", "scale": [0.5, 0.5], "sprite": {"texture": "Sprites/panel", "mode": "sliced", "slice": [6, 6, 6, 6]},
       "button": {"size": [2, 1], "click": "gatya.gatyaGo 200"}, "anchor": "right"},
      {"name": "Title", "active": false, "label": {"text": "<size=20>Hi</size>", "color": "#ff0000ff"}},
      {"name": "Later", "label": {"word": "review_later"}}]})";
  std::string error;
  const Handle panel = f.engine.layouts().load("layout/panel", f.engine.scene().root(), error);
  ASSERT_FALSE(panel.is_null()) << error;
  const SceneObject* ok = f.engine.scene().get(f.engine.scene().find("Panel/Ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->button->on_click, "gatya.gatyaGo 200");
  EXPECT_EQ(ok->sprite->mode, SpriteMode::Sliced);
  EXPECT_EQ(ok->anchor, Anchor::Right);
  EXPECT_EQ(ok->rest_scale.x, 0.5f);
  // Ok gives no position of its own, so its world y is the panel's 2 plus 0.
  EXPECT_EQ(f.engine.scene().world_position(f.engine.scene().find("Panel/Ok")).y, 2.0f);
  const SceneObject* title = f.engine.scene().get(f.engine.scene().find("Panel/Title"));
  // An inactive object is still built and can still be found by path; only its flag differs.
  EXPECT_FALSE(title->active);
  // The digits are read as red, green, blue, alpha: ff 00 00 ff gives 255, 0, 0, 255. Read alpha
  // first, the same string would be blue.
  EXPECT_EQ(title->label->color, (Color{255, 0, 0, 255}));
  const SceneObject* later = f.engine.scene().get(f.engine.scene().find("Panel/Later"));
  // A label given by word keeps the key, and its text is still empty after loading; the loader
  // does not put the key itself there.
  EXPECT_EQ(later->label->word, "review_later");
  EXPECT_EQ(later->label->text, "");
}

// Every row must fail in three ways at once: a null handle, an error containing the expected
// fragment, and an unchanged object count. The location is a path into the JSON, so
// /children/0/pos is the position of the first child.
TEST(Layout, MalformedEntriesNameTheFileAndTheValue) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"name": "P", "children": [{"name": "A", "pos": [1]}]})", "layout/bad:/children/0/pos: expected"},
      {R"({"name": "P", "sprite": {"texture": 3}})", "layout/bad:/sprite/texture: expected a string"},
      {R"({"name": "P", "colour": 1})", "layout/bad:/colour: unknown field"},
      {R"({"name": "P", "button": {"click": "kuriku"}})", "layout/bad:/button/click: malformed operation"},
      {R"({"name": "P", "behaviours": ["nope"]})", "unknown behaviour \"nope\""},
      {R"({"pos": [0, 0]})", "needs a \"name\""},
      {R"({"name": "P", )", "layout/bad: malformed JSON at byte"},
      {R"({"name": "P", "label": {"word": "ok", "text": "OK"}})",
       "layout/bad:/label: a label takes \"text\" or \"word\""},
  };
  for (const Case& c : cases) {
    // A new engine for each row keeps the objects or error text of one case from affecting the
    // next.
    EngineFixture f;
    f.resources.files["layout/bad"] = c.json;
    std::string error;
    // Counted before the load so that a partial build shows up. In the first row the parent P is
    // well formed and only its child is bad, so a parent left behind would raise the count.
    const std::size_t before = f.engine.scene().live_count();
    EXPECT_TRUE(f.engine.layouts().load("layout/bad", f.engine.scene().root(), error).is_null()) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(f.engine.scene().live_count(), before) << c.json;
  }
}

// A "use" entry builds the named template with each ${...} replaced from "with", so
// Pikutori/${id}1 with id jk becomes Pikutori/jk1. Fields the instance states itself win over the
// template's, and the others are inherited.
TEST(Layout, TemplateInstancesFillInTheirNamesAndTakeTheirOwnFields) {
  EngineFixture f;
  f.resources.files["layout/slot"] = R"({"name": "Slot", "pos": [9, 9], "sprite": {"texture": "Pikutori/${id}1"},
      "button": {"click": "kyara.senntaku ${letter}"}, "children": [{"name": "Tag", "label": {"text": "${id}!"}}]})";
  f.resources.files["layout/page"] = R"({"name": "Page", "children": [
      {"use": "layout/slot", "name": "Slot0", "pos": [1, 2], "with": {"id": "jk", "letter": "k"}},
      {"use": "layout/slot", "name": "Slot1", "active": false, "with": {"id": "jd", "letter": "d"}}]})";
  std::string error;
  ASSERT_FALSE(f.engine.layouts().load("layout/page", f.engine.scene().root(), error).is_null()) << error;
  SceneGraph& s = f.engine.scene();
  const SceneObject* first = s.get(s.find("Page/Slot0"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sprite->texture, "Pikutori/jk1");
  EXPECT_EQ(first->button->on_click, "kyara.senntaku k");
  EXPECT_EQ(first->local.position.x, 1.0f);  // the instance's own position, not the template's
  // Substitution reaches the template's children too. The child keeps its own name, while the root
  // answers to Slot0 and not to the template's Slot.
  EXPECT_EQ(s.get(s.find("Page/Slot0/Tag"))->label->text, "jk!");
  const SceneObject* second = s.get(s.find("Page/Slot1"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->active);
  // Slot1 states no position, so the template's 9 stands; setting only "active" does not reset the
  // other fields.
  EXPECT_EQ(second->local.position.x, 9.0f);
  EXPECT_EQ(second->button->on_click, "kyara.senntaku d");

  // Here the whole document is a single "use" entry. The rows leave out a value the template asks
  // for, name a template that has no file, and pass a list where an object is needed.
  struct Case {
    const char* use;
    const char* message;
  } bad[] = {
      {R"({"use": "layout/slot", "name": "S", "with": {"id": "jk"}})", "asks for \"letter\""},
      {R"({"use": "layout/none", "name": "S"})", "no such template \"layout/none\""},
      {R"({"use": "layout/slot", "name": "S", "with": ["jk"]})", "/with: expected an object"},
  };
  for (const Case& c : bad) {
    f.resources.files["layout/bad"] = c.use;
    // The engine is shared with the page loaded above, so the count is taken again for each row
    // and not compared with an empty scene.
    const std::size_t before = s.live_count();
    EXPECT_TRUE(f.engine.layouts().load("layout/bad", s.root(), error).is_null()) << c.use;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(s.live_count(), before);
  }
}

// Mounts are carried out in list order: the second entry can name A as its parent only because the
// first has already built it. An entry without "under" goes to the root.
TEST(Layout, MountListPutsPanelsUnderNamedParents) {
  EngineFixture f;
  f.resources.files["layout/game"] = R"({"mounts": [{"layout": "layout/a"}, {"under": "A", "layout": "layout/b"}]})";
  f.resources.files["layout/a"] = R"({"name": "A"})";
  f.resources.files["layout/b"] = R"({"name": "B"})";
  std::string error;
  ASSERT_TRUE(f.engine.layouts().mount_all("layout/game", error)) << error;
  EXPECT_FALSE(f.engine.scene().find("A/B").is_null());
  // The same path now holds another list, and the second call has to read it afresh. Layout b is
  // still valid, so the missing parent is the only reason to fail.
  f.resources.files["layout/game"] = R"({"mounts": [{"under": "Nowhere", "layout": "layout/b"}]})";
  EXPECT_FALSE(f.engine.layouts().mount_all("layout/game", error));
  EXPECT_NE(error.find("no object \"Nowhere\""), std::string::npos) << error;
}

}  // namespace
}  // namespace zentrip::test

namespace zentrip::test {
namespace {

// Loading a scene drops the objects not marked persistent, then mounts the panels on the scene's
// list. One object of each sort is made beforehand, and their old handles tell which survived.
TEST(Scenes, LoadingAScreenKeepsOnlyPersistentObjects) {
  EngineFixture f;
  f.resources.files["layout/game"] = R"({"mounts": [{"layout": "layout/a"}]})";
  f.resources.files["layout/a"] = R"({"name": "Round", "children": [{"name": "Player"}]})";
  const Handle kept = f.object("[Singleton]Root");
  f.engine.scene().get(kept)->persistent = true;
  const Handle dropped = f.object("OpeningOnly");
  // Only "1" is registered, which is why loading "2" at the end must fail.
  f.engine.add_scene("1", "layout/game");
  std::string error;
  ASSERT_TRUE(f.engine.load_scene("1", error)) << error;
  EXPECT_TRUE(f.engine.scene().alive(kept));
  EXPECT_FALSE(f.engine.scene().alive(dropped));
  EXPECT_FALSE(f.engine.scene().find("Round/Player").is_null());
  EXPECT_EQ(f.engine.scene_name(), "1");
  EXPECT_FALSE(f.engine.load_scene("2", error));
}

// A panel marked to follow the first frame is built by the first operation (or idle time) in the place
// the mount list gave it, so it draws and walks as if it had been there from the start.
TEST(Layout, DeferredPanelIsBuiltOnceInItsPlaceWhenAnOperationRuns) {
  EngineFixture f;
  f.resources.files["screen/list"] =
      R"({"mounts": [{"layout": "layout/a"}, {"layout": "layout/late", "after_first_frame": true},
      {"layout": "layout/b"}, {"under": "A", "layout": "layout/late2", "after_first_frame": true}]})";
  f.resources.files["layout/a"] = R"({"name": "A", "children": [{"name": "Kid"}]})";
  f.resources.files["layout/b"] = R"({"name": "B"})";
  f.resources.files["layout/late"] = R"({"name": "Late"})";
  f.resources.files["layout/late2"] = R"({"name": "Late2"})";
  f.engine.add_scene("s", "screen/list");
  std::vector<std::string> mounted;
  // The path is taken inside the callback, so the expected "A/Late2" also shows that a panel
  // already hangs under its parent when listeners hear of it.
  f.engine.on_mounted([&](Handle root) { mounted.push_back(f.engine.scene().path_of(root)); });
  // The operation does nothing itself, so whatever changes after a dispatch comes from the
  // deferred mounting.
  f.engine.ops().add("x", "go", [] {});
  std::string error;
  ASSERT_TRUE(f.engine.load_scene("s", error)) << error;
  SceneGraph& s = f.engine.scene();
  EXPECT_TRUE(s.find("Late").is_null());
  // A and B are mounted by now, yet nothing was reported: the callback here hears only of the
  // deferred panels.
  EXPECT_TRUE(mounted.empty());
  f.engine.ops().dispatch("x.go");
  // The second dispatch guards against building twice, which would add further entries to the
  // recorded list.
  f.engine.ops().dispatch("x.go");
  EXPECT_EQ(mounted, (std::vector<std::string>{"Late", "A/Late2"}));
  const auto& top = s.get(s.root())->children;
  // The order is A, Late, B. Late was built after B but takes index 1, its place in the mount
  // list, so appending it at the end would fail here.
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(s.path_of(top[1]), "Late");
  // Late2 comes after Kid, the child A got from its own layout.
  EXPECT_EQ(s.path_of(s.get(s.find("A"))->children.back()), "A/Late2");
  // With nothing left to build the call still succeeds, and it reports no panel a second time.
  EXPECT_TRUE(f.engine.mount_deferred(error));
  EXPECT_EQ(mounted.size(), 2u);
}

}  // namespace
}  // namespace zentrip::test
