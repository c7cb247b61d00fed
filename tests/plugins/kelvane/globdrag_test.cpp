// Drags through the view: InitMove and MoveHandle in the stand-in's front view, parallel at 50
// pixels per unit (the world origin at pixel (319.5, 239.5), screen y downwards).
#include "globoperation.h"

#include <gtest/gtest.h>

#include <string>

#include "expect.h"
#include "hostctl_view.h"
#include "kelvane_scene.h"

using namespace kelvanetest;

namespace {

// Drag positions pass through the view projection.
constexpr double kEps = 1e-4;

struct FrontDrag {
  Doc d;
  BaseDraw bd;
  Settings settings;
  FrontDrag() {
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 500);
    cam.projection = PROJECTION_PARALLEL;
    cam.zoom = 50;
    hostctl::SetEditorCamera(&bd, cam);
    settings.doc = d.doc;
    settings.bd = &bd;
    settings.snap = DetectSnapping::Alloc();
    settings.scaleStep = 0.1;
    settings.moveStep = 5;
  }
  ~FrontDrag() {
    DetectSnapping::Free(settings.snap);
    hostctl::ClearSnapping();
  }
};

Manipulator Box(const LVector& centre) {
  Manipulator m;
  m.valid = TRUE;
  m.box.off = centre;
  return m;
}

const MHandle kPivotHandle = {LVector(), HANDLE_PIVOT, {0, 0, 0}};

struct PivotCase {
  std::string name;
  LVector centre;
  bool placed;      // a pivot placed earlier at unit-box (0.5, 0, 0)
  Real dx, dy;
  LVector world;    // the pivot afterwards, in world space
  std::string info;
};

class PivotDrag : public ::testing::TestWithParam<PivotCase> {};

// The pivot follows the mouse one view unit per 50 pixels from wherever it was, also when it
// does not lie at the world origin.
TEST_P(PivotDrag, FollowsTheMouse) {
  const PivotCase& c = GetParam();
  FrontDrag drag;
  Manipulator m = Box(c.centre);
  if (c.placed) {
    m.pivotMode = PIVOT_PLACED;
    m.pivot = LVector(0.5, 0, 0);
  }
  GlobMovePivotOperation op;
  op.InitMove(drag.settings, m, kPivotHandle, 0, 0);
  op.MoveHandle(drag.settings, m, kPivotHandle, c.dx, c.dy);
  EXPECT_EQ(m.pivotMode, PIVOT_PLACED);
  ExpectNear(m.GetScaledMatrix() * m.pivot, c.world, kEps);
  EXPECT_EQ(op.GetInfoString().std(), c.info);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PivotDrag,
    ::testing::Values(PivotCase{"AtOrigin", LVector(), false, 25, -50, LVector(0.5, 1, 0), "x: 0.50 y: 1.00"},
                      PivotCase{"AwayFromOrigin", LVector(3, 0, 2), false, 25, -50, LVector(3.5, 1, 2), "x: 0.50 y: 1.00"},
                      PivotCase{"PlacedEarlier", LVector(3, 0, 0), true, 50, -50, LVector(4.5, 1, 0), "x: 1.00 y: 1.00"}),
    [](const ::testing::TestParamInfo<PivotCase>& info) { return info.param.name; });

const MHandle kCorner = {LVector(1, 1, -1), HANDLE_CORNER, {1, 1, -1}};

// Grabbing corner (+1, +1, -1) of a unit cube: the pivot is the opposite corner, the frame the
// box axes, and 50 pixels to the right scale x by 3/2.
TEST(ScaleDrag, CornerFromTheFront) {
  FrontDrag drag;
  Manipulator m = Box(LVector());
  GlobScaleOperation op;
  op.InitMove(drag.settings, m, kCorner, 0, 0);
  EXPECT_EQ(m.pivotCode[0], -1);
  EXPECT_EQ(m.pivotCode[2], 1);
  ExpectNear(op.frame.off, LVector(-1, -1, 1), kEps);
  EXPECT_EQ(op.startPoint, LVector(2, 2, 0));
  EXPECT_EQ(op.planeZ, -2);
  const Manipulator start = m;
  op.MoveHandle(drag.settings, m, kCorner, 50, 0);
  ExpectNear(op.currentPoint, LVector(3, 2, 0), kEps);
  ExpectNear(op.factors, LVector(1.5, 1, 1), kEps);
  ExpectNear(m.halfSize, LVector(1.5, 1, 1), kEps);
  ExpectNear(m.box.off, LVector(0.5, 0, 0), kEps);

  // Two steps give what one step of their sum gives: the mouse accumulates and the tool puts
  // the box back before each step.
  GlobScaleOperation twice;
  Manipulator m2 = start;
  twice.InitMove(drag.settings, m2, kCorner, 0, 0);
  twice.MoveHandle(drag.settings, m2, kCorner, 20, 10);
  m2 = start;
  twice.MoveHandle(drag.settings, m2, kCorner, 30, -10);
  EXPECT_EQ(twice.currentPoint, op.currentPoint);
  EXPECT_EQ(m2.halfSize, m.halfSize);
}

