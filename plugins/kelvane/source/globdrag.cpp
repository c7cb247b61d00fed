// The view side of the transform operations: setting up a drag frame, mapping mouse steps into
// it (with the host's snapping) and the drawing during a drag.
#include "globoperation.h"

#include <cmath>

VLine SWLine(Real x, Real y, BaseDraw* bd) {
  const LVector a = LV(bd->SW(Vector(x, y, 0.1f)));
  const LVector b = LV(bd->SW(Vector(x, y, 1.0f)));
  return VLine{a, b - a};
}

LVector GetLocalMouseCoord(BaseDraw* bd, LMatrix m, LVector normal, LReal d, Real x, Real y,
                           LONG& ok) {
  const VLine ray = m * SWLine(x, y, bd);
  const LReal t = LinePlaneIntersection(ray, normal, d);
  ok = t < 9e18 ? 1 : 0;
  return ok ? ray.origin + ray.dir * t : ray.origin;
}

void GlobOperation::InitMove(Settings& settings, Manipulator& manipulator, const MHandle& handle,
                             Real, Real) {
  const LVector pivot = FindPivot(settings, manipulator, handle);
  // The pivot drag grabs the pivot itself: starting from the handle position the caller gives
  // would make the pivot jump to wherever that lies, and aligning x with a zero-length
  // pivot-to-handle direction would leave the frame to chance. It moves in the plane of the
  // box axes that best match the screen, like a corner.
  const bool pivotDrag = handle.kind == HANDLE_PIVOT;
  const LVector grabbed = pivotDrag ? pivot : handle.pos;
  const LMatrix cam = LM(settings.bd->GetMg());
  LMatrix ref = cam;
  if (handle.kind != HANDLE_CORNER && !pivotDrag && AlignXToPivot()) {
    const LVector dirX = !(grabbed - pivot);
    LVector dirY, dirZ;
    if (std::fabs(dirX * cam.v3) < 0.9) {
      dirY = !(cam.v3 % dirX);
      dirZ = !(dirX % dirY);
    } else {
      dirZ = !(dirX % cam.v2);
      dirY = !(dirZ % dirX);
    }
    ref = LMatrix(LVector(), dirX, dirY, dirZ);
  }
  frame = FindPivotMatrix(manipulator.box, manipulator.halfSize, ref, PreferNonzeroXY() ? 1 : 0);
  frame.off = pivot;
  frameInv = !frame;
  const LVector h = frameInv * grabbed;
  startPoint = LVector(h.x, h.y, 0);
  planeZ = h.z;
  currentPoint = rawPoint = startPoint;
  if (settings.snap)
    settings.snap->Init(settings.doc, settings.bd, nullptr, SV(frame * startPoint), 0, 0, 0, 0);
  mouse = LV(settings.bd->WS(SV(grabbed)));
}

void GlobOperation::MoveHandle(Settings& settings, Manipulator& manipulator, const MHandle& handle,
                               Real dx, Real dy) {
  snapped = FALSE;
  mouse.x += LReal(dx);
  mouse.y += LReal(dy);
  LONG ok = 0;
  LVector p = GetLocalMouseCoord(settings.bd, frameInv, LVector(0, 0, 1), planeZ, Real(mouse.x),
                                 Real(mouse.y), ok);
  if (!ok) {
    // Looking along the drag plane: fall back to the plane through the handle across frame y.
    p = GetLocalMouseCoord(settings.bd, frameInv, LVector(0, 1, 0), startPoint.y, Real(mouse.x),
                           Real(mouse.y), ok);
    if (!ok) p = startPoint;
  }
  p.z = 0;
  currentPoint = rawPoint = p;
  if (settings.snap && settings.snap->IsEnabled(settings.doc)) {
    const LVector w = frame * LVector(rawPoint.x, rawPoint.y, 0);
    Vector delta;
    if (settings.snap->SnapTo(SV(w), &delta)) {
      snapped = TRUE;
      currentPoint = frameInv * (w + LV(delta));
    }
  }
  UpdateTransformation(settings, manipulator, handle);
}

void GlobOperation::GeneralDraw(BaseDraw* bd, Manipulator& manipulator) {
  bd->SetMatrix_Matrix(nullptr, SM(frame));
  bd->SetPen(Vector(0.9f, 0.1f, 0.1f));
  Draw(bd, manipulator);
}

void GlobRotateOperation::Draw(BaseDraw* bd, Manipulator& manipulator) {
  const Real r = Real(startPoint.GetLength());
  Matrix c = MatrixScale(Vector(r, r, r));
  c.off.z = Real((frameInv * manipulator.box.off).z);
  bd->DrawCircle(c);
}
