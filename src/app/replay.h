// Replays: the seed, the start state and the input and frame-time log, one JSON line per frame.
// Bump kReplayFormat on any incompatible change.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"

namespace zentrip::app {

inline constexpr int kReplayFormat = 1;

struct StoredEntry {
  std::string key;
  bool is_int = true;
  int64_t ival = 0;
  std::string sval;
};

struct ReplayHeader {
  int format = kReplayFormat;
  std::string game_version;
  uint64_t seed = 1;
  float dt = 0.0f;  // 0: measured frame times
  SizeI screen;
  std::string platform;
  std::string lang;
  int64_t epoch_ms = 0;
  bool online = true;              // the network answer at start (absent in older files: online)
  std::vector<StoredEntry> store;  // the key store as the run found it
};

// One frame's input as the back end delivered it.
struct ReplayFrame {
  float dt = 0.0f;
  int64_t wall_ms = 0;
  std::vector<std::pair<Key, bool>> keys;  // down = true
  std::vector<PointerEvent> pointers;
  int scroll = 0;              // wheel notches
  std::string text;            // typed this frame (UTF-8)
  std::string pasted;          // pasted this frame
  bool text_redacted = false;  // typed into a personal-data field: `text` and `pasted` hold only lengths
  std::optional<bool> pad;     // the pad became (true) or stopped being (false) the device in use
  WindowEvents window;
};

class ReplayWriter {
 public:
  bool open(const std::string& path, const ReplayHeader& header);
  void frame(const ReplayFrame& f);

 private:
  std::ofstream out_;
};

class ReplayReader {
 public:
  bool open(const std::string& path, std::string& error);
  const ReplayHeader& header() const { return header_; }
  const std::vector<ReplayFrame>& frames() const { return frames_; }

 private:
  ReplayHeader header_;
  std::vector<ReplayFrame> frames_;
};

// Fills `f` with the edges the snapshot saw this frame (keys, pointers, window events).
void capture_frame(const InputSnapshot& in, const std::array<bool, kKeyCount>& held_before, ReplayFrame& f);
void apply_frame(const ReplayFrame& f, InputSnapshot& in);
// What stands in a replay for `code_points` characters typed into a personal-data field.
std::string redacted(std::size_t code_points);

}  // namespace zentrip::app
