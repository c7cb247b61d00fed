// The transform operations driven directly through startPoint / currentPoint, with a unit box
// at the origin and an identity drag frame unless a case says otherwise.
#include "globoperation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expect.h"

namespace {

// Double arithmetic of the drag frame.
constexpr double kEps = 1e-9;

Manipulator UnitBox() {
  Manipulator m;
  m.valid = TRUE;
  return m;
}

const MHandle kCorner = {LVector(1, 1, 1), HANDLE_CORNER, {1, 1, 1}};
const MHandle kFace = {LVector(1, 0, 0), HANDLE_FACE, {1, 0, 0}};

struct ScaleCase {
  std::string name;
  MHandle handle;
  LVector start, current;
  bool quantise;
  LVector factors;
  LONG lead, other;
  std::string info;
};

class ScaleUpdate : public ::testing::TestWithParam<ScaleCase> {};

// The box is a unit box at the origin under an identity frame, so the new half-sizes must equal
// the factors themselves.
TEST_P(ScaleUpdate, FactorsLeadAxisAndInfo) {
  const ScaleCase& c = GetParam();
  GlobScaleOperation op;
  Settings s;
  s.quantiseScale = c.quantise;
  s.scaleStep = 0.1;
  Manipulator m = UnitBox();
  // Setting the two drag points directly skips InitMove, so the frame and pivot stay at their
  // defaults.
  op.startPoint = c.start;
  op.currentPoint = c.current;
  op.UpdateTransformation(s, m, c.handle);
  ExpectNear(op.factors, c.factors, 1e-6);
  EXPECT_EQ(op.leadAxis, c.lead);
  EXPECT_EQ(op.otherAxis, c.other);
  EXPECT_EQ(op.GetInfoString().std(), c.info);
  // The box takes the factors as half-sizes (frame = identity, pivot at the origin).
  ExpectNear(m.halfSize, c.factors, 1e-6);
}

// Factors are current over start per axis. In Corner, x is 4 / 2 = 2 and y is 0.5 / 1 = 0.5, with
// x leading. When both shrink, the smaller factor leads (0.5 against 0.75). A tie gives the lead
// to y. A negative ratio (-1 / 2) falls back to 1. A face handle scales x only and reports other
// axis -1. Quantising takes 1.37 down to 1.3 and 0.94 down to 0.9, but leaves the unscaled y of a
// face at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleUpdate,
    ::testing::Values(
        ScaleCase{"Corner", kCorner, LVector(2, 1, 0), LVector(4, 0.5, 0), false, LVector(2, 0.5, 1), 0, 1,
                  "x: 2.00 y: 0.50"},
        ScaleCase{"BothShrinkSmallerLeads", kCorner, LVector(2, 2, 0), LVector(1, 1.5, 0), false,
                  LVector(0.5, 0.75, 1), 0, 1, "x: 0.50 y: 0.75"},
        ScaleCase{"TieGoesToY", kCorner, LVector(1, 1, 0), LVector(2, 2, 0), false, LVector(2, 2, 1), 1, 0,
                  "x: 2.00 y: 2.00"},
        ScaleCase{"AcrossPivotGivesOne", kCorner, LVector(2, 1, 0), LVector(-1, 1, 0), false, LVector(1, 1, 1),
                  1, 0, "x: 1.00 y: 1.00"},
        ScaleCase{"FaceScalesXOnly", kFace, LVector(2, 1, 0), LVector(3, 7, 0), false, LVector(1.5, 1, 1), 0, -1,
                  "x: 1.50 y: 1.00"},
        ScaleCase{"Quantised", kCorner, LVector(1, 1, 0), LVector(1.37, 0.94, 0), true, LVector(1.3, 0.9, 1), 0,
                  1, "x: 1.30 y: 0.90"},
        ScaleCase{"QuantisedFaceKeepsOne", kFace, LVector(1, 1, 0), LVector(1.37, 5, 0), true,
                  LVector(1.3, 1, 1), 0, -1, "x: 1.30 y: 1.00"}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// The angle is in radians and turning from +x towards +y counts as negative. The info string shows
// the size of the angle in degrees without its sign.
struct RotateCase {
  std::string name;
  LVector start, current;
  bool quantise;
  double angle;
  std::string info;
};

class RotateUpdate : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateUpdate, AngleAndMapping) {
  const RotateCase& c = GetParam();
  GlobRotateOperation op;
  Settings s;
  s.quantiseRotate = c.quantise;
  s.angleStep = 0.08726646;
  Manipulator m = UnitBox();
  op.startPoint = c.start;
  op.currentPoint = c.current;
  op.UpdateTransformation(s, m, kCorner);
  EXPECT_NEAR(op.angle, c.angle, 1e-6);
  EXPECT_EQ(op.GetInfoString().std(), c.info);
  // The mapping holds only when the angle is not quantised and the start has a direction to
  // normalise. A zero start has none.
  if (!c.quantise && c.start.GetLength() > 0) {
    // The start direction is carried onto the current direction.
    ExpectNear(!(op.local * c.start), !c.current, 1e-12);
  }
}

// Radians per degree, used to build the 12° drag points and the expected angles.
const double kDeg = piL / 180;

// Quantising rounds down, not to the nearest step: a clockwise 12° gives 10°, and a
// counter-clockwise 12° (-12°) gives -15°.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateUpdate,
    ::testing::Values(
        RotateCase{"QuarterTurn", LVector(1, 0, 0), LVector(0, 1, 0), false, -piL / 2, "Angle: 90.00"},
        RotateCase{"QuarterTurnBack", LVector(1, 0, 0), LVector(0, -1, 0), false, piL / 2, "Angle: 90.00"},
        RotateCase{"Opposite", LVector(1, 0, 0), LVector(-2, 0, 0), false, piL, "Angle: 180.00"},
        RotateCase{"QuantisedDown", LVector(1, 0, 0), LVector(std::cos(12 * kDeg), -std::sin(12 * kDeg), 0), true,
                   10 * kDeg, "Angle: 10.00"},
        RotateCase{"QuantisedNegative", LVector(1, 0, 0), LVector(std::cos(12 * kDeg), std::sin(12 * kDeg), 0),
                   true, -15 * kDeg, "Angle: 15.00"},
        RotateCase{"HandleOnPivot", LVector(0, 0, 0), LVector(1, 0, 0), false, 0, "Angle: 0.00"}),
    [](const ::testing::TestParamInfo<RotateCase>& info) { return info.param.name; });

