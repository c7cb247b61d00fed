// The plain maths of the pivot and edge tools: snapping, the edge-to-ray distance and frames
// around an axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "expect.h"
#include "pivotmath.h"

namespace {

TEST(NearlyEqual, EveryComponentStrictlyWithinTheTolerance) {
  EXPECT_TRUE(NearlyEqual(Vector(1, 2, 3), Vector(1.05f, 1.95f, 3), 0.1f));
  EXPECT_FALSE(NearlyEqual(Vector(1, 2, 3), Vector(1, 2, 3.5f), 0.5f));  // strictly below
  EXPECT_FALSE(NearlyEqual(Vector(0, 0, NAN), Vector(0, 0, NAN), 1));
}

// One step fed to the accumulator and what it holds afterwards.
struct SnapStep {
  Real delta;
  bool shift;
  Real total, remainder;
};

TEST(SnapAccumulator, ShiftSnapsTowardZeroThenMovesInWholeSteps) {
  const SnapStep steps[] = {
      {0.25f, false, 0.25f, 0},     {0.08f, true, 0.3f, 0.03f},  {0.05f, true, 0.3f, 0.08f},
      {0.05f, true, 0.4f, 0.03f},   {0.02f, false, 0.42f, 0.03f}, {-0.37f, true, 0, 0.05f},
  };
  SnapAccumulator acc;
  acc.Reset();
  acc.step = Vector(0.1f, 0.1f, 0.1f);
  acc.snapping = FALSE;
  int n = 0;
  for (const SnapStep& s : steps) {
    SCOPED_TRACE(++n);
    acc.Add(Vector(s.delta, -s.delta, 0), s.shift);
    ExpectNear(acc.total, Vector(s.total, -s.total, 0), 1e-6);
    ExpectNear(acc.remainder, Vector(s.remainder, -s.remainder, 0), 1e-6);
    EXPECT_EQ(acc.snapping, Bool(s.shift));
  }
}

TEST(SnapAccumulator, ResetZeroesTheAmountTheRestAndTheStep) {
  SnapAccumulator acc;
  acc.step = Vector(1, 1, 1);
  acc.Add(Vector(2.5f, 0, 0), TRUE);
  acc.snapping = TRUE;
  acc.Reset();
  EXPECT_EQ(acc.total, Vector());
  EXPECT_EQ(acc.remainder, Vector());
  EXPECT_EQ(acc.step, Vector());
  EXPECT_TRUE(acc.snapping);  // the caller's to set
}

// A step that gives no grid (0, negative, infinite, NaN) keeps the amount finite by not snapping.
TEST(SnapAccumulator, AStepWithoutAGridDoesNotSnap) {
  const Real inf = std::numeric_limits<Real>::infinity();
  for (Real step : {0.0f, -0.1f, inf, Real(NAN)}) {
    SCOPED_TRACE(step);
    SnapAccumulator acc;
    acc.Reset();
    acc.step = Vector(step, 0.5f, step);
    acc.Add(Vector(0.3f, 0.7f, -0.2f), TRUE);
    acc.Add(Vector(0.05f, 0.1f, 0), TRUE);
    ExpectNear(acc.total, Vector(0.35f, 0.5f, -0.2f), 1e-6);  // only y snaps
  }
}

struct SegmentCase {
  const char* name;
  Vector origin, direction;
  Real distance;
  Vector closest;
};

class SegmentRay : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentRay, DistanceAndClosestPoint) {
  const SegmentCase& c = GetParam();
  Vector closest(-1, -1, -1);
  const Real d = SegmentRayDistance(Vector(0, 0, 0), Vector(10, 0, 0), closest, c.origin, c.direction);
  EXPECT_NEAR(d, c.distance, 1e-5);
  ExpectNear(closest, c.closest, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentRay,
    ::testing::Values(SegmentCase{"Crossing", Vector(5, 5, -10), Vector(0, 0, 1), 5, Vector(5, 0, 0)},
                      SegmentCase{"PastTheEnd", Vector(15, 5, -10), Vector(0, 0, 1), 7.0710678f, Vector(10, 0, 0)},
                      SegmentCase{"BeforeTheStart", Vector(-3, 0, -10), Vector(0, 0, 2), 3, Vector(0, 0, 0)},
                      // A line at 45 degrees to the segment through (4, 3, 0): u.d = 1/sqrt(2).
                      SegmentCase{"InsideOblique", Vector(-1, 3, -5), Vector(2, 0, 2), 3, Vector(4, 0, 0)},
                      // The same slant through (14, 3, 0): t = 14 > 10, measured from b to its foot (12, 3, -2).
                      SegmentCase{"PastTheEndOblique", Vector(9, 3, -5), Vector(1, 0, 1), 4.1231056f, Vector(10, 0, 0)},
                      // Parallel: measured from the nearer end to the line's origin itself.
                      SegmentCase{"Parallel", Vector(20, 3, 0), Vector(1, 0, 0), 10.440307f, Vector(10, 0, 0)},
                      SegmentCase{"ParallelAlongside", Vector(4, 3, 0), Vector(-1, 0, 0), 3, Vector(4, 0, 0)},
                      SegmentCase{"ZeroDirection", Vector(4, 3, 0), Vector(0, 0, 0), 3, Vector(4, 0, 0)}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

TEST(SegmentRayDistance, AZeroLengthSegmentIsItsPoint) {
  Vector closest;
  const Real d = SegmentRayDistance(Vector(2, 4, 0), Vector(2, 4, 0), closest, Vector(0, 0, -5), Vector(0, 0, 1));
  EXPECT_NEAR(d, std::sqrt(20.0f), 1e-5);
  EXPECT_EQ(closest, Vector(2, 4, 0));
}

struct FrameCase {
  const char* name;
  Vector axis, x, y, z;
};

class AxisFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AxisFrame, RightHandedAroundTheAxis) {
  const FrameCase& c = GetParam();
  const Matrix m = FrameFromAxis(c.axis);
  ExpectNear(m, Matrix(Vector(), c.x, c.y, c.z), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisFrame,
    ::testing::Values(FrameCase{"AlongX", Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0), Vector(1, 0, 0)},
                      FrameCase{"Slanted", Vector(0, 3, 4), Vector(0, -0.8f, 0.6f), Vector(1, 0, 0), Vector(0, 0.6f, 0.8f)},
                      FrameCase{"AlongZ", Vector(0, 0, 5), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)},
                      FrameCase{"Zero", Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 0)}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
