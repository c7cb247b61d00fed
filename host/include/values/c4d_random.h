// The host's pseudo-random generator. Its sequence is part of the interface: shaders place
// feature points and octave offsets with it, so a change would change every rendered pattern.
//
//   Init(seed):  state = seed
//   Get01():     state = (state * 69069 + 69069) AND 0x7fffffff   (unsigned 32-bit arithmetic)
//                returns state * 2^-31 rounded to a float, in [0, 1]; states of 2^31 - 64 and up
//                round to exactly 1.0.
//
// The generator is a plain value: every thread keeps its own, so it needs no locking.
#pragma once

#include "c4d_types.h"

class Random {
 public:
  // A generator seeded with 100.
  Random() = default;

  void Init(ULONG seed) { state_ = seed; }
  ULONG GetSeed() const { return state_; }

  Real Get01() {
    state_ = (state_ * 69069u + 69069u) & 0x7fffffffu;
    return Real(state_) * (1.0f / 2147483648.0f);
  }

 private:
  ULONG state_ = 100;
};
