// Sprites, fills and clips on one SDL renderer, with that renderer's textures: decoded from the resource
// source on first use and kept per resource path (a texture belongs to the renderer that made it), and
// copies pre-scaled to the sizes sprites are drawn at, kept under a byte budget.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/draw_damage.h"
#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_lru.h"

namespace zentrip {

class SdlSpritePass {
 public:
  // Pixel bytes of the pre-scaled copies: the HUD's sprites at one window size take under 1 MB, a
  // results panel a little less; what a panel hides is stretched again when it shows (on its second
  // frame), so the cache is full in the first rounds and memory level after.
  static constexpr std::size_t kDefaultScaledBudgetBytes = std::size_t{3} << 19;

  SdlSpritePass(SDL_Renderer* renderer, ResourceSource& resources, const Log& log,
                std::size_t scaled_budget_bytes = kDefaultScaledBudgetBytes);

  // nullptr when the resource is missing or not an image (logged once per path).
  SDL_Texture* texture(const std::string& path);
  // `snap`: whole pixels, so art drawn at its own size keeps the unscaled copy path.
  void sprite(const DrawSprite& s, bool snap = false);
  void fill(const DrawFill& f);
  void clip(const DrawClip& c);
  // The whole pixels `clip` cuts to; none when the command lifts the clip.
  static std::optional<PixelRect> clip_pixels(const DrawClip& c);
  // How `s` is drawn this frame, counted as seen this frame (as drawing it counts it):
  enum class SpriteDraw {
    Unstretched,  // filled, copied as it is, or from the copy kept of its size
    NewCopy,      // its size has now held long enough: the copy is made when it is next drawn
    Stretched,    // by the renderer's own stretch or turn, which maps pixels from the clipped edges
  };
  SpriteDraw how_drawn(const DrawSprite& s);
  // The surface this software renderer draws into when it is not a window's (an off-screen frame):
  // translucent plain colours blend straight into it, as they do into a window's pixels.
  void set_target_surface(SDL_Surface* surface) { target_surface_ = surface; }
  // Confines what follows, clips included, to `area` (output pixels); null lifts it.
  void set_area(const PixelRect* area);
  // Sprites, fills and clips of `commands`; text is not this pass's business.
  void draw(std::span<const DrawCommand> commands, bool snap);
  SDL_Renderer* renderer() const { return renderer_; }
  // Called once per presented frame, before its sprites: how long a size has held is counted in frames.
  void begin_frame() { ++frame_; }
  // Pre-scaled copies made since start, and the pixel bytes of those kept; a steady frame makes none.
  std::size_t scaled_built() const { return scaled_built_; }
  std::size_t scaled_bytes() const { return scaled_.used(); }
  // Translucent plain colours blended straight into the window's pixels since start.
  std::size_t direct_blends() const { return direct_blends_; }
  // Pixel bytes of the decoded art kept for scaling (the textures hold as many again).
  std::size_t art_bytes() const { return art_bytes_; }

 private:
  struct Art {
    SurfacePtr pixels;  // 32-bit, in the texture's format: the source of the pre-scaled copies
    TexturePtr texture;
  };
  // A piece of art (all of it, or one slice of a nine-sliced panel) whose pixels are all one colour:
  // drawn as a filled rectangle, whatever size it is stretched to.
  struct PieceKey {
    const Art* art;
    int x, y, w, h;
    bool operator==(const PieceKey&) const = default;
  };
  struct PieceKeyHash {
    std::size_t operator()(const PieceKey& k) const;
  };
  const std::optional<Color>& plain_colour(const Art& art, const SDL_Rect& piece);
  // Where an unturned sprite lands: its source piece (`inside` the art or not) and whole-pixel output.
  struct Placement {
    SDL_Rect whole;
    SDL_Rect dst;
    bool inside;
  };
  static Placement placement(const DrawSprite& s, const SDL_Surface& pixels);
  // The tint a copy bakes in (0xRRGGBB), 0xffffff for none.
  static uint32_t baked_tint(const DrawSprite& s);
  // Whether a copy of w x h pixels is kept: one that would crowd out the rest (a full-window stretch)
  // is drawn scaled instead.
  bool copy_fits(int w, int h) const {
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 <= scaled_budget_ / 2;
  }
  // A stretched copy: which art (its entry never moves: art is never unloaded), which piece, what size.
  struct ScaledKey {
    const Art* art;
    int x, y, w, h, to_w, to_h;
    bool flip;
    uint32_t tint;  // 0xRRGGBB baked into the copy (0xffffff: none)
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    std::size_t operator()(const ScaledKey& k) const;
  };
  // Counts `key` as seen this frame; true once its size has held for kSteadyFrames frames in a row.
  bool steady(const ScaledKey& key);
  // A translucent plain colour over `dst` when the software renderer draws into its window (or the
  // off-screen surface set as its target): blended straight into those pixels once the queue has run
  // (as the world layer is written there).
  // False when the target is not one it can write (the caller tries the tiles).
  bool blend_direct(const SDL_Rect& dst, Color c);
  // A translucent plain colour over `dst` on the software renderer: tiles of the opaque colour blitted
  // at a constant alpha, SDL's packed two-channel loop, where a blended fill blends pixel by pixel.
  // False when no tile can be made (the caller fills).
  bool blend_tiles(const SDL_Rect& dst, Color c);
  Art load(const std::string& path);
  Art* art(const std::string& path);
  // The art's `src` rectangle stretched to w x h (mirrored when `flip`, its colour multiplied by
  // `tint` 0xRRGGBB); nullptr if it cannot be made or the size has not held long enough.
  SDL_Texture* scaled(Art& art, const SDL_Rect& src, int w, int h, bool flip, uint32_t tint);

  SDL_Renderer* renderer_;
  bool software_ = false;
  ResourceSource& resources_;
  const Log& log_;
  std::unordered_map<std::string, Art> textures_;  // the game's art is a bounded set
  LruCache<ScaledKey, TexturePtr, ScaledKeyHash> scaled_;
  std::unordered_map<PieceKey, std::optional<Color>, PieceKeyHash> plain_;  // bounded by the art's pieces
  // One opaque tile per colour (0xRRGGBB) of the translucent plain pieces: the dimmers' black and a few.
  static constexpr int kTilePx = 128;
  std::unordered_map<uint32_t, TexturePtr> tiles_;
  // Sizes not copied yet, with the run of frames in a row each was drawn in: a copy is made once a size
  // has held for kSteadyFrames, so the sizes a scale tween passes through (again at every loop of a
  // bobbing sprite) are drawn scaled and never churn the cache.
  struct Sighting {
    uint64_t frame = 0;
    int run = 0;
  };
  static constexpr int kSteadyFrames = 3;
  LruCache<ScaledKey, Sighting, ScaledKeyHash> sightings_{512};
  uint64_t frame_ = 0;
  std::optional<PixelRect> area_;
  SDL_Surface* target_surface_ = nullptr;
  std::size_t scaled_budget_;
  std::size_t scaled_built_ = 0;
  std::size_t direct_blends_ = 0;
  std::size_t art_bytes_ = 0;
};

}  // namespace zentrip
