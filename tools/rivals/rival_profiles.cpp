// Drawing the shipped rival profiles.
#include "rivals/rival_profiles.h"

#include <nlohmann/json.hpp>
#include <set>

#include "state/roster.h"

namespace zentrip::rivals {

namespace {

// Builds shipped rival data in separate steps that share no state beyond the caller's random
// stream. Names are read and checked from text, a profile is drawn for a given rank and name, and
// the profile is turned into one JSON line. The caller pairs names with ranks.
constexpr int kMaxNameLength = 8;
// Profiles look updated some time in the last 30 days before the store was made.
constexpr int kMaxAgeSeconds = 30 * 24 * 60 * 60;

std::string draw_text(RandomStream& rng, std::string_view symbols, int length) {
  std::string out;
  for (int i = 0; i < length; ++i)
    out += symbols[static_cast<std::size_t>(rng.Range(0, static_cast<int>(symbols.size())))];
  return out;
}

}  // namespace

// Totals 40 * 20 + 12 * 27 = 1124 profiles, so that many names are needed if each is used once.
std::vector<RankCount> rank_counts() {
  std::vector<RankCount> out;
  for (int rank = 1; rank <= 40; ++rank) out.push_back({rank, rank <= 12 ? 20 + 27 : 20});
  return out;
}

// Every draw advances the shared stream, so reordering these statements changes the profiles a
// given seed yields.
Profile draw_profile(RandomStream& rng, int rank, const std::string& name) {
  Profile p;
  p.object_id = draw_text(rng, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 10);
  p.my_id = draw_text(rng, "0123456789abcdefghijklmnopqrstuvwxyz", 16);
  p.name = name;
  p.rank = rank;
  // The synthetic rival's ranges: data2 in [3r, 5r), win in [4r, 8r], lose in [3r, 7r], draw in [r, 2r].
  p.data2 = rng.Range(3 * rank, 5 * rank);
  p.win = rng.Range(4 * rank, 8 * rank + 1);
  p.lose = rng.Range(3 * rank, 7 * rank + 1);
  p.draw = rng.Range(rank, 2 * rank + 1);
  const char page = state::kPages[static_cast<std::size_t>(rng.Range(0, static_cast<int>(state::kPages.size())))];
  p.jiki = std::string(1, page) + *state::kyaradata(page, rng.Range(0, 8));
  // Widened before multiplying: the largest age, 2591999 * 1000 + 999 ms, does not fit in 32 bits.
  p.age_ms = static_cast<int64_t>(rng.Range(0, kMaxAgeSeconds)) * 1000 + rng.Range(0, 1000);
  return p;
}

std::string profile_line(const Profile& p) {
  const nlohmann::json fields = {{"MyID", p.my_id}, {"coinPP", 0},      {"name", p.name}, {"rank", p.rank},
                                 {"exp", 0},        {"data2", p.data2}, {"win", p.win},   {"lose", p.lose},
                                 {"draw", p.draw},  {"jiki", p.jiki}};
  const nlohmann::json line = {
      {"class", "MainData"}, {"id", p.object_id}, {"fields", fields}, {"age", p.age_ms}, {"own", false}};
  return line.dump();
}

std::size_t code_points(const std::string& text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a three-byte kana counts once.
  for (unsigned char c : text) n += (c & 0xc0) != 0x80 ? 1 : 0;
  return n;
}

// Appends to names, and names accepted before a bad line stay there on failure. Repeats are
// detected only within this text.
bool read_names(const std::string& text, std::vector<std::string>& names, std::string& error) {
  std::set<std::string> seen;
  std::size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    start = end + 1;
    // Stripped before the checks, otherwise a CRLF ending would count towards the length and be
    // refused as a control character.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.empty() || name.front() == '#') continue;
    const std::string where = "line " + std::to_string(number) + " (" + name + "): ";
    if (code_points(name) > kMaxNameLength) {
      error = where + "longer than " + std::to_string(kMaxNameLength) + " characters";
      return false;
    }
    // Unsigned, so UTF-8 bytes from 0x80 up do not compare as negative and fail the test.
    for (unsigned char c : name) {
      if (c < 0x20 || c == 0x7f) {
        error = where + "holds a control character";
        return false;
      }
    }
    if (!seen.insert(name).second) {
      error = where + "given twice";
      return false;
    }
    names.push_back(name);
  }
  return true;
}

}  // namespace zentrip::rivals
