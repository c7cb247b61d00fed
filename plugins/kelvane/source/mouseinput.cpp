// The tool's mouse input: the button bar, handle drags with undo, pivot drags, empty drags and
// the pick that cycles through the objects stacked under the cursor.
#include "kelvane.h"
#include "opoperation.h"

namespace {

constexpr LONG kDragFlags = 3;
constexpr LONG kSyncEditMove = ORVEL_FOURCC('e', 'd', 'm', 'v');
// A handle is hit within 15 pixels of the cursor (the border excluded).
constexpr Real kHandleHitSq = 225;
constexpr size_t kListRoom = 16;

// Holds the tool's lock for one input call, unless the call runs inside the tool's own redraw,
// where the caller already holds it.
class InputLock {
 public:
  explicit InputLock(KelvaneData& tool) : tool_(tool), taken_(!tool.inOwnRedraw) {
    if (taken_) HostLock(&tool_.lock);
  }
  ~InputLock() {
    if (taken_) HostUnlock(&tool_.lock);
  }
  InputLock(const InputLock&) = delete;
  InputLock& operator=(const InputLock&) = delete;

 private:
  KelvaneData& tool_;
  const bool taken_;
};

// The steps of every sub-tool, read anew before each drag step so a change in the settings
// takes effect during the drag.
void ReadSteps(Settings& s, const BaseContainer& data, LONG quantise) {
  s.quantiseMove = s.quantiseScale = s.quantiseRotate = s.quantiseShear = quantise;
  s.moveStep = data.GetReal(KELVANE_MOVE_STEP);
  s.scaleStep = data.GetReal(KELVANE_SCALE_STEP);
  s.angleStep = data.GetReal(KELVANE_ANGLE_STEP);
  s.shearStep = data.GetReal(KELVANE_SHEAR_STEP);
}

// Settings of a drag; the snapping session is the caller's to free.
Settings DragSettings(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data) {
  Settings s;
  s.doc = doc;
  s.bd = bd;
  s.data = &data;
  s.snap = DetectSnapping::Alloc();
  s.mode = doc->GetMode();
  ReadSteps(s, data, 0);
  return s;
}

LONG StepQualifier(const BaseContainer& channels) {
  return channels.GetLong(BFM_INPUT_QUALIFIER) & QUALIFIER_SHIFT;
}

// The hit handle: the nearest one on screen within the hit radius, the earlier one of equals.
// -1 when none is hit.
LONG HitHandle(BaseDraw* bd, const DynArray<MHandle>& handles, Real x, Real y) {
  LONG hit = -1;
  Real best = kHandleHitSq;
  for (size_t i = 0; i < handles.GetCount(); ++i) {
    const Vector s = bd->WS(SV(handles[i].pos));
    const Real dx = s.x - x, dy = s.y - y;
    const Real d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      hit = LONG(i);
    }
  }
  return hit;
}

// The modal loop of a handle or pivot drag. A step that does not move is skipped; every other
// step reads the quantising qualifier and the steps anew, calls step(dx, dy) and redraws as a
// drag step. TRUE when any step moved.
template <class Step>
Bool RunDragSteps(KelvaneData& tool, EditorWindow* win, Real x, Real y, Settings& settings,
                  const BaseContainer& data, Step step) {
  win->MouseDragStart(KEY_MLEFT, x, y, kDragFlags);
  Bool moved = FALSE;
  Real dx = 0, dy = 0;
  BaseContainer channels;
  while (win->MouseDrag(&dx, &dy, &channels) == MOUSEDRAG_CONTINUE) {
    if (dx == 0 && dy == 0) continue;
    ReadSteps(settings, data, StepQualifier(channels));
    step(dx, dy);
    tool.DragStepRedraw();
    moved = TRUE;
  }
  return moved;
}

bool SameList(const C4DObjectList* a, const C4DObjectList* b) {
  if (!a || !b || a->GetCount() != b->GetCount()) return false;
  for (LONG i = 0; i < a->GetCount(); ++i)
    if (a->GetObject(i) != b->GetObject(i)) return false;
  return true;
}

}  // namespace

