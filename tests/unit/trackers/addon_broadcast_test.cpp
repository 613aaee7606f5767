// The tracker plug-in: one adapter per exact type, every report forwarded in registration order, the
// first adapter's channel or "vorlix".
#include "ads/trackers/addon_broadcast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrip::ads {
namespace {

// Registers adapters that write each call into a shared list, then reads that list to see which
// adapters the plug-in kept and in what order it called them. Each entry starts with the adapter's
// name, so one list shows both the forwarding and its order. The subclasses add no behaviour and
// differ only in type, which is what registration goes by. The list is held by reference, so each
// test declares it before the plug-in and it outlives the adapters.
class Recording : public LumakitTrackerTemplate {
 public:
  Recording(std::vector<std::string>& seen, std::string name) : seen_(seen), name_(std::move(name)) {}
  void Init() override { seen_.push_back(name_ + ".Init"); }
  std::string GetChannelID() override { return name_ + "-channel"; }
  void RecordUser() override { seen_.push_back(name_ + ".RecordUser"); }
  void RecordServer(const std::string& server) override { seen_.push_back(name_ + ".RecordServer " + server); }
  void OnRecordAdEvent(ADAnalyticsType type, bool ok) override {
    seen_.push_back(name_ + ".Ad " + std::to_string(static_cast<int>(type)) + (ok ? " ok" : " failed"));
  }
  void OnRecordEvent(const std::string& event) override { seen_.push_back(name_ + ".Event " + event); }

 private:
  std::vector<std::string>& seen_;
  std::string name_;
};
class First final : public Recording {
  using Recording::Recording;
};
class Second : public Recording {
  using Recording::Recording;
};
// Derives from a type that is registered as well, to show that a base class match does not count
// as the same type.
class DerivedFromSecond final : public Second {
  using Second::Second;
};

TEST(AddonBroadcastTest, RegisteringATypeTwiceKeepsOneAdapter) {
  std::vector<std::string> seen;
  AddonBroadcast plugin;
  EXPECT_TRUE(plugin.RegisterAddon<First>(seen, "first"));
  EXPECT_FALSE(plugin.RegisterAddon<First>(seen, "first again"));
  EXPECT_TRUE(plugin.RegisterAddon<Second>(seen, "second"));
  // Exactly the type: a subclass of a registered type is another adapter.
  EXPECT_TRUE(plugin.RegisterAddon<DerivedFromSecond>(seen, "derived"));
  EXPECT_FALSE(plugin.RegisterAddon<Second>(seen, "second again"));
  ASSERT_EQ(plugin.addons.size(), 3u);
  plugin.Init();
  // The names show that the first adapter of each type stayed: no "first again" or "second again"
  // appears.
  EXPECT_EQ(seen, (std::vector<std::string>{"first.Init", "second.Init", "derived.Init"}));
}

TEST(AddonBroadcastTest, ForwardsEveryReportInRegistrationOrder) {
  std::vector<std::string> seen;
  AddonBroadcast plugin;
  // "b" goes in before "a", so sorting by name would give a different order from the one expected
  // below.
  plugin.RegisterAddon<Second>(seen, "b");
  plugin.RegisterAddon<First>(seen, "a");
  plugin.RecordUser();
  plugin.RecordServer("s1");
  AdEventRecorder& recorder = plugin;  // as the ad manager holds it
  recorder.OnRecordAdEvent(ADAnalyticsType::VIDEO, true);
  plugin.OnRecordEvent("levelup");
  // Each report reaches both adapters before the next one starts. VIDEO is written as its number,
  // 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"b.RecordUser", "a.RecordUser", "b.RecordServer s1", "a.RecordServer s1",
                                            "b.Ad 2 ok", "a.Ad 2 ok", "b.Event levelup", "a.Event levelup"}));
  // Only one channel can be given, and it comes from the adapter registered first.
  EXPECT_EQ(plugin.GetChannelID(), "b-channel");
}

TEST(AddonBroadcastTest, WithoutAdaptersTheChannelIsTheDefault) {
  AddonBroadcast plugin;
  EXPECT_EQ(plugin.GetChannelID(), "vorlix");
  plugin.OnRecordAdEvent(ADAnalyticsType::BANNER, false);  // nothing to forward to
  EXPECT_TRUE(plugin.addons.empty());
}

}  // namespace
}  // namespace zentrip::ads
