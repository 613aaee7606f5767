// Command-line parsing with errors that name the flag and the value.
#include "app/options.h"

#include <cmath>
#include <string>

#include "engine/parse_number.h"

namespace zentrip::app {

// Splits at the first 'x', so "1280x720" gives 1280 and 720. Both sides must parse and lie in 16
// to 16384, ends included; otherwise the result is empty and the caller words the error.
std::optional<SizeI> parse_screen(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int w = 0;
  int h = 0;
  if (!parse_whole(text.substr(0, x), w) || !parse_whole(text.substr(x + 1), h)) return std::nullopt;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return std::nullopt;
  return SizeI{w, h};
}

// The exit status is taken from KillAtWriteStore's constant, so the help text follows if that
// number changes.
std::string usage() {
  return "usage: zentrip [--headless] [--seed N] [--dt S] [--frames N | --seconds S] [--script FILE]\n"
         "               [--trace FILE] [--trace-tweens] [--data-dir DIR] [--fixture DIR] [--screen WxH]\n"
         "               [--lang NAME | --locale ll_CC] [--platform desktop|android|ios] [--epoch UNIX_SECONDS] [--tz "
         "ZONE]\n"
         "               [--set KEY=VALUE]... [--autoplay] [--screenshot FRAME:FILE] [--record FILE | --replay FILE]\n"
         "               [--bench] [--bench-from S] [--renderer auto|software|opengl] [--fullscreen] [--config FILE] "
         "[--package FILE]\n"
         "               [--dump-frame FRAME:FILE] [--offline] [--realtime] [--cloud embedded|parse]\n"
         "test fixtures (headless; the first two also with --bench): [--asset-override DIR] reads DIR/assets/NAME\n"
         "               in place of that asset; [--kit-responder FILE:SCENARIO] answers the compliance kit\n"
         "               from that scenario file;\n"
         "               [--kit-simulate-login] makes every kit login a limited minor at 20:58 (China time);\n"
         "               [--kill-at-write KEY[#N]] ends the run (status " +
         std::to_string(KillAtWriteStore::kExitStatus) +
         ") just before the N-th write\n"
         "               of KEY (default the first) made after the start-up entries would reach the store\n"
         "               [--test-overlay RESOURCE=FILE]... reads RESOURCE from FILE (RESOURCE= : absent);\n"
         "               [--check-paint] (windowed) compares every frame the window shows with the same\n"
         "               frame painted whole off-screen, and ends with status 1 if one differs\n";
}

// Walks the arguments once, filling `o`, then checks the combinations that depend on more than one
// flag. On any failure it returns nothing and `error` holds the reason. A repeated single-value
// flag keeps its last value, while --set, --screenshot, --dump-frame and --test-overlay add to
// their lists.
std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  // Takes `i` by reference and moves it onto the value, so the loop's own step then passes over
  // it. The next argument is taken whatever it looks like: "--script --bench" names a script file
  // "--bench".
  auto need = [&](int& i, const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  // Returns std::nullopt itself, so a branch can set the error and leave the parser in one
  // statement.
  auto bad = [&](const std::string& flag, const std::string& value) {
    error = "bad value for " + flag + ": \"" + value + "\"";
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      o.headless = true;
      continue;
    }
    if (a == "--autoplay") {
      o.autoplay = true;
      continue;
    }
    if (a == "--bench") {
      o.bench = true;
      continue;
    }
    if (a == "--check-paint") {
      o.check_paint = true;
      continue;
    }
    if (a == "--trace-tweens") {
      o.trace_tweens = true;
      continue;
    }
    if (a == "--fullscreen") {
      o.fullscreen = true;
      continue;
    }
    if (a == "--kit-simulate-login") {
      o.kit_simulate_login = true;
      continue;
    }
    if (a == "--realtime") {
      o.realtime = true;
      continue;
    }
    if (a == "--offline") {
      o.offline = true;
      continue;
    }
    // Help does not end the parsing: a bad flag after it still makes the whole call fail.
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    // From here on each flag takes a value. A new switch without one must be handled above this
    // line, or it would swallow the argument after it.
    const auto v = need(i, a);
    if (!v) return std::nullopt;
    const std::string& s = *v;
    if (a == "--seed") {
      if (!parse_whole(s, o.seed)) return bad(a, s);
    } else if (a == "--dt") {
      double d = 0;
      // Written as !(d > 0.0) rather than d <= 0.0 so that NaN is refused too, since every ordered
      // comparison with NaN is false. A step of exactly 1.0 is accepted.
      if (!parse_whole(s, d) || !(d > 0.0) || d > 1.0) return bad(a, s);
      o.dt = static_cast<float>(d);
    } else if (a == "--frames") {
      uint64_t n = 0;
      if (!parse_whole(s, n)) return bad(a, s);
      o.frames = n;
    } else if (a == "--seconds") {
      double d = 0;
      // Zero is allowed. The isfinite test catches infinity and also NaN, which d < 0 lets
      // through.
      if (!parse_whole(s, d) || d < 0 || !std::isfinite(d)) return bad(a, s);
      o.seconds = d;
    } else if (a == "--bench-from") {
      double d = 0;
      if (!parse_whole(s, d) || d < 0 || !std::isfinite(d)) return bad(a, s);
      o.bench_from = d;
    } else if (a == "--script") {
      o.script = s;
    } else if (a == "--trace") {
      o.trace = s;
    } else if (a == "--data-dir") {
      o.data_dir = s;
    } else if (a == "--fixture") {
      o.fixture = s;
    } else if (a == "--asset-override") {
      o.asset_override = s;
    } else if (a == "--kit-responder") {
      o.kit_responder = s;
    } else if (a == "--config") {
      o.config = s;
    } else if (a == "--cloud") {
      o.cloud = parse_cloud_backend(s);
      if (!o.cloud) return bad(a, s);
    } else if (a == "--package") {
      o.package = s;
    } else if (a == "--lang") {
      o.lang = s;
    } else if (a == "--locale") {
      o.locale = s;
    } else if (a == "--tz") {
      o.tz = s;
    } else if (a == "--renderer") {
      if (s != "auto" && s != "software" && s != "opengl") return bad(a, s);
      o.renderer = s;
    } else if (a == "--screen") {
      const auto sz = parse_screen(s);
      if (!sz) return bad(a, s);
      o.screen = *sz;
      // Kept apart from the size itself, so asking for a size equal to the default can still be
      // told from giving no --screen.
      o.screen_given = true;
    } else if (a == "--platform") {
      const auto k = parse_platform_kind(s);
      if (!k) return bad(a, s);
      o.platform = *k;
    } else if (a == "--epoch") {
      int64_t e = 0;
      if (!parse_whole(s, e)) return bad(a, s);
      o.epoch = e;
    } else if (a == "--set") {
      // The search for '=' comes first because front() needs a non-empty string, and an empty one
      // has already failed there. "KEY=" passes with an empty value; "=5" has no key and is
      // refused.
      if (s.find('=') == std::string::npos || s.front() == '=') return bad(a, s);
      o.sets.push_back(s);
    } else if (a == "--screenshot") {
      // The first colon ends the frame number, so the file name may hold colons itself:
      // "120:a:b.png" is frame 120 and file "a:b.png". A missing number or file name is refused.
      const std::size_t colon = s.find(':');
      Screenshot shot;
      if (colon == std::string::npos || !parse_whole(s.substr(0, colon), shot.frame) || colon + 1 >= s.size()) {
        return bad(a, s);
      }
      shot.file = s.substr(colon + 1);
      o.screenshots.push_back(shot);
    } else if (a == "--dump-frame") {
      const std::size_t colon = s.find(':');
      Screenshot dump;
      if (colon == std::string::npos || !parse_whole(s.substr(0, colon), dump.frame) || colon + 1 >= s.size()) {
        return bad(a, s);
      }
      dump.file = s.substr(colon + 1);
      o.frame_dumps.push_back(dump);
    } else if (a == "--kill-at-write") {
      // The text splits at its last '#': "coins#3" means the third write of "coins", and plain
      // "coins" the first.
      o.kill_at_write = parse_kill_at_write(s);
      if (!o.kill_at_write) return bad(a, s);
    } else if (a == "--test-overlay") {
      // Same shape as --set; "RESOURCE=" must pass, because an empty file name is how a resource
      // is marked absent.
      if (s.find('=') == std::string::npos || s.front() == '=') return bad(a, s);
      o.test_overlays.push_back(s);
    } else if (a == "--record") {
      o.record = s;
    } else if (a == "--replay") {
      o.replay = s;
    } else {
      error = "unknown flag " + a;
      return std::nullopt;
    }
  }
  // These checks wait until the loop is over, so the order of the flags does not matter. Both
  // fields are optionals, so "--frames 0" still counts as given.
  if (o.frames && o.seconds) {
    error = "--frames and --seconds exclude each other";
    return std::nullopt;
  }
  if (!o.record.empty() && !o.replay.empty()) {
    error = "--record and --replay exclude each other";
    return std::nullopt;
  }
  // Must come before the fixture checks below: a replay implies headless, so "--replay FILE
  // --kill-at-write KEY" is accepted without --headless.
  if (!o.replay.empty()) o.headless = true;
  if (!o.test_overlays.empty() && !o.headless) {
    error = "--test-overlay is a test fixture of the headless runner";
    return std::nullopt;
  }
  if (o.kill_at_write && !o.headless) {
    error = "--kill-at-write is a test fixture of the headless runner";
    return std::nullopt;
  }
  if (o.kit_simulate_login && !o.headless) {
    error = "--kit-simulate-login is a test fixture of the headless runner";
    return std::nullopt;
  }
  // A windowed bench may turn the kit on with these two, to measure what its dialogs cost to draw.
  if (!o.kit_responder.empty() && !o.headless && !o.bench) {
    error = "--kit-responder is a test fixture of the headless runner and of --bench";
    return std::nullopt;
  }
  // As with --kit-responder, either --headless or --bench is enough, so a windowed bench can
  // measure with replaced assets.
  if (!o.asset_override.empty() && !o.headless && !o.bench) {
    error = "--asset-override is a test fixture of the headless runner and of --bench";
    return std::nullopt;
  }
  return o;
}

}  // namespace zentrip::app
