/*
 * Fits the manipulator's oriented box to the working set, lays out its button bar, draws the box
 * with its pivot cross and lists corner-handle codes. UpdateBBox may first reset the orientation,
 * then maps each entry into box coordinates through the box inverse, gathers its bounds with
 * ComputeLocalBBox, and lets FitBoxToBounds set box, halfSize and valid. Drawing and the bar both
 * go through GetScaledMatrix, which maps unit-box coordinates to world, and produce nothing while
 * valid is FALSE.
 */
#include "manipulator.h"

#include <cmath>

#include "kelvane.h"
#include "workingset.h"

LocalBounds ComputeLocalBBox(BaseDocument*, BaseDraw*, const BaseContainer&, const Trafo& t,
                             ObjInfo& info) {
  LocalBounds bounds;
  BaseObject* object = info.object;
  if (object->IsInstanceOf(Opoint)) {
    // InitMore gives every accepted point object a selection; without one there is nothing
    // that could be read safely.
    if (!info.points) return bounds;
    const LONG count = info.GetPointCount();
    LONG first = 0, last = 0;
    // GetRange yields successive runs of selected indices until it returns FALSE; each run
    // first..last is added.
    for (LONG run = 0; info.points->GetRange(run, &first, &last); ++run)
      AddPointRange(bounds, t.m, info.pointArray, count, first, last);
  } else {
    AddCenteredBox(bounds, t.m, LV(object->GetMp()), LV(object->GetRad()));
  }
  return bounds;
}

void Manipulator::UpdateBBox(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                             DynArray<SmartPtr<ObjInfo> >& workingSet, bool realign) {
  if (realign) {
    // Identity means world axes; with auto-align the chosen entry's matrix is used instead, and an
    // index past the set's end keeps world axes.
    box = LMatrix();
    if (data.GetBool(KELVANE_AUTO_ALIGN)) {
      const LONG k = boxObjectIndex < 0 ? 0 : boxObjectIndex;
      if (size_t(k) < workingSet.GetCount()) box = workingSet[size_t(k)]->matrix;
    }
  }
  // The inverse is taken after realigning, so inv * info.matrix maps each entry's local points
  // into the new box frame.
  const LMatrix inv = !box;
  LocalBounds all;
  for (size_t i = 0; i < workingSet.GetCount(); ++i) {
    if (boxObjectIndex >= 0 && size_t(boxObjectIndex) != i) continue;
    ObjInfo& info = *workingSet[i];
    // Entries that InitMore rejects add nothing.
    if (!info.InitMore(doc, bd, data)) continue;
    const Trafo t = {bd, inv * info.matrix};
    const LocalBounds b = ComputeLocalBBox(doc, bd, data, t, info);
    // An entry without valid bounds adds the box-frame origin twice.
    all.Add(b.valid ? b.min : LVector());
    all.Add(b.valid ? b.max : LVector());
  }
  FitBoxToBounds(box, halfSize, valid, all);
}

void Manipulator::GetButtonDescr(BaseDraw* bd, DynArray<ButtonDescr>& out) {
  out.assign(nullptr, 0);
  if (!valid || !bd) return;
  const LMatrix s = GetScaledMatrix();
  BoxSp corners[8];
  int k = 0;
  // Corners are stored with x varying fastest, -1 before +1, so k = 5 is (+1, -1, +1).
  for (LONG cz = -1; cz <= 1; cz += 2)
    for (LONG cy = -1; cy <= 1; cy += 2)
      for (LONG cx = -1; cx <= 1; cx += 2, ++k) {
        corners[k].code[0] = cx;
        corners[k].code[1] = cy;
        corners[k].code[2] = cz;
        corners[k].screen = bd->WS(SV(s * LVector(cx, cy, cz)));
      }
  // A missing global or bitmap leaves a zero icon size.
  IconSize icons[4] = {};
  for (int id = 0; id < 4; ++id) {
    const BaseBitmap* bm = global ? global->icons[id] : nullptr;
    if (bm) icons[id] = IconSize{bm->GetWidth(), bm->GetHeight()};
  }
  ButtonDescr buttons[4];
  const LONG n = LayoutButtons(FindBarAnchor(corners), icons, buttons);
  for (LONG i = 0; i < n; ++i) out.append(buttons[i]);
  // The pivot and box-menu buttons continue the bar leftwards, so both stay reachable.
  ButtonDescr last = buttons[n - 1];
  for (LONG id : {LONG(SUBTOOL_PIVOT), KELVANE_BOX_MENU}) {
    const BaseBitmap* bm = global ? global->icons[id] : nullptr;
    last = NextButtonLeft(last, id, bm ? IconSize{bm->GetWidth(), bm->GetHeight()} : IconSize{0, 0});
    out.append(last);
  }
}

void Manipulator::Draw(BaseDraw* bd) {
  if (!valid) return;
  const Matrix s = SM(GetScaledMatrix());
  bd->DrawBox(s, 1.0f, Vector(0.9f, 0.9f, 0.9f), TRUE);
  if (pivotMode != PIVOT_PLACED) return;
  bd->SetPen(Vector(0.9f, 0.1f, 0.1f));
  const Vector p = s * SV(pivot);
  // Arms of 3.3 % of the summed axis lengths keep the cross in scale with the box.
  const Real arm = Real(0.033 * (LV(s.v1).GetLength() + LV(s.v2).GetLength() + LV(s.v3).GetLength()));
  bd->DrawHandle(p, 3, 0);
  const Vector axes[3] = {!s.v1, !s.v2, !s.v3};
  // Each line runs `arm` both ways along a normalised box axis; axis lengths 10, 20 and 30 give an
  // arm of 1.98.
  for (const Vector& u : axes) bd->DrawLine(p - u * arm, p + u * arm, 0);
}

void Manipulator::_RecCornerHandles(DynArray<MHandle>& out, const LVector& size, LONG depth) {
  LONG codes[8][3];
  // n is how many of the eight code slots were filled; positions stay zero for the caller to set.
  const LONG n = CornerHandleCodes(size, depth, codes);
  for (LONG k = 0; k < n; ++k) {
    const MHandle h = {LVector(), HANDLE_CORNER, {codes[k][0], codes[k][1], codes[k][2]}};
    out.append(h);
  }
}
