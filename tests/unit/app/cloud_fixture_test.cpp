// The game's cloud store as a headless run gets it: seeded from the package on a fresh data folder,
// replaced by a --fixture's cloud.jsonl (even an empty one), and stamped by the simulated wall clock.
#include <gtest/gtest.h>

#include "app/session.h"
#include "platform/sqlite/cloud_lines.h"
#include "unit/kv/kv_test_support.h"

namespace zentrip::app {
namespace {

std::size_t shipped_profiles() {
  return parse_cloud_lines(kvtest::read_file(ZENTRIP_BINARY_DIR "/gen/rivals/rivals.jsonl")).lines.size();
}

// Everything of "MainData" after one frame, as the game would see it.
CloudFindResult everything(Session& session) {
  CloudQuery q;
  q.class_name = "MainData";
  q.order_descending = "updateDate";
  q.limit = 2000;
  CloudFindResult out;
  bool done = false;
  session.app().cloud()->find(q, [&](const CloudFindResult& r) {
    out = r;
    done = true;
  });
  EXPECT_FALSE(done);
  // A find of this size is read a slice a frame (a dozen frames for the shipped rivals), never in the call.
  for (int frame = 0; frame < 40 && !done; ++frame) session.app().frame(1.0f / 120.0f, 1'700'000'000'000);
  EXPECT_TRUE(done) << "not delivered within forty frames";
  return out;
}

Options headless(const std::string& fixture) {
  Options o;
  o.headless = true;
  o.fixture = fixture;
  o.package = ZENTRIP_BINARY_DIR "/zentrip.pak";
  return o;
}

TEST(CloudFixture, AFreshRunFindsTheShippedRivalsAndAFixtureReplacesThem) {
  const std::size_t shipped = shipped_profiles();
  ASSERT_GT(shipped, 1000u);
  struct Case {
    const char* what;
    const char* jsonl;  // nullptr: the fixture folder has no cloud.jsonl
    std::size_t objects;
  } cases[] = {
      {"no fixture store: seeded", nullptr, shipped},
      {"an empty fixture store", "", 0},
      {"a fixture of one", R"({"class":"MainData","id":"F1","fields":{"rank":2},"updateDate":77,"own":false})", 1},
  };
  for (const Case& c : cases) {
    kvtest::ScratchDir fixture;
    if (c.jsonl != nullptr) kvtest::write_file(fixture.file("cloud.jsonl"), c.jsonl);
    Session session(headless(fixture.path()), "zentrip");
    std::string error;
    ASSERT_EQ(session.prepare(error), 0) << error;
    const CloudFindResult r = everything(session);
    EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.objects.size(), c.objects) << c.what;
    if (c.objects == 1) {
      EXPECT_EQ(r.objects[0].fields["updateDate"], 77);
    }
  }
}

TEST(CloudFixture, SavesAreStampedWithTheFramesWallClock) {
  kvtest::ScratchDir fixture;
  kvtest::write_file(fixture.file("cloud.jsonl"), "");
  Session session(headless(fixture.path()), "zentrip");
  std::string error;
  ASSERT_EQ(session.prepare(error), 0) << error;
  session.app().frame(1.0f / 120.0f, 1'234'000);
  bool saved = false;
  session.app().cloud()->save("MainData", "", {{"rank", 3}}, [&](const CloudSaveResult& r) { saved = r.ok; });
  const CloudFindResult r = everything(session);
  EXPECT_TRUE(saved);
  ASSERT_EQ(r.objects.size(), 1u);
  EXPECT_EQ(r.objects[0].fields["updateDate"], 1'234'000);
}

}  // namespace
}  // namespace zentrip::app
