// PCG32 (O'Neill's XSH-RR variant) and the ranged helpers built on it.
#include "engine/random.h"

namespace zentrip {

Pcg32::Pcg32(uint64_t seed, uint64_t stream) {
  // The increment must be odd for the generator to reach its full period, hence the forced low
  // bit.
  inc_ = (stream << 1u) | 1u;
  next();
  state_ += seed;
  next();
}

uint32_t Pcg32::next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // Rotates right by 0 to 31 bits; the mask keeps the left shift below 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

uint32_t Pcg32::below(uint32_t bound) {
  if (bound == 0) return 0;
  // This is 2^32 mod bound. For bound 6 it is 4, so draws 0 to 3 are rejected and each remainder
  // keeps an equal share.
  const uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const uint32_t r = next();
    if (r >= threshold) return r % bound;
  }
}

int RandomStream::Range(int a, int b) {
  if (a == b) return a;
  ++draws_;
  int k = 0;
  if (a < b) {
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    k = static_cast<int>(static_cast<int64_t>(a) + rng_.below(span));
  } else {
    // Range(5, 2) has span 3 and starts at 3, giving 3 to 5. The 64-bit arithmetic keeps extreme
    // bounds from overflowing.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(a) - b);
    k = static_cast<int>(static_cast<int64_t>(b) + 1 + rng_.below(span));
  }
  for (auto it = rigs_.begin(); it != rigs_.end(); ++it) {
    if (it->a == a && it->b == b) {
      k = it->k;
      rigs_.erase(it);
      break;
    }
  }
  return k;
}

float RandomStream::Range(float lo, float hi) {
  ++draws_;
  const float unit = static_cast<float>(rng_.next() >> 8) * (1.0f / 16777216.0f);
  return lo + (hi - lo) * unit;
}

}  // namespace zentrip
