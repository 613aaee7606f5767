// Values from other players' records: they arrive from the network, so only what has the right type
// and lies in range is taken; anything else reads as the default, with one log line.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zentrip {
class Log;
}

namespace zentrip::online {

// Record fields other players' games read, and the ranges the backend also enforces.
inline constexpr int32_t kMaxRecord = 10'000'000;  // win, lose, draw
inline constexpr int32_t kMaxData2 = 10'000;
inline constexpr std::size_t kMaxNameLength = 8;  // code points

// A finite integral JSON number within 32 bits, clamped to [lo, hi]; `def` for anything else.
int32_t peer_int(const nlohmann::json& fields, std::string_view key, int32_t lo, int32_t hi, int32_t def,
                 const Log& log);
// A string with its control characters dropped and cut to `max_points` code points (broken UTF-8 is
// dropped byte by byte); `def` when the field is missing or not a string.
std::string peer_text(const nlohmann::json& fields, std::string_view key, std::size_t max_points, std::string def,
                      const Log& log);

}  // namespace zentrip::online
