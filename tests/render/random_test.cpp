// The host's generator: its exact sequence is relied on by every cell shader.
#include <gtest/gtest.h>

#include "c4d_random.h"

TEST(Random, DefaultSeedIs100AndSequenceIsPinned) {
  // state1 = 101 * 69069 = 6975969; each value is state * 2^-31 rounded to a float.
  Random r;
  EXPECT_EQ(r.GetSeed(), 100u);
  EXPECT_FLOAT_EQ(r.Get01(), 0.0032484387f);
  EXPECT_FLOAT_EQ(r.Get01(), 0.36644506f);
  EXPECT_FLOAT_EQ(r.Get01(), 0.99400222f);
  EXPECT_FLOAT_EQ(r.Get01(), 0.73954141f);
  Random s;
  s.Init(100);
  EXPECT_EQ(s.Get01(), Real(6975969) / 2147483648.0f);
  EXPECT_EQ(s.GetSeed(), 6975969u);
}

TEST(Random, MatchesWideArithmeticForAnySeed) {
  // The product wraps modulo 2^32 before the mask; a 64-bit reference shows the wrap is right.
  const ULONG seeds[] = {0u, 1u, 913u, 1023u * 913u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
  for (ULONG seed : seeds) {
    Random r;
    r.Init(seed);
    uint64_t state = seed;
    for (int i = 0; i < 1000; ++i) {
      state = ((state * 69069u + 69069u) & 0xffffffffu) & 0x7fffffffu;
      const Real v = r.Get01();
      ASSERT_EQ(v, Real(double(state) / 2147483648.0)) << "seed " << seed << " draw " << i;
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
    }
  }
}