TEST(ScaleDrag, SnappedStepsAreNotQuantised) {
  FrontDrag drag;
  drag.settings.quantiseScale = 1;
  hostctl::SetSnapping(true, {Vector(2.1f, 1.1f, -1)});
  Manipulator m = Box(LVector());
  GlobScaleOperation op;
  op.InitMove(drag.settings, m, kCorner, 0, 0);
  op.MoveHandle(drag.settings, m, kCorner, 50, 0);
  EXPECT_TRUE(op.snapped);
  ExpectNear(op.rawPoint, LVector(3, 2, 0), kEps);
  // The snapped point keeps its depth in the frame; only x and y feed the factors.
  ExpectNear(op.currentPoint, LVector(3.1, 2.1, -2), kEps);
  ExpectNear(op.factors, LVector(1.55, 1.05, 1), kEps);

  hostctl::SetSnapping(true, {Vector(9, 9, 9)});  // nothing within reach: quantised again
  m = Box(LVector());
  op.MoveHandle(drag.settings, m, kCorner, 3, -1);
  EXPECT_FALSE(op.snapped);
  EXPECT_EQ(op.currentPoint, op.rawPoint);
  ExpectNear(op.factors, LVector(1.5, 1, 1), 1e-6);
}

// Move: the frame's origin is the grabbed handle and the step is quantised to the move step.
TEST(MoveDrag, QuantisedInTheScreenPlane) {
  FrontDrag drag;
  drag.settings.quantiseMove = 1;
  Manipulator m = Box(LVector());
  GlobMoveOperation op;
  op.InitMove(drag.settings, m, kCorner, 0, 0);
  ExpectNear(op.frame.off, kCorner.pos, kEps);
  EXPECT_EQ(op.startPoint, LVector());
  op.MoveHandle(drag.settings, m, kCorner, 635, 100);  // (12.7, -2) units
  EXPECT_EQ(op.delta, LVector(10, -5, 0));
  ExpectNear(m.box.off, LVector(10, -5, 0), kEps);
}

// A face handle lines the frame's x axis up with the direction from the pivot to the handle.
TEST(RotateDrag, FaceHandleFrame) {
  FrontDrag drag;
  Manipulator m = Box(LVector());
  const MHandle top = {LVector(0, 1, 0), HANDLE_FACE, {0, 1, 0}};
  GlobRotateOperation op;
  op.InitMove(drag.settings, m, top, 0, 0);
  ExpectNear(op.frame.off, LVector(0, -1, 0), kEps);
  ExpectNear(op.frame.v1, LVector(0, 1, 0), kEps);
  EXPECT_EQ(op.startPoint, LVector(2, 0, 0));
  // 100 pixels to the right at the handle's height: the handle turns towards +x, clockwise.
  op.MoveHandle(drag.settings, m, top, 100, 0);
  EXPECT_EQ(op.GetInfoString().std(), "Angle: 45.00");

  // The drag drawing: a red circle through the handle around the rotation axis, in the frame.
  hostctl::ClearRecording(&drag.bd);
  op.GeneralDraw(&drag.bd, m);
  const std::vector<DrawCall>& calls = hostctl::Recording(&drag.bd);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, DRAWCALL_SETMATRIX_MATRIX);
  EXPECT_EQ(calls[0].arg, SM(op.frame));
  EXPECT_EQ(calls[1].points[0], Vector(0.9f, 0.1f, 0.1f));
  EXPECT_EQ(calls[2].kind, DRAWCALL_CIRCLE);
  EXPECT_EQ(calls[2].arg, MatrixScale(Vector(2, 2, 2)));
}

}  // namespace

namespace {

// Grabbing the +z face from the front: the drag plane (and the fallback plane across frame y)
// contain the viewing direction, so the dragged point stays at the start: no rotation.
TEST(RotateDrag, LookingAlongTheDragPlaneKeepsTheStart) {
  FrontDrag drag;
  Manipulator m = Box(LVector());
  const MHandle front = {LVector(0, 0, 1), HANDLE_FACE, {0, 0, 1}};
  GlobRotateOperation op;
  op.InitMove(drag.settings, m, front, 0, 0);
  ExpectNear(op.frame.v1, LVector(0, 0, 1), kEps);
  ExpectNear(op.frame.v3, LVector(-1, 0, 0), kEps);
  op.MoveHandle(drag.settings, m, front, 30, 40);
  EXPECT_EQ(op.currentPoint, op.startPoint);
  EXPECT_EQ(op.angle, 0);
  EXPECT_EQ(m.box, LMatrix());
}

}  // namespace
