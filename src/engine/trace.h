// The trace: one JSON object per line, every event stamped with the frame and the scaled game time.
// Event kinds live in one registry (trace_events.h); floats go through std::to_chars.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zentrip {

std::string json_escape(std::string_view s);
std::string format_float(float v);
std::string format_double(double v);

class TraceEvent {
 public:
  explicit TraceEvent(std::string_view kind);
  TraceEvent& add(std::string_view key, int64_t v);
  TraceEvent& add(std::string_view key, int v) { return add(key, static_cast<int64_t>(v)); }
  TraceEvent& add(std::string_view key, uint64_t v) { return add(key, static_cast<int64_t>(v)); }
  TraceEvent& add(std::string_view key, float v);
  TraceEvent& add(std::string_view key, double v);
  TraceEvent& add(std::string_view key, bool v);
  TraceEvent& add(std::string_view key, std::string_view v);
  TraceEvent& add(std::string_view key, const char* v) { return add(key, std::string_view(v)); }
  TraceEvent& add(std::string_view key, const std::string& v) { return add(key, std::string_view(v)); }
  TraceEvent& add_raw(std::string_view key, std::string_view json);
  const std::string& kind() const { return kind_; }
  const std::string& body() const { return body_; }

 private:
  void key(std::string_view k);
  std::string kind_;
  std::string body_;  // ,"k":v pairs after the kind
};

class Trace {
 public:
  using Writer = std::function<void(std::string_view line)>;

  void set_writer(Writer w) { writer_ = std::move(w); }
  bool enabled() const { return static_cast<bool>(writer_) && muted_ == 0; }
  // Drawing is output, not game state: what it logs never reaches the trace, so a replay that does
  // not draw gives the same trace as the window that did.
  // Nests: a drawing pass inside another muted stretch keeps the outer one muted.
  void set_muted(bool on) { muted_ += on ? 1 : (muted_ > 0 ? -1 : 0); }
  void set_clock(uint64_t frame, double game_time) {
    frame_ = frame;
    time_ = game_time;
  }
  void emit(const TraceEvent& e);
  // Lines without the frame stamp (the start and end lines).
  void emit_bare(const TraceEvent& e);
  void set_trace_tweens(bool on) { tweens_ = on; }
  bool trace_tweens() const { return tweens_; }

 private:
  Writer writer_;
  uint64_t frame_ = 0;
  double time_ = 0.0;
  bool tweens_ = false;
  int muted_ = 0;
};

}  // namespace zentrip
