// The manipulator: fitting the box to a working set, the button bar in a view and the box drawing.
#include "kelvane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "hostctl_view.h"
#include "kelvane_icons.h"
#include "kelvane_scene.h"

using namespace kelvanetest;

namespace {

// Boxes fitted to float points.
constexpr double kEps = 1e-5;

BaseContainer Settings(bool autoAlign) {
  BaseContainer data;
  data.SetBool(KELVANE_AUTO_ALIGN, autoAlign);
  return data;
}

WorkingSet Build(BaseDocument* doc, const BaseContainer& data) {
  WorkingSet set;
  GetWorkingObjectsSet(doc, nullptr, data, set, 1);
  return set;
}

// A cube of half-size (1, 2, 3) turned 90 degrees about z and moved to (10, 0, 0), beside an
// unturned unit cube at the origin; both selected, turned one first.
struct TwoCubes : Doc {
  PolygonObject* turned = static_cast<PolygonObject*>(Add(MakeCube(Vector(1, 2, 3))));
  PolygonObject* plain = static_cast<PolygonObject*>(Add(MakeCube()));
  TwoCubes() {
    Matrix m = MatrixRotZ(pi05);
    m.off = Vector(10, 0, 0);
    turned->SetMg(m);
    Select(turned);
    Select(plain, true);
  }
};

TEST(UpdateBBox, AutoAlignTakesTheFirstEntrysFrame) {
  TwoCubes s;
  const BaseContainer data = Settings(true);
  WorkingSet set = Build(s.doc, data);
  Manipulator m;
  m.UpdateBBox(s.doc, nullptr, data, set, true);
  ASSERT_TRUE(m.valid);
  ExpectNear(m.box.v1, LVector(0, 1, 0), kEps);
  ExpectNear(m.box.v2, LVector(-1, 0, 0), kEps);
  // In the turned frame the plain cube spans x -1..1 and y 9..11 (frame y is world -x).
  ExpectNear(m.halfSize, LVector(1, 6.5, 3), kEps);
  ExpectNear(m.box.off, LVector(5.5, 0, 0), kEps);
}

TEST(UpdateBBox, WithoutAutoAlignTheBoxIsWorldAligned) {
  TwoCubes s;
  const BaseContainer data = Settings(false);
  WorkingSet set = Build(s.doc, data);
  Manipulator m;
  m.UpdateBBox(s.doc, nullptr, data, set, true);
  EXPECT_EQ(m.box.v1, LVector(1, 0, 0));
  ExpectNear(m.halfSize, LVector(6.5, 1, 3), kEps);
  ExpectNear(m.box.off, LVector(5.5, 0, 0), kEps);
}

TEST(UpdateBBox, KeepsItsAxesWhenNotRealigned) {
  TwoCubes s;
  const BaseContainer data = Settings(false);
  WorkingSet set = Build(s.doc, data);
  Manipulator m;
  m.box = LM(MatrixRotZ(pi05));
  m.UpdateBBox(s.doc, nullptr, data, set, false);
  ExpectNear(m.box.v1, LVector(0, 1, 0), kEps);
  ExpectNear(m.halfSize, LVector(1, 6.5, 3), kEps);
}

TEST(UpdateBBox, SinglePrimitiveFitsItsOwnBounds) {
  Doc d;
  BaseObject* prim = d.Add(BaseObject::Alloc(Ocube));
  ASSERT_NE(prim, nullptr);
  Matrix mg = MatrixRotY(0.4f);
  mg.off = Vector(3, 4, 5);
  prim->SetMg(mg);
  d.Select(prim);
  const BaseContainer data = Settings(true);
  WorkingSet set = Build(d.doc, data);
  Manipulator m;
  m.UpdateBBox(d.doc, nullptr, data, set, true);
  ASSERT_TRUE(m.valid);
  ExpectNear(m.box.off, LV(prim->GetMg() * prim->GetMp()), kEps);
  ExpectNear(m.halfSize, LV(prim->GetRad()), kEps);
}

TEST(UpdateBBox, NoBoxWhenEveryEntryFailsOrTheIndexIsOutside) {
  Doc d;
  BaseObject* empty = d.Add(PolygonObject::Alloc(0, 0));  // nothing to transform in object mode
  d.Select(empty);
  const BaseContainer data = Settings(true);
  WorkingSet set = Build(d.doc, data);
  ASSERT_EQ(set.GetCount(), 1u);
  Manipulator m;
  m.UpdateBBox(d.doc, nullptr, data, set, true);
  EXPECT_FALSE(m.valid);
  DynArray<MHandle> handles;
  GlobScaleOperation().GetHandles(m, handles);
  EXPECT_EQ(handles.GetCount(), 0u);
  DynArray<ButtonDescr> buttons;
  m.GetButtonDescr(nullptr, buttons);
  EXPECT_EQ(buttons.GetCount(), 0u);

  TwoCubes s;
  WorkingSet two = Build(s.doc, data);
  m.boxObjectIndex = 2;
  m.UpdateBBox(s.doc, nullptr, data, two, true);
  EXPECT_FALSE(m.valid);
  m.boxObjectIndex = 1;  // only the plain cube
  m.UpdateBBox(s.doc, nullptr, data, two, true);
  EXPECT_TRUE(m.valid);
  ExpectNear(m.halfSize, LVector(1, 1, 1), kEps);
}

// A selection that outlived a point deletion names points past the end; the fit skips them.
TEST(UpdateBBox, StaleSelectionIndicesAreSkipped) {
  Doc d;
  PolygonObject* cube = static_cast<PolygonObject*>(d.Add(MakeCube()));
  cube->GetPointS()->Select(7);
  cube->GetPointS()->Select(40);
  d.Select(cube);
  d.doc->SetMode(MODE_POINTS);
  const BaseContainer data = Settings(false);
  WorkingSet set = Build(d.doc, data);
  Manipulator m;
  m.UpdateBBox(d.doc, nullptr, data, set, true);
  ASSERT_TRUE(m.valid);
  EXPECT_EQ(m.box.off, LVector(1, 1, 1));
  EXPECT_EQ(m.halfSize, LVector(0, 0, 0));
}

// The stand-in's front view, parallel, 50 pixels per unit, 640 x 480 pixels: the world origin
// lies at the frame centre (319.5, 239.5), camera depth = z + 500.
struct FrontView {
  BaseDraw bd;
  FrontView() {
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 500);
    cam.projection = PROJECTION_PARALLEL;
    cam.zoom = 50;
    hostctl::SetEditorCamera(&bd, cam);
  }
};

