/*
 * Scales the host's parametric primitives by rewriting their size parameters instead of their
 * matrices. A type table gives each primitive's size parameters, and the wrappers turn them into a
 * vector of up to three degrees of freedom. AnalzeParameters probes a throwaway clone to find how
 * the half extents grow per unit of each degree of freedom. ScaleSolve::Init stores that growth
 * matrix with the object's axes. Each SolveAxis call then picks the parameter that drives the
 * wanted extent hardest, eliminates it, and fits the other two in a least-squares sense.
 */
#include "paramwrapper.h"

#include <cmath>

namespace {

// Size parameters per primitive type; a vector parameter lists its three components.
struct PrimitiveParams {
  LONG type;
  LONG vectorId;   // 0: the ids below are plain parameters
  LONG ids[3];
  // Number of used entries of ids, from 1 to 3 in the table below; getIntDescr copies exactly this
  // many.
  LONG count;
};

constexpr LONG kX = 1000, kY = 1001, kZ = 1002;

// Searched linearly by type and the first match wins; a type not listed gets zero degrees of
// freedom.
const PrimitiveParams kPrimitives[] = {
    {Ocube, 1100, {kX, kY, kZ}, 3},      {Osphere, 0, {1110}, 1},
    {Oplatonic, 0, {1120}, 1},           {Ocone, 0, {1130, 1131, 1132}, 3},
    {Otorus, 0, {1150, 1151}, 2},        {Odisc, 0, {1161}, 1},
    {Otube, 0, {1170, 1172}, 2},         {Ofigure, 0, {1210}, 1},
    {Opyramid, 1220, {kX, kY, kZ}, 3},   {Oplane, 0, {1230, 1231}, 2},
    {Ofractal, 1240, {kX, kY, kZ}, 3},   {Ocylinder, 0, {5000, 5005}, 2},
    {Ocapsule, 0, {5200, 5201}, 2},      {Ooiltank, 0, {5100, 5102}, 2},
    {Orelief, 1260, {kX, kY, kZ}, 3},    {Osinglepoly, 0, {1270, 1271}, 2},
};

LReal RealOf(BaseObject* op, const DescID& id) {
  GeData d;
  // A null object or an unreadable parameter reads as 0.
  if (!op || !op->GetParameter(id, d, 0)) return 0;
  return d.GetLReal();
}

// Row r, column c of the 3 × 3 part (column c is the image of axis c).
LReal& At(LMatrix& m, LONG r, LONG c) { return (c == 0 ? m.v1 : c == 1 ? m.v2 : m.v3)[r]; }
LReal At(const LMatrix& m, LONG r, LONG c) { return (c == 0 ? m.v1 : c == 1 ? m.v2 : m.v3)[r]; }

// a × b on the 3 × 3 parts; the offset is zero.
LMatrix Mul3(const LMatrix& a, const LMatrix& b) {
  LMatrix r = a * b;
  r.off = LVector();
  return r;
}

}  // namespace

// --- Wrappers ---------------------------------------------------------------------------------

SmartPtr<ParamWrapper> ParamWrapper::alloc(BaseObject* object) {
  // A null object gives type 0, which falls through to a plain wrapper whose getIntDescr leaves
  // the count at 0.
  const LONG type = object ? object->GetType() : 0;
  if (type == Ocone) return SmartPtr<ParamWrapper>(gNew ParamWrapperOcone(object));
  if (type == Otorus) return SmartPtr<ParamWrapper>(gNew ParamWrapperOtorus(object));
  return SmartPtr<ParamWrapper>(gNew ParamWrapper(object));
}

ParamWrapper::ParamWrapper(BaseObject* op) : object(op) { getIntDescr(op, ids, numDof); }

void ParamWrapper::getIntDescr(BaseObject* op, DescID* out, LONG& count) {
  count = 0;
  if (!op) return;
  for (const PrimitiveParams& p : kPrimitives) {
    if (p.type != op->GetType()) continue;
    // A vector parameter gets a two-level id, the vector and then its component; a plain one gets
    // a single level.
    for (LONG i = 0; i < p.count; ++i)
      out[i] = p.vectorId ? DescID(DescLevel(p.vectorId, DA_VECTOR, 0), DescLevel(p.ids[i], DA_REAL, 0))
                          : DescID(p.ids[i]);
    count = p.count;
    return;
  }
}

LReal ParamWrapper::Read(LONG i) const { return RealOf(object, ids[i]); }

