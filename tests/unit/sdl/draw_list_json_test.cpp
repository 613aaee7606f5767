// Draw-list dumps: every command kind and awkward floats survive a round trip exactly, defaults are
// left out of the line, and malformed lines are refused with a message naming the fault.
#include "engine/draw_list_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zentrip {
namespace {

// Lists are built in memory, written with draw_list_to_json, read back with draw_list_from_json
// and compared field by field with the original. same and expect_same compare floats with plain
// equality, so a value that lost its last bit on the way would fail. The refusal tests start from
// a table of hand-written lines instead: each is parsed, and the text left in error is searched
// for the words that name the fault.
bool same(const RectF& a, const RectF& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The index check comes first because std::get on b throws when the two variants hold different
// kinds. An ASSERT that fails in here returns from this helper only; the calling test carries on.
void expect_same(const DrawCommand& a, const DrawCommand& b) {
  ASSERT_EQ(a.index(), b.index());
  if (const auto* s = std::get_if<DrawSprite>(&a)) {
    const auto& t = std::get<DrawSprite>(b);
    EXPECT_EQ(s->texture, t.texture);
    EXPECT_TRUE(same(s->src, t.src));
    EXPECT_TRUE(same(s->dst, t.dst));
    EXPECT_EQ(s->angle_deg, t.angle_deg);
    EXPECT_EQ(s->flip_x, t.flip_x);
    EXPECT_EQ(s->tint, t.tint);
    EXPECT_EQ(s->blend, t.blend);
  } else if (const auto* x = std::get_if<DrawText>(&a)) {
    const auto& y = std::get<DrawText>(b);
    // The loop indexes y.runs with positions from x->runs, so a difference in length has to stop
    // here.
    ASSERT_EQ(x->runs.size(), y.runs.size());
    for (std::size_t i = 0; i < x->runs.size(); ++i) {
      EXPECT_EQ(x->runs[i].text, y.runs[i].text);
      EXPECT_EQ(x->runs[i].size_px, y.runs[i].size_px);
      EXPECT_EQ(x->runs[i].color, y.runs[i].color);
      EXPECT_EQ(x->runs[i].line_break_after, y.runs[i].line_break_after);
    }
    EXPECT_TRUE(same(x->box, y.box));
    EXPECT_EQ(x->align, y.align);
    EXPECT_EQ(x->outline, y.outline);
  } else if (const auto* f = std::get_if<DrawFill>(&a)) {
    EXPECT_TRUE(same(f->dst, std::get<DrawFill>(b).dst));
    EXPECT_EQ(f->color, std::get<DrawFill>(b).color);
  } else {
    // Whatever is not a sprite, text or fill is taken to be a clip, so std::get would throw here
    // for a kind added to the variant without a branch of its own.
    EXPECT_TRUE(same(std::get<DrawClip>(a).rect, std::get<DrawClip>(b).rect));
  }
}

TEST(DrawListJson, WorldLayerRoundTrips) {
  DrawList list;
  list.output = {1280, 720};
  list.world_size = {427, 240};
  // The world at three times its size: 427 * 3 = 1281 and 240 * 3 = 720, one pixel wider than the
  // output.
  list.world_dst = {-2.5f, 0, 1281, 720};
  list.world_clip = {0, 0, 1280, 720};
  list.world_clear = {12, 10, 28, 255};
  list.world.push_back(
      DrawSprite{"Sprites/press_body", {0, 0, 24, 24}, {-30.5f, 2, 48, 48}, 0, false, {}, Blend::None});
  list.commands.push_back(DrawClip{{0, 0, 1280, 720}});
  std::string error;
  const auto back = draw_list_from_json(draw_list_to_json(list), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->world_size.w, 427);
  EXPECT_EQ(back->world_size.h, 240);
  EXPECT_TRUE(same(back->world_dst, list.world_dst));
  EXPECT_TRUE(same(back->world_clip, list.world_clip));
  EXPECT_EQ(back->world_clear, list.world_clear);
  ASSERT_EQ(back->world.size(), 1u);
  expect_same(back->world[0], list.world[0]);
  ASSERT_EQ(back->commands.size(), 1u);

  // The outer command list is valid and empty, so the fault sits in the world's own list and the
  // message prefix has to say so.
  const auto bad = draw_list_from_json(
      R"({"out":[1,1],"cmds":[],"world":{"size":[2,2],"dst":[0,0,1,1],"clip":[0,0,1,1],"cmds":[{"k":"blob"}]}})",
      error);
  EXPECT_FALSE(bad);
  EXPECT_NE(error.find("world: "), std::string::npos) << error;
}

TEST(DrawListJson, RoundTripIsExact) {
  DrawList list;
  list.output = {1280, 720};
  list.clear = {1, 2, 3, 4};
  const float third = 1.0f / 3.0f;
  // The smallest positive float, a subnormal; a dump with a fixed number of decimals would turn it
  // into zero.
  const float tiny = std::numeric_limits<float>::denorm_min();
  list.commands.push_back(DrawSprite{
      "Pikutori/hh1", {1, 2, 3, 4}, {0.1f, -third, 1e30f, tiny}, -12.5f, true, {9, 8, 7, 6}, Blend::Additive});
  list.commands.push_back(DrawSprite{"a", {}, {0, 0, 32, 32}, 0, false, {}, Blend::None});
  DrawText text;
  // The second run mixes multi-byte UTF-8 with a quote, a backslash and a newline, which JSON has
  // to escape.
  text.runs = {TextRun{"Exit", 36.6f, {255, 220, 60, 255}, true}, TextRun{"×5 \"q\" \\ لعبة\n", 16, {}, false}};
  text.box = {10, 20, 300.25f, 40};
  text.align = TextAlign::Right;
  text.outline = {0, 0, 0, 255};
  list.commands.push_back(text);
  list.commands.push_back(DrawFill{{0, 0, 1280, 720}, {0, 0, 0, 128}});
  list.commands.push_back(DrawClip{{160, 0, 960, 720}});
  list.commands.push_back(DrawClip{});

  const std::string line = draw_list_to_json(list);
  // The newline inside the second text run would split the record in two if it were written raw.
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one record per line";
  std::string error;
  const auto back = draw_list_from_json(line, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->output.w, 1280);
  EXPECT_EQ(back->output.h, 720);
  EXPECT_EQ(back->clear, list.clear);
  ASSERT_EQ(back->commands.size(), list.commands.size());
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    SCOPED_TRACE(i);
    expect_same(list.commands[i], back->commands[i]);
  }
  EXPECT_EQ(draw_list_to_json(*back), line) << "dumping again gives the same bytes";
  // Widened to double, 0.1f prints as 0.10000000149011612, and "0.1," would not be found.
  EXPECT_NE(line.find("0.1,"), std::string::npos) << "shortest float form, not the double expansion";
}

TEST(DrawListJson, DefaultsAreLeftOutAndRestored) {
  DrawList list;
  // Only the texture and dst differ from the defaults here, so the five keys searched for below
  // must be absent.
  list.commands.push_back(DrawSprite{"x", {}, {1, 2, 3, 4}, 0, false, {}, Blend::Alpha});
  const std::string line = draw_list_to_json(list);
  for (const char* key : {"\"src\"", "\"angle\"", "\"flip\"", "\"tint\"", "\"blend\""}) {
    EXPECT_EQ(line.find(key), std::string::npos) << key;
  }
  std::string error;
  const auto back = draw_list_from_json(line, error);
  ASSERT_TRUE(back) << error;
  expect_same(list.commands[0], back->commands[0]);
}

struct BadLine {
  const char* line;
  // A part of the expected message, not the whole of it.
  const char* mentions;
};

class DrawListJsonRejects : public ::testing::TestWithParam<BadLine> {};

TEST_P(DrawListJsonRejects, WithAMessageNamingTheFault) {
  std::string error;
  EXPECT_FALSE(draw_list_from_json(GetParam().line, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// A colour value of 256 is one past what 8 bits hold. 1e60 fits a double but not a float, and the
// refusal expected for it is "not JSON", not a complaint about 'rect'. Commands and runs are
// counted from 0 in the messages.
INSTANTIATE_TEST_SUITE_P(
    Lines, DrawListJsonRejects,
    ::testing::Values(
        BadLine{"", "not JSON"}, BadLine{"{\"out\":[1,2],\"cmds\":[", "not JSON"},
        BadLine{"[1,2]", "not a JSON object"}, BadLine{"{\"out\":[1,2]}", "'cmds' is missing"},
        BadLine{"{\"out\":[1],\"cmds\":[]}", "'out'"}, BadLine{"{\"out\":[-1,2],\"cmds\":[]}", "'out'"},
        BadLine{"{\"out\":[1,2],\"cmds\":[]} x", "not JSON"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"fill\",\"dst\":[0,0,1,1],\"color\":[0,0,0,256]}]}",
                "command 0: 'color'"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"clip\",\"rect\":[0,0,1]}]}", "'rect' must be 4 numbers"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"clip\",\"rect\":[0,0,1,\"a\"]}]}", "'rect'"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"clip\",\"rect\":[0,0,1,1e60]}]}", "not JSON"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"star\"}]}", "'k' must be"},
        BadLine{"{\"out\":[1,2],\"cmds\":[7]}", "command 0: must be an object"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"sprite\",\"dst\":[0,0,1,1]}]}", "'tex' is missing"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"sprite\",\"tex\":\"a\",\"dst\":[0,0,1,1],\"blend\":\"mul\"}]}",
                "'blend'"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"text\",\"box\":[0,0,1,1],\"runs\":[{\"size\":3}]}]}",
                "run 0: 't' is missing"},
        BadLine{"{\"out\":[1,2],\"cmds\":[{\"k\":\"text\",\"box\":[0,0,1,1],\"runs\":[],\"align\":\"up\"}]}",
                "'align'"}));

}  // namespace
}  // namespace zentrip
