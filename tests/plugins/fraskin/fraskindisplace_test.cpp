// The point noise deformer's maths: point normals, directions, the falloff argument, the sample
// position and the move of one point.
#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "fraskindisplace.h"
#include "fraskinids.h"
#include "testmeshes.h"

namespace {

TEST(PointNormals, AverageTheFacesAroundEachPoint) {
  // Two unit quads folded by 90 degrees along x = 1: one in the x-z plane, one in the y-z plane.
  const Vector p[] = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 1), Vector(0, 0, 1),
                      Vector(1, 1, 0), Vector(1, 1, 1), Vector(5, 5, 5)};
  const CPolygon polys[] = {CPolygon(0, 1, 2, 3), CPolygon(1, 4, 5, 2)};
  Vector n[7];
  AccumulatePointNormals(p, 7, polys, 2, n);
  ExpectNear(n[0], Vector(0, -1, 0), 1e-6f);
  ExpectNear(n[4], Vector(1, 0, 0), 1e-6f);
  const Real h = Real(std::sqrt(0.5));
  ExpectNear(n[1], Vector(h, -h, 0), 1e-6f);
  EXPECT_EQ(n[6], Vector(0, 0, 0));  // no polygon
}

// A corner outside the points is skipped with its polygon, not written past the array.
TEST(PointNormals, PolygonsWithACornerOutsideAreSkipped) {
  const Vector p[] = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 1), Vector(0, 0, 1)};
  const CPolygon polys[] = {CPolygon(0, 1, 2, 7), CPolygon(-1, 1, 2), CPolygon(0, 1, 2)};
  Vector n[5];
  n[4] = Vector(9, 9, 9);  // a guard just past the four points
  AccumulatePointNormals(p, 4, polys, 3, n);
  ExpectNear(n[0], Vector(0, -1, 0), 1e-6f);
  EXPECT_EQ(n[3], Vector(0, 0, 0));
  EXPECT_EQ(n[4], Vector(9, 9, 9));
}

TEST(Direction, EveryChoice) {
  const Vector q(3, 4, 12), normal(0, 0.6f, 0.8f);
  struct Case { LONG direction; Vector want; };
  const Case cases[] = {{FRASKIN_DIR_NORMAL, normal},
                        {FRASKIN_DIR_RADIAL, q / 13.0f},
                        {FRASKIN_DIR_Z, Vector(0, 0, 1)},
                        {FRASKIN_DIR_Y, Vector(0, 1, 0)},
                        {FRASKIN_DIR_X, Vector(1, 0, 0)},
                        {FRASKIN_DIR_FROM_Z, Vector(0.6f, 0.8f, 0)},
                        {FRASKIN_DIR_FROM_Y, Vector(3, 0, 12) / Real(std::sqrt(153.0))},
                        {FRASKIN_DIR_FROM_X, Vector(0, 4, 12) / Real(std::sqrt(160.0))},
                        {1999, Vector(0, 0, 0)}};
  for (const Case& c : cases) ExpectNear(DisplaceDirection(c.direction, q, normal), c.want, 1e-6f);
  // On the axis or at the origin there is no direction away from it.
  for (LONG d : {FRASKIN_DIR_RADIAL, FRASKIN_DIR_FROM_Z, FRASKIN_DIR_FROM_Y, FRASKIN_DIR_FROM_X})
    EXPECT_EQ(DisplaceDirection(d, Vector(0, 0, 0), normal), Vector(0, 0, 0)) << d;
  EXPECT_EQ(DisplaceDirection(FRASKIN_DIR_FROM_Z, Vector(0, 0, 5), normal), Vector(0, 0, 0));
}

TEST(Falloff, ArgumentOverTheBandAndAStepForEqualRadii) {
  EXPECT_EQ(FalloffArgument(0, 0, 100), 0.0f);
  EXPECT_EQ(FalloffArgument(50, 0, 100), 0.5f);
  EXPECT_EQ(FalloffArgument(150, 0, 100), 1.5f);
  EXPECT_EQ(FalloffArgument(30, 20, 40), 0.5f);
  EXPECT_EQ(FalloffArgument(10, 50, 50), 0.0f);
  EXPECT_EQ(FalloffArgument(50, 50, 50), 0.0f);
  EXPECT_EQ(FalloffArgument(50.5f, 50, 50), 1.0f);
  EXPECT_EQ(FalloffArgument(0, 0, 0), 0.0f);
}

TEST(SamplePosition, OffsetVelocityAndScale) {
  DisplaceSettings s;
  s.offset = Vector(1, 2, 3);
  s.velocity = Vector(200, 0, 0);
  s.time = 2;
  s.scale = 2;
  s.moving = TRUE;
  EXPECT_EQ(SamplePosition(s, Vector(10, 0, 0)), Vector(-194.5f, 1, 1.5f));
  s.moving = FALSE;
  EXPECT_EQ(SamplePosition(s, Vector(10, 0, 0)), Vector(5.5f, 1, 1.5f));
  s.scale = 0;
  EXPECT_EQ(SamplePosition(s, Vector(10, 0, 0)), Vector(0, 0, 0));
}

// The move of one point: the band d0 .. d1 at the noise value, scaled by weight and falloff, along
// the chosen direction, then carried back into object space.
TEST(DisplacePoint, BandWeightFalloffDirectionAndTheWayBack) {
  struct Case {
    const char* name;
    Real d0, d1;
    LONG direction;
    Matrix toObject;
    Real value, falloff, weight;
    Vector want;
  };
  const Vector q(1, 2, 3), normal(0, 0.6f, 0.8f);
  const Case cases[] = {{"HalfTheBand", 0, 20, FRASKIN_DIR_Y, Matrix(), 0.5f, 1, 1, Vector(1, 12, 3)},
                        {"BandBelowZero", -5, 5, FRASKIN_DIR_X, Matrix(), 0, 1, 1, Vector(-4, 2, 3)},
                        {"WeightAndFalloff", 0, 20, FRASKIN_DIR_Z, Matrix(), 1, 0.5f, 0.5f, Vector(1, 2, 8)},
                        {"BackToObjectSpace", 2, 2, FRASKIN_DIR_Y, MatrixMove(Vector(10, 0, 0)), 0.7f, 1, 1,
                         Vector(11, 4, 3)},
                        {"AlongTheNormal", 10, 10, FRASKIN_DIR_NORMAL, Matrix(), 0, 1, 1, Vector(1, 8, 11)},
                        {"NoWeight", 0, 20, FRASKIN_DIR_Y, Matrix(), 1, 1, 0, q}};
  for (const Case& c : cases) {
    DisplaceSettings s;
    s.d0 = c.d0;
    s.d1 = c.d1;
    s.direction = c.direction;
    s.toObject = c.toObject;
    EXPECT_EQ(DisplacePoint(s, q, normal, c.value, c.falloff, c.weight), c.want) << c.name;
  }
}

}  // namespace
