#include "fraskindisplace.h"

#include <cmath>

#include "fraskinids.h"

namespace {

// Positions reach the noise scaled so that the default scale of 1 gives features of a useful size.
constexpr Real kNoiseFrequency = 0.0775f;
constexpr Real kRidgedFrequency = 0.019375f;

inline bool Corner(LONG i, LONG n) { return i >= 0 && i < n; }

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
  return (dist - inner) / (outer - inner);
}

Real FraskinNoise::Value(const Vector& s, Real t) const {
  if (type < FRASKIN_NOISE_RIDGED) return noise->Noise(type, FALSE, s * kNoiseFrequency, t, octaves, absolute, 0.25f, 0.25f, 0);
  return noise->RidgedMultifractal(s * kRidgedFrequency, t, octaves, offset, gain, 0);
}

Vector SamplePosition(const DisplaceSettings& s, const Vector& q) {
  Vector p = q + s.offset;
  if (s.moving) p -= s.velocity * s.time;
  return s.scale != 0 ? p / s.scale : Vector(0, 0, 0);
}

LONG DisplacePoints(const DisplaceSettings& s, const FraskinNoise& noise, Vector* points, LONG n,
                    const Vector* normals, const Real* weights, BaseThread* thread) {
  const Real band = s.d1 - s.d0;
  for (LONG i = 0; i < n; ++i) {
    if (thread && i % 64 == 0 && thread->TestBreak()) return i;
    Vector q = s.toDeformer * points[i];
    const Real value = noise.Value(SamplePosition(s, q), s.noiseTime);
    Real falloff = 1.0f;
    if (s.falloff) falloff = s.falloff->GetPoint(FalloffArgument(Len(q), s.inner, s.outer)).y;
    const Real w = weights ? weights[i] : 1.0f;
    const Vector normal = normals ? s.toDeformer ^ normals[i] : Vector(0, 0, 0);
    const Vector d = DisplaceDirection(s.direction, q, normal);
    q += d * (w * (s.d0 + band * value) * falloff);
    points[i] = s.toObject * q;
  }
  return n;
}
