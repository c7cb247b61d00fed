/*
 * Intersects a parametric line with another line or with a circle, writing hit parameters through
 * references and returning 1 on a hit or 0 with both set to kNoHit, and measures triangle, quad
 * and polygon areas as halved cross-product lengths.
 */
#include "myGeometry.h"

#include <cmath>

namespace {
LONG Miss(Real& t0, Real& t1) {
  t0 = t1 = kNoHit;
  return 0;
}
}  // namespace

LONG LineLineSegIntersection(const Vec2f& p, const Vec2f& d, const Vec2f& a, const Vec2f& e,
                             Real& t, Real& s) {
  // Solve s*e - t*d = p - a through the inverse of the matrix with columns e and -d.
  Mat2d m(e, -d, Vec2f(0, 0));
  const Real det = m.Determinant();
  // Squaring makes the test sign-free, so |det| below 1e-6 counts as parallel; a NaN determinant
  // also fails the negated comparison.
  if (!(det * det >= 1e-12f)) return Miss(t, s);
  m.Invert(det);
  const Vec2f st = m * (p - a);
  s = st.x;
  t = st.y;
  return 1;
}

LONG LineSphereIntersection(const Vec2f& o, const Vec2f& d, const Vec2f& c, Real r, Real& t0,
                            Real& t1) {
  const Real dd = d * d;
  if (!(dd > 0)) return Miss(t0, t1);  // no direction, no line
  const Real tc = ((c - o) * d) / dd;
  const Vec2f foot = o + d * tc - c;
  const Real q = foot * foot;
  if (!(q < r * r)) return Miss(t0, t1);  // a touching line counts as a miss
  const Real h = std::sqrt((r * r - q) / dd);
  t1 = tc + h;
  t0 = tc - h;
  // E.g. o=(0,0), d=(1,0), c=(5,0), r=2: tc=5, q=0, h=2, so t0=3 and t1=7; from inside the circle
  // only t1 is positive and moves into t0.
  if (t0 > 0) return 1;
  if (t1 > 0) {
    t0 = t1;
    return 1;
  }
  return Miss(t0, t1);
}

Real TriangleArea(const Vector& a, const Vector& b, const Vector& c) {
  return 0.5f * Len((b - a) % (c - a));
}

Real QuadArea(const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
  // Splits along diagonal a-c into triangles abc and acd and adds their areas.
  return 0.5f * (Len((b - a) % (c - a)) + Len((c - a) % (d - a)));
}

Real PolygonArea(const CPolygon& polygon, const Vector* points) {
  const Vector& a = points[polygon.a];
  const Vector& b = points[polygon.b];
  const Vector& c = points[polygon.c];
  // A repeated last index (c == d) marks a triangle.
  if (polygon.c == polygon.d) return TriangleArea(a, b, c);
  return QuadArea(a, b, c, points[polygon.d]);
}
