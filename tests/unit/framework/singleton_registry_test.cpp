// The singleton registry: find-or-create with one OnSingletonInit, the actor's persistent scene object,
// a removed object ending its manager, and teardown in the reverse order of creation.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/core/singleton.h"
#include "unit/framework/framework_fixture.h"

namespace zentrip {
namespace {

using fwtest::FrameworkFixture;

// Each writes its life to the engine's log, which outlives the registry in these tests.
class Base final : public Singleton {
 public:
  static constexpr std::string_view kTypeName = "Base";
  Base(SingletonRegistry::Key, SingletonRegistry& r) : log_(r.engine().log()) { log_.info("Base made"); }
  ~Base() override { log_.info("Base gone"); }
  void OnSingletonInit() override { log_.info("Base init"); }

 private:
  const Log& log_;
};

class Needy final : public SingletonActor {
 public:
  static constexpr std::string_view kTypeName = "Needy";
  // Members are built in declaration order, so base_ asks the registry for Base before log_ is set
  // and before this body runs. Base is therefore made and initialised first. Being the older of
  // the two, it is also removed last at teardown, so base_ stays valid for the whole life of this
  // object.
  Needy(SingletonRegistry::Key, SingletonRegistry& r) : base_(r.Instance<Base>()), log_(r.engine().log()) {
    log_.info("Needy made");
  }
  ~Needy() override { log_.info("Needy gone"); }
  void OnSingletonInit() override { log_.info("Needy init"); }
  Base& base() { return base_; }

 private:
  Base& base_;
  const Log& log_;
};

// Drops the level and keeps the order, so a whole life story can be compared as one list.
std::vector<std::string> texts(const FrameworkFixture& f) {
  std::vector<std::string> out;
  for (const auto& [level, text] : f.logs) out.push_back(text);
  return out;
}

TEST(SingletonRegistryTest, TheFirstAccessMakesTheInstanceAndInitialisesItOnce) {
  FrameworkFixture f;
  // find only looks; it must not create the instance the way Instance does.
  EXPECT_EQ(f.registry.find<Needy>(), nullptr);
  Needy& a = f.registry.Instance<Needy>();
  Needy& b = f.registry.Instance<Needy>();
  EXPECT_EQ(&a, &b);
  // The test never asks for Base itself: it exists because Needy's constructor did.
  EXPECT_EQ(&a.base(), f.registry.find<Base>());
  // Four lines in all: the second Instance call and both find calls add none. Each init comes
  // after its own constructor has finished.
  EXPECT_EQ(texts(f), (std::vector<std::string>{"Base made", "Base init", "Needy made", "Needy init"}));
}

TEST(SingletonRegistryTest, AnActorHasAPersistentSceneObjectNamedForItsType) {
  FrameworkFixture f;
  Needy& needy = f.registry.Instance<Needy>();
  SceneGraph& scene = f.engine.scene();
  const Handle h = scene.find("[Singleton]Needy");
  ASSERT_FALSE(h.is_null());
  EXPECT_EQ(h, needy.scene_object());
  EXPECT_TRUE(scene.find("[Singleton]Base").is_null()) << "a plain singleton has no scene object";
  scene.clear_scene();  // a screen load
  EXPECT_EQ(f.registry.find<Needy>(), &needy);
}

TEST(SingletonRegistryTest, RemovingTheActorsObjectEndsItAndTheNextAccessMakesAnother) {
  FrameworkFixture f;
  const Handle first = f.registry.Instance<Needy>().scene_object();
  f.engine.scene().destroy(first);
  f.frames(1);  // removals happen at the end of the frame
  EXPECT_EQ(f.registry.find<Needy>(), nullptr);
  EXPECT_EQ(f.count_log(LogLevel::Info, "Needy gone"), 1);
  const Needy& again = f.registry.Instance<Needy>();
  // A handle kept from the first life must not lead to the second one's object.
  EXPECT_NE(again.scene_object(), first);
  // The count covers both lives, one init each.
  EXPECT_EQ(f.count_log(LogLevel::Info, "Needy init"), 2);
  EXPECT_EQ(f.count_log(LogLevel::Info, "Base made"), 1) << "the plain one it needs stays";
}

TEST(SingletonRegistryTest, TeardownGoesInTheReverseOrderOfCreation) {
  FrameworkFixture f;
  {
    // A registry of its own in an inner scope, so its destructor runs while the fixture can still
    // record the lines.
    SingletonRegistry registry(f.engine);
    registry.Instance<Needy>();
    EXPECT_EQ(registry.size(), 2u);
    // Drops the four creation lines, leaving only what teardown writes.
    f.logs.clear();
  }
  EXPECT_EQ(texts(f), (std::vector<std::string>{"Needy gone", "Base gone"}));
  f.logs.clear();
  f.registry.Instance<Base>();
  // Dispose acts at once: no frame runs before the next check.
  f.registry.Dispose<Base>();
  EXPECT_EQ(f.registry.find<Base>(), nullptr);
  EXPECT_EQ(texts(f), (std::vector<std::string>{"Base made", "Base init", "Base gone"}));
}

}  // namespace
}  // namespace zentrip
