// Opening the window and its renderer by the configured choice: "software" (framebuffer acceleration
// off), "opengl", or "auto" (GL only on a hardware driver). The bare benchmark repeats this rule.
#pragma once

#include <optional>
#include <string>

#include "engine/log.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/video_input.h"

namespace zentrip {

struct SdlDisplay {
  WindowPtr window;  // declared first: destroyed after its renderer
  RendererPtr renderer;
  std::string name;  // "software" or "opengl"
};

// Needs the video subsystem started. nullopt (and a log line) when no window can be made.
std::optional<SdlDisplay> open_display(const VideoConfig& config, const Log& log);

// A GPU device node exists: without one, Mesa can only offer llvmpipe, so "auto" skips GL at no cost.
bool gpu_device_present();

// Software rasterisers that Mesa reports as GL renderers.
bool is_software_gl(const std::string& gl_renderer);

}  // namespace zentrip
