// Window, input and rendering: the back end fills the input snapshot and draws a frame's draw list.
// Implementations: sdl/ (a real window or an off-screen surface), headless/ (recording), null/.
#pragma once

#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/resources.h"

namespace zentrip {

struct VideoConfig {
  std::string title = "Zentrip";
  SizeI size{1280, 720};
  bool resizable = true;
  // "auto": the GL renderer only when a hardware driver is present, else software with
  // framebuffer acceleration off; "software" / "opengl" force one.
  std::string renderer = "auto";
  bool vsync = true;
};

class VideoInput {
 public:
  virtual ~VideoInput() = default;

  // Textures are read lazily through `resources` (PNG bytes) the first time a frame names them.
  virtual bool open(const VideoConfig& config, ResourceSource& resources) = 0;
  // Appends this frame's device events to the snapshot (the caller has called begin_frame()).
  virtual void poll(InputSnapshot& input) = 0;
  // Drawable size in pixels.
  virtual SizeI output_size() const = 0;
  virtual void present(const DrawList& frame) = 0;
  virtual void toggle_fullscreen() = 0;
  // Renders `frame` off-screen and writes it as a PNG; false (and a log line) on failure.
  virtual bool save_png(const DrawList& frame, const std::string& path) = 0;
  // Short name of the renderer in use, for the log ("software", "opengl", "recording").
  virtual std::string renderer_name() const = 0;
  // Text input on or off; `field` (output pixels) is where the input method places its window.
  virtual void set_text_input(bool /*on*/, RectF /*field*/) {}
};

}  // namespace zentrip
