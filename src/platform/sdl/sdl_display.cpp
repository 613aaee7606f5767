// Window and renderer creation. A software GL driver costs ~70 ms and ~80 MB against SDL's software
// renderer on XShm, so "auto" only tries GL where a GPU device exists, and drops GL if it is llvmpipe.
#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace zentrip {
namespace {

// Opens a window together with its renderer and returns the two as one value, trying GL first
// where the settings allow it and ending with the software path. open_display makes the choice;
// open_gl and open_software each create a window of their own, so a GL attempt that is given up is
// torn down whole before the fallback starts. GL's own name for its renderer can be read only
// after that renderer exists, and it decides whether an automatic choice keeps GL. Between calls
// only the SDL hints set here persist.
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in the GL headers
using GlGetString = const unsigned char* (*)(unsigned);

WindowPtr make_window(const VideoConfig& config, Uint32 extra_flags) {
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | extra_flags;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  return WindowPtr(SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.size.w,
                                    config.size.h, flags));
}

// The position in SDL's driver list is what SDL_CreateRenderer takes. The caller must stop on -1,
// because SDL reads that value as "pick any driver that fits the flags".
int driver_index(const char* name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return i;
  }
  return -1;
}

// Needs a current GL context, which creating the GL renderer leaves behind. Gives an empty string
// when the function or its answer is null.
std::string current_gl_renderer() {
  auto get_string = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

std::optional<SdlDisplay> open_gl(const VideoConfig& config, const Log& log, bool require_hardware) {
  const int index = driver_index("opengl");
  if (index < 0) return std::nullopt;
  SdlDisplay d;
  d.window = make_window(config, SDL_WINDOW_OPENGL);
  if (!d.window) return std::nullopt;
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  d.renderer.reset(SDL_CreateRenderer(d.window.get(), index, flags));
  if (!d.renderer) {
    log.info(std::string("video: no GL renderer: ") + SDL_GetError());
    return std::nullopt;
  }
  const std::string gl = current_gl_renderer();
  // An empty name counts as software here, since is_software_gl finds no match in it. Returning
  // drops d, which destroys the renderer and then its window.
  if (require_hardware && (gl.empty() || is_software_gl(gl))) {
    log.info("video: GL is '" + gl + "', a software rasteriser: using the software renderer");
    return std::nullopt;
  }
  log.info("video: GL renderer '" + gl + "'");
  d.name = "opengl";
  return d;
}

std::optional<SdlDisplay> open_software(const VideoConfig& config, const Log& log) {
  // Without this SDL uploads the window surface through GL: 2.5x slower start, nine times the memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SdlDisplay d;
  d.window = make_window(config, 0);
  if (!d.window) {
    log.error(std::string("video: cannot open a window: ") + SDL_GetError());
    return std::nullopt;
  }
  Uint32 flags = SDL_RENDERER_SOFTWARE;
  if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  d.renderer.reset(SDL_CreateRenderer(d.window.get(), -1, flags));
  if (!d.renderer) {
    log.error(std::string("video: no software renderer: ") + SDL_GetError());
    return std::nullopt;
  }
  d.name = "software";
  return d;
}

}  // namespace

// Compares in lower case, so the names in the list must be lower case too: "Software Rasterizer"
// becomes "software rasterizer" and matches.
bool is_software_gl(const std::string& gl_renderer) {
  std::string lower = gl_renderer;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

bool gpu_device_present() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  // With the error code overload a missing directory sets ec instead of throwing; the loop is then
  // skipped and the answer is false.
  std::filesystem::directory_iterator it("/dev/dri", ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // rfind from position 0 is a prefix test: "renderD128" counts, "card0" does not.
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

std::optional<SdlDisplay> open_display(const VideoConfig& config, const Log& log) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: pixel art
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  // An explicit "opengl" passes false and so accepts a software rasteriser; "auto" passes true and
  // refuses one.
  if (config.renderer == "opengl") {
    if (auto d = open_gl(config, log, false)) return d;
    log.warning("video: the GL renderer is not available: using the software renderer");
  } else if (config.renderer == "auto" && driver != "dummy" && driver != "offscreen" && gpu_device_present()) {
    if (auto d = open_gl(config, log, true)) return d;
  } else if (config.renderer != "auto" && config.renderer != "software") {
    log.warning("video: unknown renderer '" + config.renderer + "': using the software renderer");
  }
  return open_software(config, log);
}

}  // namespace zentrip
