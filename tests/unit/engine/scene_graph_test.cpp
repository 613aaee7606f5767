// The scene graph: generation-checked handles, paths, deferred removal, world positions through
// scaled and mirrored parents.
#include "engine/scene_graph.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

// Builds small scene graphs and checks how handles, names, removal and transforms behave. Objects
// are created under an optional parent and reached through handles or slash-separated paths.
// Destroying one only marks it until flush_removals runs, after which its slot can be given out
// again under a new generation. World positions are derived from the local transforms along the
// chain of parents.
TEST(SceneGraph, StaleHandleIsANoOpWithALogLineAfterItsSlotIsReused) {
  std::vector<std::string> logged;
  Log log([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
  SceneGraph s(log);
  const Handle old = s.create("a");
  s.destroy(old);
  // The slot becomes free for the next create only here, not at destroy.
  s.flush_removals();
  const Handle fresh = s.create("b");
  EXPECT_EQ(fresh.index, old.index);  // the slot is reused...
  EXPECT_NE(fresh.generation, old.generation);
  EXPECT_EQ(s.get(old), nullptr);  // ...but the old handle does not reach the new object
  // Both calls go through the stale handle while its slot holds b; b must stay active and alive.
  s.set_active(old, false);
  s.destroy(old);
  EXPECT_TRUE(s.get(fresh)->active);
  EXPECT_FALSE(logged.empty());
}

TEST(SceneGraph, PathsFindObjectsWhoseNamesRepeatUnderOtherParents) {
  Log log;
  SceneGraph s(log);
  const Handle round = s.create("Round");
  const Handle player = s.create("Player", round);
  const Handle rival = s.create("Rival", round);
  const Handle ps = s.create("Stand", player);
  const Handle rs = s.create("Stand", rival);
  EXPECT_EQ(s.find("Round/Player/Stand"), ps);
  EXPECT_EQ(s.find("Round/Rival/Stand"), rs);
  // The path is relative to the given object, whose own name is left out of it.
  EXPECT_EQ(s.find_in(rival, "Stand"), rs);
  EXPECT_TRUE(s.find("Round/Nobody").is_null());
  EXPECT_EQ(s.path_of(rs), "Round/Rival/Stand");
}

TEST(SceneGraph, RemovalIsDeferredAndTakesTheSubtree) {
  Log log;
  SceneGraph s(log);
  const Handle a = s.create("a");
  const Handle b = s.create("b", a);
  s.destroy(a);
  EXPECT_TRUE(s.alive(b));  // until the end of the frame
  // The child was not destroyed itself; it counts as inactive because its parent is on the way
  // out.
  EXPECT_FALSE(s.active_in_hierarchy(b));
  s.flush_removals();
  EXPECT_FALSE(s.alive(a));
  EXPECT_FALSE(s.alive(b));
}

TEST(SceneGraph, WorldPositionsThroughScaledAndMirroredParents) {
  Log log;
  SceneGraph s(log);
  const Handle layer = s.create("layer");
  s.get(layer)->local.scale = {0.02f, 0.02f, 1};
  s.get(layer)->local.position = {1.0f, 0, 0};
  const Handle space = s.create("space", layer);
  s.get(space)->local.position = {-300.0f, 0, 0};
  // The parent's scale applies before its offset: -300 * 0.02 = -6, then + 1 gives -5.
  EXPECT_FLOAT_EQ(s.world_position(space).x, 1.0f - 6.0f);
  // Setting a world position solves for the local one: (2 - 1) / 0.02 = 50.
  s.set_world_position(space, {2.0f, 0, 0});
  EXPECT_FLOAT_EQ(s.get(space)->local.position.x, 50.0f);
  const Handle runner = s.create("runner");
  const Handle sprite = s.create("sprite", runner);
  // A half turn about the y axis flips the sign of x, so the child's 0.5 lands at -0.5.
  s.get(runner)->local.rot_y = 180.0f;
  s.get(sprite)->local.position = {0.5f, 0, 0};
  EXPECT_EQ(s.world_position(sprite).x, -0.5f);  // exactly mirrored
  EXPECT_TRUE(s.world_matrix(sprite).mirrored());
}

}  // namespace
}  // namespace zentrip
