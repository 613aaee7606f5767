// The desktop window: SDL2 window and renderer, device input into the snapshot, the frame's draw list
// painted and presented, desktop fullscreen on request, and PNG screenshots rendered off-screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_pacer.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_start_marks.h"
#include "platform/video_input.h"

namespace zentrip {

class SdlVideo : public VideoInput {
 public:
  explicit SdlVideo(const Log& log);
  ~SdlVideo() override;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  bool open(const VideoConfig& config, ResourceSource& resources) override;
  void poll(InputSnapshot& input) override;
  SizeI output_size() const override;
  void present(const DrawList& frame) override;
  void toggle_fullscreen() override;
  bool save_png(const DrawList& frame, const std::string& path) override;
  std::string renderer_name() const override;
  void set_text_input(bool on, RectF field) override;
  // What the window's painter holds resident, in bytes: decoded art, pre-scaled copies, text, strips.
  std::string resident_report() const;
  // Where the start-up steps of open() and the first present are marked (the bench's breakdown).
  void set_start_marks(StartMarks* marks) { marks_ = marks; }
  // Starts SDL's controller subsystem (once): controllers already plugged in arrive as hot-plug events.
  // Not part of open(), so the first frame does not wait for the device scan.
  void start_controllers();
  // Opens the font faces `utf8` needs (see SdlFonts::open_faces_for); nothing before open().
  void open_faces_for(std::string_view utf8, std::string_view lang = {});
  // Of the pixels presented since open, the share repainted and sent to the display (1 when every
  // frame goes whole).
  double upload_share() const;
  // Paints `frame` whole off-screen and counts the pixels whose colour differs from what the window
  // holds (the frame last presented); -1 when there is no window surface to read.
  int64_t pixels_unlike_window(const DrawList& frame);
  // Font files opened so far.
  int fonts_opened() const;
  // The window's input devices (controllers rumble through them); null before open().
  SdlInput* input() { return input_.get(); }

 private:
  void close();
  PointerSpace pointer_space() const;
  int refresh_hz() const;

  const Log& log_;
  bool video_started_ = false;
  bool controllers_started_ = false;
  bool controllers_tried_ = false;
  // Members are torn down in reverse: screenshots, painter and input before the renderer and window,
  // fonts after every text texture is gone.
  std::unique_ptr<SdlFonts> fonts_;
  std::optional<SdlDisplay> display_;
  std::unique_ptr<SdlInput> input_;
  bool text_input_ = false;
  SDL_Rect text_rect_{};
  std::unique_ptr<SdlPainter> painter_;
  std::unique_ptr<SdlOffscreen> offscreen_;
  ResourceSource* resources_ = nullptr;
  PresentPacer pacer_;  // the software renderer's stand-in for vsync
  bool pacer_active_ = false;
  // The software renderer's window keeps its pixels between frames: only what changed is repainted and
  // sent to the display.
  bool partial_upload_ = false;
  std::vector<SDL_Rect> upload_;
  int64_t uploaded_pixels_ = 0;
  int64_t presented_pixels_ = 0;
  StartMarks* marks_ = nullptr;
};

}  // namespace zentrip
