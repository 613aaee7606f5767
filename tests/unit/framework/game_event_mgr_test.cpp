// The event bus: ids per layer and key, the key range at both edges, listeners of one id only, layer
// clean-up, duplicate listeners, and walks that change their own list (also nested and cleaned up).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "unit/framework/framework_fixture.h"

namespace zentrip {
namespace {

using fwtest::FrameworkFixture;
using fwtest::Probe;
using Strings = std::vector<std::string>;
using L = TEventLayer;

// Start of the warning logged for a key outside a layer's range. The refused key follows it
// directly, so appending the key finds that exact line. Log lines are matched by substring, so
// this text must equal the logged one character for character.
constexpr std::string_view kRange = "键值超出TEventLayer的极限范围:";

// Each layer owns 65536 consecutive ids, and an event's id is layer * 65536 + key. PAUSE_GAME on
// the audio layer is 2 * 65536 + 1000 = 132072, and the last key of layer 4 is 262144 + 65535 =
// 327679. A listener receives this id, not the bare key, which is why the journals below hold the
// large numbers.
TEST(GameEventMgrTest, IdIsLayerTimesWidthPlusKeyAndKeysOutsideTheRangeAreRefused) {
  struct Case {
    const char* name;
    L::LayerEnum layer;
    EventKey key;
    bool accepted;
    const char* fired;  // what the listener hears on Send, or the warning's key text
  };
  const Case cases[] = {
      {"focus on kernel", L::KERNEL_EVT, TGlobalEvents::APP_ISFOCUS, true, "p:1003"},
      {"pause on audio", L::AUDIO_EVT, TGlobalEvents::PAUSE_GAME, true, "p:132072"},
      {"last key of the last layer", L::LUMAKIT_INTERNAL, 65535, true, "p:327679"},
      {"first key", L::GAMEPLAY_EVT, 0, true, "p:196608"},
      {"one past the layer", L::KERNEL_EVT, 65536, false, "65536"},
      {"negative", L::UI_EVT, -1, false, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameworkFixture f;
    Strings heard;
    Probe p(heard, "p");
    // Listeners on the ids that 65536 of KERNEL_EVT and -1 of UI_EVT would alias, had they been taken.
    Probe next(heard, "next");
    Probe prev(heard, "prev");
    // UI_EVT is layer 1, so its key 0 has id 65536, the value key 65536 would reach from layer 0.
    // Likewise UI_EVT with -1 would give 65535, the kernel layer's last key.
    ASSERT_TRUE(f.bus.Subscribe(0, next.listener(), L::UI_EVT));
    ASSERT_TRUE(f.bus.Subscribe(65535, prev.listener(), L::KERNEL_EVT));
    EXPECT_EQ(f.bus.Subscribe(c.key, p.listener(), c.layer), c.accepted);
    EXPECT_EQ(f.bus.Send(c.key, c.layer), c.accepted);
    if (c.accepted) {
      // Exactly one entry: the neighbours next and prev must stay silent on accepted keys too.
      EXPECT_EQ(heard, Strings{c.fired});
      EXPECT_EQ(f.count_log(LogLevel::Warning, kRange), 0);
    } else {
      EXPECT_TRUE(heard.empty());
      EXPECT_EQ(f.count_log(LogLevel::Warning, std::string(kRange) + c.fired), 2);  // subscribe and send
    }
  }
}

// A key passed as an enumerator appears in the log by its name instead of 1003, while a plain
// integer key is printed as digits. The first subscription logs no such line, so the count is 1.
TEST(GameEventMgrTest, AnEnumerationKeyIsNamedInTheWarning) {
  FrameworkFixture f;
  Strings heard;
  Probe p(heard, "p");
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::APP_ISFOCUS, p.listener(), L::KERNEL_EVT));
  EXPECT_FALSE(f.bus.Subscribe(TGlobalEvents::APP_ISFOCUS, p.listener(), L::KERNEL_EVT));
  EXPECT_EQ(f.count_log(LogLevel::Warning, "Already Register Same Event:APP_ISFOCUS"), 1);
}

TEST(GameEventMgrTest, TwoEventsOnOneLayerReachOnlyTheirOwnListeners) {
  FrameworkFixture f;
  Strings heard;
  Probe back(heard, "back");
  Probe front(heard, "front");
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::APP_ISBACKGROUND, back.listener(), L::KERNEL_EVT));
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::APP_ISFOCUS, front.listener(), L::KERNEL_EVT));
  EXPECT_TRUE(f.bus.Send(TGlobalEvents::APP_ISFOCUS, L::KERNEL_EVT));
  EXPECT_TRUE(f.bus.Send(TGlobalEvents::APP_ISBACKGROUND, L::KERNEL_EVT));
  EXPECT_FALSE(f.bus.Send(TGlobalEvents::APP_ISFOCUS, L::UI_EVT)) << "same key, another layer: nobody listens";
  EXPECT_EQ(heard, (Strings{"front:1003", "back:1002"}));
  // A send that nobody hears answers false but is not worth a log line.
  EXPECT_TRUE(f.logs.empty());
}