// Only currentPoint is set. The rotation must still leave the local matrix, the box and the
// half-size at identity and unit.
TEST(RotateUpdate, HandleOnPivotLeavesBox) {
  GlobRotateOperation op;
  Settings s;
  Manipulator m = UnitBox();
  op.currentPoint = LVector(1, 2, 0);
  op.UpdateTransformation(s, m, kCorner);
  EXPECT_EQ(op.local, LMatrix());
  EXPECT_EQ(m.box, LMatrix());
  EXPECT_EQ(m.halfSize, LVector(1, 1, 1));
}

// The shear pulls current x back to start x, so only y slides. The slope is dy over the start's x:
// 1 / 2 = 0.5.
TEST(ShearUpdate, SlidesAlongYOnly) {
  GlobShearOperation op;
  Settings s;
  Manipulator m = UnitBox();
  op.startPoint = LVector(2, 0, 0);
  op.currentPoint = LVector(5, 1, 0);
  op.UpdateTransformation(s, m, kFace);
  EXPECT_EQ(op.currentPoint, LVector(2, 1, 0));
  EXPECT_DOUBLE_EQ(op.slope, 0.5);
  EXPECT_EQ(op.GetInfoString().std(), "Slope: 0.50");
  ExpectNear(op.local * LVector(2, 0, 0), LVector(2, 1, 0), kEps);

  // A start on the frame's origin gives slope 0, not a division by zero.
  op.startPoint = LVector(0, 0, 0);
  op.UpdateTransformation(s, m, kFace);
  EXPECT_EQ(op.slope, 0);
}

// The raw delta is (13.7 - 1, -1 - 1) = (12.7, -2). Quantising to the move step 5 rounds each axis
// down, giving 10 and -5.
TEST(MoveUpdate, QuantisedToMoveStep) {
  GlobMoveOperation op;
  Settings s;
  s.quantiseMove = 1;
  s.moveStep = 5;
  Manipulator m = UnitBox();
  op.startPoint = LVector(1, 1, 0);
  op.currentPoint = LVector(13.7, -1, 0);
  op.UpdateTransformation(s, m, kCorner);
  EXPECT_EQ(op.delta, LVector(10, -5, 0));
  EXPECT_EQ(op.GetInfoString().std(), "x: 10.00 y: -5.00");
  EXPECT_EQ(m.box.off, LVector(10, -5, 0));

  // A snapped step is never quantised.
  op.snapped = TRUE;
  // The same points are used again, now marked as snapped. The raw 12.7 must come through
  // unquantised.
  op.UpdateTransformation(s, m, kCorner);
  EXPECT_NEAR(op.delta.x, 12.7, 1e-12);
}

// The pivot goes where the drag ends, stored in the coordinates of the unit box and found there
// again through the box's scaled matrix; the box itself stays.
struct MovePivotCase {
  std::string name;
  // The expected pivot is the drag end in unit-box coordinates, (end - box offset) / half-size.
  // For the flat case this is (11 - 10) / 2 = 0.5 and 1.5 / 3 = 0.5. The z value stays 0 although
  // z has half-size 0.
  LVector halfSize, boxOffset;
  LVector start, current;
  LVector pivot;
};

class MovePivotUpdate : public ::testing::TestWithParam<MovePivotCase> {};

