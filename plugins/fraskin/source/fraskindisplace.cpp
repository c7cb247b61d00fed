/*
 * Per-point maths of the deformer: point normals from summed face normals, the move direction, the
 * falloff argument, the noise lookup position, and the final move back into object space.
 */
#include "fraskindisplace.h"

#include "fraskinids.h"

namespace {

inline bool Corner(LONG i, LONG n) { return i >= 0 && i < n; }

// v * v is the squared length. A zero vector is returned as is rather than normalised.
Vector UnitOrZero(const Vector& v) { return v * v > 0 ? !v : Vector(0, 0, 0); }

}  // namespace

void AccumulatePointNormals(const Vector* points, LONG n, const CPolygon* polygons, LONG pcnt, Vector* normals) {
  for (LONG i = 0; i < n; ++i) normals[i] = Vector(0, 0, 0);
  for (LONG k = 0; k < pcnt; ++k) {
    const CPolygon& v = polygons[k];
    if (!Corner(v.a, n) || !Corner(v.b, n) || !Corner(v.c, n) || !Corner(v.d, n)) continue;
    const Vector f = CalcFaceNormal(points, v);
    normals[v.a] += f;
    normals[v.b] += f;
    normals[v.c] += f;
    // A triangle repeats c as d, so d is added only for a quad; otherwise c would count twice.
    if (v.d != v.c) normals[v.d] += f;
  }
  for (LONG i = 0; i < n; ++i) normals[i] = !normals[i];
}

Vector DisplaceDirection(LONG direction, const Vector& q, const Vector& normal) {
  switch (direction) {
    case FRASKIN_DIR_NORMAL: return normal;
    case FRASKIN_DIR_RADIAL: return UnitOrZero(q);
    case FRASKIN_DIR_Z: return Vector(0, 0, 1);
    case FRASKIN_DIR_Y: return Vector(0, 1, 0);
    case FRASKIN_DIR_X: return Vector(1, 0, 0);
    case FRASKIN_DIR_FROM_Z: return UnitOrZero(Vector(q.x, q.y, 0));
    case FRASKIN_DIR_FROM_Y: return UnitOrZero(Vector(q.x, 0, q.z));
    case FRASKIN_DIR_FROM_X: return UnitOrZero(Vector(0, q.y, q.z));
    default: return Vector(0, 0, 0);
  }
}

Real FalloffArgument(Real dist, Real inner, Real outer) {
  // Equal radii leave no band to spread the curve over: a step at the radius instead of 0 / 0.
  if (outer == inner) return dist <= inner ? 0.0f : 1.0f;
  // For example, inner 20, outer 100 and dist 60 give 0.5. The result is not clamped, so dist 120
  // gives 1.25.
  return (dist - inner) / (outer - inner);
}

Vector SamplePosition(const DisplaceSettings& s, const Vector& q) {
  Vector p = q + s.offset;
  if (s.moving) p -= s.velocity * s.time;
  return s.scale != 0 ? p / s.scale : Vector(0, 0, 0);
}

Vector DisplacePoint(const DisplaceSettings& s, Vector q, const Vector& normal, Real value, Real falloff,
                     Real weight) {
  const Real band = s.d1 - s.d0;
  const Vector d = DisplaceDirection(s.direction, q, normal);
  // For example, d0 0, d1 20, value 0.5, with weight and falloff 1, move the point 10 units along
  // d.
  q += d * (weight * (s.d0 + band * value) * falloff);
  return s.toObject * q;
}