TEST(GameEventMgrTest, CleanUpOfTheAudioLayerLeavesTheOtherLayersAlone) {
  FrameworkFixture f;
  Strings heard;
  Probe pause(heard, "pause");
  Probe live(heard, "live");
  Probe kernel(heard, "kernel");
  Probe above(heard, "above");
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::PAUSE_GAME, pause.listener(), L::AUDIO_EVT));
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::LIVE_GAME, live.listener(), L::AUDIO_EVT));
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::APP_ISFOCUS, kernel.listener(), L::KERNEL_EVT));
  // Key 0 of the next layer sits exactly at the audio layer's end: the range excludes it.
  ASSERT_TRUE(f.bus.Subscribe(0, above.listener(), L::GAMEPLAY_EVT));
  // Clean-up drops the ids themselves, so a later Send answers false. Unsubscribing the last
  // listener is different: it leaves the id known, and Send still answers true.
  f.bus.CleanUp(L::AUDIO_EVT);
  EXPECT_FALSE(f.bus.Send(TGlobalEvents::PAUSE_GAME, L::AUDIO_EVT));
  EXPECT_FALSE(f.bus.Send(TGlobalEvents::LIVE_GAME, L::AUDIO_EVT));
  EXPECT_TRUE(f.bus.Send(TGlobalEvents::APP_ISFOCUS, L::KERNEL_EVT));
  EXPECT_TRUE(f.bus.Send(0, L::GAMEPLAY_EVT));
  EXPECT_EQ(heard, (Strings{"kernel:1003", "above:196608"}));
  f.bus.CleanUpAll();
  EXPECT_FALSE(f.bus.Send(TGlobalEvents::APP_ISFOCUS, L::KERNEL_EVT));
}

// Two subscriptions are the same when both the object and the handler method match. The OnEvent is
// built afresh for each call here, so the bus has to compare what it holds, not which instance was
// passed. Order of subscription is order of delivery.
TEST(GameEventMgrTest, ASecondSubscriptionOfTheSameHandlerIsRefusedOthersAreNot) {
  FrameworkFixture f;
  Strings heard;
  Probe a(heard, "a");
  Probe b(heard, "b");
  const auto key = TGlobalEvents::PAUSE_GAME;
  EXPECT_TRUE(f.bus.Subscribe(key, OnEvent::of<&Probe::hear>(a), L::AUDIO_EVT));
  EXPECT_FALSE(f.bus.Subscribe(key, OnEvent::of<&Probe::hear>(a), L::AUDIO_EVT));
  EXPECT_TRUE(f.bus.Subscribe(key, OnEvent::of<&Probe::hear_other>(a), L::AUDIO_EVT)) << "another handler";
  EXPECT_TRUE(f.bus.Subscribe(key, OnEvent::of<&Probe::hear>(b), L::AUDIO_EVT)) << "another object";
  EXPECT_TRUE(f.bus.Send(key, L::AUDIO_EVT));
  EXPECT_EQ(heard, (Strings{"a:132072", "a/other:132072", "b:132072"}));
  EXPECT_EQ(f.count_log(LogLevel::Warning, "Already Register Same Event:PAUSE_GAME"), 1);
  // Unsubscribed, it may come back; the emptied id still answers true.
  for (Probe* p : {&a, &b}) f.bus.Unsubscribe(key, OnEvent::of<&Probe::hear>(*p), L::AUDIO_EVT);
  f.bus.Unsubscribe(key, OnEvent::of<&Probe::hear_other>(a), L::AUDIO_EVT);
  heard.clear();
  EXPECT_TRUE(f.bus.Send(key, L::AUDIO_EVT));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(f.bus.Subscribe(key, OnEvent::of<&Probe::hear>(a), L::AUDIO_EVT));
}

