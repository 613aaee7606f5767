// The bare replay: loads every draw list of a dump, warms the texture and text caches with one untimed
// pass, then times N frames from the first draw call to the end of the present, three ways: the fixed
// reference (every sprite scaled to the window), the world drawn at art resolution and scaled once with
// plain SDL calls, and the game's own painter on the same lists.
#include "bare_replay.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/draw_list_json.h"
#include "engine/pixel_scale.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_painter.h"

namespace zentrip::bare {
namespace {

// Each line of a JSON dump becomes a DrawList, and run_replay hands the lists to three painters
// that share one window renderer. Each offers the same draw(list), so one template times them all.
// BarePainter turns commands into SDL calls and keeps textures, rendered text and fonts cached for
// its lifetime. WorldPainter combines two of them, one for a small world surface and one for the
// window. The reference pass reuses BarePainter on lists that reference_list rewrote beforehand.
// Painters must go before the renderer does, because their textures belong to it.
struct TextTexture {
  SDL_Texture* texture = nullptr;
  int w = 0;
  int h = 0;
};

class BarePainter {
 public:
  BarePainter(SDL_Renderer* renderer, const ReplayOptions& options) : renderer_(renderer), options_(options) {}
  ~BarePainter() {
    // A null entry is a load that failed and was remembered, so there is nothing to destroy for
    // it.
    for (auto& [path, tex] : textures_) {
      if (tex != nullptr) SDL_DestroyTexture(tex);
    }
    for (auto& [key, text] : texts_) {
      if (text.texture != nullptr) SDL_DestroyTexture(text.texture);
    }
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  }
  BarePainter(const BarePainter&) = delete;
  BarePainter& operator=(const BarePainter&) = delete;

