// The host's noise: ranges, seeds, values at lattice points, smoothness, bad input, the probe.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_noise.h"

namespace {

// Pairs with C4DNoise::Alloc in MakeNoise and the tests, so every NoisePtr releases its noise
// through C4DNoise::Free rather than delete.
struct NoiseDeleter {
  void operator()(C4DNoise* n) const { C4DNoise::Free(n); }
};
using NoisePtr = std::unique_ptr<C4DNoise, NoiseDeleter>;

// Alloc and InitFbm are checked with EXPECT, so a failure is reported but the pointer is still
// returned, null after a failed Alloc; callers ASSERT on it before use.
NoisePtr MakeNoise(LONG seed, LONG octaves = 8, Real lacunarity = 2.0f, Real h = 0.5f) {
  NoisePtr n(C4DNoise::Alloc(seed));
  EXPECT_NE(n, nullptr);
  if (n) {
    EXPECT_TRUE(n->InitFbm(octaves, lacunarity, h));
  }
  return n;
}

// Deterministic points spread over several lattice periods, negative coordinates included.
Vector SpreadPoint(Random& rnd) {
  // Maps each Get01 draw from 0..1 to -600..600, so the points cover several 256-unit periods on
  // both sides of zero.
  return Vector((rnd.Get01() - 0.5f) * 1200.0f, (rnd.Get01() - 0.5f) * 1200.0f, (rnd.Get01() - 0.5f) * 1200.0f);
}

// NOISE_NONE is left out here; LatticePointsGiveTheDefinedValues checks that it gives 0.
const LONG kTypes[] = {NOISE_NOISE, NOISE_FBM, NOISE_TURBULENCE, NOISE_OCTAVES};

TEST(Noise, EveryTypeAndHelperStaysInRange) {
  NoisePtr n = MakeNoise(12345, 6, 2.3f, 0.7f);
  ASSERT_TRUE(n);
  Real table[8 + 2];
  InitFbm(table, 8, 2.0f, 0.5f);
  Random rnd;
  rnd.Init(7);
  // i % 2 drives the 2d flag and i % 3 the absolute flag, so i = 0, 1, 2, 3 already give all four
  // combinations and they keep recurring.
  for (int i = 0; i < 100000; ++i) {
    const Vector p = SpreadPoint(rnd);
    // Time runs over 0..50 and the octave count over 0..9, which goes past the 6 set by InitFbm
    // and includes fractional counts.
    const Real t = rnd.Get01() * 50.0f;
    const Real oct = rnd.Get01() * 9.0f;
    for (LONG type : kTypes) {
      const Real v = n->Noise(type, i % 2 == 0, p, t, oct, i % 3 == 0);
      ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "type " << type << " gives " << v;
    }
    const Real r = n->RidgedMultifractal(p, t, oct, rnd.Get01() * 2.0f - 0.5f, rnd.Get01() * 20.0f);
    ASSERT_TRUE(r >= 0.0f && r <= 1.0f) << r;
    // Gradient is signed in -1..1, while Noise and Turbulence stay in 0..1; Fbm with a table is
    // signed like Gradient.
    const Real g = n->Gradient(p.x, p.y, p.z, t);
    ASSERT_TRUE(g >= -1.0f && g <= 1.0f) << g;
    const Real a = Noise(p, t), b = Turbulence(p, t, oct, i % 2 == 0), f = Fbm(table, p, t, oct);
    ASSERT_TRUE(a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f && f >= -1.0f && f <= 1.0f) << a << " " << b << " " << f;
  }
}

TEST(Noise, SameSeedSameValuesOtherSeedOthers) {
  NoisePtr a = MakeNoise(1), b = MakeNoise(1), c = MakeNoise(2);
  ASSERT_TRUE(a && b && c);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const Vector p(i * 0.37f, i * 0.11f - 3.0f, i * 0.053f);
    for (LONG type : kTypes) {
      // Exact equality: the same seed must give bit-identical values, not merely close ones.
      EXPECT_EQ(a->Noise(type, FALSE, p, 0.25f, 3.5f), b->Noise(type, FALSE, p, 0.25f, 3.5f));
      if (a->Noise(type, FALSE, p, 0.25f, 3.5f) != c->Noise(type, FALSE, p, 0.25f, 3.5f)) ++differ;
    }
  }
  // 100 points times 4 types make 400 comparisons, and more than half of them must change with the
  // seed.
  EXPECT_GT(differ, 200);
}

