// The app's entry: the command line decides between the window and the headless runner.
#include "app/app_main.h"

#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>

#include "app/options.h"
#include "app/session.h"
#include "app/time_zone.h"

namespace zentrip {

int app_main(int argc, char** argv) {
  // Everything the game writes (saves, analytics, screenshots) is the player's alone, including files
  // made by libraries that choose their own modes.
  ::umask(077);
  // A fixed threshold turns off glibc's sliding one: the software renderer's per-frame scratch surfaces
  // (a rotated or flipped sprite's copies) would otherwise move into the heap once the first is freed,
  // and the holes they leave keep the heap growing for minutes. From 64 KB (a text block's texture, a
  // stretched copy) blocks are mapped and unmapped, so what the painter's caches evict goes back at once.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  std::string error;
  auto options = app::parse_options(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "zentrip: %s\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", app::usage().c_str());
    return 0;
  }
  if (!options->tz.empty() && !app::apply_time_zone(options->tz, error)) {
    std::fprintf(stderr, "zentrip: %s\n", error.c_str());
    return 2;
  }
  app::Session session(std::move(*options), argc > 0 ? argv[0] : "zentrip");
  return session.options().headless ? app::run_headless(session) : app::run_desktop(session);
}

}  // namespace zentrip
