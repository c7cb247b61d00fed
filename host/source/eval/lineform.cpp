// Line forms of splines: the polyline the views draw and deformers of splines work on, and the
// modelling command that gives Bezier splines the tangents of the cubic interpolation.
#include "lineform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The spline's own segments: without a segment tag one segment of every point, closed as the
// spline is; counts that run past the points are cut.
std::vector<Segment> Segments(const SplineObject* sp) {
  const LONG n = sp->GetPointCount();
  std::vector<Segment> out;
  const Segment* seg = sp->GetSegmentR();
  const LONG scnt = sp->GetSegmentCount();
  if (!seg || scnt <= 0) {
    Segment s;
    s.cnt = n;
    s.closed = sp->IsClosed();
    out.push_back(s);
    return out;
  }
  LONG start = 0;
  for (LONG i = 0; i < scnt; ++i) {
    Segment s = seg[i];
    s.cnt = std::max<LONG>(0, std::min<LONG>(s.cnt, n - start));
    start += s.cnt;
    out.push_back(s);
  }
  return out;
}

// Tangents of the cubic interpolation at point i of a segment of m points p: (p[i+1] - p[i-1]) / 6
// to the right and its negative to the left; open ends repeat their point, closed ones wrap.
Vector CubicTangent(const Vector* p, LONG m, bool closed, LONG i) {
  const LONG prev = i > 0 ? i - 1 : closed ? m - 1 : 0;
  const LONG next = i < m - 1 ? i + 1 : closed ? 0 : m - 1;
  return (p[next] - p[prev]) * (1.0f / 6.0f);
}

Vector Bezier(const Vector& a, const Vector& b, const Vector& c, const Vector& d, Real t) {
  const Real s = 1.0f - t;
  return a * (s * s * s) + b * (3.0f * s * s * t) + c * (3.0f * s * t * t) + d * (t * t * t);
}

Real Turn(const Vector& u, const Vector& v) {
  const Real lu = Len(u), lv = Len(v);
  if (lu <= 0 || lv <= 0) return 0;
  return std::acos(std::max(-1.0f, std::min(1.0f, (u * v) / (lu * lv))));
}

// Points of one span strictly between its ends, in order.
struct Span {
  Vector a, b, c, d;
  void Uniform(LONG count, std::vector<Vector>& out) const {
    for (LONG k = 1; k <= count; ++k) out.push_back(Bezier(a, b, c, d, Real(k) / Real(count + 1)));
  }
  // Halves [t0, t1] while the chords to and from its middle turn by more than angle.
  void Adaptive(Real t0, const Vector& p0, Real t1, const Vector& p1, Real angle, int levels, std::vector<Vector>& out) const {
    const Real tm = 0.5f * (t0 + t1);
    const Vector pm = Bezier(a, b, c, d, tm);
    if (levels <= 0 || Turn(pm - p0, p1 - pm) <= angle) return;
    Adaptive(t0, p0, tm, pm, angle, levels - 1, out);
    out.push_back(pm);
    Adaptive(tm, pm, t1, p1, angle, levels - 1, out);
  }
};

constexpr int kAdaptiveLevels = 8;  // at most 256 pieces per span
constexpr LONG kMostUniform = 100000;
// A line form beyond this many points is refused as if memory were short.
constexpr size_t kMostLinePoints = size_t(1) << 24;

}  // namespace