// Every octave of lacunarity 2 lands on a lattice point again, where g is 0.
TEST(Noise, LatticePointsGiveTheDefinedValues) {
  // With lacunarity 2, octave k scales a whole-number point by 2^k, which leaves it a whole
  // number, so every octave samples a lattice point.
  NoisePtr n = MakeNoise(99, 5, 2.0f, 1.0f);
  ASSERT_TRUE(n);
  Real table[5 + 2];
  InitFbm(table, 5, 2.0f, 1.0f);
  const Vector points[] = {Vector(0, 0, 0), Vector(3, -7, 12), Vector(-255, 256, 1000)};
  for (const Vector& p : points) {
    for (Real t : {0.0f, 4.0f, -2.0f}) {
      EXPECT_EQ(n->Gradient(p.x, p.y, p.z, t), 0.0f);
      // At a lattice point g is 0, and the 0..1 types map it through (g + 1) / 2 to 0.5.
      EXPECT_EQ(n->Noise(NOISE_NOISE, FALSE, p, t, 4.0f), 0.5f);
      EXPECT_EQ(n->Noise(NOISE_FBM, FALSE, p, t, 4.0f), 0.5f);
      EXPECT_EQ(n->Noise(NOISE_OCTAVES, FALSE, p, t, 4.0f), 0.5f);
      // Turbulence sums absolute values, so 0 stays 0, and the ridged value turns that same 0 into
      // its top value, 1.
      EXPECT_EQ(n->Noise(NOISE_TURBULENCE, FALSE, p, t, 4.0f), 0.0f);
      EXPECT_EQ(n->Noise(NOISE_NONE, FALSE, p, t, 4.0f), 0.0f);
      EXPECT_EQ(n->RidgedMultifractal(p, t, 4.0f, 0.5f, 10.0f), 1.0f);
      EXPECT_EQ(Noise(p, t), 0.5f);
      // Fbm with a table stays signed, so a sum of zero octaves stays 0.
      EXPECT_EQ(Fbm(table, p, t, 4.0f), 0.0f);
    }
  }
}

TEST(Noise, NeighboursDifferByAtMostTheGradientBound) {
  NoisePtr n = MakeNoise(5);
  ASSERT_TRUE(n);
  Random rnd;
  rnd.Init(3);
  const double h = 1e-3;
  double largest = 0;
  for (int i = 0; i < 20000; ++i) {
    const double x = (rnd.Get01() - 0.5) * 600, y = (rnd.Get01() - 0.5) * 600, z = (rnd.Get01() - 0.5) * 600;
    const double t = rnd.Get01() * 10;
    const double g = n->Gradient(x, y, z, t);
    // One step of h along each of x, y, z and t, so the bound is checked on all four axes.
    const double steps[4][4] = {{h, 0, 0, 0}, {0, h, 0, 0}, {0, 0, h, 0}, {0, 0, 0, h}};
    for (const auto& s : steps) {
      const double d = std::fabs(n->Gradient(x + s[0], y + s[1], z + s[2], t + s[3]) - g);
      // The 1e-6 slack absorbs rounding in g; without it, a step that meets the bound exactly
      // could fail.
      ASSERT_LE(d, NOISE_GRADIENT_BOUND * h + 1e-6);
      largest = std::max(largest, d / h);
    }
  }
  // The noise is not flat: the bound is within a small factor of what is met.
  EXPECT_GT(largest, 1.0);
}

TEST(Noise, WrapsEvery256Units) {
  NoisePtr n = MakeNoise(8);
  ASSERT_TRUE(n);
  for (int i = 0; i < 50; ++i) {
    const double x = i * 0.731, y = i * 0.173 - 2, z = i * 0.59;
    // 256, -512 and 2560 are all multiples of 256 on x, y and z, and t moves by 256 too. The
    // tolerance allows for the rounding of the larger coordinates.
    EXPECT_NEAR(n->Gradient(x, y, z, 0.5), n->Gradient(x + 256, y - 512, z + 2560, 256.5), 1e-5);
  }
}

TEST(Noise, CoordinatesWithoutANumberGiveTheMiddleValue) {
  NoisePtr n = MakeNoise(1);
  ASSERT_TRUE(n);
  const Real inf = std::numeric_limits<Real>::infinity(), nan = std::numeric_limits<Real>::quiet_NaN();
  Real table[4 + 2];
  InitFbm(table, 4, 2.0f, 0.5f);
  // NaN in x, +inf in y and -inf in z each reach the middle value, 0.5, or 0 for the signed Fbm.
  for (const Vector& p : {Vector(nan, 0, 0), Vector(0, inf, 0), Vector(0, 0, -inf)}) {
    EXPECT_EQ(n->Noise(NOISE_NOISE, FALSE, p, 0.0f, 3.0f), 0.5f);
    EXPECT_EQ(n->Noise(NOISE_FBM, FALSE, p, 0.0f, 3.0f), 0.5f);
    EXPECT_EQ(n->Noise(NOISE_OCTAVES, FALSE, p, 0.0f, 3.0f), 0.5f);
    EXPECT_EQ(Noise(p, 0.0f), 0.5f);
    EXPECT_EQ(Turbulence(p, 0.0f, 3.0f, FALSE), 0.5f);
    EXPECT_EQ(Fbm(table, p, 0.0f, 3.0f), 0.0f);
  }
  // A NaN time is treated like a NaN coordinate.
  EXPECT_EQ(n->Noise(NOISE_NOISE, FALSE, Vector(0.3f, 0.2f, 0.1f), nan), 0.5f);
  // An octave count without a number is one octave.
  const Vector p(0.3f, 1.7f, -0.4f);
  EXPECT_EQ(n->Noise(NOISE_FBM, FALSE, p, 0.0f, nan), n->Noise(NOISE_FBM, FALSE, p, 0.0f, 1.0f));
}

