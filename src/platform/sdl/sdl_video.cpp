// The desktop window: opening SDL's video and controller subsystems, event polling through the input
// mapping, presenting painted frames (on the software renderer, only the parts that changed), fullscreen
// toggling and off-screen screenshots.
#include "platform/sdl/sdl_video.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace zentrip {

SdlVideo::SdlVideo(const Log& log) : log_(log) {}

namespace {
// Does nothing when `marks` is null, so `open` and `present` can mark every step without asking
// whether anyone is measuring.
void mark(StartMarks* marks, const char* step) {
  if (marks != nullptr) marks->mark(step);
}
}  // namespace

SdlVideo::~SdlVideo() { close(); }

// Runs from the destructor, at the start of `open` and when `open` fails half-way. Resetting an
// empty member does nothing and the flags guard the rest, so it may run at any stage and more than
// once.
void SdlVideo::close() {
  offscreen_.reset();
  painter_.reset();
  input_.reset();  // closes the controllers while their subsystem still runs
  display_.reset();
  fonts_.reset();
  // SDL counts the starts of each subsystem, so one is quit only if its start succeeded here. This
  // comes after the resets above because the window and renderer need video running while they are
  // destroyed.
  if (controllers_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  controllers_started_ = false;
  // Lets `start_controllers` try again after the next `open`.
  controllers_tried_ = false;
  video_started_ = false;
  resources_ = nullptr;
}

// A second call closes the first window before opening another. `resources` is kept by pointer and
// must outlive the window, and marks have to be set beforehand for these steps to be recorded.
bool SdlVideo::open(const VideoConfig& config, ResourceSource& resources) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_.error(std::string("video: SDL video did not start: ") + SDL_GetError());
    return false;
  }
  video_started_ = true;
  mark(marks_, "SDL video init");

  display_ = open_display(config, log_);
  if (!display_) {
    // Also stops the video subsystem started above, so a failed `open` leaves nothing running.
    close();
    return false;
  }
  mark(marks_, "window and renderer");
  resources_ = &resources;
  fonts_ = std::make_unique<SdlFonts>(log_);
  fonts_->set_start_marks(marks_);
  input_ = std::make_unique<SdlInput>(log_);
  painter_ = std::make_unique<SdlPainter>(display_->renderer.get(), resources, *fonts_, log_);
  painter_->set_start_marks(marks_);
  pacer_active_ = config.vsync && display_->name == "software";
  pacer_.set_refresh_hz(pacer_active_ ? refresh_hz() : 0);
  // Unlike the pacer this does not depend on vsync. A renderer without a window has no window
  // surface to send parts of, so it presents whole frames.
  partial_upload_ = display_->name == "software" && SDL_RenderGetWindow(display_->renderer.get()) != nullptr;
  uploaded_pixels_ = 0;
  presented_pixels_ = 0;
  const SizeI out = output_size();
  mark(marks_, "painter, fonts, input");
  log_.info("video: " + display_->name + " renderer, " + std::to_string(out.w) + "x" + std::to_string(out.h) +
            (config.vsync ? ", vsync" : ""));
  // SDL starts with text input on; the game turns it on only while a field is being edited.
  SDL_StopTextInput();
  // Has to agree with SDL's state, since `set_text_input` skips the call when this flag already
  // matches the request.
  text_input_ = false;
  return true;
}

void SdlVideo::start_controllers() {
  if (!video_started_ || controllers_tried_) return;
  // Set before the attempt, so a failed start is not repeated, and its warning not logged again,
  // until `close` clears the flag.
  controllers_tried_ = true;
  // Controllers are optional: a failure here costs the player nothing but the gamepad.
  controllers_started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllers_started_) log_.warning(std::string("input: no controller support: ") + SDL_GetError());
}

// The window size and the output size can differ on high-density displays: a 1280x720 window with
// a 2560x1440 output gives a scale of 2 on both axes. With no window or a zero size, the scale
// keeps its defaults and nothing is divided by zero.
PointerSpace SdlVideo::pointer_space() const {
  PointerSpace space;
  space.output = output_size();
  int w = 0;
  int h = 0;
  if (display_) SDL_GetWindowSize(display_->window.get(), &w, &h);
  if (w > 0 && h > 0) {
    space.scale_x = static_cast<float>(space.output.w) / static_cast<float>(w);
    space.scale_y = static_cast<float>(space.output.h) / static_cast<float>(h);
  }
  return space;
}