void KelvaneData::OwnRedraw(LONG flags) {
  const Bool saved = inOwnRedraw;
  inOwnRedraw = TRUE;
  DrawViews(flags, nullptr);
  dragRedraw = FALSE;
  inOwnRedraw = saved;
}

void KelvaneData::DragStepRedraw() {
  dragRedraw = TRUE;
  OwnRedraw(KELVANE_REDRAW_DRAG_STEP);
}

Bool KelvaneData::MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                             const BaseContainer& msg) {
  if (msg.GetLong(BFM_INPUT_CHANNEL) != BFM_INPUT_MOUSELEFT) return TRUE;
  if (!doc || !bd || !win) return TRUE;
  const Real x = msg.GetReal(BFM_INPUT_X), y = msg.GetReal(BFM_INPUT_Y);
  StopAllThreads();
  InputLock lock(*this);

  DynArray<ButtonDescr> buttons;
  buttons.reserve(kListRoom);
  if (manipulator) manipulator->GetButtonDescr(bd, buttons);
  for (const ButtonDescr& b : buttons) {
    if (!(b.pos.x < x && x < b.pos.x + b.size.x && b.pos.y < y && y < b.pos.y + b.size.y)) continue;
    if (b.id == KELVANE_BOX_MENU) {
      BoxMenu(doc, bd, data);
    } else {
      SetActiveToolId(b.id, data);
      OwnRedraw(KELVANE_REDRAW);
    }
    return TRUE;
  }

  if (activeId == SUBTOOL_PIVOT && operation) {
    PivotDrag(doc, data, bd, win, msg, x, y);
    return TRUE;
  }

  WorkingSet set;
  GetWorkingObjectsSet(doc, bd, data, set, 1);
  RefreshManipulator(doc, bd, data, &set);
  // Without a manipulator (its allocation failed) there is no box to drag or restore.
  if (!manipulator) return TRUE;
  DynArray<MHandle> handles;
  handles.reserve(kListRoom);
  if (operation) operation->GetHandles(*manipulator, handles);
  const LONG hit = HitHandle(bd, handles, x, y);
  if (hit < 0) EmptyDrag(doc, bd, win, msg, x, y);
  else HandleDrag(doc, data, bd, win, msg, set, handles[size_t(hit)], x, y);
  return TRUE;
}

void KelvaneData::HandleDrag(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                             const BaseContainer& msg, WorkingSet& set, const MHandle& h, Real x,
                             Real y) {
  // The operation stays alive for the whole drag even if a redraw were to switch sub-tools.
  SmartPtr<GlobOperation> op = operation;
  WorkingSet records;
  if (msg.GetLong(BFM_INPUT_QUALIFIER) & QUALIFIER_CTRL) records.assign(set.begin(), set.GetCount());
  else GetWorkingObjectsSet(doc, bd, data, records, 1);

  Settings settings = DragSettings(doc, bd, data);
  op->InitMove(settings, *manipulator, h, x, y);

  doc->StartUndo();
  bool undoAdded = false;
  for (SmartPtr<ObjInfo>& r : records) {
    if (!r->InitMore(doc, bd, data)) continue;
    OpOperation* step = op->AllocOpOperation(settings, *r);
    if (step && !step->Complete(*r)) {
      delete step;
      step = nullptr;
    }
    if (!step) continue;
    delete r->op;
    r->op = step;
    const LONG kind = r->object->IsInstanceOf(Opoint) ? UNDO_CHANGE : UNDO_CHANGE_SMALL;
    if (doc->AddUndo(kind, r->object)) undoAdded = true;
  }
  OwnRedraw(KELVANE_REDRAW);

  // The box as it was when the drag began; kept by value, so keeping it cannot fail.
  const Manipulator kept = *manipulator;
  const Bool moved = RunDragSteps(*this, win, x, y, settings, data, [&](Real dx, Real dy) {
    *manipulator = kept;
    op->MoveHandle(settings, *manipulator, h, dx, dy);
    for (SmartPtr<ObjInfo>& r : records) {
      if (!r->op) continue;
      r->op->Apply(*r, *op, settings);
      r->object->Message(MSG_UPDATE);
    }
    GeSyncMessage(kSyncEditMove, 0, 0, 0);
  });
  doc->EndUndo();

  const bool escaped = win->MouseDragEnd() == MOUSEDRAG_ESCAPE;
  if (escaped) {
    if (undoAdded) doc->DoUndo(FALSE);
    *manipulator = kept;
  }
  // Without the refit after a drag, the box stays where the drag put it: the checksum takes
  // in the moved objects so the next refresh does not refit it.
  if (!data.GetBool(KELVANE_REFIT_AFTER_DRAG, TRUE)) {
    GetWorkingObjectsSet(doc, bd, data, set, 1);
    checksum = LONG(ComputeChecksum(doc, bd, data, set));
  }
  OwnRedraw(KELVANE_REDRAW);
  EventAdd(0);
  DetectSnapping::Free(settings.snap);
  records.assign(nullptr, 0);
  if (!moved && !escaped) Pick(doc, bd, msg, x, y);
}