TEST(Noise, InitFbmRefusesBadArguments) {
  // Alloc is used directly, without MakeNoise, so no InitFbm has run before the cases.
  NoisePtr n(C4DNoise::Alloc(1));
  ASSERT_TRUE(n);
  const Real nan = std::numeric_limits<Real>::quiet_NaN(), inf = std::numeric_limits<Real>::infinity();
  struct Case { LONG octaves; Real lacunarity, h; Bool ok; };
  // Octave counts 0..32 pass, while -1 and 33 fail. Lacunarity must be positive and finite and h
  // finite. In the last case each value alone is acceptable, but by the weight formula of
  // FbmIsTheWeightedMeanOfItsOctaves (1e-30)^(-40k) already overflows a float at k = 1.
  const Case cases[] = {{0, 2, 1, TRUE},     {32, 2, 1, TRUE},   {-1, 2, 1, FALSE},  {33, 2, 1, FALSE},
                        {3, 0, 1, FALSE},    {3, -2, 1, FALSE},  {3, nan, 1, FALSE}, {3, inf, 1, FALSE},
                        {3, 2, nan, FALSE},  {3, 2, inf, FALSE}, {32, 1e-30f, 40, FALSE}};
  for (const Case& c : cases)
    EXPECT_EQ(n->InitFbm(c.octaves, c.lacunarity, c.h), c.ok) << c.octaves << " " << c.lacunarity << " " << c.h;
}

// Type 3 is the weighted mean of the octaves: check one point against g itself, with a fraction.
TEST(Noise, FbmIsTheWeightedMeanOfItsOctaves) {
  NoisePtr n = MakeNoise(31, 4, 2.5f, 0.8f);
  ASSERT_TRUE(n);
  const Vector p(0.37f, -1.21f, 2.05f);
  const Real t = 0.6f;
  double sum = 0, weight = 0;
  const double octaves = 2.5;
  for (int k = 0; k < 3; ++k) {
    // Weights are 2.5^(-0.8k): 1, about 0.480 and about 0.231. The third is halved to about 0.115,
    // because 2.5 octaves take only half of octave k = 2.
    const double w = std::pow(2.5, -k * 0.8) * (k == 2 ? 0.5 : 1.0);
    // Only the point is scaled by the frequency 2.5^k; t is passed unchanged.
    const double f = std::pow(2.5, k);
    sum += w * n->Gradient(p.x * f, p.y * f, p.z * f, t);
    weight += w;
  }
  // The weighted mean of g lies in -1..1; (x + 1) / 2 maps it to the 0..1 that NOISE_FBM returns.
  EXPECT_NEAR(n->Noise(NOISE_FBM, FALSE, p, t, Real(octaves)), (sum / weight + 1) / 2, 1e-6);
  // The count is held to InitFbm's 4.
  EXPECT_EQ(n->Noise(NOISE_FBM, FALSE, p, t, 9.0f), n->Noise(NOISE_FBM, FALSE, p, t, 4.0f));
  // A negative octave count gives the same value as plain NOISE_NOISE.
  EXPECT_EQ(n->Noise(NOISE_FBM, FALSE, p, t, -3.0f), n->Noise(NOISE_NOISE, FALSE, p, t));
  // 2d sets z to 0.
  EXPECT_EQ(n->Noise(NOISE_NOISE, TRUE, p, t), n->Noise(NOISE_NOISE, FALSE, Vector(p.x, p.y, 0), t));
}

