/*
 * Pure functions on their arguments with no shared state: quantising, ray–plane hits, ray
 * transforms and per-axis scale factors, callable in any order.
 */
#include "transformmath.h"

#include <cmath>

LReal Quantise(LReal v, LReal step) {
  const Real s = Real(step);
  const Real fv = Real(v);
  if (LReal(s) <= 1e-5) return fv;
  Real r = fv - std::trunc(fv / s) * s;
  // Truncation rounds towards zero, so a negative remainder is lifted by one step to round down
  // instead: v -2 with step 5 gives trunc 0, r -2, then r 3 and the result -5.
  if (r < 0) r += s;
  return Real(fv - r);
}

LReal LinePlaneIntersection(const VLine& line, const LVector& normal, LReal d) {
  const LReal den = normal * line.dir;
  if (den * den < 1e-12) return 1.8e19;
  return (d - normal * line.origin) / den;
}

VLine operator*(const LMatrix& m, const VLine& line) {
  VLine r;
  r.origin = m * line.origin;
  r.dir = m.TransformVector(line.dir);
  return r;
}

LReal AxisScaleFactor(LReal start, LReal current) {
  if (std::fabs(start) <= 1e-16) return 1;
  if ((start >= 0) != (current >= 0)) return 1;
  return current / start;
}