void ParamWrapper::Write(LONG i, LReal value) {
  // The value is narrowed to Real before it is stored.
  if (object) object->SetParameter(ids[i], GeData(Real(value)), 0);
}

void ParamWrapper::get(LVector& v) {
  for (LONG i = 0; i < numDof && i < 3; ++i) v[i] = Read(i);
}

void ParamWrapper::set(const LVector& v) {
  for (LONG i = 0; i < numDof && i < 3; ++i) Write(i, v[i]);
}

void ParamWrapperOcone::get(LVector& v) {
  const LReal a = Read(0), b = Read(1);
  // Radii 2 and 5 give x = 5.
  v.x = a > b ? a : b;
  v.y = Read(2);
}

void ParamWrapperOcone::set(const LVector& v) {
  const LReal a = Read(0), b = Read(1);
  // The larger radius takes v.x and the smaller keeps its ratio to it: a = 2, b = 5, v.x = 10
  // writes 4 and 10. A larger radius of 0 leaves the other unscaled.
  if (a > b) {
    Write(0, v.x);
    Write(1, b * (a > 0 ? v.x / a : 1));
  } else {
    Write(0, a * (b > 0 ? v.x / b : 1));
    Write(1, v.x);
  }
  Write(2, v.y);
}

void ParamWrapperOtorus::get(LVector& v) {
  ParamWrapper::get(v);
  // Ring 4 and pipe 1 give x = 5; set writes back the ring radius 5 - 1 = 4.
  v.x = v.x + v.y;
}

void ParamWrapperOtorus::set(const LVector& v) {
  Write(0, v.x - v.y);
  Write(1, v.y);
}

// --- Analysis ---------------------------------------------------------------------------------

LMatrix AnalzeParameters(BaseObject* object) {
  const LVector zero;
  LMatrix r(zero, zero, zero, zero);
  if (!object) return r;
  // Probing happens on a clone, so the object's own parameters never change here.
  BaseObject* clone = static_cast<BaseObject*>(object->GetClone(kCloneWithoutTagsAndChildren));
  SmartPtr<ParamWrapper> wrapper = clone ? ParamWrapper::alloc(clone) : SmartPtr<ParamWrapper>();
  if (!clone || !wrapper) {
    if (clone) BaseObject::Free(clone);
    return r;
  }
  LVector p;
  wrapper->get(p);
  const LONG n = wrapper->getNumDof();
  for (LONG i = 0; i < n && i < 3; ++i) {
    // The step is 10% of the value, so p = 20 gives step 2. A value that replaces a near-zero
    // parameter stays in p for the later columns.
    Real step = Real(std::fabs(p[i]) * 0.1);
    // A parameter at 0 would give no growth to measure.
    if (step <= Real(0.0001)) {
      p[i] = 0.001;
      step = Real(0.0001);
    }
    // The base values are written and updated before the first GetRad, so r0 reflects p and not
    // the clone's previous state.
    wrapper->set(p);
    clone->Message(MSG_UPDATE);
    const LVector r0(clone->GetRad());
    LVector q = p;
    q[i] = p[i] + step;
    wrapper->set(q);
    clone->Message(MSG_UPDATE);
    const LVector r1(clone->GetRad());
    // With r0.x = 10, r1.x = 12 and step 2, the growth along x is 1 per unit.
    const LVector growth = (r1 - r0) * (1.0 / LReal(step));
    (i == 0 ? r.v1 : i == 1 ? r.v2 : r.v3) = growth;
  }
  BaseObject::Free(clone);
  return r;
}

// --- Solve ------------------------------------------------------------------------------------

void ScaleSolve::Init(BaseObject* op, const LMatrix& m, LONG lead, LONG other, const LVector* start) {
  object = op;
  leadAxis = lead;
  otherAxis = other;
  axes = m;
  axes.off = LVector();
  absAxes = LMatrix(LVector(), VectorAbs(axes.v1), VectorAbs(axes.v2), VectorAbs(axes.v3));
  wrapper = ParamWrapper::alloc(op);
  // numDof stays 0 here, so ScalePrimitive skips the solve and only moves the object.
  if (!wrapper || wrapper->getNumDof() < 1) return;
  numDof = wrapper->getNumDof();
  paramMatrix = AnalzeParameters(op);
  for (LONG k = 0; k < 3; ++k)
    GeDebugOut("P %lf %lf %lf", paramMatrix.v1[k], paramMatrix.v2[k], paramMatrix.v3[k]);
  if (start) params = *start;
  else wrapper->get(params);
}

