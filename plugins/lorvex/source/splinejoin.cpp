#include "splinejoin.h"

#include <climits>

namespace {

LONG SaturatingAdd(LONG a, LONG b) { return a > LONG_MAX - b ? LONG_MAX : a + b; }

bool IsActiveSpline(const BaseObject* op) { return (op->GetInfo() & OBJECT_ISSPLINE) && op->GetDeformMode(); }
bool IsActiveLine(const BaseObject* op) { return op->GetType() == Oline && op->GetDeformMode(); }

// What an object of the walk's kind adds: its points and at least one segment.
void Count(const SplineObject* sp, LONG& scnt, LONG& pcnt) {
  pcnt = SaturatingAdd(pcnt, sp->GetPointCount());
  scnt = SaturatingAdd(scnt, LMax(1, sp->GetSegmentCount()));
}

template <class Takes>
void CountWalk(const BaseObject* op, LONG& scnt, LONG& pcnt, Takes takes) {
  if (takes(op)) Count(static_cast<const SplineObject*>(op), scnt, pcnt);
  for (const BaseObject* c = op->GetDown(); c; c = c->GetNext()) CountWalk(c, scnt, pcnt, takes);
}

// Writes sp's n points (carried by inv × m) and its segments at pi and si. A spline without
// segment tag is one segment closed as `closed`; a copied segment keeps to the points sp has
// left, so a malformed tag cannot take points of the next object.
void AddPointsAndSegments(const SplineObject* sp, const Matrix& m, SplineObject* out, const Matrix& inv, LONG pi,
                          LONG si, Bool closed) {
  const LONG n = sp->GetPointCount();
  if (n > 0) {
    const Vector* p = sp->GetPointR();
    Vector* q = out->GetPointW() + pi;
    for (LONG i = 0; i < n; ++i) q[i] = inv * (m * p[i]);
  }

  Segment* seg = static_cast<Segment*>(out->GetTagDataW(Tsegment)) + si;
  const LONG scnt = sp->GetSegmentCount();
  const Segment* own = sp->GetSegmentR();
  if (scnt <= 0 || !own) {
    seg[0].cnt = n;
    seg[0].closed = closed;
    return;
  }
  LONG left = n;
  for (LONG s = 0; s < scnt; ++s) {
    seg[s].cnt = LMax(0, LMin(own[s].cnt, left));
    seg[s].closed = own[s].closed;
    left -= seg[s].cnt;
  }
}

bool HasTangents(const SplineObject* sp) {
  return sp->GetTangentR() && sp->GetTagDataCount(Ttangent) == sp->GetPointCount();
}

// The tangents of out's points pi .. pi + n - 1, which came from sp (see the header).
void AddTangents(const SplineObject* sp, const Matrix& m, SplineObject* out, const Matrix& inv, LONG pi) {
  if (!HasTangents(out)) return;
  const LONG n = sp->GetPointCount();
  const bool bezierOut = out->GetInterpolationType() == SPLINETYPE_BEZIER;
  if (bezierOut && HasTangents(sp)) {
    const Tangent* t = sp->GetTangentR();
    Tangent* o = out->GetTangentW() + pi;
    for (LONG i = 0; i < n; ++i) {
      o[i].vl = inv ^ (m ^ t[i].vl);
      o[i].vr = inv ^ (m ^ t[i].vr);
    }
    return;
  }
  if (bezierOut && sp->GetInterpolationType() != SPLINETYPE_LINEAR) {
    BaseSelect* sel = out->GetPointS();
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
  const Matrix m = parent * op->GetMl();
  if (takes(op)) {
    const SplineObject* sp = static_cast<const SplineObject*>(op);
    fill(sp, m, pi, si);
    pi += sp->GetPointCount();
    si += LMax(1, sp->GetSegmentCount());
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
    AddPointsAndSegments(sp, m, out, inv, p, s, sp->IsClosed());
    AddTangents(sp, m, out, inv, p);
  });
}
