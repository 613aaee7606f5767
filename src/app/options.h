// The command line: the desktop game and the headless runner share one binary and one set of flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cloud_backend.h"
#include "app/kill_at_write_store.h"
#include "engine/geometry.h"
#include "platform/platform_kind.h"

namespace zentrip::app {

struct Screenshot {
  uint64_t frame = 0;
  std::string file;
};

struct Options {
  bool headless = false;
  uint64_t seed = 1;
  float dt = 1.0f / 120.0f;
  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  std::string script;
  std::string trace;
  bool trace_tweens = false;
  std::string data_dir;
  std::string fixture;
  // Test fixture (headless): files laid out as in the package, DIR/assets/NAME in place of that asset.
  std::string asset_override;
  // Test fixture (headless): FILE:SCENARIO, the compliance server's scenario file answered in the process.
  std::string kit_responder;
  bool kit_simulate_login = false;  // test fixture (headless): the kit's simulated login replies
  std::string config;
  std::optional<CloudBackend> cloud;  // else the settings file's choice
  std::string package;
  SizeI screen{1280, 720};
  bool screen_given = false;
  std::string lang;
  std::string locale;  // a POSIX locale standing in for the environment's
  PlatformKind platform = PlatformKind::Desktop;
  std::optional<int64_t> epoch;
  std::string tz;
  std::vector<std::string> sets;  // KEY=VALUE, typed by the key table
  bool autoplay = false;
  std::vector<Screenshot> screenshots;
  std::vector<Screenshot> frame_dumps;  // the frame's draw list as JSON (for the bare replay benchmark)
  std::string record;
  std::string replay;
  bool bench = false;
  // Every window frame is also painted whole off-screen and compared with what the window holds; the
  // run ends with status 1 if any frame differed (a test of the window's partial repaint).
  bool check_paint = false;
  double bench_from = 0.0;  // frame costs count from this many seconds of play (a screen opened by a script)
  std::string renderer = "auto";
  bool fullscreen = false;
  bool offline = false;
  bool realtime = false;  // headless frames paced at --dt of real time (runs against a real server) // the device
                          // reports no network connection
  std::optional<KillAtWrite> kill_at_write;  // test fixture: headless only
  std::vector<std::string> test_overlays;    // test fixture: RESOURCE=FILE laid over the package (headless)
  bool help = false;
};

// Parses argv; on a bad flag or value returns nullopt with `error` naming it.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
std::string usage();

// "1280x720" -> {1280, 720}; nullopt when malformed or out of range.
std::optional<SizeI> parse_screen(const std::string& text);

}  // namespace zentrip::app
