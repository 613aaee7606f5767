// The bare replay: loads every draw list of a dump, warms the texture and text caches with one untimed
// pass, then times N frames from the first draw call to the end of the present.
#include "bare_replay.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/draw_list_json.h"

namespace zentrip::bare {
namespace {

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int w = 0;
  int h = 0;
};

class BarePainter {
 public:
  BarePainter(SDL_Renderer* renderer, const ReplayOptions& options)
      : renderer_(renderer), options_(options) {}
  ~BarePainter() {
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

  void draw(const DrawList& list) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    SDL_RenderClear(renderer_);
    for (const DrawCommand& cmd : list.commands) {
      std::visit([this](const auto& c) { draw_one(c); }, cmd);
    }
  }

 private:
  void draw_one(const DrawSprite& s) {
    SDL_Texture* tex = texture(s.texture);
    if (tex == nullptr) return;
    SDL_SetTextureColorMod(tex, s.tint.r, s.tint.g, s.tint.b);
    SDL_SetTextureAlphaMod(tex, s.tint.a);
    SDL_SetTextureBlendMode(tex, s.blend == Blend::Additive ? SDL_BLENDMODE_ADD
                                 : s.blend == Blend::None   ? SDL_BLENDMODE_NONE
                                                            : SDL_BLENDMODE_BLEND);
    const SDL_Rect src{static_cast<int>(s.src.x), static_cast<int>(s.src.y), static_cast<int>(s.src.w),
                       static_cast<int>(s.src.h)};
    const SDL_FRect dst{s.dst.x, s.dst.y, s.dst.w, s.dst.h};
    const SDL_Rect* src_ptr = s.src.w > 0 ? &src : nullptr;
    if (s.angle_deg == 0.0f && !s.flip_x) {
      SDL_RenderCopyF(renderer_, tex, src_ptr, &dst);
    } else {
      SDL_RenderCopyExF(renderer_, tex, src_ptr, &dst, static_cast<double>(s.angle_deg), nullptr,
                        s.flip_x ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  }
  void draw_one(const DrawFill& f) {
    SDL_SetRenderDrawBlendMode(renderer_, f.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, f.color.r, f.color.g, f.color.b, f.color.a);
    const SDL_FRect dst{f.dst.x, f.dst.y, f.dst.w, f.dst.h};
    SDL_RenderFillRectF(renderer_, &dst);
  }
  void draw_one(const DrawClip& c) {
    const SDL_Rect r{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y), static_cast<int>(c.rect.w),
                     static_cast<int>(c.rect.h)};
    SDL_RenderSetClipRect(renderer_, c.rect.w > 0 ? &r : nullptr);
  }
  // Runs side by side on one line, centred in the box: no fallback, bidi or line breaks.
  void draw_one(const DrawText& t) {
    std::vector<const TextTexture*> parts;
    int width = 0;
    int height = 0;
    for (const TextRun& run : t.runs) {
      const TextTexture* part = text(run);
      if (part == nullptr) continue;
      parts.push_back(part);
      width += part->w;
      height = std::max(height, part->h);
    }
    float x = t.box.x + (t.box.w - static_cast<float>(width)) / 2;
    const float y = t.box.y + (t.box.h - static_cast<float>(height)) / 2;
    for (const TextTexture* part : parts) {
      const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(part->w),
                          static_cast<float>(part->h)};
      SDL_RenderCopyF(renderer_, part->texture, nullptr, &dst);
      x += static_cast<float>(part->w);
    }
  }

  SDL_Texture* texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    const std::string file = options_.textures_dir + "/" + path + ".png";
    SDL_Texture* tex = IMG_LoadTexture(renderer_, file.c_str());
    if (tex == nullptr) std::fprintf(stderr, "bare: no texture %s: %s\n", file.c_str(), IMG_GetError());
    return textures_.emplace(path, tex).first->second;
  }

  const TextTexture* text(const TextRun& run) {
    const int size = std::max(1, static_cast<int>(std::lround(run.size_px)));
    const std::string key = std::to_string(size) + "/" + std::to_string(run.color.r) + "," +
                            std::to_string(run.color.g) + "," + std::to_string(run.color.b) + "," +
                            std::to_string(run.color.a) + "/" + run.text;
    if (auto it = texts_.find(key); it != texts_.end())
      return it->second.texture != nullptr ? &it->second : nullptr;
    TextTexture made;
    if (TTF_Font* font = font_for(size)) {
      const SDL_Color color{run.color.r, run.color.g, run.color.b, run.color.a};
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), color)) {
        made = TextTexture{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
        SDL_FreeSurface(s);
      }
    }
    const TextTexture& stored = texts_.emplace(key, made).first->second;
    return stored.texture != nullptr ? &stored : nullptr;
  }

  TTF_Font* font_for(int size) {
    auto it = fonts_.find(size);
    if (it == fonts_.end()) {
      TTF_Font* font = TTF_OpenFont(options_.font.c_str(), size);
      if (font == nullptr)
        std::fprintf(stderr, "bare: no font %s: %s\n", options_.font.c_str(), TTF_GetError());
      it = fonts_.emplace(size, font).first;
    }
    return it->second;
  }

  SDL_Renderer* renderer_;
  const ReplayOptions& options_;
  std::map<std::string, SDL_Texture*> textures_;
  std::map<std::string, TextTexture> texts_;
  std::map<int, TTF_Font*> fonts_;
};

bool load_dump(const std::string& path, std::vector<DrawList>& lists) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bare: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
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

}  // namespace

int run_replay(SDL_Renderer* renderer, const ReplayOptions& options) {
  std::vector<DrawList> lists;
  if (!load_dump(options.dump, lists)) return 2;
  BarePainter painter(renderer, options);
  for (const DrawList& list : lists) {  // untimed: loads every texture and text once
    painter.draw(list);
    SDL_RenderPresent(renderer);
  }
  std::vector<double> costs;
  costs.reserve(static_cast<std::size_t>(std::max(options.frames, 1)));
  for (int frame = 0; frame < std::max(options.frames, 1); ++frame) {
    SDL_PumpEvents();
    const auto start = std::chrono::steady_clock::now();
    painter.draw(lists[static_cast<std::size_t>(frame) % lists.size()]);
    SDL_RenderPresent(renderer);
    costs.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  const double mean = std::accumulate(costs.begin(), costs.end(), 0.0) / static_cast<double>(costs.size());
  std::sort(costs.begin(), costs.end());
  const auto p99_index = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(costs.size()))) - 1;
  std::printf("frames=%zu mean_us=%.1f p99_us=%.1f\n", costs.size(), mean, costs[p99_index]);
  return 0;
}

}  // namespace zentrip::bare
