/*
 * Scene-free maths for the drag: per-axis accumulation of mouse movement with snapping to a step,
 * the closest-approach test between a segment and a line that the nearest-edge search runs over
 * every polygon side, and pivot frames built from a camera matrix or a single axis.
 */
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
      // First snapping step, e.g. step 10: total 27 plus delta 5 gives 32, so total becomes 30 and
      // remainder 2. An older remainder is overwritten here, not added.
      const Real v = total[i] + delta[i];
      total[i] = Quantise(v, step[i]);
      remainder[i] = v - total[i];
    } else {
      // Later steps: remainder 2 plus delta 9 is 11, so total gains 10 and 1 is kept. Quantise
      // truncates toward zero, so -13 moves the total by -10.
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
  // Parallel lines have no single closest pair, so the projection of origin onto the segment's
  // line, clamped to the ends, is used.
  if (SqrLen(u % d) < 1e-6f) {
    const Real t = u * (origin - a);
    closest = t > L ? b : (t < 0 ? a : a + u * t);
    return Len(closest - origin);
  }
  // Minimising |a + u t - origin - d s'| gives t = (c w - s) / (1 - c^2) on the segment and s' =
  // (w - c s) / (1 - c^2) on the line. The parallel test keeps 1 - c^2 away from 0.
  const Real c = u * d, w = d * (a - origin), s = u * (a - origin);
  const Real r = 1.0f / (1.0f - c * c);
  const Real t = r * (c * w - s);
  // The distance is convex in t, so a t beyond an end makes that end the segment's closest point.
  if (t > L || t < 0) {
    closest = t > L ? b : a;
    return Len(closest - Foot(closest, origin, d));
  }
  closest = a + u * t;
  return Len(closest - (origin + d * (r * (w - c * s))));
}

namespace {

// Farther than any edge: the search starts from it.
constexpr Real kNoEdge = 9e18f;

}  // namespace

Bool NearestMeshEdge(const Vector* points, LONG pointCount, const CPolygon* polygons, LONG polygonCount,
                     SkipPolygon skip, const void* context, const Vector& origin, const Vector& ray,
                     LONG& index1, LONG& index2, Vector& position, Vector& direction) {
  index1 = index2 = -1;
  Real best = kNoEdge;
  Vector bestPos, bestDir;
  auto inRange = [pointCount](LONG i) { return i >= 0 && i < pointCount; };
  for (LONG i = 0; points && polygons && i < polygonCount; ++i) {
    if (skip && skip(context, i)) continue;
    const CPolygon& p = polygons[i];
    if (!inRange(p.a) || !inRange(p.b) || !inRange(p.c) || !inRange(p.d)) continue;
    const LONG sides[4][2] = {{p.a, p.b}, {p.b, p.c}, {p.d, p.a}, {p.c, p.d}};
    // A triangle repeats c as d: its c-d side is skipped, and d-a is then c-a.
    const int n = p.c != p.d ? 4 : 3;
    for (int s = 0; s < n; ++s) {
      const Vector& from = points[sides[s][0]];
      const Vector& to = points[sides[s][1]];
      // A zero-length edge has no direction to turn about.
      if (from == to) continue;
      Vector closest;
      const Real d = SegmentRayDistance(from, to, closest, origin, ray);
      // The strict < keeps the first edge of a tie, such as a side shared by two polygons.
      if (!std::isfinite(d) || !(d < best)) continue;
      best = d;
      index1 = sides[s][0];
      index2 = sides[s][1];
      bestPos = closest;
      bestDir = from - to;
    }
  }
  if (index1 < 0) return FALSE;
  position = bestPos;
  direction = bestDir;
  return TRUE;
}

Matrix PivotFrameFacingCamera(const Matrix& camera, const Vector& w0, const Vector& w1, const Vector& pivot) {
  const Vector d = w1 - w0;
  Matrix frame = camera;
  const Vector& z = frame.v3;
  const Real along = z * d;
  // t solves z . (w0 + d t) = z . pivot, which puts the offset on the pivot's plane.
  const Real t = along != 0 ? (z * pivot - z * w0) / along : 0;
  frame.off = w0 + d * t;
  return frame;
}

Matrix FrameFromAxis(const Vector& axis) {
  Matrix m;
  m.v3 = !axis;
  const Vector& z = m.v3;
  if (z.x * z.x + z.y * z.y > 1e-6f) {
    // (z.y, -z.x, 0) is perpendicular to any z but vanishes when z lies along the world z axis;
    // that is what this test guards.
    m.v2 = !Vector(z.y, -z.x, 0);
    m.v1 = !(m.v2 % z);
  }
  return m;
}
