/*
 * Builds the maps from UV space into the generator's layout plane, and measures polygon areas.
 * FitUvTransform turns the region parameters and the union of the surfaces' UV boxes into a
 * UVTrafo by one of three fit modes. UvObjectTransform keeps the unit map and takes its region
 * from the box. The area helpers sum the two triangles of a quad.
 */
#include "uvlayout.h"

#include <algorithm>
#include <cmath>

namespace {

Real Cross(const Vec2f& p, const Vec2f& q) { return p.x * q.y - p.y * q.x; }

// The square root of the absolute determinant of the columns a and b: a = (200, 0) and b = (0,
// -200) give det -40000 and scale 200.
Real Scale(const Vec2f& a, const Vec2f& b) { return std::sqrt(std::fabs(a.x * b.y - b.x * a.y)); }

// A size the transform may use: an unvalidated zero or NaN would collapse the layout.
Real UsableSize(Real s) { return s >= kMinRegionSize ? s : kMinRegionSize; }

}  // namespace

UVTrafo FitUvTransform(const UvRegion& r, const UvBox& box, bool noSurfaces) {
  UVTrafo t;
  const Real w = UsableSize(r.width), h = UsableSize(r.height);
  const Real ox = r.cx, oy = r.cy;
  // 0.49995 is half of 0.9999, so the region is the requested rectangle shrunk by 0.9999 about its
  // centre: width 200 at cx 0 spans -99.99 to 99.99.
  const Real x0 = ox - 0.49995f * w, x1 = ox + 0.49995f * w;
  const Real y0 = oy - 0.49995f * h, y1 = oy + 0.49995f * h;
  t.region.xmin = std::min(x0, x1);
  t.region.xmax = std::max(x0, x1);
  t.region.ymin = std::min(y0, y1);
  t.region.ymax = std::max(y0, y1);

  const Real sx = r.flipWidth ? -w : w;
  // v is scaled by -h unless flipHeight is set, so by default v grows downward and v = 0 lands on
  // the region's top edge.
  const Real sy = r.flipHeight ? h : -h;
  const Real hu = (box.umax - box.umin) * 0.5f, hv = (box.vmax - box.vmin) * 0.5f;
  const Real cu = (box.umax + box.umin) * 0.5f, cv = (box.vmax + box.vmin) * 0.5f;
  LONG mode = r.fitMode;
  // The negated comparisons also send NaN extents to mode 1. An empty box has umax - umin =
  // -1.8e19, which sends it there as well.
  if (!(double(hu) >= 1e-18) || !(double(hv) >= 1e-18) || noSurfaces) mode = 1;

  switch (mode) {
    // Mode 1 maps the UV unit square onto the whole region: with w 200 and ox 0, u 0 goes to -100
    // and u 1 goes to 100.
    case 1:
      t.a = Vec2f(sx, 0);
      t.b = Vec2f(0, sy);
      t.offset = Vec2f(ox - 0.5f * sx, oy - 0.5f * sy);
      break;
    case 2: {
      // Mode 2 uses one uniform factor, so the box's longer axis fills the region and its centre
      // lands on the region centre. A box with u 0..2 and v 0..1 gives k 0.5, so u spans w and v
      // spans h / 2.
      const Real k = 0.5f / std::max(std::fabs(hu), std::fabs(hv));
      t.a = Vec2f(k * sx, 0);
      t.b = Vec2f(0, k * sy);
      t.offset = Vec2f(ox - k * sx * cu, oy - k * sy * cv);
      break;
    }
    case 3: {
      // Mode 3 fits each axis on its own, so the box fills the region and loses its aspect ratio.
      const Real kx = 0.5f / hu, ky = 0.5f / hv;
      t.a = Vec2f(kx * sx, 0);
      t.b = Vec2f(0, ky * sy);
      t.offset = Vec2f(ox - kx * sx * cu, oy - ky * sy * cv);
      break;
    }
    default:
      t.a = Vec2f(sx, 0);
      t.b = Vec2f(0, sy);
      // Any other mode puts the UV origin on the region centre, at the scale of mode 1.
      t.offset = Vec2f(ox, oy);
      break;
  }
  t.scale = Scale(t.a, t.b);
  return t;
}

UVTrafo UvObjectTransform(const UvBox& box) {
  UVTrafo t;
  t.scale = 1;
  // Without surfaces there is no layout: the region stays empty instead of spanning the plane.
  if (box.IsEmpty()) return t;
  const Real cx = (box.umax + box.umin) * 0.5f, cy = (box.vmax + box.vmin) * 0.5f;
  // 0.9999 matches the shrink FitUvTransform applies to its region.
  const Real hx = (box.umax - box.umin) * 0.5f * 0.9999f, hy = (box.vmax - box.vmin) * 0.5f * 0.9999f;
  t.region.xmin = std::min(cx - hx, cx + hx);
  t.region.xmax = std::max(cx - hx, cx + hx);
  t.region.ymin = std::min(cy - hy, cy + hy);
  t.region.ymax = std::max(cy - hy, cy + hy);
  return t;
}

Real UvPolygonArea(const Vec2f& t0, const Vec2f& t1, const Vec2f& t2, const Vec2f& t3, bool tri) {
  // Absolute values make the area independent of winding. The quad is the sum of triangles t0 t1
  // t2 and t0 t2 t3: the unit square gives 1 plus 1, halved to 1.
  const Real first = std::fabs(Cross(t1 - t0, t2 - t0));
  if (tri) return 0.5f * first;
  return 0.5f * (first + std::fabs(Cross(t2 - t0, t3 - t0)));
}

Real PolygonArea3D(const Vector& a, const Vector& b, const Vector& c, const Vector& d, bool tri) {
  // % is the Vector cross product, whose length is twice the triangle's area.
  const Real first = Len((b - a) % (c - a));
  if (tri) return 0.5f * first;
  return 0.5f * (first + Len((c - a) % (d - a)));
}
