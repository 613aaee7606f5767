// Every kind of trace event, in one place; later subsystems add theirs here.
#pragma once

#include <array>
#include <string_view>

namespace zentrip {

inline constexpr std::array<std::string_view, 47> kTraceEventKinds = {
    "start",  "end",    "cue",   "track",     "phase",     "space",   "judge",      "outcome", "status", "kv",
    "text",   "active", "call",  "delay",     "timescale", "vibrate", "url",        "quit",    "log",    "event",
    "http",   "cloud",  "ad",    "tween",     "input",     "script",  "screenshot", "bench",   "scene",  "frame",
    "boot",   "app",    "focus", "draw",      "spin",      "stage",   "share",      "idle",    "board",  "notify",
    "dialog", "toast",  "tip",   "countdown", "kit",       "clock",   "tz"};

bool is_trace_event_kind(std::string_view kind);

}  // namespace zentrip