  // WorldPainter calls the two halves separately, because it puts the scaled world between the
  // clear and the commands.
  void draw(const DrawList& list) {
    clear(list.clear);
    draw_commands(list.commands);
  }
  void clear(Color c) {
    // The clip is renderer state and outlives a list; left in place, it would cut the first
    // commands of the next one.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }
  void draw_commands(const std::vector<DrawCommand>& commands) {
    for (const DrawCommand& cmd : commands) {
      // The held type picks the draw_one overload, so a command type that no overload accepts
      // fails to compile.
      std::visit([this](const auto& c) { draw_one(c); }, cmd);
    }
  }

 private:
  void draw_one(const DrawSprite& s) {
    SDL_Texture* tex = texture(s.texture);
    if (tex == nullptr) return;
    // Tint, alpha and blend mode stick to the cached texture, which other sprites share. They are
    // set on every draw, or a sprite would inherit the look of the previous one.
    SDL_SetTextureColorMod(tex, s.tint.r, s.tint.g, s.tint.b);
    SDL_SetTextureAlphaMod(tex, s.tint.a);
    SDL_SetTextureBlendMode(tex, s.blend == Blend::Additive ? SDL_BLENDMODE_ADD
                                 : s.blend == Blend::None   ? SDL_BLENDMODE_NONE
                                                            : SDL_BLENDMODE_BLEND);
    const SDL_Rect src{static_cast<int>(s.src.x), static_cast<int>(s.src.y), static_cast<int>(s.src.w),
                       static_cast<int>(s.src.h)};
    const SDL_FRect dst{s.dst.x, s.dst.y, s.dst.w, s.dst.h};
    // A source without width means the whole texture.
    const SDL_Rect* src_ptr = s.src.w > 0 ? &src : nullptr;
    if (s.angle_deg == 0.0f && !s.flip_x) {
      SDL_RenderCopyF(renderer_, tex, src_ptr, &dst);
    } else {
      // The null centre makes SDL rotate about the middle of dst.
      SDL_RenderCopyExF(renderer_, tex, src_ptr, &dst, static_cast<double>(s.angle_deg), nullptr,
                        s.flip_x ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  }
  void draw_one(const DrawFill& f) {
    // An opaque fill overwrites what is below, so it can skip blending. The mode stays on the
    // renderer and has to be chosen again for each fill.
    SDL_SetRenderDrawBlendMode(renderer_, f.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, f.color.r, f.color.g, f.color.b, f.color.a);
    const SDL_FRect dst{f.dst.x, f.dst.y, f.dst.w, f.dst.h};
    SDL_RenderFillRectF(renderer_, &dst);
  }
  void draw_one(const DrawClip& c) {
    const SDL_Rect r{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y), static_cast<int>(c.rect.w),
                     static_cast<int>(c.rect.h)};
    // A rect without width lifts the clip instead of hiding everything.
    SDL_RenderSetClipRect(renderer_, c.rect.w > 0 ? &r : nullptr);
  }
  // Runs side by side on one line, centred in the box: no fallback, bidi or line breaks.
  void draw_one(const DrawText& t) {
    // The pointers lead into texts_. A std::map never moves its entries, so they stay valid while
    // later runs add new ones.
    std::vector<const TextTexture*> parts;
    int width = 0;
    int height = 0;
    for (const TextRun& run : t.runs) {
      const TextTexture* part = text(run);
      // A run that could not be rendered takes no room on the line.
      if (part == nullptr) continue;
      parts.push_back(part);
      width += part->w;
      height = std::max(height, part->h);
    }
    // Box x 100 and width 200 with runs 50 and 30 wide: the line starts at 100 + (200 - 80) / 2 =
    // 160, and the second run at 210.
    float x = t.box.x + (t.box.w - static_cast<float>(width)) / 2;
    const float y = t.box.y + (t.box.h - static_cast<float>(height)) / 2;
    for (const TextTexture* part : parts) {
      // Rounding puts the text on whole pixels, so its glyphs are copied one to one.
      const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(part->w), static_cast<float>(part->h)};
      SDL_RenderCopyF(renderer_, part->texture, nullptr, &dst);
      x += static_cast<float>(part->w);
    }
  }

  // A failed load is cached as null too, so it is reported once and the disk is not tried again
  // during timed frames.
  SDL_Texture* texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    const std::string file = options_.textures_dir + "/" + path + ".png";
    SDL_Texture* tex = IMG_LoadTexture(renderer_, file.c_str());
    if (tex == nullptr) std::fprintf(stderr, "bare: no texture %s: %s\n", file.c_str(), IMG_GetError());
    return textures_.emplace(path, tex).first->second;
  }

  // Finds or renders one run. The key holds all that changes the pixels: opaque white "Score" at
  // 31.6 px becomes "32/255,255,255,255/Score". The returned pointer is owned by the cache, and
  // null means there is nothing to draw.
  const TextTexture* text(const TextRun& run) {
    // Sizes round to whole pixels, and anything that rounds below 1 is raised to 1, so 0.3 opens
    // the font at size 1.
    const int size = std::max(1, static_cast<int>(std::lround(run.size_px)));
    const std::string key = std::to_string(size) + "/" + std::to_string(run.color.r) + "," +
                            std::to_string(run.color.g) + "," + std::to_string(run.color.b) + "," +
                            std::to_string(run.color.a) + "/" + run.text;
    if (auto it = texts_.find(key); it != texts_.end()) return it->second.texture != nullptr ? &it->second : nullptr;
    TextTexture made;
    if (TTF_Font* font = font_for(size)) {
      const SDL_Color color{run.color.r, run.color.g, run.color.b, run.color.a};
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), color)) {
        made = TextTexture{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
        SDL_FreeSurface(s);
      }
    }
    // The pointer handed out must lead to the map's copy, since the local one ends with this call.
    const TextTexture& stored = texts_.emplace(key, made).first->second;
    return stored.texture != nullptr ? &stored : nullptr;
  }

