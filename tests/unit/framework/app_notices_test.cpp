// Window events to the platform's notices: the order of a minimise and a restore, plain focus changes,
// the repeats a window system sends dropped, quit; and the preferences saved on a pause notice.
#include "framework/core/app_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/prefs/app_listener.h"
#include "unit/prefs/prefs_test_support.h"

namespace zentrip {
namespace {

// Feeds frames of window events to the notice mapper and compares the notices it returns as text.
// This helper joins one frame's notices with spaces, in order, writing + or - for the state; a
// quit has no state and gets no sign. An empty string therefore means that the frame produced
// nothing. The last test passes pause and focus notices to the preferences listener and counts the
// file writes they cause.
std::string describe(const std::vector<AppNotice>& notices) {
  std::string out;
  for (const AppNotice& n : notices) {
    if (!out.empty()) out += ' ';
    out += std::string(app_notice_name(n.kind)) + (n.kind == AppNotice::Kind::Quit ? "" : (n.state ? "+" : "-"));
  }
  return out;
}

// Sets the flags named by the member pointers and leaves the others at their defaults, so a table
// row lists only what happened in that frame.
WindowEvents events(std::initializer_list<bool WindowEvents::*> flags) {
  WindowEvents w;
  for (bool WindowEvents::*flag : flags) w.*flag = true;
  return w;
}

TEST(AppNoticesTest, FramesOfWindowEventsBecomeNoticesInThePhonesOrder) {
  using W = WindowEvents;
  struct Case {
    const char* name;
    std::vector<WindowEvents> frames;
    std::vector<std::string> notices;  // per frame
  };
  // The mapper reports changes, not raw events. After a focus loss, a minimise still sends its
  // full pair, while a restore arriving together with a focus gain sends focus+ just once.
  const Case cases[] = {
      {"minimise, then restore", {events({&W::minimised}), events({&W::restored})}, {"pause+ focus-", "focus+ pause-"}},
      {"focus lost, then gained", {events({&W::focus_lost}), events({&W::focus_gained})}, {"focus-", "focus+"}},
      {"a minimise with its focus loss", {events({&W::minimised, &W::focus_lost})}, {"pause+ focus-"}},
      {"focus lost first, then minimised",
       {events({&W::focus_lost}), events({&W::minimised}), events({&W::restored, &W::focus_gained})},
       {"focus-", "pause+ focus-", "focus+ pause-"}},
      {"minimised and hidden in two frames", {events({&W::minimised}), events({&W::minimised})}, {"pause+ focus-", ""}},
      {"shown at start (nothing was hidden)", {events({&W::restored}), events({&W::focus_gained})}, {"", ""}},
      {"hidden and shown in one frame", {events({&W::minimised, &W::restored})}, {"pause+ focus- focus+ pause-"}},
      {"quit", {events({&W::quit})}, {"quit"}},
      {"resized only", {events({&W::resized})}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One mapper serves all frames of a case because it remembers what was already reported: a
    // second minimise yields nothing. A new case needs a new mapper.
    AppNoticeMapper mapper;
    std::vector<std::string> got;
    for (const WindowEvents& w : c.frames) got.push_back(describe(mapper.map(w)));
    EXPECT_EQ(got, c.notices);
  }
}

TEST(AppNoticesTest, ThePreferencesAreSavedOnAPauseNoticeOnceForTheSameContent) {
  prefstest::MemoryPrefs prefs;
  auto store = prefs.open();
  XPlayerStoreAppListener listener(*store);
  listener.init();
  // Setting a value does not write the file; the count is still 0 after the resume below.
  store->set_int("APPSTART_TIMES", 3);
  listener.on_pause(false);
  EXPECT_EQ(prefs.files.completed_writes(), 0) << "a resume does not save";
  listener.on_pause(true);
  EXPECT_EQ(prefs.files.completed_writes(), 1);
  listener.on_focus(false);  // the focus loss that follows: same content, no second write
  listener.on_pause(true);
  EXPECT_EQ(prefs.files.completed_writes(), 1);
  // Changed content makes the next pause notice write again.
  store->set_int("APPSTART_TIMES", 4);
  listener.on_pause(true);
  EXPECT_EQ(prefs.files.completed_writes(), 2);
}

}  // namespace
}  // namespace zentrip
