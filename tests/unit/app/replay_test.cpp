// A recorded frame's input comes back the same: keys in their order, pointers, the wheel, window events.
#include "app/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "unit/kv/kv_test_support.h"

namespace zentrip::app {
namespace {

TEST(Replay, AFrameOfInputRoundTrips) {
  kvtest::ScratchDir dir;
  const std::string path = dir.path() + "/run.rep";
  InputSnapshot live;
  live.begin_frame();
  live.key_down(Key::Left);
  // 10.5 has an exact float form, so the position can be compared with == after the trip through
  // the file.
  live.pointer({PointerEvent::Kind::Press, 2, {10.5f, 20.0f}});
  // Two wheel steps within one frame add up: -2 and -1 must come back as -3.
  live.add_scroll(-2);
  live.add_scroll(-1);
  live.window_events().focus_lost = true;
  live.set_pad_driven(true);
  {
    // The inner scope ends the writer's life before the reader opens the same file.
    ReplayWriter w;
    ASSERT_TRUE(w.open(path, ReplayHeader{}));
    ReplayFrame f;
    f.dt = 0.01f;
    capture_frame(live, {}, f);
    w.frame(f);
  }
  ReplayReader r;
  std::string error;
  ASSERT_TRUE(r.open(path, error)) << error;
  // An ASSERT, because frames()[0] below would read past the end of an empty list.
  ASSERT_EQ(r.frames().size(), 1u);
  // A fresh snapshot, so whatever it reports can only have come from the file.
  InputSnapshot again;
  again.begin_frame();
  apply_frame(r.frames()[0], again);
  EXPECT_TRUE(again.went_down(Key::Left));
  ASSERT_EQ(again.pointer_events().size(), 1u);
  EXPECT_EQ(again.pointer_events()[0].pointer, 2);
  EXPECT_EQ(again.pointer_events()[0].pos.x, 10.5f);
  EXPECT_EQ(again.scroll(), -3);
  EXPECT_TRUE(again.window().focus_lost);
  EXPECT_TRUE(again.pad_driven()) << "the name field opens the same keyboard in the replay";
}

// Text round-trips, except what went into a personal-data field: the file holds its length only.
TEST(Replay, TextComesBackUnlessTypedIntoAPersonalDataField) {
  kvtest::ScratchDir dir;
  const std::string path = dir.path() + "/run.rep";
  const std::string secret = "张三丰";
  {
    ReplayWriter w;
    ASSERT_TRUE(w.open(path, ReplayHeader{}));
    InputSnapshot live;
    // Frame 0 is ordinary text and frame 1 is sensitive; the reading half below relies on this
    // order.
    for (const bool sensitive : {false, true}) {
      live.begin_frame();
      // Marked before the text arrives and again for each frame, so the capture below sees the
      // flag together with the text it covers.
      live.set_text_sensitive(sensitive);
      live.type_text(sensitive ? secret : "Zoe");
      live.paste_text(sensitive ? "x" : "é!");
      ReplayFrame f;
      capture_frame(live, {}, f);
      w.frame(f);
    }
  }
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searches the raw bytes, so the name would be found wherever in the file it had been written.
  EXPECT_EQ(file.find(secret), std::string::npos);
  // The name is three characters but nine bytes in UTF-8, so the length kept is counted in
  // characters.
  EXPECT_NE(file.find(redacted(3)), std::string::npos) << file;
  ReplayReader r;
  std::string error;
  ASSERT_TRUE(r.open(path, error)) << error;
  ASSERT_EQ(r.frames().size(), 2u);
  InputSnapshot again;
  again.begin_frame();
  apply_frame(r.frames()[0], again);
  EXPECT_EQ(again.text_typed(), "Zoe");
  EXPECT_EQ(again.text_pasted(), "é!");
  // Starts a new frame on the same snapshot, so the text of frame 0 must be gone before frame 1 is
  // applied.
  again.begin_frame();
  apply_frame(r.frames()[1], again);
  // The replay types nothing at all here: the redacted mark in the file must not turn up as input.
  EXPECT_EQ(again.text_typed(), "");
  EXPECT_EQ(again.text_pasted(), "");
}

}  // namespace
}  // namespace zentrip::app
