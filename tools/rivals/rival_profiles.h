// The shipped rival profiles: how many of each rank, and one profile's records drawn as the developer
// action that makes a synthetic rival draws them, with a character of any page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/random.h"

namespace zentrip::rivals {

struct RankCount {
  int rank;
  int count;
};

// 20 of every rank 1-40, and 27 more of each of 1-12, where most players are.
std::vector<RankCount> rank_counts();

struct Profile {
  std::string object_id;
  std::string my_id;
  std::string name;
  int rank = 1;
  int data2 = 0;
  int win = 0;
  int lose = 0;
  int draw = 0;
  std::string jiki;
  int64_t age_ms = 0;
};

// One profile of `rank` wearing `name`.
Profile draw_profile(RandomStream& rng, int rank, const std::string& name);
// The profile as a line of the store's text form.
std::string profile_line(const Profile& p);

// Names as the file gives them; a problem (too long, control characters, repeated) is an error.
bool read_names(const std::string& text, std::vector<std::string>& names, std::string& error);
// Code points of UTF-8 text.
std::size_t code_points(const std::string& text);

}  // namespace zentrip::rivals