void SdlVideo::poll(InputSnapshot& input) {
  if (!input_) return;
  // Taken once for the whole batch of events; a resize met during the batch counts from the next
  // poll.
  const PointerSpace space = pointer_space();
  input_->poll(
      [this](SDL_Event& event) {
        if (SDL_PollEvent(&event) == 0) return false;
        // What the display shows of the window after these is not what was sent: the next frame goes whole.
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
          if (painter_) painter_->forget();
        }
        return true;
      },
      input, space);
}

SizeI SdlVideo::output_size() const {
  SizeI size;
  if (display_) SDL_GetRendererOutputSize(display_->renderer.get(), &size.w, &size.h);
  return size;
}

// Needs `display_`, which it does not check: `open` calls it after the display exists and
// `toggle_fullscreen` returns early without one.
int SdlVideo::refresh_hz() const {
  SDL_DisplayMode mode{};
  // Virtual displays (Xvfb) report no rate: pace them at the common 60 Hz.
  if (SDL_GetWindowDisplayMode(display_->window.get(), &mode) != 0 || mode.refresh_rate <= 0) return 60;
  return mode.refresh_rate;
}

void SdlVideo::present(const DrawList& frame) {
  if (!painter_) return;
  if (!partial_upload_) {
    painter_->draw(frame);
    mark(marks_, "paint");
    pacer_.wait();
    SDL_RenderPresent(display_->renderer.get());
    mark(marks_, "present");
    return;
  }
  // Keeps its capacity, so a steady run of frames does not allocate this list anew.
  upload_.clear();
  for (const PixelRect& r : painter_->draw_changes(frame)) {
    upload_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    // Widened before multiplying, so the sum is made in 64 bits.
    uploaded_pixels_ += static_cast<int64_t>(r.w) * r.h;
  }
  // The whole frame counts even when nothing was repainted, which is what lets the share fall
  // towards 0.
  presented_pixels_ += static_cast<int64_t>(frame.output.w) * frame.output.h;
  // SDL queues drawing commands; they must have run before the window surface is sent, or the
  // display would get the old pixels.
  SDL_RenderFlush(display_->renderer.get());
  mark(marks_, "paint");
  pacer_.wait();
  // The software renderer's own present sends the whole window; this sends the parts repainted.
  if (!upload_.empty() &&
      SDL_UpdateWindowSurfaceRects(display_->window.get(), upload_.data(), static_cast<int>(upload_.size())) != 0) {
    // The painter has already taken these parts as shown. After a failed upload they are not, so
    // the next frame must go whole.
    painter_->forget();
  }
  mark(marks_, "present");
}

// Repainting 192x108 of a 1920x1080 frame sends 20,736 of 2,073,600 pixels, a share of 0.01.
// Whole-frame presents touch neither counter, so the result stays 1.
double SdlVideo::upload_share() const {
  return presented_pixels_ > 0 ? static_cast<double>(uploaded_pixels_) / static_cast<double>(presented_pixels_) : 1.0;
}

