// Hidden-surface removal: only what a later opaque rectangle covers entirely goes; the world layer
// goes when a panel covers the whole viewport.
#include "engine/draw_cull.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zentrip
