// A whole handle drag through the stand-in: the tool's box on a cube in the front view, a
// scripted mouse drag on one of its handles, and the points that result. The loop is the
// sequence the tool's mouse input runs: set up the drag, give each entry its step and undo,
// then per mouse step put the box back, move the handle and apply the steps.
#include <gtest/gtest.h>

#include "hostctl_view.h"
#include "kelvane.h"
#include "kelvane_scene.h"
#include "opoperation.h"

using namespace kelvanetest;

namespace {

struct DragScene {
  Doc d;
  BaseDraw bd;
  EditorWindow win;
  KelvaneData tool;
  BaseContainer data;
  PolygonObject* cube = static_cast<PolygonObject*>(d.Add(MakeCube()));
  DragScene(LONG subTool) {
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 500);
    cam.projection = PROJECTION_PARALLEL;
    cam.zoom = 50;
    hostctl::SetEditorCamera(&bd, cam);
    d.doc->SetActiveBaseDraw(&bd);
    d.Select(cube);
    data.SetLong(KELVANE_ACTIVE_TOOL, subTool);
    tool.InitTool(d.doc, data, nullptr);
    tool.RefreshManipulator(d.doc, &bd, data, nullptr);
  }

  // Drags the handle with the given code; returns how the drag ended.
  LONG Drag(const LONG code[3], const hostctl::DragScript& script) {
    DynArray<MHandle> handles;
    tool.operation->GetHandles(*tool.manipulator, handles);
    const MHandle* grabbed = nullptr;
    for (const MHandle& h : handles)
      if (h.code[0] == code[0] && h.code[1] == code[1] && h.code[2] == code[2]) grabbed = &h;
    if (!grabbed) return 0;
    const MHandle handle = *grabbed;
    const Vector start = bd.WS(SV(handle.pos));

    WorkingSet set;
    GetWorkingObjectsSet(d.doc, &bd, data, set, 1);
    Settings s;
    s.doc = d.doc;
    s.bd = &bd;
    s.data = &data;
    s.snap = DetectSnapping::Alloc();
    s.mode = d.doc->GetMode();
    s.moveStep = data.GetReal(KELVANE_MOVE_STEP);
    s.scaleStep = data.GetReal(KELVANE_SCALE_STEP);
    s.angleStep = data.GetReal(KELVANE_ANGLE_STEP);
    s.shearStep = data.GetReal(KELVANE_SHEAR_STEP);
    GlobOperation& op = *tool.operation;
    op.InitMove(s, *tool.manipulator, handle, start.x, start.y);
    d.doc->StartUndo();
    bool undo = false;
    for (SmartPtr<ObjInfo>& r : set) {
      if (!r->InitMore(d.doc, &bd, data)) continue;
      r->op = op.AllocOpOperation(s, *r);
      if (!r->op) continue;
      d.doc->AddUndo(r->object->IsInstanceOf(Opoint) ? UNDO_CHANGE : UNDO_CHANGE_SMALL, r->object);
      undo = true;
    }
    const Manipulator kept = *tool.manipulator;
    hostctl::SetDragScript(&win, script);
    win.MouseDragStart(KEY_MLEFT, start.x, start.y, 3);
    Real dx = 0, dy = 0;
    BaseContainer channels;
    while (win.MouseDrag(&dx, &dy, &channels) == MOUSEDRAG_CONTINUE) {
      if (dx == 0 && dy == 0) continue;
      const LONG quantise = channels.GetLong(BFM_INPUT_QUALIFIER) & QUALIFIER_SHIFT;
      s.quantiseMove = s.quantiseScale = s.quantiseRotate = s.quantiseShear = quantise;
      *tool.manipulator = kept;
      op.MoveHandle(s, *tool.manipulator, handle, dx, dy);
      for (SmartPtr<ObjInfo>& r : set) {
        if (!r->op) continue;
        r->op->Apply(*r, op, s);
        r->object->Message(MSG_UPDATE);
      }
    }
    d.doc->EndUndo();
    const LONG end = win.MouseDragEnd();
    if (end == MOUSEDRAG_ESCAPE) {
      if (undo) d.doc->DoUndo(FALSE);
      *tool.manipulator = kept;
    }
    DetectSnapping::Free(s.snap);
    return end;
  }
};

const LONG kTopRightFront[3] = {1, 1, -1};

// Scale from corner (+1, +1, -1) by 50 pixels right and up in two steps: factor 1.5 in x and y
// about the opposite corner (-1, -1, +1). The object's origin moves with the scaling and the
// points take the rest, so every world point is the scaled one.
TEST(Drag, ScaleCornerOfACubeFromTheFront) {
  DragScene s(SUBTOOL_SCALE);
  hostctl::DragScript script;
  script.steps = {{20, -20, 0}, {0, 0, 0}, {30, -30, 0}};
  ASSERT_EQ(s.Drag(kTopRightFront, script), MOUSEDRAG_FINISHED);
  const Matrix mg = s.cube->GetMg();
  EXPECT_EQ(mg, MatrixMove(Vector(0.5f, 0.5f, 0)));
  const Vector* p = s.cube->GetPointR();
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(p[i], CubeCorner(i, Vector(1.5f, 1.5f, 1))) << i;
  EXPECT_EQ(s.tool.manipulator->halfSize, LVector(1.5, 1.5, 1));
  EXPECT_EQ(s.tool.manipulator->box.off, LVector(0.5, 0.5, 0));
}

// Move with Shift held in the first step only: quantising follows each step's qualifier.
TEST(Drag, MoveQuantisesPerStep) {
  DragScene s(SUBTOOL_MOVE);
  hostctl::DragScript script;
  script.steps = {{635, 100, QUALIFIER_SHIFT}};
  s.Drag(kTopRightFront, script);
  EXPECT_EQ(s.cube->GetMg().off, Vector(10, -5, 0));
  EXPECT_EQ(s.cube->GetPointR()[7], Vector(1, 1, 1));

  DragScene t(SUBTOOL_MOVE);
  script.steps = {{635, 100, QUALIFIER_SHIFT}, {5, 0, 0}};
  t.Drag(kTopRightFront, script);
  EXPECT_NEAR(t.cube->GetMg().off.x, 12.8f, 1e-4f);
  EXPECT_NEAR(t.cube->GetMg().off.y, -2.0f, 1e-4f);
}

// Escape: points, matrix and box are back exactly as before the drag.
TEST(Drag, EscapeRestoresEverything) {
  DragScene s(SUBTOOL_SHEAR);
  const Manipulator before = *s.tool.manipulator;
  const LONG plusX[3] = {1, 0, 0};
  hostctl::DragScript script;
  script.steps = {{0, -40, 0}, {10, -60, 0}};
  script.escape = true;
  ASSERT_EQ(s.Drag(plusX, script), MOUSEDRAG_ESCAPE);
  EXPECT_EQ(s.cube->GetMg(), Matrix());
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(s.cube->GetPointR()[i], CubeCorner(i)) << i;
  EXPECT_EQ(s.tool.manipulator->box, before.box);
  EXPECT_EQ(s.tool.manipulator->halfSize, before.halfSize);
}

}  // namespace