TEST_P(MovePivotUpdate, PlacesPivotInUnitBoxCoordinates) {
  const MovePivotCase& c = GetParam();
  GlobMovePivotOperation op;
  Settings s;
  Manipulator m = UnitBox();
  m.halfSize = c.halfSize;
  m.box.off = c.boxOffset;
  // The frame sits at the origin, so the current point is already in world space.
  op.frame.off = LVector(0, 0, 0);
  op.startPoint = c.start;
  op.currentPoint = c.current;
  op.UpdateTransformation(s, m, kCorner);
  EXPECT_EQ(m.pivotMode, PIVOT_PLACED);
  ExpectNear(m.pivot, c.pivot, kEps);
  ExpectNear(m.GetScaledMatrix() * m.pivot, c.current, kEps);
  // A placed pivot clears the pivot code, and the box's half-size is left unchanged.
  EXPECT_EQ(m.pivotCode[0], 0);
  EXPECT_EQ(m.halfSize, c.halfSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovePivotUpdate,
    ::testing::Values(
        MovePivotCase{"ScaledBox", LVector(2, 1, 1), LVector(0, 0, 0), LVector(0, 0, 0), LVector(2, 0, 0),
                      LVector(1, 0, 0)},
        // A flat box's scaled matrix is singular; the pivot must still come back to where it was put.
        MovePivotCase{"FlatBoxKeepsPivotOnItsPlane", LVector(2, 3, 0), LVector(10, 0, 0), LVector(0, 0, 0),
                      LVector(11, 1.5, 0), LVector(0.5, 0.5, 0)}),
    [](const ::testing::TestParamInfo<MovePivotCase>& info) { return info.param.name; });

// A solid box gives 14 handles for scaling and 6 face handles for shearing. A box flat in z gives
// 8 and 4. A zero-sized box gives a single handle and no faces. An invalid manipulator gives none.
TEST(Handles, CountsPerBoxShape) {
  GlobScaleOperation scale;
  GlobShearOperation shear;
  struct Case {
    LVector half;
    size_t all, faces;
  } cases[] = {{LVector(1, 2, 3), 14, 6}, {LVector(1, 1, 0), 8, 4}, {LVector(0, 0, 0), 1, 0}};
  for (const Case& c : cases) {
    Manipulator m = UnitBox();
    m.halfSize = c.half;
    DynArray<MHandle> a, b;
    scale.GetHandles(m, a);
    shear.GetHandles(m, b);
    EXPECT_EQ(a.GetCount(), c.all);
    EXPECT_EQ(b.GetCount(), c.faces);
  }
  Manipulator none;
  DynArray<MHandle> h;
  scale.GetHandles(none, h);
  EXPECT_EQ(h.GetCount(), 0u);
}

// Handles are box-space positions times the half-size, plus the box offset. The first corner is
// (0, 5, 0) + (-2, -1, -1). The last corner, index 7, is the all-plus one. The faces start at
// index 8, and index 9 is the +x face.
TEST(Handles, PositionsFollowTheScaledBox) {
  GlobScaleOperation op;
  Manipulator m = UnitBox();
  m.halfSize = LVector(2, 1, 1);
  m.box.off = LVector(0, 5, 0);
  DynArray<MHandle> h;
  op.GetHandles(m, h);
  ASSERT_EQ(h.GetCount(), 14u);
  EXPECT_EQ(h[0].pos, LVector(-2, 4, -1));
  EXPECT_EQ(h[7].pos, LVector(2, 6, 1));
  EXPECT_EQ(h[8].kind, HANDLE_FACE);
  EXPECT_EQ(h[9].pos, LVector(2, 5, 0));  // +x face
}

// Without a placed pivot, FindPivot mirrors the handle's code and writes both pivotCode and pivot.
// The +x face gives -1 and the point (-1, 0, 0).
TEST(FindPivot, OppositeOfHandleUnlessPlaced) {
  GlobScaleOperation op;
  Settings s;
  Manipulator m = UnitBox();
  const MHandle plusX = {LVector(1, 0, 0), HANDLE_FACE, {1, 0, 0}};
  EXPECT_EQ(op.FindPivot(s, m, plusX), LVector(-1, 0, 0));
  EXPECT_EQ(m.pivotCode[0], -1);
  EXPECT_EQ(m.pivot, LVector(-1, 0, 0));

  // A placed pivot is returned as it is, and pivotCode keeps the -1 from the call before.
  m.pivotMode = PIVOT_PLACED;
  m.pivot = LVector(0.5, 0, 0);
  EXPECT_EQ(op.FindPivot(s, m, kCorner), LVector(0.5, 0, 0));
  EXPECT_EQ(m.pivotCode[0], -1);  // untouched

  // For a move, the pivot is the grabbed handle itself.
  GlobMoveOperation move;
  EXPECT_EQ(move.FindPivot(s, m, kCorner), kCorner.pos);
}

}  // namespace