  // An opened font has one size, so each size gets its own. A failed open is kept as null and not
  // repeated.
  TTF_Font* font_for(int size) {
    auto it = fonts_.find(size);
    if (it == fonts_.end()) {
      TTF_Font* font = TTF_OpenFont(options_.font.c_str(), size);
      if (font == nullptr) std::fprintf(stderr, "bare: no font %s: %s\n", options_.font.c_str(), TTF_GetError());
      it = fonts_.emplace(size, font).first;
    }
    return it->second;
  }

  SDL_Renderer* renderer_;
  // Held by reference: the options must outlive the painter.
  const ReplayOptions& options_;
  std::map<std::string, SDL_Texture*> textures_;
  std::map<std::string, TextTexture> texts_;
  std::map<int, TTF_Font*> fonts_;
};

// Today's way, kept as the fixed reference: the world's commands mapped back to window pixels, so every
// world sprite is scaled to the window on its own.
DrawList reference_list(const DrawList& list) {
  if (list.world_size.w <= 0 || list.world_size.h <= 0) return list;
  DrawList out = list;
  out.world.clear();
  out.world_size = {};
  // The height alone sets the scale for both axes. A world 180 high shown 720 high gives 4, so
  // with world_dst.x at 0 a sprite at x 10, 16 wide, lands at 40 and is 64 wide.
  const float s = list.world_dst.h / static_cast<float>(list.world_size.h);
  std::vector<DrawCommand> world;
  world.emplace_back(DrawClip{list.world_clip});
  // Stands in for the world's own clear, limited to the area the world may cover.
  world.emplace_back(DrawFill{list.world_clip, list.world_clear});
  for (const DrawCommand& cmd : list.world) {
    DrawCommand c = cmd;
    if (auto* sp = std::get_if<DrawSprite>(&c)) {
      sp->dst = {list.world_dst.x + sp->dst.x * s, list.world_dst.y + sp->dst.y * s, sp->dst.w * s, sp->dst.h * s};
    }
    if (auto* f = std::get_if<DrawFill>(&c)) {
      f->dst = {list.world_dst.x + f->dst.x * s, list.world_dst.y + f->dst.y * s, f->dst.w * s, f->dst.h * s};
    }
    world.push_back(std::move(c));
  }
  // Without a closing clip command the world's clip would still cut the window commands that
  // follow.
  world.emplace_back(DrawClip{});
  // The world goes in front, so the list's own commands still draw on top of it.
  out.commands.insert(out.commands.begin(), world.begin(), world.end());
  return out;
}

