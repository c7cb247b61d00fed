// The weld drag: press on the hovered point, drag onto another point of the same object, release.
#include "mktool.h"

namespace {

// MouseDragStart's flags.
constexpr LONG kDragFlags = 1;
// The pause of a drag step in which the mouse did not move, in milliseconds.
constexpr LONG kRestSleep = 50;

}  // namespace

Bool MkToolData::MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                            const BaseContainer& msg) {
  ToolActiveData* cache = Cache();
  if (!cache || !win) return TRUE;
  Real x = msg.GetReal(BFM_INPUT_X), y = msg.GetReal(BFM_INPUT_Y);
  if (msg.GetLong(BFM_INPUT_CHANNEL) != BFM_INPUT_MOUSELEFT) return TRUE;
  Bool changed = FALSE;
  if (!cache->Update(doc, bd, data, changed)) return FALSE;
  // A target left from an earlier drag (Escape, a refused weld) must not be welded onto.
  target = PickResult();
  hovered = cache->Pick(nullptr, x, y);
  if (!hovered.object) return TRUE;
  link->SetLink(hovered.object);

  DrawViews(MISKEL_REDRAW, nullptr);
  win->MouseDragStart(KEY_MLEFT, x, y, kDragFlags);
  Real dx, dy;
  BaseContainer channels;
  LONG qualifier = 0;
  while (win->MouseDrag(&dx, &dy, &channels) == MOUSEDRAG_CONTINUE) {
    qualifier = channels.GetLong(BFM_INPUT_QUALIFIER);
    if (dx == 0 && dy == 0) {
      GeSleep(kRestSleep);
      continue;
    }
    x += dx;
    y += dy;
    PickResult now = cache->Pick(hovered.object, x, y);
    if (now.object != hovered.object) now = PickResult();
    const bool moved = !now.SamePoint(target);
    target = now;
    if (moved) DrawViews(MISKEL_REDRAW_DRAG_STEP, nullptr);
  }
  if (win->MouseDragEnd() == MOUSEDRAG_ESCAPE) return TRUE;
  // Released over empty space, another object or the pressed point itself: nothing to weld.
  if (!target.object || target.object != hovered.object || target.index == hovered.index) return TRUE;
  if (!Weld((qualifier & QUALIFIER_CTRL) != 0)) return FALSE;
  hovered = PickResult();
  target = PickResult();
  EventAdd(0);
  return TRUE;
}

Bool MkToolData::Weld(Bool ctrl) {
  Modeling* kernel = Modeling::Alloc();
  BaseObject* op = hovered.object;
  Bool ok = kernel && kernel->InitObject(op, 0);
  Vector p1, p2;
  ok = ok && kernel->GetPoint(op, hovered.index, &p1) && kernel->GetPoint(op, target.index, &p2) &&
       kernel->WeldPoints(op, hovered.index, target.index);
  if (ok && ctrl) ok = kernel->SetPoint(op, target.index, (p1 + p2) * 0.5f, 0);
  ok = ok && kernel->Commit(op, MODELING_COMMIT_ADDUNDO, nullptr);
  Modeling::Free(kernel);
  return ok;
}
