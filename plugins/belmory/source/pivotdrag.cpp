// The drag of the pivot and edge tools: each tool's set-up at the press, then the modal loop.
#include "pivotstate.h"
#include "pivottools.h"

#include "belmoryids.h"

namespace {

constexpr LONG kDragFlags = 2;
constexpr LONG kMsgDocumentChanged = 6;

}  // namespace

// What one press sets up for its drag: the point or object snapshots, which of the two the drag
// moves, and the undo count that the escape check compares against.
struct PivotToolData::Drag {
  PointState points;
  ObjectState objects;
  bool overObjects = false;
  LONG undoBefore = 0;  // closed undo groups held before the drag's own
};

namespace {

void BeginUndo(BaseDocument* doc, LONG& undoBefore) {
  undoBefore = doc->GetUndoCount();
  doc->StartUndo();
}

// Closes the drag's group and takes back what it recorded. An empty group is dropped by the host,
// so undoing then would undo the user's previous edit instead: only a kept group is undone.
void AbandonUndo(BaseDocument* doc, LONG undoBefore) {
  doc->EndUndo();
  if (doc->GetUndoCount() > undoBefore) doc->DoUndo(FALSE);
}

}  // namespace

// Records the mouse position on every input. Only a left press with document, view and window
// starts anything, and FALSE is answered only when the tool's Prepare fails.
Bool PivotToolData::MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                               const BaseContainer& msg) {
  mouseX_ = msg.GetReal(BFM_INPUT_X);
  mouseY_ = msg.GetReal(BFM_INPUT_Y);
  if (msg.GetLong(BFM_INPUT_CHANNEL) != BFM_INPUT_MOUSELEFT) return TRUE;
  if (!doc || !bd || !win) return TRUE;
  // A settings container without a step entry gives missingStep_.
  const Real step = data.GetReal(PIVOTTOOL_STEP, missingStep_);
  Drag drag;
  switch (Prepare(doc, bd, drag)) {
    case SetUp::kNothing: return TRUE;
    case SetUp::kFailed: return FALSE;
    case SetUp::kStart: break;
  }
  RunDrag(doc, win, drag, step);
  return TRUE;
}

// Runs the modal drag. It closes the undo group that Prepare opened, and an escaped drag undoes
// that group when the host kept it.
void PivotToolData::RunDrag(BaseDocument* doc, EditorWindow* win, Drag& drag, Real step) {
  SnapAccumulator acc;
  acc.Reset();
  // Reset zeroes the step, so the step is set only afterwards. Snapping starts FALSE, so the first
  // Shift step snaps the total to the grid.
  acc.step = Vector(step, step, step);
  acc.snapping = FALSE;
  amount_ = Vector();
  const Matrix toFrame = !frame_;

  dragging_ = TRUE;
  DrawViews(DRAWVIEWS_TOOL_REDRAW, nullptr);
  win->MouseDragStart(KEY_MLEFT, mouseX_, mouseY_, kDragFlags);
  Real dx = 0, dy = 0;
  BaseContainer channels;
  while (win->MouseDrag(&dx, &dy, &channels) == MOUSEDRAG_CONTINUE) {
    acc.Add(Delta(dx, dy), (channels.GetLong(BFM_INPUT_QUALIFIER) & QUALIFIER_SHIFT) != 0);
    const Vector amount = Amount(acc);
    // Only a step where the mouse rests applies the amount: moving steps merely record it.
    if (!Same(amount, amount_)) {
      amount_ = amount;
      continue;
    }
    // toFrame takes world space into the pivot frame and frame_ takes it back, so Local(amount)
    // acts about the pivot. Each Apply works from the state saved at the press, so t carries the
    // whole amount so far rather than the last step's change.
    const Matrix t = frame_ * Local(amount) * toFrame;
    if (drag.overObjects) {
      drag.objects.Apply(t, doc);
      doc->Message(kMsgDocumentChanged);
    } else {
      drag.points.Apply(t);
      drag.points.GetObject()->Message(MSG_UPDATE);
    }
    StatusSetText(Status(amount, drag.overObjects));
    DrawViews(DRAWVIEWS_TOOL_REDRAW, nullptr);
  }
  dragging_ = FALSE;
  StatusClear();
  DrawViews(DRAWVIEWS_TOOL_REDRAW, nullptr);
  doc->EndUndo();
  // MouseDragEnd is called whatever the undo count is. An escape undoes only a group the host
  // kept, as in AbandonUndo.
  if (win->MouseDragEnd() == MOUSEDRAG_ESCAPE && doc->GetUndoCount() > drag.undoBefore) doc->DoUndo(FALSE);
  EventAdd(0);
}