void KelvaneData::PivotDrag(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                            const BaseContainer& msg, Real x, Real y) {
  WorkingSet set;
  GetWorkingObjectsSet(doc, bd, data, set, 1);
  RefreshManipulator(doc, bd, data, &set);
  if (!manipulator) return;
  SmartPtr<GlobOperation> op = operation;
  Settings settings = DragSettings(doc, bd, data);
  const MHandle start = {LVector(), HANDLE_PIVOT, {0, 0, 0}};
  MHandle pivot = start;
  op->InitMove(settings, *manipulator, pivot, x, y);
  OwnRedraw(KELVANE_REDRAW);
  const Manipulator kept = *manipulator;

  // The box is not restored between steps: only the pivot moves, and no object changes.
  const Bool moved = RunDragSteps(*this, win, x, y, settings, data, [&](Real dx, Real dy) {
    pivot = start;
    op->MoveHandle(settings, *manipulator, pivot, dx, dy);
  });
  const bool escaped = win->MouseDragEnd() == MOUSEDRAG_ESCAPE;
  if (escaped) *manipulator = kept;
  else SetActiveToolId(SUBTOOL_LAST_PRIMARY, data);
  OwnRedraw(KELVANE_REDRAW);
  DetectSnapping::Free(settings.snap);
  if (!moved && !escaped) Pick(doc, bd, msg, x, y);
}

void KelvaneData::EmptyDrag(BaseDocument* doc, BaseDraw* bd, EditorWindow* win,
                            const BaseContainer& msg, Real x, Real y) {
  win->MouseDragStart(KEY_MLEFT, x, y, kDragFlags);
  Bool moved = FALSE;
  Real dx = 0, dy = 0;
  while (win->MouseDrag(&dx, &dy, nullptr) == MOUSEDRAG_CONTINUE)
    if (dx != 0 || dy != 0) moved = TRUE;
  if (!moved && win->MouseDragEnd() != MOUSEDRAG_ESCAPE) Pick(doc, bd, msg, x, y);
}

void KelvaneData::Pick(BaseDocument* doc, BaseDraw* bd, const BaseContainer& msg, Real x, Real y) {
  const LONG q = msg.GetLong(BFM_INPUT_QUALIFIER);
  C4DObjectList* list = C4DObjectList::Alloc();
  if (!list || !SelectionListCreate(doc, nullptr, bd, x, y, nullptr, list)) {
    C4DObjectList::Free(list);
    EventAdd(0);
    return;
  }
  const LONG count = list->GetCount();
  if (SameList(list, pickList)) {
    if (count >= 1) pickIndex = ((pickIndex + 1) % count + count) % count;
    C4DObjectList::Free(list);
  } else {
    pickIndex = count > 0 ? 0 : -1;
    C4DObjectList::Free(pickList);
    pickList = list;
  }
  if (pickIndex >= 0 && pickIndex < pickList->GetCount()) {
    BaseObject* op = pickList->GetObject(pickIndex);
    // An object freed since the list was made reads NULL: there is nothing to select.
    if (op) doc->SetSelection(op, (q & QUALIFIER_SHIFT) ? SELECTION_ADD : SELECTION_NEW);
  }
  EventAdd(0);
}
