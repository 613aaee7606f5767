// The bare program's window: 1280x720, the same renderer rule as the game ("auto" takes GL only on a
// GPU that is not a software rasteriser, else the software renderer without framebuffer acceleration).
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace zentrip::bare {

struct BareWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string name;
};

// Empty name (and a message on stderr) on failure. `renderer` is "auto", "software" or "opengl".
BareWindow open_window(const std::string& renderer, bool vsync);
void close_window(BareWindow& w);

}  // namespace zentrip::bare
