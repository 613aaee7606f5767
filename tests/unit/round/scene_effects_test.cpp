// Rank letters, the overlay's alpha steps, bobbing's return and the camera fitters.
#include "round/scene_effects.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_graph.h"
#include "engine/trace.h"
#include "engine/tweens.h"
#include "round/fade_overlay.h"
#include "state/rank_letters.h"

namespace zentrip::round {
namespace {

// In the table, ranks from 1 to 12 move through C, B, A and S, and 13 becomes S+1, the number
// being the rank less 12. Zero and negative ranks are answered like rank 1.
TEST(RankLetters, LettersColoursAndPadding) {
  struct Case {
    int rank;
    const char* ra;
    const char* ra2;
    // Padding that shrinks as the letters grow: three spaces after one character, one after two,
    // none after three.
    const char* kuu;
  } cases[] = {{1, "C-", "<Color=#45a732ff>C-</color>", " "},   {2, "C", "<Color=#45a732ff>C</color>", "   "},
               {4, "B-", "<Color=#c58030ff>B-</color>", " "},   {7, "A-", "<Color=#c94545ff>A-</color>", " "},
               {10, "S-", "<Color=#905090ff>S-</color>", " "},  {12, "S+", "<Color=#905090ff>S+</color>", " "},
               {13, "S+1", "<Color=#905090ff>S+1</color>", ""}, {0, "C-", "<Color=#45a732ff>C-</color>", " "},
               {-3, "C-", "<Color=#45a732ff>C-</color>", " "}};
  for (const Case& c : cases) {
    state::RankLetters k;
    k.rannku(9);  // a previous caller's letter must never leak into the next answer
    k.rannku(c.rank);
    EXPECT_EQ(k.ra, c.ra) << c.rank;
    EXPECT_EQ(k.ra2, c.ra2) << c.rank;
    EXPECT_EQ(k.kuu, c.kuu) << c.rank;
    // The length counts the plain letters without the colour markup, so S+1 gives 3.
    EXPECT_EQ(k.suu, static_cast<int>(std::string(c.ra).size()));
  }
}

struct OverlayFixture {
  Log log;
  SceneGraph scene{log};
  FadeRequests req;
  Handle image = scene.create("Overlay");
  // The sprite starts disabled with alpha 0, so the tests can see the controller switch it on and
  // off.
  OverlayFixture() { scene.get(image)->sprite = Sprite{false, "Sprites/white", {}, {}, Color{10, 10, 30, 0}}; }
};

TEST(FadeOverlay, DarkensToPointEightAndClearsToZeroInFadeSpeedSteps) {
  OverlayFixture f;
  FadeController fade(f.scene, f.req, f.image, 4);
  f.req = {4, true, false};
  fade.update(0.1f, 0.1f);
  EXPECT_FLOAT_EQ(fade.alfa(), 0.6f);
  EXPECT_TRUE(f.scene.get(f.image)->sprite->enabled);
  fade.update(0.1f, 0.1f);
  EXPECT_EQ(fade.alfa(), 0.8f);  // never fully opaque
  // Reaching the limit clears the request, so the overlay doesn't go on darkening when a fade-in
  // is asked for next.
  EXPECT_FALSE(f.req.isFadeOut);
  f.req.isFadeIn = true;
  fade.update(0.1f, 0.1f);
  EXPECT_FLOAT_EQ(fade.alfa(), 0.2f);
  fade.update(0.1f, 0.1f);
  EXPECT_EQ(fade.alfa(), 0.0f);  // clamped
  // A fully clear overlay is switched off, not just drawn with alpha 0.
  EXPECT_FALSE(f.scene.get(f.image)->sprite->enabled);
}

TEST(FadeOverlay, BothRequestsInOneFrameFadeInAndOtherNumbersWait) {
  OverlayFixture f;
  FadeController mine(f.scene, f.req, f.image, 2);
  f.req = {3, true, false};
  mine.update(0.1f, 0.1f);
  EXPECT_EQ(mine.alfa(), 0.0f);  // overlay 3 was asked, not this one
  f.req = {2, true, true};
  mine.update(0.1f, 0.1f);
  EXPECT_FALSE(f.req.isFadeOut);
  // A fade-out alone would have left 0.6 after this step, so with both flags set the fade-in
  // decides and the fade-out is dropped.
  EXPECT_EQ(mine.alfa(), 0.0f);
}

TEST(SceneEffects, BobbingReturnsToItsStartWhenDisabled) {
  Log log;
  SceneGraph scene(log);
  RandomStream fx(1, 2);
  Trace trace;
  Tweens tweens(scene, fx, trace);
  const Handle h = scene.create("Bob");
  // Placed before Bobbing is built, so that this is the position it has to come back to.
  scene.get(h)->local.position = {1.0f, 2.0f, 0.0f};
  Bobbing bob(scene, tweens, h, 0.0f, 0.5f, 0.4f);
  bob.set_enabled(true);
  for (uint64_t frame = 1; frame <= 30; ++frame) {
    // The frame number is set before each update and rises from 1, together covering 0.3 seconds
    // of motion.
    tweens.set_frame(frame);
    tweens.update(0.01f, 0.01f);
  }
  // Without this check the test would also pass if the object had never moved.
  EXPECT_NE(scene.get(h)->local.position.y, 2.0f);
  bob.set_enabled(false);
  // Compared exactly and without another update: disabling puts the start position back at once
  // instead of easing towards it.
  EXPECT_EQ(scene.get(h)->local.position.y, 2.0f);
  EXPECT_EQ(scene.get(h)->local.position.x, 1.0f);
}

TEST(SceneEffects, CameraFitters) {
  // A 640 x 1136 portrait design on a 16:9 landscape screen: a centred column a third wide.
  const auto wide = fit_viewport(1136, 640, 1280, 720);
  ASSERT_TRUE(wide);
  // 720 / 1280 = 0.5625 and 1136 / 640 = 1.775, so the width is 0.3169, rounded to 0.32; half of
  // the rest gives x = 0.34.
  EXPECT_FLOAT_EQ(wide->w, round2(0.5625f / 1.775f));
  EXPECT_FLOAT_EQ(wide->x, round2((1.0f - 0.5625f / 1.775f) * 0.5f));
  const auto tall = fit_viewport(1136, 640, 640, 1386);
  ASSERT_TRUE(tall);
  // At 1386 / 640, about 2.17, the screen is taller than the design's 1.775, so the view begins at
  // the left edge.
  EXPECT_EQ(tall->x, 0.0f);
  // A screen with exactly the design's shape needs no fitting, and the result is empty.
  EXPECT_FALSE(fit_viewport(1136, 640, 640, 1136));
  EXPECT_EQ(round2(0.125f), 0.12f);                                // ties to even
  EXPECT_EQ(fit_orthographic(1024, 768).orthographic_size, 5.0f);  // 4:3 keeps the default
  const OrthoFit narrow = fit_orthographic(900, 1950);             // 9:19.5
  // The height ratio 2.1667 times half of 640 gives about 693.3.
  EXPECT_FLOAT_EQ(narrow.orthographic_size, (1950.0f / 900.0f) * 640.0f * 0.5f);
  EXPECT_TRUE(narrow.background);
}

}  // namespace
}  // namespace zentrip::round