void SdlVideo::toggle_fullscreen() {
  if (!display_) return;
  SDL_Window* window = display_->window.get();
  // The desktop flag includes SDL's plain fullscreen bit, so either kind of fullscreen counts as
  // on. Asking the window rather than keeping a flag follows changes made elsewhere.
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log_.warning(std::string("video: cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  if (pacer_active_) pacer_.set_refresh_hz(refresh_hz());  // the window may now be on another display
}

bool SdlVideo::save_png(const DrawList& frame, const std::string& path) {
  if (!fonts_ || resources_ == nullptr) {
    log_.error("video: screenshot before the window is open");
    return false;
  }
  // Rendered apart from the window, so a screenshot never disturbs what the player sees.
  if (!offscreen_) offscreen_ = std::make_unique<SdlOffscreen>(*resources_, *fonts_, log_);
  return offscreen_->save_png(frame, path);
}

// Only meaningful for the frame presented last. The off-screen painting serves as the reference
// for the partial repaints, so 0 means they left the window as a whole repaint would. Surfaces of
// different sizes also give -1.
int64_t SdlVideo::pixels_unlike_window(const DrawList& frame) {
  if (!display_ || !fonts_ || resources_ == nullptr) return -1;
  SDL_Surface* shown = SDL_GetWindowSurface(display_->window.get());
  if (!offscreen_) offscreen_ = std::make_unique<SdlOffscreen>(*resources_, *fonts_, log_);
  SDL_Surface* whole = offscreen_->render(frame);
  if (shown == nullptr || whole == nullptr || shown->w != whole->w || shown->h != whole->h) return -1;
  int64_t unlike = 0;
  for (int y = 0; y < shown->h; ++y) {
    // Rows are found through the pitch, because a surface may pad them beyond width times pixel
    // size.
    const auto* a = static_cast<const uint8_t*>(shown->pixels) + static_cast<std::ptrdiff_t>(y) * shown->pitch;
    const auto* b = static_cast<const uint8_t*>(whole->pixels) + static_cast<std::ptrdiff_t>(y) * whole->pitch;
    for (int x = 0; x < shown->w; ++x) {
      Uint32 va = 0;
      Uint32 vb = 0;
      std::memcpy(&va, a + x * shown->format->BytesPerPixel, shown->format->BytesPerPixel);
      std::memcpy(&vb, b + x * whole->format->BytesPerPixel, whole->format->BytesPerPixel);
      Uint8 ra = 0, ga = 0, ba = 0, rb = 0, gb = 0, bb = 0;
      // The two surfaces may store pixels differently, so colours are compared after unpacking,
      // not as raw values. Alpha is left out.
      SDL_GetRGB(va, shown->format, &ra, &ga, &ba);
      SDL_GetRGB(vb, whole->format, &rb, &gb, &bb);
      // The condition covers all three channels, so a pixel that differs in several still adds 1.
      unlike += ra != rb || ga != gb || ba != bb ? 1 : 0;
    }
  }
  return unlike;
}

// One line of `key=value` pairs separated by spaces. The world art figures are left out until the
// world layer has a pass.
std::string SdlVideo::resident_report() const {
  if (!painter_) return "none";
  const SdlSpritePass& sprites = painter_->sprites();
  const SdlText& text = painter_->text();
  const SdlWorldLayer& layer = painter_->world();
  std::string world = " world_target_bytes=" + std::to_string(layer.target_bytes());
  if (const SdlSpritePass* pass = layer.pass()) {
    world += " world_art_bytes=" + std::to_string(pass->art_bytes()) +
             " world_scaled_bytes=" + std::to_string(pass->scaled_bytes());
  }
  return "art_bytes=" + std::to_string(sprites.art_bytes()) +
         " scaled_bytes=" + std::to_string(sprites.scaled_bytes()) +
         " scaled_built=" + std::to_string(sprites.scaled_built()) +
         " text_bytes=" + std::to_string(text.bytes_cached()) +
         " text_blocks_built=" + std::to_string(text.blocks_built()) +
         " strip_bytes=" + std::to_string(text.strip_bytes()) +
         " fonts_opened=" + std::to_string(fonts_ ? fonts_->opened_count() : 0) + world;
}

// Can be called every frame: SDL is called only when the switch or the field's whole-pixel
// rectangle changes. Fractions are cut off, so a move from 10.2 to 10.7 sends nothing.
void SdlVideo::set_text_input(bool on, RectF field) {
  if (on) {
    const SDL_Rect r{static_cast<int>(field.x), static_cast<int>(field.y), static_cast<int>(field.w),
                     static_cast<int>(field.h)};
    // Turning input on sends the rectangle even if it equals the last one, and does so before text
    // input starts below.
    if (r.x != text_rect_.x || r.y != text_rect_.y || r.w != text_rect_.w || r.h != text_rect_.h || !text_input_) {
      text_rect_ = r;
      SDL_SetTextInputRect(&text_rect_);
    }
  }
  if (on == text_input_) return;
  text_input_ = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

int SdlVideo::fonts_opened() const { return fonts_ ? fonts_->opened_count() : 0; }

void SdlVideo::open_faces_for(std::string_view utf8, std::string_view lang) {
  if (fonts_) fonts_->open_faces_for(utf8, lang);
}

std::string SdlVideo::renderer_name() const { return display_ ? display_->name : std::string("none"); }

}  // namespace zentrip
