/*
 * Implements the count and fill walks over a hierarchy. Each walk is one template, parameterised
 * by the predicate that takes an object (active spline or active line). The fill's callback writes
 * a taken object's points, segments and, for splines, tangents at the current indices. FillWalk
 * then advances pi by the object's points and si by JoinedSegments, which mirrors what CountWalk
 * added.
 */
#include "splinejoin.h"

#include "joinmath.h"

namespace {

// Both tests need the deform-mode switch on; the type test differs: any object flagged as a
// spline, against exactly Oline.
bool IsActiveSpline(const BaseObject* op) { return (op->GetInfo() & OBJECT_ISSPLINE) && op->GetDeformMode(); }
bool IsActiveLine(const BaseObject* op) { return op->GetType() == Oline && op->GetDeformMode(); }

template <class Takes>
void CountWalk(const BaseObject* op, LONG& scnt, LONG& pcnt, Takes takes) {
  if (takes(op)) {
    const SplineObject* sp = static_cast<const SplineObject*>(op);
    CountJoined(sp->GetPointCount(), sp->GetSegmentCount(), scnt, pcnt);
  }
  for (const BaseObject* c = op->GetDown(); c; c = c->GetNext()) CountWalk(c, scnt, pcnt, takes);
}

// Writes sp's n points (carried by inv × m) and its segments at pi and si (JoinSegments).
void AddPointsAndSegments(const SplineObject* sp, const Matrix& m, SplineObject* out, const Matrix& inv, LONG pi,
                          LONG si, Bool closed) {
  const LONG n = sp->GetPointCount();
  if (n > 0) CarryPoints(sp->GetPointR(), n, m, inv, out->GetPointW() + pi);
  // The output's segment tag needs room from si for JoinedSegments entries; GetVirtualObjects
  // makes it with the counted total.
  Segment* seg = static_cast<Segment*>(out->GetTagDataW(Tsegment)) + si;
  JoinSegments(sp->GetSegmentR(), sp->GetSegmentCount(), n, closed, seg);
}

bool HasTangents(const SplineObject* sp) {
  return sp->GetTangentR() && sp->GetTagDataCount(Ttangent) == sp->GetPointCount();
}

// The tangents of out's points pi .. pi + n - 1, which came from sp (see the header).
void AddTangents(const SplineObject* sp, const Matrix& m, SplineObject* out, const Matrix& inv, LONG pi) {
  // An output without one tangent per point gets no tangents written.
  if (!HasTangents(out)) return;
  const LONG n = sp->GetPointCount();
  const bool bezierOut = out->GetInterpolationType() == SPLINETYPE_BEZIER;
  if (bezierOut && HasTangents(sp)) {
    CarryTangents(sp->GetTangentR(), n, m, inv, out->GetTangentW() + pi);
    return;
  }
  if (bezierOut && sp->GetInterpolationType() != SPLINETYPE_LINEAR) {
    BaseSelect* sel = out->GetPointS();
    // The spline's range is selected, softened and deselected, so the command acts on these points
    // only; DeselectAll also clears any other selection the output had.
    sel->SelectAll(pi, pi + n - 1);
    ModelingCommandData cd;
    cd.op = out;
    cd.mode = MODELINGCOMMANDMODE_POINTSELECTION;
    SendModelingCommand(MCOMMAND_SPLINE_SOFT, cd);
    sel->DeselectAll();
    return;
  }
  Tangent* o = out->GetTangentW() + pi;
  for (LONG i = 0; i < n; ++i) o[i] = Tangent();
}

template <class Takes, class Fill>
void FillWalk(const BaseObject* op, const Matrix& parent, SplineObject* out, const Matrix& inv, LONG& pi, LONG& si,
              Takes takes, Fill fill) {
  // m is built by multiplying down the hierarchy, so each object's matrix is its parent's m times
  // its own local matrix.
  const Matrix m = parent * op->GetMl();
  if (takes(op)) {
    const SplineObject* sp = static_cast<const SplineObject*>(op);
    fill(sp, m, pi, si);
    // Advances exactly as CountJoined counted, so the next object starts right after this one's
    // ranges: a 5-point spline without a segment tag moves pi by 5 and si by 1.
    pi += sp->GetPointCount();
    si += JoinedSegments(sp->GetSegmentCount());
  }
  for (const BaseObject* c = op->GetDown(); c; c = c->GetNext()) FillWalk(c, m, out, inv, pi, si, takes, fill);
}

}  // namespace

void CountStuffHierarchy(const BaseObject* op, LONG& scnt, LONG& pcnt) { CountWalk(op, scnt, pcnt, IsActiveSpline); }

void CountStuffHierarchyLines(const BaseObject* op, LONG& scnt, LONG& pcnt) { CountWalk(op, scnt, pcnt, IsActiveLine); }

void AddStuffHierarchyLines(const BaseObject* op, const Matrix& parent, SplineObject* out, const Matrix& inv, LONG& pi,
                            LONG& si) {
  FillWalk(op, parent, out, inv, pi, si, IsActiveLine, [&](const SplineObject* sp, const Matrix& m, LONG p, LONG s) {
    AddPointsAndSegments(sp, m, out, inv, p, s, FALSE);
  });
}

void AddStuffHierarchy(const BaseObject* op, const Matrix& parent, SplineObject* out, const Matrix& inv, LONG& pi,
                       LONG& si) {
  FillWalk(op, parent, out, inv, pi, si, IsActiveSpline, [&](const SplineObject* sp, const Matrix& m, LONG p, LONG s) {
    // Points are written before tangents, because the softening branch in AddTangents works on the
    // carried points already in out.
    AddPointsAndSegments(sp, m, out, inv, p, s, sp->IsClosed());
    AddTangents(sp, m, out, inv, p);
  });
}