TEST(Noise, MenuAndOptions) {
  // TRUE gives five entries, in the id order 0, 3, 8, 13, 99, each with a non-empty name; FALSE
  // gives one fewer.
  const BaseContainer menu = C4DNoise::CreateMenuContainer(TRUE);
  const LONG order[] = {0, 3, 8, 13, 99};
  ASSERT_EQ(menu.GetEntryCount(), 5);
  for (LONG i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.GetIndexId(i), order[i]);
    EXPECT_TRUE(menu.GetString(order[i]).Content());
  }
  EXPECT_EQ(C4DNoise::CreateMenuContainer(FALSE).GetEntryCount(), 4);
  for (LONG type : {0, 3, 8, 13, 99, 4000}) {
    // Unknown ids, such as 4000, report neither octaves nor absolute.
    EXPECT_EQ(C4DNoise::HasOctaves(type), type == 3 || type == 8 || type == 13) << type;
    EXPECT_EQ(C4DNoise::HasAbsolute(type), type == 13) << type;
  }
}

TEST(Noise, AllocationFailureGivesNull) {
  hostctl::ResetAllocator();
  hostctl::FailAllocation(1);
  C4DNoise* n = C4DNoise::Alloc(1);
  // Failing is stopped before the EXPECT, so the test's later allocations, the reporting included,
  // are not made to fail.
  hostctl::StopFailing();
  EXPECT_EQ(n, nullptr);
}

// The probe returns p.x + t: 1 + 0.5 = 1.5, 2 + 1 = 3, then 4, 5 and 6, and so replaces each
// result.
TEST(Noise, ProbeRecordsAndAnswersEveryCall) {
  NoisePtr n = MakeNoise(1);
  ASSERT_TRUE(n);
  Real table[3 + 2];
  InitFbm(table, 3, 2.0f, 0.5f);
  // Clearing first leaves exactly these five calls in the record.
  hostctl::ClearNoiseCalls();
  hostctl::SetNoiseProbe([](const hostctl::NoiseCall& c) { return c.p.x + c.t; });
  EXPECT_EQ(n->Noise(NOISE_FBM, TRUE, Vector(1, 2, 3), 0.5f, 3.0f, TRUE), 1.5f);
  EXPECT_EQ(n->RidgedMultifractal(Vector(2, 0, 0), 1.0f, 2.0f, 0.5f, 10.0f), 3.0f);
  EXPECT_EQ(Noise(Vector(4, 0, 0), 0.0f), 4.0f);
  EXPECT_EQ(Turbulence(Vector(5, 0, 0), 0.0f, 3.0f, TRUE), 5.0f);
  EXPECT_EQ(Fbm(table, Vector(6, 0, 0), 0.0f, 3.0f), 6.0f);
  hostctl::SetNoiseProbe(nullptr);
  const std::vector<hostctl::NoiseCall> calls = hostctl::NoiseCalls();
  hostctl::ClearNoiseCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, hostctl::NoiseCall::NOISE);
  EXPECT_EQ(calls[0].type, NOISE_FBM);
  EXPECT_TRUE(calls[0].twoD);
  // The recorded z is 3 even though the 2d flag is set, so the probe sees the point as it was
  // passed, not with z set to 0.
  EXPECT_EQ(calls[0].p.z, 3.0f);
  EXPECT_EQ(calls[0].octaves, 3.0f);
  EXPECT_TRUE(calls[0].absolute);
  EXPECT_EQ(calls[1].kind, hostctl::NoiseCall::RIDGED);
  EXPECT_EQ(calls[1].offset, 0.5f);
  EXPECT_EQ(calls[1].gain, 10.0f);
  EXPECT_EQ(calls[2].kind, hostctl::NoiseCall::RENDER_NOISE);
  EXPECT_EQ(calls[3].kind, hostctl::NoiseCall::TURBULENCE);
  EXPECT_EQ(calls[4].kind, hostctl::NoiseCall::FBM);
  // Without the probe the noise answers again.
  EXPECT_EQ(Noise(Vector(4, 0, 0), 0.0f), 0.5f);
}

TEST(FaceNormal, TrianglesQuadsAndDegenerates) {
  const Vector p[] = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 1), Vector(0, 0, 1), Vector(2, 0, 0)};
  // All five points lie in the y = 0 plane. The winding 0-1-2 gives -y and the reversed 0-2-1
  // gives +y. Points 0, 1 and 4 lie on one line, and a single repeated index gives a zero vector
  // too.
  EXPECT_EQ(CalcFaceNormal(p, CPolygon(0, 1, 2, 3)), Vector(0, -1, 0));
  EXPECT_EQ(CalcFaceNormal(p, CPolygon(0, 1, 2)), Vector(0, -1, 0));
  EXPECT_EQ(CalcFaceNormal(p, CPolygon(0, 2, 1)), Vector(0, 1, 0));
  EXPECT_EQ(CalcFaceNormal(p, CPolygon(0, 1, 4)), Vector(0, 0, 0));
  EXPECT_EQ(CalcFaceNormal(p, CPolygon(0, 0, 0, 0)), Vector(0, 0, 0));
}

}  // namespace
