// The plain maths of the pivot and edge tools: snapping, the edge-to-ray distance, the mesh edge
// nearest to a ray, the pivot frame facing the camera and frames around an axis.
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

// Polygon 0 is a quad, polygon 1 names a point that does not exist, polygon 2 has only
// zero-length sides, polygon 3 is a triangle whose third side runs c-a. Rays run along +z.
const Vector kEdgePoints[] = {{0, 0, 0},   {100, 0, 0}, {100, 100, 0}, {0, 100, 0},
                              {50, 2, 0},  {300, 0, 0}, {50, 2, 0}};
const CPolygon kEdgePolygons[] = {CPolygon(0, 1, 2, 3), CPolygon(0, 1, 9, 3), CPolygon(4, 6, 6, 4),
                                  CPolygon(1, 5, 2)};

struct EdgeCase {
  const char* name;
  unsigned hidden;  // bit i: polygon i is skipped
  Vector origin;
  LONG a, b;        // -1, -1: no edge
  Vector position, direction;
};

class MeshEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MeshEdge, NearestVisibleEdge) {
  const EdgeCase& c = GetParam();
  auto hidden = [](const void* mask, LONG i) { return Bool((*static_cast<const unsigned*>(mask) >> i) & 1u); };
  LONG a = 7, b = 7;
  const Vector untouched(-1, -1, -1);
  Vector pos = untouched, dir = untouched;
  EXPECT_EQ(NearestMeshEdge(kEdgePoints, 7, kEdgePolygons, 4, hidden, &c.hidden, c.origin, Vector(0, 0, 1), a, b,
                            pos, dir),
            c.a >= 0);
  EXPECT_EQ(a, c.a);
  EXPECT_EQ(b, c.b);
  ExpectNear(pos, c.a >= 0 ? c.position : untouched, 1e-4);
  ExpectNear(dir, c.a >= 0 ? c.direction : untouched, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshEdge,
    ::testing::Values(
        EdgeCase{"SideAB", 0, Vector(50, -3, -10), 0, 1, Vector(50, 0, 0), Vector(-100, 0, 0)},
        // 50 from every side of the quad and from the triangle's side c-a: the first side wins.
        EdgeCase{"TieKeepsTheFirst", 0, Vector(50, 50, -10), 0, 1, Vector(50, 0, 0), Vector(-100, 0, 0)},
        EdgeCase{"SideDABeforeCD", 0, Vector(2, 98, -10), 3, 0, Vector(0, 98, 0), Vector(0, 100, 0)},
        // The skipped polygons' sides would be nearest; of the triangle, side c-a is.
        EdgeCase{"HiddenBrokenAndDegenerateSkipped", 1u, Vector(50, 1, -10), 2, 1, Vector(100, 1, 0),
                 Vector(0, 100, 0)},
        EdgeCase{"EverythingSkipped", 0xfu, Vector(50, 1, -10), -1, -1, Vector(), Vector()}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(MeshEdge, NoPointsOrPolygonsFindNothing) {
  const struct {
    const Vector* points;
    LONG polygons;
  } cases[] = {{nullptr, 4}, {kEdgePoints, 0}};
  for (const auto& c : cases) {
    LONG a = 7, b = 7;
    Vector pos, dir;
    EXPECT_FALSE(NearestMeshEdge(c.points, 7, kEdgePolygons, c.polygons, nullptr, nullptr, Vector(50, 1, -10),
                                 Vector(0, 0, 1), a, b, pos, dir));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
  }
}

struct PivotFrameCase {
  const char* name;
  Matrix camera;
  Vector w0, w1, pivot, offset;
};

class PivotFrame : public ::testing::TestWithParam<PivotFrameCase> {};

TEST_P(PivotFrame, CameraAxesAtTheRayInThePivotsPlane) {
  const PivotFrameCase& c = GetParam();
  const Matrix f = PivotFrameFacingCamera(c.camera, c.w0, c.w1, c.pivot);
  ExpectNear(f, Matrix(c.offset, c.camera.v1, c.camera.v2, c.camera.v3), 1e-5);
}

// A camera looking along +x from (-50, 0, 0).
const Matrix kSideCamera(Vector(-50, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0), Vector(1, 0, 0));

INSTANTIATE_TEST_SUITE_P(
    Cases, PivotFrame,
    ::testing::Values(
        PivotFrameCase{"Straight", Matrix(Vector(0, 0, -100), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)),
                       Vector(3, 4, -80), Vector(3, 4, 0), Vector(7, 9, 40), Vector(3, 4, 40)},
        PivotFrameCase{"SlantedRay", kSideCamera, Vector(-40, 2, 3), Vector(0, 4, 3), Vector(20, 9, 9),
                       Vector(20, 5, 3)},
        // A ray within the plane never meets it: the frame stays at the ray's start.
        PivotFrameCase{"RayParallelToThePlane", kSideCamera, Vector(1, 2, 3), Vector(1, 6, 3), Vector(20, 9, 9),
                       Vector(1, 2, 3)}),
    [](const ::testing::TestParamInfo<PivotFrameCase>& info) { return std::string(info.param.name); });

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
