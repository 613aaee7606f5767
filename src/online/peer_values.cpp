// Reading untrusted record fields.
#include "online/peer_values.h"

#include <cmath>

#include "engine/log.h"

namespace zentrip::online {

namespace {
// Turns loosely typed JSON fields into bounded numbers and short texts. A missing field gives the
// default silently, while one of the wrong type gives it with a warning through refuse. peer_int
// clamps what it accepts, and peer_text filters its input one UTF-8 sequence at a time, using
// sequence_length to find where each should end.
void refuse(const Log& log, std::string_view key, const char* why) {
  log.warning("[MainData] a rival's \"" + std::string(key) + "\" " + why + ": the default is used");
}

// The length of the UTF-8 sequence starting with `lead`, or 0 when it cannot start one.
std::size_t sequence_length(unsigned char lead) {
  // 80 to BF only continue a sequence, C0 and C1 could start only overlong forms, and F5 upwards
  // would pass U+10FFFF.
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}
}  // namespace

int32_t peer_int(const nlohmann::json& fields, std::string_view key, int32_t lo, int32_t hi, int32_t def,
                 const Log& log) {
  const auto it = fields.find(key);
  if (it == fields.end()) return def;
  const nlohmann::json& v = *it;
  double d = 0.0;
  if (v.is_number_integer()) {
    // An unsigned value above INT64_MAX would turn negative as int64_t, so it is pinned to the
    // maximum and refused by the check below.
    const int64_t i =
        v.is_number_unsigned() ? (v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>()) : v.get<int64_t>();
    // Beyond 32 bits the default is used, but inside them the range clamps: with 1 to 9999 and
    // default 1, 3000000000 reads as 1 and 20000 as 9999.
    if (i < INT32_MIN || i > INT32_MAX) {
      refuse(log, key, "is beyond 32 bits");
      return def;
    }
    d = static_cast<double>(i);
  } else if (v.is_number_float()) {
    d = v.get<double>();
    // 12.0 passes and 12.5 does not. The finite and range tests must precede the cast below, which
    // is undefined for a double that int32_t cannot hold.
    if (!std::isfinite(d) || d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX) {
      refuse(log, key, "is not a whole 32-bit number");
      return def;
    }
  } else {
    refuse(log, key, "is not a number");
    return def;
  }
  const auto n = static_cast<int32_t>(d);
  return n < lo ? lo : (n > hi ? hi : n);
}

std::string peer_text(const nlohmann::json& fields, std::string_view key, std::size_t max_points, std::string def,
                      const Log& log) {
  const auto it = fields.find(key);
  if (it == fields.end()) return def;
  if (!it->is_string()) {
    refuse(log, key, "is not a text");
    return def;
  }
  const std::string& in = it->get_ref<const std::string&>();
  std::string out;
  std::size_t points = 0;
  for (std::size_t i = 0; i < in.size() && points < max_points;) {
    const auto lead = static_cast<unsigned char>(in[i]);
    const std::size_t n = sequence_length(lead);
    // The length test comes first so that the loop never reads past the end of the string.
    bool whole = n > 0 && i + n <= in.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(in[i + k]) & 0xc0) == 0x80;
    if (!whole) {
      // Skipping a single byte keeps a good character behind a broken one: E5 41 loses E5 and
      // still yields A.
      ++i;
      continue;
    }
    // Covers U+0000 to U+001F, U+007F, and U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F.
    // Dropped controls do not count towards max_points.
    const bool control = (n == 1 && (lead < 0x20 || lead == 0x7f)) ||
                         (n == 2 && lead == 0xc2 && static_cast<unsigned char>(in[i + 1]) < 0xa0);
    if (!control) {
      out.append(in, i, n);
      ++points;
    }
    i += n;
  }
  return out;
}

}  // namespace zentrip::online
