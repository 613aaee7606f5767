// Hidden-surface removal: only what a later opaque rectangle covers entirely goes; the world layer
// goes when a panel covers the whole viewport.
#include "engine/draw_cull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zentrip {
namespace {

DrawSprite sprite(const char* name, RectF dst, Blend blend = Blend::Alpha, float angle = 0.0f) {
  DrawSprite s;
  s.texture = name;
  s.dst = dst;
  s.blend = blend;
  s.angle_deg = angle;
  return s;
}

std::vector<std::string> names(const DrawList& l) {
  std::vector<std::string> out;
  for (const DrawCommand& c : l.commands) {
    if (const auto* s = std::get_if<DrawSprite>(&c)) out.push_back(s->texture);
    if (std::holds_alternative<DrawText>(c)) out.push_back("text");
    if (std::holds_alternative<DrawFill>(c)) out.push_back("fill");
    if (std::holds_alternative<DrawClip>(c)) out.push_back("clip");
  }
  return out;
}

TEST(DrawCull, OnlyWhatALaterOpaqueRectangleCoversEntirelyGoes) {
  const RectF board{100, 100, 400, 300};
  DrawText label;
  label.runs.push_back({"hi", 20.0f, {}, false});
  label.box = {200, 200, 100, 40};
  DrawText edge_label = label;
  edge_label.box = {110, 110, 100, 20};  // its glyphs may reach past the board's edge
  DrawList l;
  l.output = {640, 360};
  l.commands = {DrawClip{{0, 0, 640, 360}},
                sprite("under", {150, 150, 50, 50}),
                sprite("across", {80, 150, 50, 50}),
                label,
                edge_label,
                sprite("board", board, Blend::None),
                sprite("over", {150, 150, 50, 50}),
                sprite("glass", {0, 0, 640, 360}),
                sprite("turned", {120, 120, 300, 200}, Blend::None, 10.0f),
                DrawFill{{0, 0, 90, 360}, {0, 0, 0, 255}},
                sprite("left strip", {10, 10, 40, 40}),
                DrawClip{}};
  cull_hidden(l);
  EXPECT_EQ(names(l), (std::vector<std::string>{"clip", "across", "text", "board", "over", "glass", "turned", "fill",
                                                "left strip", "clip"}));
}

TEST(DrawCull, WhatStaysKeepsItsTextureWhenNothingBeforeItGoes) {
  DrawList l;
  l.output = {640, 360};
  l.commands = {sprite("first", {10, 10, 50, 50}), sprite("hidden", {300, 100, 20, 20}),
                sprite("board", {200, 50, 300, 200}, Blend::None)};
  cull_hidden(l);
  EXPECT_EQ(names(l), (std::vector<std::string>{"first", "board"}));
}

TEST(DrawCull, TheWorldGoesOnlyUnderAPanelThatCoversItsViewport) {
  for (const auto& [cover, kept] : {std::pair{RectF{0, 0, 640, 360}, false}, {RectF{0, 0, 640, 300}, true}}) {
    DrawList l;
    l.output = {640, 360};
    l.world_size = {107, 60};
    l.world_dst = {0, 0, 640, 360};
    l.world_clip = {0, 0, 640, 360};
    l.world.push_back(sprite("press", {0, 0, 10, 10}));
    l.commands = {sprite("board", cover, Blend::None)};
    cull_hidden(l);
    EXPECT_EQ(!l.world.empty() && l.world_size.w > 0, kept) << cover.h;
  }
}

// A dimmer (one texel stretched, or a translucent fill) under a dialog's board is drawn only around
// it: bands that meet on the same edges and cover the rest exactly. A textured translucent sprite, or
// a board hiding little of the dimmer, leaves it whole.
TEST(DrawCull, ADimmerIsDrawnOnlyAroundTheBoardThatHidesMostOfIt) {
  const RectF screen{0, 0, 640, 360};
  DrawSprite dimmer = sprite("dimmer", screen);
  dimmer.src = {0, 0, 1, 1};
  dimmer.tint = {0, 0, 0, 160};
  DrawSprite textured = sprite("glass", screen);
  const DrawFill fill{screen, {0, 0, 0, 128}};
  const RectF board{100.25f, 50.5f, 400.0f, 200.0f};
  struct Case {
    const char* name;
    DrawCommand under;
    RectF board;
    std::size_t bands;
  };
  const Case cases[] = {{"one texel", dimmer, board, 4},
                        {"translucent fill", fill, board, 4},
                        {"textured", textured, board, 0},
                        {"board at the top edge", dimmer, RectF{0, 0, 640, 300}, 1},
                        {"small board", dimmer, RectF{10, 10, 100, 100}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList l;
    l.output = {640, 360};
    l.commands = {c.under, sprite("board", c.board, Blend::None)};
    cull_hidden(l);
    ASSERT_EQ(l.commands.size(), (c.bands == 0 ? 1 : c.bands) + 1);
    if (c.bands == 0) continue;
    // The bands and the hidden part tile the screen: their areas add up and none overlaps another.
    std::vector<RectF> parts;
    for (std::size_t i = 0; i + 1 < l.commands.size(); ++i) {
      const DrawCommand& piece = l.commands[i];
      ASSERT_EQ(piece.index(), c.under.index());
      parts.push_back(std::get_if<DrawSprite>(&piece) ? std::get<DrawSprite>(piece).dst
                                                      : std::get<DrawFill>(piece).dst);
    }
    float area = 0.0f;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      area += parts[i].w * parts[i].h;
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const float ox = std::min(parts[i].x + parts[i].w, parts[j].x + parts[j].w) - std::max(parts[i].x, parts[j].x);
        const float oy = std::min(parts[i].y + parts[i].h, parts[j].y + parts[j].h) - std::max(parts[i].y, parts[j].y);
        EXPECT_FALSE(ox > 0.0f && oy > 0.0f) << i << " overlaps " << j;
      }
    }
    // What the board surely hides: half a pixel in from each edge that is not the screen's.
    const float l_in = c.board.x > 0 ? 0.5f : 0.0f, t_in = c.board.y > 0 ? 0.5f : 0.0f;
    const float r_in = c.board.x + c.board.w < 640 ? 0.5f : 0.0f, b_in = c.board.y + c.board.h < 360 ? 0.5f : 0.0f;
    const float hidden = (c.board.w - l_in - r_in) * (c.board.h - t_in - b_in);
    EXPECT_NEAR(area + hidden, 640.0f * 360.0f, 0.5f);
  }
}

}  // namespace
}  // namespace zentrip
