/*
 * Builds turns about six signed axes and the angle between rotated copies.
 */
#include "rotcopies.h"

#include <cmath>

Matrix RotMatrix(LONG axis, Real angle) {
  switch (axis) {
    case 0: return MatrixRotX(angle);
    case 1: return MatrixRotX(-angle);
    // Axis 2 (+Y) needs no case: it falls to the default.
    case 3: return MatrixRotY(-angle);
    case 4: return MatrixRotZ(angle);
    case 5: return MatrixRotZ(-angle);
    default: return MatrixRotY(angle);
  }
}

Real AngleStep(LONG n, Real start, Real end) {
  if (n < 2) return 0.0f;
  const Real span = end - start;
  const Real f = std::fmod(span, pi2);
  // The test holds when |f| lies within 0.001 of 0 or of 2π.
  const bool wholeTurns = std::fabs(std::fabs(f) - pi) > pi - 0.001f;
  return wholeTurns ? span / Real(n) : span / Real(n - 1);
}