// The new way with plain SDL: the world into a small surface through a software renderer of its own,
// scaled onto the window by our row-replicating copy, the rest at window resolution on top.
class WorldPainter {
 public:
  WorldPainter(SDL_Renderer* window, const ReplayOptions& options)
      : window_(window), hud_(window, options), options_(options) {}
  ~WorldPainter() {
    // The order matters: the painter's textures belong to renderer_, and renderer_ draws into
    // surface_, so each goes before what it depends on.
    world_painter_.reset();
    if (out_ != nullptr) SDL_DestroyTexture(out_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  void draw(const DrawList& list) {
    if (list.world_size.w <= 0 || !prepare(list)) return hud_.draw(list);
    world_painter_->clear(list.world_clear);
    world_painter_->draw_commands(list.world);
    // SDL may queue draw calls. The flush makes sure they have reached the surface before its
    // pixels are read directly.
    SDL_RenderFlush(renderer_);
    const SDL_Rect vis = visible(list);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(out_, nullptr, &pixels, &pitch) == 0) {
      // Pitches come in bytes, and dividing by 4 gives pixels per row, which holds because prepare
      // accepts only 4-byte formats. The offset says how far into the scaled world the visible
      // part starts: world_dst.x of -20 with vis.x of 0 gives 20.
      scale_nearest({static_cast<const uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4},
                    {static_cast<uint32_t*>(pixels), vis.w, vis.h, pitch / 4},
                    {static_cast<float>(vis.x) - list.world_dst.x, static_cast<float>(vis.y) - list.world_dst.y},
                    list.world_dst.h / static_cast<float>(list.world_size.h));
      SDL_UnlockTexture(out_);
    }
    // The clear is skipped when the world covers the whole window; any uncovered border needs it,
    // or it would keep old pixels.
    if (vis.x > 0 || vis.y > 0 || vis.w < list.output.w || vis.h < list.output.h) hud_.clear(list.clear);
    SDL_RenderCopy(window_, out_, nullptr, &vis);
    hud_.draw_commands(list.commands);
  }

 private:
  // Intersects clip, world and window in whole window pixels. A world from x -20 to 1300, clipped
  // to 0..1280 in a 1280 window, gives x 0 and width 1280.
  static SDL_Rect visible(const DrawList& l) {
    const int x0 = static_cast<int>(std::lround(std::max({l.world_clip.x, l.world_dst.x, 0.0f})));
    const int y0 = static_cast<int>(std::lround(std::max({l.world_clip.y, l.world_dst.y, 0.0f})));
    const int x1 = static_cast<int>(std::lround(
        std::min({l.world_clip.x + l.world_clip.w, l.world_dst.x + l.world_dst.w, static_cast<float>(l.output.w)})));
    const int y1 = static_cast<int>(std::lround(
        std::min({l.world_clip.y + l.world_clip.h, l.world_dst.y + l.world_dst.h, static_cast<float>(l.output.h)})));
    // Areas that do not meet give a size of 0, not a negative one.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  bool prepare(const DrawList& list) {
    if (surface_ != nullptr && surface_->w == list.world_size.w && surface_->h == list.world_size.h) return true;
    if (surface_ != nullptr) return false;  // one world size per dump
    SDL_Window* window = SDL_RenderGetWindow(window_);
    // Surface and window texture share one format, so pixels can be copied as whole 32-bit values
    // without conversion.
    Uint32 format = window != nullptr ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_RGB888};
    if (SDL_BYTESPERPIXEL(format) != 4) format = SDL_PIXELFORMAT_RGB888;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, list.world_size.w, list.world_size.h, 32, format);
    if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    const SDL_Rect vis = visible(list);
    if (renderer_ != nullptr) out_ = SDL_CreateTexture(window_, format, SDL_TEXTUREACCESS_STREAMING, vis.w, vis.h);
    // Each step above runs only if the one before it succeeded, so this one test catches a failure
    // in any of them.
    if (out_ == nullptr) {
      std::fprintf(stderr, "bare: no world target: %s\n", SDL_GetError());
      return false;
    }
    // The world replaces what is below it, whatever the fourth byte of its pixels holds.
    SDL_SetTextureBlendMode(out_, SDL_BLENDMODE_NONE);
    // Textures work only with the renderer that made them, so the world needs its own painter and
    // cannot share hud_'s cache.
    world_painter_ = std::make_unique<BarePainter>(renderer_, options_);
    return true;
  }

  SDL_Renderer* window_;
  BarePainter hud_;
  const ReplayOptions& options_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* out_ = nullptr;
  std::unique_ptr<BarePainter> world_painter_;
};

