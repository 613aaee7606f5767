// The settings object (settei): four switches, the idle-coin notification scheduled on pause, the
// link buttons, and the entries to the ranking screen, the language panel and the name field.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/handle.h"
#include "platform/notifications.h"
#include "platform/platform_kind.h"

namespace zentrip {
class Engine;
class Haptics;
}  // namespace zentrip

namespace zentrip::state {
class PlayerRecord;
class RoundStarter;
class ReviewPage;
struct SoundRequests;
struct MusicRequests;
struct FadeRequests;
}  // namespace zentrip::state

namespace zentrip::menus {

struct SettingsLinks {
  Engine* engine = nullptr;
  state::PlayerRecord* record = nullptr;
  state::SoundRequests* se = nullptr;
  state::MusicRequests* bgm = nullptr;
  state::FadeRequests* fades = nullptr;
  state::RoundStarter* main = nullptr;
  state::ReviewPage* review = nullptr;
  Haptics* haptics = nullptr;
  LocalNotifications* notifications = nullptr;
  PlatformKind platform = PlatformKind::Desktop;
  std::function<void()> hide_banner;
  // Opens a page by its name ("other_game", "social"); the review page goes through `review`.
  std::function<void(const std::string&)> open_page;
  // The idle-coin present: whether it already waits, and its counter.
  std::function<bool()> present_waiting;
  std::function<int()> idle_counter;
};

// The saved entry behind each switch and what its value 1 means.
struct SwitchDef {
  const char* entry;
  const char* path;  // the switch's object under the settings panel
};
inline constexpr std::array<SwitchDef, 4> kSwitches = {{
    {"bgmon", "Music"},     // 0 on, 1 off
    {"seon", "Sound"},      // 0 on, 1 off
    {"baon", "Vibration"},  // 1 on
    {"tuution", "Notify"},  // 1 on
}};

class SettingsScreen {
 public:
  explicit SettingsScreen(SettingsLinks links) : l_(links) {}
  void bind();
  void register_operations();

  // Start-up: the switches as stored, and the notification channel.
  void Start();
  void setteihe();
  void setteimodo();
  void bgmsettei();
  void sesettei();
  void baibusettei();
  void tuutisettei();
  void otohannei(int j);
  void otohannei2();
  void otohannei3();
  void otohannei4();
  // The app went to the background (true) or came back (false).
  void on_pause(bool paused);
  void tuutitesu();
  bool is_open() const { return open_; }

  static constexpr const char* kChannel = "channelId";
  std::string tuuti1 = "Runwick";
  std::string tuuti2 = "A present is waiting!";

 private:
  void draw_switch(int i);
  void flip(int i);
  void link(const char* page);
  void show(Handle h, bool on) const;
  void slide(bool in);

  SettingsLinks l_;
  bool open_ = false;
  Handle panel_, marker_, links_;
  std::array<std::array<Handle, 2>, 4> indicators_{};
};

}  // namespace zentrip::menus
