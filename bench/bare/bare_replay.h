// Replaying a dumped draw list with plain SDL calls, to measure the floor cost of a frame: textures
// from DIR/<resource path>.png, text as one cached texture per run in one font.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace zentrip::bare {

struct ReplayOptions {
  std::string dump;          // JSON lines, one draw list each; frames cycle through them
  std::string textures_dir;  // DIR/<resource path>.png
  std::string font;
  int frames = 1000;
};

// Prints "frames=N mean_us=... p99_us=..."; returns the process exit code.
int run_replay(SDL_Renderer* renderer, const ReplayOptions& options);

}  // namespace zentrip::bare
