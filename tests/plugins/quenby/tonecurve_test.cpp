// The tone curve and its application to one colour, in the single precision the effect stores.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"
#include "expect.h"
#include "tonecurve.h"

namespace {

TEST(ToneCurve, PlainAndGammaVariant) {
  struct Case {
    Real v;
    Bool variant;
    Real want;
  };
  const Case cases[] = {
      {0.5f, FALSE, 0.39346933f},
      {0.5f, TRUE, 0.47184643f},
      // The pieces of the variant meet near 1.413: the float 1.413 lies below the threshold.
      {1.413f, TRUE, 0.7566220f},
      {std::nextafter(1.413f, 2.0f), TRUE, 0.7565881f},
      {0.0f, FALSE, 0.0f},
      {0.0f, TRUE, 0.0f},
      {-1.0f, FALSE, -1.7182819f},
      // Below zero the variant is odd: no power of a negative base, no NaN.
      {-1.0f, TRUE, -0.64659524f},
      {-100.0f, TRUE, -1.0f},
      {100.0f, FALSE, 1.0f},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(Real(ToneCurve(k.v, k.variant)), k.want) << k.v << " variant " << k.variant;
}

TEST(MapColor, ChannelsOrValueOnly) {
  struct Case {
    const char* what;
    Vector in;
    Bool hsv, variant;
    Real exposure;
    Vector want;
  };
  const Case cases[] = {
      {"rgb", Vector(2, 1, 0.5f), FALSE, FALSE, 1, Vector(0.86466473f, 0.63212055f, 0.39346933f)},
      {"hsv", Vector(2, 1, 0.5f), TRUE, FALSE, 1, Vector(0.86466473f, 0.43233237f, 0.21616618f)},
      {"rgb exposure", Vector(1, 0.5f, 0.25f), FALSE, FALSE, 2, Vector(0.86466473f, 0.63212055f, 0.39346933f)},
      {"rgb variant", Vector(0.5f, 0, 2), FALSE, TRUE, 1, Vector(0.47184643f, 0, 0.86466473f)},
      {"black rgb", Vector(0, 0, 0), FALSE, TRUE, 3, Vector(0, 0, 0)},
      {"black hsv", Vector(0, 0, 0), TRUE, FALSE, 3, Vector(0, 0, 0)},
      {"negative rgb", Vector(-1, 0, 0.5f), FALSE, FALSE, 1, Vector(-1.7182819f, 0, 0.39346933f)},
      {"negative rgb variant", Vector(-1, 0, 0.5f), FALSE, TRUE, 1, Vector(-0.64659524f, 0, 0.47184643f)},
      // The value 0.5 maps to 0.39346933: the whole colour scales with it.
      {"negative hsv", Vector(-1, 0, 0.5f), TRUE, FALSE, 1, Vector(-0.78693867f, 0, 0.39346933f)},
      // Without a positive component there is no hue: grey at the mapped largest component.
      {"all negative hsv", Vector(-1, -2, -3), TRUE, FALSE, 1, Vector(-1.7182819f, -1.7182819f, -1.7182819f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ToneSettings s;
    s.exposure = k.exposure;
    s.hsvMode = k.hsv;
    s.variant = k.variant;
    Real col[3] = {k.in.x, k.in.y, k.in.z};
    MapColor(s, col);
    ExpectNear(Vector(col[0], col[1], col[2]), k.want, 1e-6);
    if (k.hsv && k.in.x > 0) {
      const Vector before = RGBToHSV(k.in), after = RGBToHSV(Vector(col[0], col[1], col[2]));
      EXPECT_NEAR(after.x, before.x, 1e-6);
      EXPECT_NEAR(after.y, before.y, 1e-6);
    }
  }
}

}  // namespace