Manipulator UnitCube() {
  Manipulator m;
  m.valid = TRUE;
  return m;
}

TEST(GetButtonDescr, CubeFromTheFront) {
  FrontView view;
  Icons icons;
  Manipulator m = UnitCube();
  DynArray<ButtonDescr> buttons;
  m.GetButtonDescr(&view.bd, buttons);
  // Anchor: corner (+1, +1, -1) at (369.5, 189.5, 499); top edge ceil(189.5 - 44.8) = 145.
  // The pivot and box-menu buttons continue the row leftwards.
  ASSERT_EQ(buttons.GetCount(), 6u);
  const LONG ids[6] = {SUBTOOL_SHEAR, SUBTOOL_SCALE, SUBTOOL_ROTATE, SUBTOOL_MOVE, SUBTOOL_PIVOT, KELVANE_BOX_MENU};
  const Real xs[6] = {338, 306, 274, 242, 210, 178};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(buttons[k].id, ids[k]);
    EXPECT_EQ(buttons[k].pos, Vector(xs[k], 145, 499));
    EXPECT_EQ(buttons[k].size, Vector(32, 32, 0));
  }
}

// The box is one DrawBox of the scaled matrix; a placed pivot adds a red cross along the axes
// with arms of 3.3 % of the summed axis lengths.
TEST(ManipulatorDraw, BoxAndPivotCrossRecorded) {
  FrontView view;
  Manipulator m = UnitCube();
  m.halfSize = LVector(2, 1, 1);
  m.box.off = LVector(0, 0, 5);
  m.Draw(&view.bd);
  const std::vector<DrawCall>& calls = hostctl::Recording(&view.bd);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, DRAWCALL_BOX);
  EXPECT_EQ(calls[0].arg, Matrix(Vector(0, 0, 5), Vector(2, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  EXPECT_EQ(calls[0].reals[0], 1.0f);
  EXPECT_EQ(calls[0].points[0], Vector(0.9f, 0.9f, 0.9f));
  EXPECT_EQ(calls[0].ints[0], TRUE);

  hostctl::ClearRecording(&view.bd);
  m.pivotMode = PIVOT_PLACED;
  m.pivot = LVector(0.5, 0, 0);
  m.Draw(&view.bd);
  const std::vector<DrawCall>& cross = hostctl::Recording(&view.bd);
  ASSERT_EQ(cross.size(), 6u);
  EXPECT_EQ(cross[1].kind, DRAWCALL_SETPEN);
  EXPECT_EQ(cross[1].points[0], Vector(0.9f, 0.1f, 0.1f));
  EXPECT_EQ(cross[2].kind, DRAWCALL_HANDLE);
  EXPECT_EQ(cross[2].points[0], Vector(1, 0, 5));
  EXPECT_EQ(cross[2].ints, (std::vector<LONG>{3, 0}));
  const Real arm = Real(0.033 * 4);
  EXPECT_EQ(cross[3].points[0], Vector(1 - arm, 0, 5));
  EXPECT_EQ(cross[3].points[1], Vector(1 + arm, 0, 5));
  EXPECT_EQ(cross[5].points[0], Vector(1, 0, 5 - arm));
}

// The whole tool drawing of a selected cube in the active view: world matrix, box, the 14
// Scale handles, then the six buttons in screen space with the active one tinted.
TEST(ToolDraw, CubeInTheActiveView) {
  FrontView view;
  Icons icons;
  Doc d;
  d.doc->SetActiveBaseDraw(&view.bd);
  d.Select(d.Add(MakeCube()));
  KelvaneData tool;
  BaseContainer data;
  tool.InitTool(d.doc, data, nullptr);
  EXPECT_EQ(tool.Draw(d.doc, data, &view.bd, nullptr, nullptr, 0), 0);
  const std::vector<DrawCall>& calls = hostctl::Recording(&view.bd);
  ASSERT_EQ(calls.size(), 1u + 1u + 1u + 14u + 1u + 6u);
  EXPECT_EQ(calls[0].kind, DRAWCALL_SETMATRIX_MATRIX);
  EXPECT_EQ(calls[0].arg, Matrix());
  EXPECT_EQ(calls[1].kind, DRAWCALL_BOX);
  EXPECT_EQ(calls[2].kind, DRAWCALL_SETPEN);
  EXPECT_EQ(calls[3].kind, DRAWCALL_HANDLE);
  EXPECT_EQ(calls[3].points[0], Vector(-1, -1, -1));
  EXPECT_EQ(calls[3].ints, (std::vector<LONG>{3, 2}));
  EXPECT_EQ(calls[17].kind, DRAWCALL_SETMATRIX_SCREEN);
  // Shear, Scale (active: tinted), Rotate, Move, Pivot, box menu.
  EXPECT_EQ(calls[18].points[0], Vector(338, 145, 499));
  EXPECT_EQ(calls[18].points[4], Vector(1, 1, 1));
  EXPECT_EQ(calls[19].points[4], GetViewColor(12));
  EXPECT_EQ(calls[19].points[2], Vector(306 + 32, 145 + 32, 499));
  EXPECT_EQ(calls[21].points[0], Vector(242, 145, 499));
  EXPECT_EQ(calls[23].points[0], Vector(178, 145, 499));

  // Another view of the same document draws nothing.
  FrontView other;
  tool.Draw(d.doc, data, &other.bd, nullptr, nullptr, 0);
  EXPECT_TRUE(hostctl::Recording(&other.bd).empty());
}

}  // namespace

namespace {

// The redraw of a drag step adds the operation's drawing and, centred above the box centre, a
// canvas of 32 pixels per character holding the value: "Angle: 90.00" (12 characters of 7 x 12
// pixels) puts the 384 x 32 canvas at (ceil(319.5 - 92 / 2), ceil(239.5 - 2 * 16)).
TEST(ToolDraw, DragStepAddsOperationDrawingAndInfoBox) {
  FrontView view;
  Icons icons;
  Doc d;
  d.doc->SetActiveBaseDraw(&view.bd);
  d.Select(d.Add(MakeCube()));
  KelvaneData tool;
  BaseContainer data;
  data.SetLong(KELVANE_ACTIVE_TOOL, SUBTOOL_ROTATE);
  tool.InitTool(d.doc, data, nullptr);
  tool.RefreshManipulator(d.doc, &view.bd, data, nullptr);
  GlobOperation& op = *tool.operation;
  op.startPoint = LVector(1, 0, 0);
  op.currentPoint = LVector(0, 1, 0);
  ::Settings s;
  Manipulator scratch;
  op.UpdateTransformation(s, scratch, MHandle{LVector(), HANDLE_CORNER, {1, 1, 1}});

  tool.inOwnRedraw = TRUE;  // as inside the tool's own redraw of a drag step
  tool.dragRedraw = TRUE;
  tool.Draw(d.doc, data, &view.bd, nullptr, nullptr, 0);
  const std::vector<DrawCall>& calls = hostctl::Recording(&view.bd);
  ASSERT_GE(calls.size(), 5u);
  const size_t n = calls.size();
  EXPECT_EQ(calls[n - 5].kind, DRAWCALL_SETMATRIX_MATRIX);  // the drag frame
  EXPECT_EQ(calls[n - 4].kind, DRAWCALL_SETPEN);
  EXPECT_EQ(calls[n - 3].kind, DRAWCALL_CIRCLE);
  EXPECT_EQ(calls[n - 2].kind, DRAWCALL_SETMATRIX_SCREEN);
  const DrawCall& box = calls[n - 1];
  ASSERT_EQ(box.kind, DRAWCALL_TEXTURE);
  EXPECT_EQ(box.image.width, 384);
  EXPECT_EQ(box.image.height, 32);
  EXPECT_EQ(box.points[0], Vector(274, 208, 500));
  EXPECT_EQ(box.points[2], Vector(274 + 384, 208 + 32, 500));

  // Outside a drag step there is neither operation drawing nor info box.
  hostctl::ClearRecording(&view.bd);
  tool.dragRedraw = FALSE;
  tool.Draw(d.doc, data, &view.bd, nullptr, nullptr, 0);
  EXPECT_EQ(hostctl::Recording(&view.bd).back().kind, DRAWCALL_TEXTURE);
  EXPECT_EQ(hostctl::Recording(&view.bd).size(), n - 5);
}

}  // namespace