// Shared by the point tools: snapshot the working points, open the undo group and record the
// object, then place the pivot frame.
PivotToolData::SetUp PivotToolData::PreparePoints(BaseDocument* doc, BaseDraw* bd, Drag& drag) {
  PointObject* op = static_cast<PointObject*>(doc->GetActiveObject());
  switch (drag.points.Init(op, doc->GetMode())) {
    case PointState::kFailed: return SetUp::kFailed;
    case PointState::kNothingToDo: return SetUp::kNothing;
    case PointState::kReady: break;
  }
  BeginUndo(doc, drag.undoBefore);
  if (!doc->AddUndo(UNDO_CHANGE_NOCHILDS, op)) {
    AbandonUndo(doc, drag.undoBefore);
    return SetUp::kFailed;
  }
  Vector picked;
  Real sx = 0, sy = 0;
  LONG index = -1;
  // A press on any point, selected or not, moves the pivot's screen position onto that point.
  if (drag.points.Pick(bd, mouseX_, mouseY_, picked, sx, sy, index)) {
    mouseX_ = sx;
    mouseY_ = sy;
  }
  // The frame faces the camera, with its offset where the mouse ray meets the plane through the
  // working points' centroid.
  frame_ = ScreenPivotFrame(bd, mouseX_, mouseY_, drag.points.Centroid());
  return SetUp::kStart;
}

PivotToolData::SetUp ShearToolData::Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) {
  StopAllThreads();
  if (!IsApplicable(doc)) return SetUp::kNothing;
  return PreparePoints(doc, bd, drag);
}

PivotToolData::SetUp PivotScaleToolData::Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) {
  if (!IsApplicable(doc)) return SetUp::kNothing;
  StopAllThreads();
  return PreparePoints(doc, bd, drag);
}

PivotToolData::SetUp PivotRotateToolData::Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) {
  const LONG mode = doc->GetMode();
  // Camera, object and model modes rotate the active objects; every other mode falls back to the
  // points.
  if (mode != Mcamera && mode != Mobject && mode != Mmodel) {
    if (!IsApplicable(doc)) return SetUp::kNothing;
    StopAllThreads();
    return PreparePoints(doc, bd, drag);
  }
  StopAllThreads();
  switch (drag.objects.Init(doc)) {
    case ObjectState::kFailed: return SetUp::kFailed;
    case ObjectState::kNothingToDo: return SetUp::kNothing;
    case ObjectState::kReady: break;
  }
  drag.overObjects = true;
  BeginUndo(doc, drag.undoBefore);
  if (!drag.objects.AddUndos(doc)) {
    AbandonUndo(doc, drag.undoBefore);
    return SetUp::kFailed;
  }
  // The pivot lies on the camera-facing plane through the helper axis's position.
  frame_ = ScreenPivotFrame(bd, mouseX_, mouseY_, drag.objects.HelperMatrix().off);
  return SetUp::kStart;
}

PivotToolData::SetUp RotateEdgeToolData::Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) {
  if (!IsApplicable(doc) || doc->GetActiveObject()->GetType() != Opolygon) return SetUp::kNothing;
  StopAllThreads();
  PolygonObject* op = static_cast<PolygonObject*>(doc->GetActiveObject());
  switch (drag.points.Init(op, doc->GetMode())) {
    case PointState::kFailed: return SetUp::kFailed;
    case PointState::kNothingToDo: return SetUp::kNothing;
    case PointState::kReady: break;
  }
  LONG a = -1, b = -1;
  Vector position, direction;
  // The edge is found before the undo group opens, so a miss returns with no group to close.
  if (!FindNearestEdge(op, bd, mouseX_, mouseY_, a, b, position, direction)) return SetUp::kNothing;
  BeginUndo(doc, drag.undoBefore);
  // The frame's z axis runs along the edge, and its offset sits at the edge's point nearest the
  // mouse ray.
  frame_ = FrameFromAxis(direction);
  frame_.off = position;
  if (!doc->AddUndo(UNDO_CHANGE_NOCHILDS, op)) {
    AbandonUndo(doc, drag.undoBefore);
    return SetUp::kFailed;
  }
  return SetUp::kStart;
}