LineObject* BuildLineForm(const SplineObject* sp) {
  if (!sp) return nullptr;
  const BaseContainer* bc = sp->GetDataInstance();
  const LONG type = bc->GetLong(SPLINEOBJECT_TYPE);
  const LONG interpolation = bc->GetLong(SPLINEOBJECT_INTERPOLATION);
  const LONG sub = std::max<LONG>(0, std::min<LONG>(bc->GetLong(SPLINEOBJECT_SUB), kMostUniform));
  const Real angle = bc->GetReal(SPLINEOBJECT_ANGLE);
  const bool control = type == SPLINETYPE_LINEAR || interpolation == 0;
  const Vector* p = sp->GetPointR();
  const Tangent* tan = type == SPLINETYPE_BEZIER && sp->GetTangentR() && sp->GetTagDataCount(Ttangent) == sp->GetPointCount()
                           ? sp->GetTangentR()
                           : nullptr;

  // A segment is drawn closed when its own flag or the spline's closed parameter says so: a
  // spline whose segments were written open (a joined one) is closed as a whole by the parameter.
  const bool allClosed = sp->IsClosed() != FALSE;
  const std::vector<Segment> segs = Segments(sp);
  std::vector<Vector> pts;
  std::vector<Segment> outSegs;
  LONG start = 0;
  for (const Segment& seg : segs) {
    const size_t first = pts.size();
    const LONG m = seg.cnt;
    Segment s = seg;
    if (allClosed) s.closed = TRUE;
    const Vector* q = p + start;
    const LONG spans = m < 2 ? 0 : s.closed ? m : m - 1;
    for (LONG i = 0; i < m; ++i) {
      pts.push_back(q[i]);
      if (control || i >= spans) continue;
      const LONG j = (i + 1) % m;
      Span span;
      span.a = q[i];
      span.d = q[j];
      if (tan) {
        span.b = q[i] + tan[start + i].vr;
        span.c = q[j] + tan[start + j].vl;
      } else if (type != SPLINETYPE_BEZIER) {
        span.b = q[i] + CubicTangent(q, m, s.closed, i);
        span.c = q[j] - CubicTangent(q, m, s.closed, j);
      } else {
        span.b = span.a;
        span.c = span.d;
      }
      if (interpolation == 1 || interpolation == 2) span.Uniform(sub, pts);
      else span.Adaptive(0, span.a, 1, span.d, angle, kAdaptiveLevels, pts);
      if (pts.size() > kMostLinePoints) return nullptr;
    }
    Segment o;
    o.cnt = LONG(pts.size() - first);
    o.closed = s.closed;
    outSegs.push_back(o);
    start += m;
  }

  LineObject* line = LineObject::Alloc(LONG(pts.size()), 0);
  if (!line) return nullptr;
  VariableTag* segTag = line->MakeVariableTag(Tsegment, LONG(outSegs.size()));
  if (!segTag) {
    BaseObject* l = line;
    BaseObject::Free(l);
    return nullptr;
  }
  std::copy(outSegs.begin(), outSegs.end(), static_cast<Segment*>(segTag->GetDataAddressW()));
  std::copy(pts.begin(), pts.end(), line->GetPointW());
  line->SetName(sp->GetName());
  line->SetMl(sp->GetMl());
  if (control) {
    // The line's points are the control points: their vertex maps still fit.
    const LONG n = LONG(pts.size());
    for (const BaseTag* t = sp->GetFirstTag(); t; t = static_cast<const BaseTag*>(t->GetNext())) {
      const VariableTag* map = dynamic_cast<const VariableTag*>(t);
      if (!map || !t->IsInstanceOf(Tvertexmap) || map->GetDataCount() < n) continue;
      VariableTag* copy = line->MakeVariableTag(Tvertexmap, n);
      if (!copy) {
        BaseObject* l = line;
        BaseObject::Free(l);
        return nullptr;
      }
      copy->SetName(t->GetName());
      const Real* values = static_cast<const Real*>(map->GetDataAddressR());
      std::copy(values, values + n, static_cast<Real*>(copy->GetDataAddressW()));
    }
  }
  return line;
}

// --- Modelling command ------------------------------------------------------------------------

namespace {

Bool SoftTangents(BaseObject* op, LONG mode) {
  SplineObject* sp = dynamic_cast<SplineObject*>(op);
  if (!sp || !(sp->GetInfo() & OBJECT_ISSPLINE) || sp->GetDataInstance()->GetLong(SPLINEOBJECT_TYPE) != SPLINETYPE_BEZIER)
    return FALSE;
  const LONG n = sp->GetPointCount();
  if (sp->GetTagDataCount(Ttangent) != n) {
    VariableTag* t = dynamic_cast<VariableTag*>(sp->GetTag(Ttangent));
    if (!t) t = sp->MakeVariableTag(Ttangent, n);
    if (!t || !t->Resize(n)) return FALSE;
  }
  const Vector* p = sp->GetPointR();
  Tangent* tan = sp->GetTangentW();
  const BaseSelect* sel = sp->GetPointS();
  LONG start = 0;
  for (const Segment& s : Segments(sp)) {
    for (LONG i = 0; i < s.cnt; ++i) {
      if (mode == MODELINGCOMMANDMODE_POINTSELECTION && !sel->IsSelected(start + i)) continue;
      const Vector v = CubicTangent(p + start, s.cnt, s.closed != FALSE, i);
      tan[start + i].vr = v;
      tan[start + i].vl = -v;
    }
    start += s.cnt;
  }
  sp->Message(MSG_UPDATE);
  return TRUE;
}

Bool SoftCommand(LONG, ModelingCommandData& data) {
  if (!data.arr) return data.op ? SoftTangents(data.op, data.mode) : FALSE;
  Bool all = data.arr->GetCount() > 0;
  for (LONG i = 0; i < data.arr->GetCount(); ++i)
    if (!SoftTangents(dynamic_cast<BaseObject*>(data.arr->GetIndex(i)), data.mode)) all = FALSE;
  return all;
}

struct RegisterSoft {
  RegisterSoft() { RegisterModelingCommand(MCOMMAND_SPLINE_SOFT, SoftCommand); }
} registerSoft;

}  // namespace