LONG ScaleSolve::SolveAxis(LONG a, LVector& p) {
  if (a < 0 || a > 1) return 0;
  // e holds the half extents in the object's frame at p.
  const LVector e = paramMatrix * p;
  // The corner furthest along +a; the first of equals wins.
  Real best = 0;
  LVector c, sign;
  bool found = false;
  // best starts at 0, so only a corner with a positive coordinate along a can win.
  for (LONG sz = -1; sz <= 1; sz += 2)
    for (LONG sy = -1; sy <= 1; sy += 2)
      for (LONG sx = -1; sx <= 1; sx += 2) {
        const LVector corner = axes * LVector(sx * e.x, sy * e.y, sz * e.z);
        if (corner[a] > LReal(best)) {
          best = Real(corner[a]);
          c = corner;
          sign = LVector(sx, sy, sz);
          found = true;
        }
      }
  if (!found) {
    GeDebugOut("  bad parameter matrix");
    return 0;
  }
  // Row a of k gives the extent along a; rows of cm give the chosen corner's frame coordinates.
  const LMatrix k = Mul3(absAxes, paramMatrix);
  const LMatrix cm = Mul3(Mul3(axes, LMatrixScale(sign)), paramMatrix);
  const LONG o = 1 - a;
  LMatrix r;
  LVector b;
  // The system r * p = b has row a asking for the target extent, while rows o and 2 keep the
  // corner's current coordinates.
  for (LONG col = 0; col < 3; ++col) {
    At(r, a, col) = At(k, a, col);
    At(r, o, col) = At(cm, o, col);
    At(r, 2, col) = At(cm, 2, col);
  }
  b[a] = target[a];
  b[o] = c[o];
  b[2] = c[2];

  // f is the column with the largest coefficient in row a, the later one of equals; row (0.5, 2,
  // 2) gives f = 2.
  LONG f = 0;
  for (LONG col = 1; col < 3; ++col)
    if (At(r, a, col) >= At(r, a, f)) f = col;
  const LONG lo = f == 0 ? 1 : 0, hi = f == 2 ? 1 : 2;
  const LONG x1 = At(r, a, hi) > At(r, a, lo) ? hi : lo;
  const LONG x2 = x1 == lo ? hi : lo;
  const LReal pivot = At(r, a, f);
  // No parameter changes the extent along a: dividing by the pivot would write NaN or infinity
  // into the object's parameters.
  if (!(pivot != 0) || !std::isfinite(pivot)) {
    GeDebugOut("  bad parameter matrix");
    return 0;
  }
  const LReal ra1 = At(r, a, x1), ra2 = At(r, a, x2);
  // Eliminates p[f] from rows o and 2 using p[f] = (b[a] - ra1 * p[x1] - ra2 * p[x2]) / pivot.
  for (LONG row : {o, LONG(2)}) {
    const LReal ratio = At(r, row, f) / pivot;
    At(r, row, x1) -= ra1 * At(r, row, f) / pivot;
    At(r, row, x2) -= ra2 * At(r, row, f) / pivot;
    b[row] -= ratio * b[a];
  }

  LReal v1 = 0, v2 = 0;
  // Solves rows o and 2 by least squares through the normal equations. With two degrees of freedom
  // w is 0, which gives v1 = ub / uu and v2 = 0.
  if (numDof >= 2) {
    const LReal u0 = At(r, o, x1), u1 = At(r, 2, x1);
    const LReal w0 = numDof == 3 ? At(r, o, x2) : 0, w1 = numDof == 3 ? At(r, 2, x2) : 0;
    const LReal uu = u0 * u0 + u1 * u1, uw = u0 * w0 + u1 * w1;
    const LReal ww = numDof == 3 ? w0 * w0 + w1 * w1 : 1;
    const LReal ub = u0 * b[o] + u1 * b[2], wb = w0 * b[o] + w1 * b[2];
    const LReal det = uu * ww - uw * uw;
    // A near-singular fit keeps the current values of x1 and x2.
    if (det < 1e-16) {
      GeDebugOut("  singular matrix");
      v1 = p[x1];
      v2 = p[x2];
    } else {
      v1 = (ww * ub - uw * wb) / det;
      v2 = (uu * wb - uw * ub) / det;
    }
  }
  p[x1] = v1;
  p[x2] = v2;
  // Back-substitution into row a; with one degree of freedom, target 6 and pivot 2 give p[f] = 3.
  p[f] = (target[a] - v1 * ra1 - v2 * ra2) / pivot;
  return 1;
}
