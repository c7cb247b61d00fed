#include "pivotmath.h"

#include <cmath>

Bool NearlyEqual(const Vector& a, const Vector& b, Real tolerance) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

namespace {

// v truncated toward zero to a whole number of steps.
Real Quantise(Real v, Real step) { return std::floor(std::fabs(v) / step) * step * (v >= 0 ? 1.0f : -1.0f); }

// A step of 0, below 0 or without a value leaves the grid undefined: that axis does not snap.
bool CanSnap(Real step) { return std::isfinite(step) && step > 0; }

}  // namespace

void SnapAccumulator::Reset() {
  total = remainder = step = Vector();
}

void SnapAccumulator::Add(const Vector& delta, Bool snap) {
  for (int i = 0; i < 3; ++i) {
    if (!snap || !CanSnap(step[i])) {
      total[i] += delta[i];
    } else if (!snapping) {
      const Real v = total[i] + delta[i];
      total[i] = Quantise(v, step[i]);
      remainder[i] = v - total[i];
    } else {
      remainder[i] += delta[i];
      const Real q = Quantise(remainder[i], step[i]);
      total[i] += q;
      remainder[i] -= q;
    }
  }
  snapping = snap;
}

namespace {

// The foot of p on the line through origin along the unit direction d.
Vector Foot(const Vector& p, const Vector& origin, const Vector& d) { return origin + d * (d * (p - origin)); }

}  // namespace

Real SegmentRayDistance(const Vector& a, const Vector& b, Vector& closest, const Vector& origin,
                        const Vector& direction) {
  const Real L = Len(b - a);
  const Vector d = !direction;
  if (L == 0) {
    closest = a;
    return Len(a - Foot(a, origin, d));
  }
  const Vector u = (b - a) / L;
  if (SqrLen(u % d) < 1e-6f) {
    const Real t = u * (origin - a);
    closest = t > L ? b : (t < 0 ? a : a + u * t);
    return Len(closest - origin);
  }
  const Real c = u * d, w = d * (a - origin), s = u * (a - origin);
  const Real r = 1.0f / (1.0f - c * c);
  const Real t = r * (c * w - s);
  if (t > L || t < 0) {
    closest = t > L ? b : a;
    return Len(closest - Foot(closest, origin, d));
  }
  closest = a + u * t;
  return Len(closest - (origin + d * (r * (w - c * s))));
}

Matrix FrameFromAxis(const Vector& axis) {
  Matrix m;
  m.v3 = !axis;
  const Vector& z = m.v3;
  if (z.x * z.x + z.y * z.y > 1e-6f) {
    m.v2 = !Vector(z.y, -z.x, 0);
    m.v1 = !(m.v2 % z);
  }
  return m;
}
