// Our own PRNG (PCG32) and the game's ranged integer, so results never depend on the standard library.
// Two named streams live on the app context: gameplay and effects.
#pragma once

#include <cstdint>
#include <deque>

namespace zentrip {

class Pcg32 {
 public:
  explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL);
  uint32_t next();
  // Uniform over [0, bound) without modulo bias; bound 0 gives 0.
  uint32_t below(uint32_t bound);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed, uint64_t stream_id) : rng_(seed, stream_id) {}

  // a < b: uniform over a <= k < b; a == b: a, without a draw; a > b: uniform over b < k <= a.
  int Range(int a, int b);
  // Uniform float over [lo, hi).
  float Range(float lo, float hi);

  // Test fixture: the next Range(a, b) with these bounds returns k (the draw is still consumed,
  // so every later value stays what it would have been).
  void rig(int a, int b, int k) { rigs_.push_back({a, b, k}); }
  uint64_t draws() const { return draws_; }

 private:
  struct Rig {
    int a, b, k;
  };
  Pcg32 rng_;
  std::deque<Rig> rigs_;
  uint64_t draws_ = 0;
};

}  // namespace zentrip
