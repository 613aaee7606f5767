// Window and renderer for the bare program, written with SDL calls only. Keep the rule in step with
// the game's display code, or the comparison measures two different set-ups.
#include "bare_window.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zentrip::bare {
namespace {

// open_window tries an OpenGL renderer when the choice and the machine allow it, and otherwise
// falls through to the software renderer. A failed try_gl leaves the BareWindow empty, so the
// second attempt can fill it from the start. Callers test the renderer for null and hand the
// result to close_window while SDL is still running.
constexpr unsigned kGlRenderer = 0x1F01;
using GlGetString = const unsigned char* (*)(unsigned);

bool gpu_present() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  // With the error code a missing directory ends the search instead of throwing.
  std::filesystem::directory_iterator it("/dev/dri", ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

// Needs the GL context that creating the renderer makes current. An unknown name counts as
// software.
bool software_gl() {
  auto get_string = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (s == nullptr) return true;
  const char* name = reinterpret_cast<const char*>(s);
  return std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
         std::strstr(name, "swrast") != nullptr;
}

SDL_Window* make_window(Uint32 extra) {
  return SDL_CreateWindow("Zentrip", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extra);
}

bool try_gl(BareWindow& w, bool vsync, bool need_hardware) {
  int index = -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) index = i;
  }
  if (index < 0) return false;
  w.window = make_window(SDL_WINDOW_OPENGL);
  if (w.window == nullptr) return false;
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  w.renderer = SDL_CreateRenderer(w.window, index, flags);
  // The rasteriser can only be asked once the renderer exists, so a refused one has to be torn
  // down again.
  if (w.renderer == nullptr || (need_hardware && software_gl())) {
    close_window(w);
    return false;
  }
  w.name = "opengl";
  return true;
}

}  // namespace

BareWindow open_window(const std::string& renderer, bool vsync) {
  // Textures take their scaling mode from this hint when they are created, so it is set first; "0"
  // is nearest pixel.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  BareWindow w;
  if (renderer == "opengl" && try_gl(w, vsync, false)) return w;
  if (renderer == "auto" && gpu_present() && try_gl(w, vsync, true)) return w;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w.window = make_window(0);
  Uint32 flags = SDL_RENDERER_SOFTWARE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  if (w.window != nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, flags);
  if (w.renderer == nullptr) {
    std::fprintf(stderr, "bare: no window: %s\n", SDL_GetError());
    close_window(w);
    return w;
  }
  w.name = "software";
  return w;
}

void close_window(BareWindow& w) {
  if (w.renderer != nullptr) SDL_DestroyRenderer(w.renderer);
  if (w.window != nullptr) SDL_DestroyWindow(w.window);
  // The reset makes a second close harmless.
  w = BareWindow{};
}

}  // namespace zentrip::bare
