// The UV transform of a region and the polygon areas, as plain maths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "expect.h"
#include "uvlayout.h"

namespace {

UvBox Box(Real u0, Real v0, Real u1, Real v1) {
  UvBox b;
  b.Add(u0, v0);
  b.Add(u1, v1);
  return b;
}

void ExpectMap(const UVTrafo& t, Vec2f uv, Vec2f want) {
  const Vec2f got = t.Apply(uv);
  EXPECT_NEAR(got.x, want.x, 1e-3f) << uv.x << "," << uv.y;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << uv.x << "," << uv.y;
}

TEST(FitUvTransform, TheUnitSquareFillsTheRegionWithVDownwards) {
  UvRegion r;
  r.width = 200;
  r.height = 100;
  const UVTrafo t = FitUvTransform(r, Box(0, 0, 1, 1), false);
  ExpectMap(t, Vec2f(0, 0), Vec2f(-100, 50));
  ExpectMap(t, Vec2f(1, 1), Vec2f(100, -50));
  EXPECT_NEAR(t.scale, std::sqrt(200.0f * 100.0f), 1e-3f);
  EXPECT_NEAR(t.region.xmin, -99.99f, 1e-3f);
  EXPECT_NEAR(t.region.xmax, 99.99f, 1e-3f);
  EXPECT_NEAR(t.region.ymin, -49.995f, 1e-3f);
  EXPECT_NEAR(t.region.ymax, 49.995f, 1e-3f);

  r.flipHeight = true;
  ExpectMap(FitUvTransform(r, Box(0, 0, 1, 1), false), Vec2f(0, 0), Vec2f(-100, -50));
  r.flipHeight = false;
  r.flipWidth = true;
  ExpectMap(FitUvTransform(r, Box(0, 0, 1, 1), false), Vec2f(0, 0), Vec2f(100, 50));
}

TEST(FitUvTransform, TheSurfacesBoxIsFittedUniformlyOrPerAxis) {
  const UvBox box = Box(0.25f, 0.25f, 0.75f, 0.5f);
  UvRegion r;  // 200 x 200 at the origin
  const struct {
    LONG mode;
    Vec2f a, b, offset;
    Real scale;
  } cases[] = {{2, Vec2f(400, 0), Vec2f(0, -400), Vec2f(-200, 150), 400},
               {3, Vec2f(400, 0), Vec2f(0, -800), Vec2f(-200, 300), 565.685f},
               {1, Vec2f(200, 0), Vec2f(0, -200), Vec2f(-100, 100), 200},
               {7, Vec2f(200, 0), Vec2f(0, -200), Vec2f(0, 0), 200}};
  for (const auto& c : cases) {
    r.fitMode = c.mode;
    const UVTrafo t = FitUvTransform(r, box, false);
    EXPECT_EQ(t.a, c.a) << c.mode;
    EXPECT_EQ(t.b, c.b) << c.mode;
    EXPECT_EQ(t.offset, c.offset) << c.mode;
    EXPECT_NEAR(t.scale, c.scale, 1e-3f) << c.mode;
  }
  // Without surfaces, or with a box of no height, the fit falls back to the unit square.
  r.fitMode = 2;
  EXPECT_EQ(FitUvTransform(r, box, true).offset, Vec2f(-100, 100));
  EXPECT_EQ(FitUvTransform(r, Box(0, 0.5f, 1, 0.5f), false).offset, Vec2f(-100, 100));
  EXPECT_EQ(FitUvTransform(r, UvBox(), false).offset, Vec2f(-100, 100));
}

// A size that never went through validation (0 from an old scene, NaN) would give scale 0 and NaN
// layout positions; it is taken as the smallest size instead.
TEST(FitUvTransform, SizesBelowTheMinimumOrNaNCountAsTheMinimum) {
  for (Real bad : {0.0f, -3.0f, std::numeric_limits<Real>::quiet_NaN(), 0.0005f}) {
    UvRegion r;
    r.width = bad;
    r.height = bad;
    const UVTrafo t = FitUvTransform(r, Box(0, 0, 1, 1), false);
    EXPECT_NEAR(t.scale, kMinRegionSize, 1e-9f) << bad;
    EXPECT_EQ(t.a, Vec2f(kMinRegionSize, 0)) << bad;
    EXPECT_TRUE(std::isfinite(t.offset.x) && std::isfinite(t.offset.y)) << bad;
  }
}

TEST(UvObjectTransform, UnitMapAndTheShrunkBox) {
  const UVTrafo t = UvObjectTransform(Box(0, 0, 200, 200));
  EXPECT_EQ(t.a, Vec2f(1, 0));
  EXPECT_EQ(t.b, Vec2f(0, 1));
  EXPECT_EQ(t.offset, Vec2f(0, 0));
  EXPECT_EQ(t.scale, 1.0f);
  EXPECT_NEAR(t.region.xmin, 0.01f, 1e-4f);
  EXPECT_NEAR(t.region.ymin, 0.01f, 1e-4f);
  EXPECT_NEAR(t.region.xmax, 199.99f, 1e-4f);
  EXPECT_NEAR(t.region.ymax, 199.99f, 1e-4f);
  // Nothing laid out: the region stays empty rather than spanning the plane.
  const UVTrafo none = UvObjectTransform(UvBox());
  EXPECT_GT(none.region.xmin, none.region.xmax);
}

TEST(UvBox, AddingAnEmptyBoxChangesNothing) {
  UvBox b = Box(0, 0, 1, 0.5f);
  b.Add(UvBox());
  EXPECT_EQ(b.umin, 0.0f);
  EXPECT_EQ(b.vmax, 0.5f);
  UvBox e;
  e.Add(UvBox());
  EXPECT_TRUE(e.IsEmpty());
  e.Add(Box(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(e.umin, 0.25f);
  EXPECT_EQ(e.vmax, 1.0f);
}

TEST(PolygonAreas, QuadsSplitAlongTheFirstDiagonal) {
  // A unit square in UV and a 100 x 100 square in 3D; a quad folded over its diagonal counts
  // both halves.
  EXPECT_EQ(UvPolygonArea(Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1), false), 1.0f);
  EXPECT_EQ(UvPolygonArea(Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1), true), 0.5f);
  EXPECT_EQ(UvPolygonArea(Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(2, 1), false), 1.0f);
  const Vector a(-50, 0, 50), b(50, 0, 50), c(50, 0, -50), d(-50, 0, -50);
  EXPECT_EQ(PolygonArea3D(a, b, c, d, false), 10000.0f);
  EXPECT_EQ(PolygonArea3D(a, b, c, d, true), 5000.0f);
}

}  // namespace
