// Planar intersections, areas and the 2D affine matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "helpers-vec.h"
#include "myGeometry.h"

namespace {

TEST(Mat2d, InvertUndoesTheMapIncludingOffset) {
  // A sheared, mirrored map with an offset: determinant 1*4 - 2*3 = -2.
  Mat2d m(Vec2f(1, 2), Vec2f(3, 4), Vec2f(5, 6));
  ASSERT_EQ(m.Determinant(), -2.0f);
  Mat2d inv = m;
  // Invert works in place and takes the determinant from the caller, so it runs on a copy and m
  // stays available for the round trip below.
  inv.Invert(m.Determinant());
  EXPECT_EQ(inv.xAxis, Vec2f(-2, 1));
  EXPECT_EQ(inv.yAxis, Vec2f(1.5f, -0.5f));
  // Worked: the inverse linear part maps (5, 6) to (-2*5 + 1.5*6, 1*5 - 0.5*6) = (-1, 2), and
  // negating that gives (1, -2).
  EXPECT_EQ(inv.offset, Vec2f(1, -2));  // -(new linear part * old offset)
  for (const Vec2f& p : {Vec2f(0, 0), Vec2f(1, -3), Vec2f(-2.5f, 0.25f)}) {
    const Vec2f back = inv * (m * p);
    EXPECT_FLOAT_EQ(back.x, p.x);
    EXPECT_FLOAT_EQ(back.y, p.y);
  }
}

TEST(Mat2d, ZeroDeterminantLeavesMatrixUnchanged) {
  // yAxis is twice xAxis, so the determinant 1*4 - 2*2 is 0 and the map has no inverse.
  Mat2d m(Vec2f(1, 2), Vec2f(2, 4), Vec2f(1, 1));
  m.Invert(0);
  EXPECT_EQ(m.xAxis, Vec2f(1, 2));
  EXPECT_EQ(m.yAxis, Vec2f(2, 4));
  EXPECT_EQ(m.offset, Vec2f(1, 1));
}

struct LineCase {
  const char* name;
  Vec2f p, d, a, e;
  LONG hit;
  Real t, s;
};

class LineLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineLine, Intersects) {
  const LineCase& c = GetParam();
  Real t = 0, s = 0;
  EXPECT_EQ(LineLineSegIntersection(c.p, c.d, c.a, c.e, t, s), c.hit);
  EXPECT_FLOAT_EQ(t, c.t);
  EXPECT_FLOAT_EQ(s, c.s);
}

// A NaN component in a direction must be reported as a miss with kNoHit outputs.
const Real kNaN = std::numeric_limits<Real>::quiet_NaN();

// In the first case p + 2*d = (2, 0) = a + 0.5*e; in the second, t = 0 and s = 4 both give the
// origin, and an s beyond 1 still counts as a hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineLine,
    ::testing::Values(
        LineCase{"XAxisAgainstVerticalSegment", {0, 0}, {1, 0}, {2, -1}, {0, 2}, 1, 2, 0.5f},
        LineCase{"HitBehindAndOutsideSegment", {0, 0}, {1, 1}, {-4, 0}, {1, 0}, 1, 0, 4},
        LineCase{"Parallel", {0, 0}, {1, 0}, {0, 1}, {3, 0}, 0, kNoHit, kNoHit},
        LineCase{"ZeroDirection", {0, 0}, {0, 0}, {2, -1}, {0, 2}, 0, kNoHit, kNoHit},
        LineCase{"NotANumber", {0, 0}, {kNaN, 0}, {2, -1}, {0, 2}, 0, kNoHit, kNoHit}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

struct CircleCase {
  const char* name;
  Vec2f o, d, c;
  Real r;
  LONG hit;
  Real t0, t1;
};

class LineCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(LineCircle, Intersects) {
  const CircleCase& c = GetParam();
  Real t0 = 0, t1 = 0;
  EXPECT_EQ(LineSphereIntersection(c.o, c.d, c.c, c.r, t0, t1), c.hit);
  EXPECT_FLOAT_EQ(t0, c.t0);
  EXPECT_FLOAT_EQ(t1, c.t1);
}

// Circle at (5, 0), radius 1: from 0 the crossings are t = 4 and 6; from inside at 5 they are -1
// and 1, and both outputs get the forward 1; from 7 both lie behind, a miss; a tangent is a miss;
// direction (2, 0) halves t to 2 and 3, so t is in units of the direction's length.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineCircle,
    ::testing::Values(
        CircleCase{"BothAhead", {0, 0}, {1, 0}, {5, 0}, 1, 1, 4, 6},
        CircleCase{"FromInside", {5, 0}, {1, 0}, {5, 0}, 1, 1, 1, 1},
        CircleCase{"BothBehind", {7, 0}, {1, 0}, {5, 0}, 1, 0, kNoHit, kNoHit},
        CircleCase{"Touching", {0, 1}, {1, 0}, {5, 0}, 1, 0, kNoHit, kNoHit},
        CircleCase{"Missing", {0, 3}, {1, 0}, {5, 0}, 1, 0, kNoHit, kNoHit},
        CircleCase{"LongDirection", {0, 0}, {2, 0}, {5, 0}, 1, 1, 2, 3},
        CircleCase{"ZeroDirection", {5, 0}, {0, 0}, {5, 0}, 1, 0, kNoHit, kNoHit}),
    [](const ::testing::TestParamInfo<CircleCase>& i) { return std::string(i.param.name); });

TEST(Areas, TrianglesAndQuads) {
  const Vector a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  EXPECT_FLOAT_EQ(TriangleArea(a, b, c), 0.5f);
  EXPECT_FLOAT_EQ(QuadArea(a, b, c, d), 1.0f);
  EXPECT_FLOAT_EQ(QuadArea(a, b, c, c), 0.5f);  // a triangle stored as a quad
  EXPECT_FLOAT_EQ(TriangleArea(a, b, Vector(2, 0, 0)), 0.0f);
  // Scaled and turned out of the plane: the area scales with the square of the size.
  const Vector s(0, 0, 0), u(0, 3, 4), v(0, -4, 3);
  // u and v both have length 5 and 3*(-4) + 4*3 = 0, so they are perpendicular legs and the area
  // is 5*5/2.
  EXPECT_FLOAT_EQ(TriangleArea(s, u, v), 12.5f);
}

}  // namespace