// The art as the game reads it, from DIR/<resource path>.png.
class DirResources : public ResourceSource {
 public:
  explicit DirResources(std::string dir) : dir_(std::move(dir)) {}
  // A file that cannot be opened gives nullopt, while an empty one gives an empty vector. Bytes
  // are read as char, the stream's own type, then copied over to std::byte.
  std::optional<std::vector<std::byte>> read(std::string_view path) override {
    std::ifstream in(dir_ + "/" + std::string(path) + ".png", std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(bytes.size());
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
  bool exists(std::string_view path) override {
    return static_cast<bool>(std::ifstream(dir_ + "/" + std::string(path) + ".png"));
  }

 private:
  std::string dir_;
};

// The game's painter (world layer, pre-scaled sprites, text cache, digit strips) with its font chain.
class GamePainter {
 public:
  GamePainter(SDL_Renderer* renderer, const ReplayOptions& options)
      : resources_(options.textures_dir), fonts_(log_), painter_(renderer, resources_, fonts_, log_) {}
  void draw(const DrawList& list) { painter_.draw(list); }

 private:
  // Members are built in the order they are declared: the log comes first because the fonts and
  // the painter are handed it.
  Log log_{[](LogLevel level, std::string_view text) {
    if (level != LogLevel::Info) std::fprintf(stderr, "bare: %.*s\n", static_cast<int>(text.size()), text.data());
  }};
  DirResources resources_;
  SdlFonts fonts_;
  SdlPainter painter_;
};

// Stops at the first bad line and returns false, also for a dump without lists. Success therefore
// promises at least one list, which time_frames and run_replay rely on.
bool load_dump(const std::string& path, std::vector<DrawList>& lists) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bare: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  // Blank lines are counted although skipped, so the number in an error matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    std::string error;
    auto list = draw_list_from_json(line, error);
    if (!list) {
      std::fprintf(stderr, "bare: %s:%d: %s\n", path.c_str(), number, error.c_str());
      return false;
    }
    lists.push_back(std::move(*list));
  }
  if (lists.empty()) std::fprintf(stderr, "bare: %s holds no draw list\n", path.c_str());
  return !lists.empty();
}

template <class Painter>
void time_frames(SDL_Renderer* renderer, Painter& painter, const std::vector<DrawList>& lists, int frames,
                 const char* name) {
  for (const DrawList& list : lists) {  // untimed: loads every texture and text once
    painter.draw(list);
    SDL_RenderPresent(renderer);
  }
  std::vector<double> costs;
  costs.reserve(static_cast<std::size_t>(std::max(frames, 1)));
  for (int frame = 0; frame < std::max(frames, 1); ++frame) {
    // Events are handled before the clock starts, so window traffic stays out of the frame cost.
    SDL_PumpEvents();
    const auto start = std::chrono::steady_clock::now();
    // Frames cycle through the lists: with 3 lists, frame 4 draws list 1.
    painter.draw(lists[static_cast<std::size_t>(frame) % lists.size()]);
    SDL_RenderPresent(renderer);
    costs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  const double mean = std::accumulate(costs.begin(), costs.end(), 0.0) / static_cast<double>(costs.size());
  std::sort(costs.begin(), costs.end());
  // Nearest rank in the sorted costs: 500 frames give ceil(495) - 1 = 494, and a single frame
  // gives 0.
  const auto p99_index = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(costs.size()))) - 1;
  std::printf("%s: frames=%zu mean_us=%.1f p99_us=%.1f\n", name, costs.size(), mean, costs[p99_index]);
}

}  // namespace

int run_replay(SDL_Renderer* renderer, const ReplayOptions& options) {
  std::vector<DrawList> lists;
  if (!load_dump(options.dump, lists)) return 2;
  std::vector<DrawList> reference;
  // Rewritten ahead of time, so the mapping is not part of the measured cost.
  for (const DrawList& list : lists) reference.push_back(reference_list(list));
  // Interleaved in blocks, so a drift of the machine's speed touches both alike.
  BarePainter ref_painter(renderer, options);
  WorldPainter world_painter(renderer, options);
  GamePainter game_painter(renderer, options);
  const bool has_world = lists.front().world_size.w > 0;
  for (int round = 0; round < 2; ++round) {
    // Each round takes half the frames, 500 of 1000. One frame halves to 0, which time_frames
    // raises to 1.
    time_frames(renderer, ref_painter, reference, options.frames / 2, "reference");
    if (has_world) time_frames(renderer, world_painter, lists, options.frames / 2, "world");
    time_frames(renderer, game_painter, lists, options.frames / 2, "game");
  }
  return 0;
}

}  // namespace zentrip::bare
