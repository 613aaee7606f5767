// zentrip_bare_replay: frame costs of one dumped scene, the fixed reference and the world-layer way with
// plain SDL calls beside the game's own painter, in one window and one run.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bare_replay.h"
#include "bare_window.h"

// Reads the options, starts SDL and SDL_ttf, opens the window and passes its renderer to
// run_replay, whose status becomes the exit code. Bad arguments end with 2 before SDL starts, and
// a failed video start or window ends with 1. The window is closed before the two libraries shut
// down.
int main(int argc, char** argv) {
  std::string renderer = "auto";
  zentrip::bare::ReplayOptions options;
  options.textures_dir = ".";
  options.font = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  bool ok = true;
  for (int i = 1; i < argc && ok; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--renderer" && has_value) {
      renderer = argv[++i];
    } else if (arg == "--font" && has_value) {
      options.font = argv[++i];
    } else if (arg == "--replay" && has_value) {
      options.dump = argv[++i];
    } else if (arg == "--textures" && has_value) {
      options.textures_dir = argv[++i];
    } else if (arg == "--frames" && has_value) {
      // atoi gives 0 for text that is not a number, so "abc" is refused along with 0 and negative
      // counts.
      options.frames = std::atoi(argv[++i]);
      ok = options.frames > 0;
    } else {
      // An option that lacks its value also ends up here.
      ok = false;
    }
  }
  if (!ok || options.dump.empty() || (renderer != "auto" && renderer != "software" && renderer != "opengl")) {
    std::fprintf(stderr,
                 "usage: zentrip_bare_replay --replay DUMP [--frames N] [--textures DIR] [--font FILE]\n"
                 "                           [--renderer auto|software|opengl]\n"
                 "Prints reference:, world: and game: lines of frames=N mean_us=... p99_us=..., twice.\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Init();
  // Vsync is off, or the present would wait for the display and the wait would count as frame
  // cost.
  zentrip::bare::BareWindow window = zentrip::bare::open_window(renderer, false);
  int status = 1;
  if (window.renderer != nullptr) {
    status = zentrip::bare::run_replay(window.renderer, options);
    zentrip::bare::close_window(window);
  }
  std::fflush(stdout);
  TTF_Quit();
  SDL_Quit();
  return status;
}
