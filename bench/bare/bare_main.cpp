// zentrip_bare_sdl: the floor our start-up and memory are compared against. Plain SDL2, SDL2_ttf and
// SDL2_mixer open the game's window and audio, draw one line of text and present it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bare_window.h"

namespace {

struct Options {
  std::string renderer = "auto";
  bool vsync = true;
  std::string font = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  bool smaps = false;
};

void usage() {
  std::fprintf(stderr,
               "usage: zentrip_bare_sdl [--renderer auto|software|opengl] [--no-vsync] [--font FILE] [--smaps]\n"
               "Prints first_frame_ms=... rss_kb=... for one presented frame (frame costs: zentrip_bare_replay).\n");
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--no-vsync") {
      o.vsync = false;
    } else if (arg == "--smaps") {
      o.smaps = true;
    } else if (arg == "--renderer" && has_value) {
      o.renderer = argv[++i];
    } else if (arg == "--font" && has_value) {
      o.font = argv[++i];
    } else {
      return false;
    }
  }
  return o.renderer == "auto" || o.renderer == "software" || o.renderer == "opengl";
}

// Before main() the process execs, loads and relocates its libraries and runs their constructors;
// with a warm page cache all of that is CPU work, so the CPU time used so far stands for it.
// (getrusage() is tick-sampled; the process CPU clock is exact.)
double cpu_ms_before_main() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long peak_rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Resident kB by mapping at the first frame, as the game's bench prints it, for a side-by-side account.
void print_smaps() {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, long> rss_kb;
  std::string line;
  std::string current = "[anonymous]";
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) != 0 && line.find('-') < 17) {
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields >> std::ws, path);
      current = path.empty() ? "[anonymous]" : path;
    } else if (line.rfind("Rss:", 0) == 0) {
      rss_kb[current] += std::strtol(line.c_str() + 4, nullptr, 10);
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (const auto& [path, kb] : rss_kb) {
    if (kb > 0) sorted.emplace_back(kb, path);
  }
  std::sort(sorted.rbegin(), sorted.rend());
  for (const auto& [kb, path] : sorted) std::printf("smaps %ld kB %s\n", kb, path.c_str());
}

void draw_one_line(SDL_Renderer* renderer, const std::string& font_file) {
  SDL_SetRenderDrawColor(renderer, 24, 28, 44, 255);
  SDL_RenderClear(renderer);
  TTF_Font* font = TTF_OpenFont(font_file.c_str(), 32);
  if (font == nullptr) {
    std::fprintf(stderr, "bare: no font %s: %s\n", font_file.c_str(), TTF_GetError());
    return;
  }
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Zentrip", SDL_Color{255, 255, 255, 255})) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
    const SDL_Rect dst{(1280 - s->w) / 2, (720 - s->h) / 2, s->w, s->h};
    SDL_RenderCopy(renderer, tex, nullptr, &dst);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(font);
}

}  // namespace

int main(int argc, char** argv) {
  const auto main_start = std::chrono::steady_clock::now();
  const double before_main_ms = cpu_ms_before_main();
  Options options;
  if (!parse(argc, argv, options)) {
    usage();
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Init();
  zentrip::bare::BareWindow window = zentrip::bare::open_window(options.renderer, options.vsync);
  if (window.renderer == nullptr) {
    TTF_Quit();
    SDL_Quit();
    return 1;
  }
  // Like the game: no sound device is one line on stderr, not a failure.
  const bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (!audio) std::fprintf(stderr, "bare: no audio: %s\n", Mix_GetError());

  draw_one_line(window.renderer, options.font);
  SDL_RenderPresent(window.renderer);
  const double since_main =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - main_start).count();
  std::printf("first_frame_ms=%.1f rss_kb=%ld pre_main_ms=%.1f renderer=%s audio=%s\n", before_main_ms + since_main,
              peak_rss_kb(), before_main_ms, window.name.c_str(), audio ? "yes" : "no");
  if (options.smaps) print_smaps();
  std::fflush(stdout);
  if (audio) Mix_CloseAudio();
  zentrip::bare::close_window(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
