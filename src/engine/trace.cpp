// Trace lines: JSON escaping, shortest round-trip floats, frame stamps.
#include "engine/trace.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/trace_events.h"

namespace zentrip {

// Builds trace lines as text in two stages. A TraceEvent checks its kind with an assert and
// collects its fields as ready-made JSON fragments in call order. Trace then wraps them in an
// object and hands the line to the writer; with no writer set, emitting does nothing.
bool is_trace_event_kind(std::string_view kind) {
  for (std::string_view k : kTraceEventKinds) {
    if (k == kind) return true;
  }
  return false;
}

std::string json_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

namespace {
template <class T>
std::string shortest(T v) {
  // JSON has no number for NaN or infinity, so these go out as quoted strings.
  if (std::isnan(v)) return "\"nan\"";
  if (std::isinf(v)) return v > 0 ? "\"inf\"" : "\"-inf\"";
  std::array<char, 64> buf{};
  // Runs on the caller's own type: 0.1f prints as 0.1, while the same value widened to double
  // would print 0.10000000149011612.
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), res.ptr);
}
}  // namespace

std::string format_float(float v) { return shortest(v); }
std::string format_double(double v) { return shortest(v); }

TraceEvent::TraceEvent(std::string_view kind) : kind_(kind) { assert(is_trace_event_kind(kind)); }

void TraceEvent::key(std::string_view k) {
  // The leading comma is right even for the first field, because the body follows the kind.
  body_ += ",\"";
  body_ += k;
  body_ += "\":";
}

TraceEvent& TraceEvent::add(std::string_view k, int64_t v) {
  key(k);
  body_ += std::to_string(v);
  return *this;
}
TraceEvent& TraceEvent::add(std::string_view k, float v) {
  key(k);
  body_ += format_float(v);
  return *this;
}
TraceEvent& TraceEvent::add(std::string_view k, double v) {
  key(k);
  body_ += format_double(v);
  return *this;
}
TraceEvent& TraceEvent::add(std::string_view k, bool v) {
  key(k);
  body_ += v ? "true" : "false";
  return *this;
}
TraceEvent& TraceEvent::add(std::string_view k, std::string_view v) {
  key(k);
  body_ += '"';
  body_ += json_escape(v);
  body_ += '"';
  return *this;
}
// The text goes in unescaped and must already be a complete JSON value, such as an array.
TraceEvent& TraceEvent::add_raw(std::string_view k, std::string_view json) {
  key(k);
  body_ += json;
  return *this;
}

void Trace::emit(const TraceEvent& e) {
  if (!writer_ || muted_ > 0) return;
  std::string line = "{\"f\":" + std::to_string(frame_) + ",\"t\":" + format_double(time_) + ",\"ev\":\"" + e.kind() +
                     "\"" + e.body() + "}";
  writer_(line);
}

void Trace::emit_bare(const TraceEvent& e) {
  // Muting is not checked here, unlike in emit.
  if (!writer_) return;
  writer_("{\"ev\":\"" + e.kind() + "\"" + e.body() + "}");
}

}  // namespace zentrip