// A listener whose handler runs a test-given action once per call.
struct Actor {
  // May be left empty, in which case the handler does nothing. It is filled in after construction
  // because an action may need the listener of its own Actor or of objects declared beside it.
  std::function<void()> act;
  void run(int32_t, const EventParams&) {
    if (act) act();
  }
  OnEvent listener() { return OnEvent::of<&Actor::run>(*this); }
};

// Changes made by a handler take effect in the walk that is running. A removed listener that has
// not had its turn is skipped, one that removes itself does not disturb those behind it, and one
// added goes to the end and is still reached.
TEST(GameEventMgrTest, AWalkSeesRemovalsAndAdditionsMadeDuringIt) {
  FrameworkFixture f;
  GameEventMgr& bus = f.bus;
  const auto key = TGlobalEvents::APP_ISFOCUS;
  const auto layer = L::KERNEL_EVT;
  Strings heard;
  Probe first(heard, "first");
  Probe doomed(heard, "doomed");
  Probe late(heard, "late");
  Probe last(heard, "last");
  Actor self_remover;
  Actor remover;
  Actor adder;
  self_remover.act = [&] {
    heard.push_back("self_remover");
    bus.Unsubscribe(key, self_remover.listener(), layer);
  };
  remover.act = [&] {
    heard.push_back("remover");
    bus.Unsubscribe(key, doomed.listener(), layer);
  };
  adder.act = [&] {
    heard.push_back("adder");
    bus.Subscribe(key, late.listener(), layer);  // a second time on the next walk: refused
  };
  // The order matters: doomed stands behind remover, so it is gone before its turn, and last
  // stands behind adder, so late is heard after it.
  for (OnEvent l : {first.listener(), self_remover.listener(), remover.listener(), doomed.listener(), adder.listener(),
                    last.listener()}) {
    ASSERT_TRUE(bus.Subscribe(key, l, layer));
  }
  ASSERT_TRUE(bus.Send(key, layer));
  EXPECT_EQ(heard, (Strings{"first:1003", "self_remover", "remover", "adder", "last:1003", "late:1003"}));
  heard.clear();
  ASSERT_TRUE(bus.Send(key, layer));
  // On the second walk adder tries to subscribe late again; the refusal keeps late to a single
  // entry.
  EXPECT_EQ(heard, (Strings{"first:1003", "remover", "adder", "last:1003", "late:1003"}));
  // Six subscribed, two removed and one added leaves five.
  EXPECT_EQ(bus.listener_count(event_id(layer, 1003)), 5u);
}

// The outer walk calls nester, which changes the list and sends the same event again. The inner
// walk reaches nester and added; then the outer walk goes on past the removed entry and reaches
// added as well, so added is heard twice and after never.
TEST(GameEventMgrTest, ANestedSendKeepsTheOuterWalkSound) {
  FrameworkFixture f;
  GameEventMgr& bus = f.bus;
  const auto key = TGlobalEvents::PAUSE_GAME;
  const auto layer = L::AUDIO_EVT;
  Strings heard;
  Probe after(heard, "after");
  Probe added(heard, "added");
  Actor nester;
  int depth = 0;
  nester.act = [&] {
    heard.push_back("nester" + std::to_string(depth));
    // Only the first call acts. The inner send calls this handler again with depth 1, and without
    // the return it would send without end.
    if (depth++ > 0) return;
    // Inside the inner walk: `after` goes, `added` comes; the outer walk must see both changes.
    bus.Unsubscribe(key, after.listener(), layer);
    bus.Subscribe(key, added.listener(), layer);
    bus.Send(key, layer);
  };
  ASSERT_TRUE(bus.Subscribe(key, nester.listener(), layer));
  ASSERT_TRUE(bus.Subscribe(key, after.listener(), layer));
  ASSERT_TRUE(bus.Send(key, layer));
  EXPECT_EQ(heard, (Strings{"nester0", "nester1", "added:132072", "added:132072"}));
  // A removed entry keeps its place while any walk is running, since closing the gap in the inner
  // walk would shift the entries under the outer one. Counted afterwards, nester and added remain.
  EXPECT_EQ(bus.listener_count(event_id(layer, 1000)), 2u) << "the tombstone is gone once the outer walk ends";
}

// The handler wipes the very list that is being walked, once through its layer and once through
// the whole bus. The walk must end there: behind is still subscribed when the send begins, but is
// never called.
TEST(GameEventMgrTest, CleaningUpDuringAWalkStopsItWithoutDangling) {
  for (const bool whole_bus : {false, true}) {
    SCOPED_TRACE(whole_bus ? "CleanUpAll" : "CleanUp");
    FrameworkFixture f;
    GameEventMgr& bus = f.bus;
    Strings heard;
    Probe before(heard, "before");
    Probe behind(heard, "behind");
    Actor cleaner;
    cleaner.act = [&] {
      heard.push_back("cleaner");
      if (whole_bus) {
        bus.CleanUpAll();
      } else {
        bus.CleanUp(L::KERNEL_EVT);
      }
    };
    const auto key = TGlobalEvents::APP_ISBACKGROUND;
    for (OnEvent l : {before.listener(), cleaner.listener(), behind.listener()}) {
      ASSERT_TRUE(bus.Subscribe(key, l, L::KERNEL_EVT));
    }
    // The id was known when this send began, so it answers true although the list is gone by the
    // time it returns.
    EXPECT_TRUE(bus.Send(key, L::KERNEL_EVT));
    EXPECT_EQ(heard, (Strings{"before:1002", "cleaner"}));
    // The id went with the clean-up, so nothing answers now.
    EXPECT_FALSE(bus.Send(key, L::KERNEL_EVT));
  }
}

// A trace line is written whether or not somebody listens, and its heard field tells the two
// apart. The ids follow the layer rule: 2 * 65536 + 1001 = 132073 and 1 * 65536 + 1004 = 66540.
TEST(GameEventMgrTest, EverySendIsTracedWithItsId) {
  FrameworkFixture f;
  Strings heard;
  Probe p(heard, "p");
  ASSERT_TRUE(f.bus.Subscribe(TGlobalEvents::LIVE_GAME, p.listener(), L::AUDIO_EVT));
  f.bus.Send(TGlobalEvents::LIVE_GAME, L::AUDIO_EVT);
  f.bus.Send(TGlobalEvents::UI_LOCALIZE, L::UI_EVT);
  // 70000 is above 65535, so this send is refused and leaves no trace line; two lines are expected
  // for three sends.
  f.bus.Send(70000, L::UI_EVT);
  EXPECT_EQ(f.trace_of("event"),
            (Strings{R"({"f":0,"t":0,"ev":"event","id":132073,"key":"LIVE_GAME","heard":true})",
                     R"({"f":0,"t":0,"ev":"event","id":66540,"key":"UI_LOCALIZE","heard":false})"}));
}

}  // namespace
}  // namespace zentrip
