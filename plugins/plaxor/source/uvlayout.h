// The flat layout of the UV-space generator, as plain data: bounding boxes in UV space, the UV
// transform that places UV space in the generator's layout plane (its local x-y plane), and the
// areas a surface's polygons cover in UV space and in 3D. No host calls.
#pragma once

#include "c4d_vector.h"
#include "helpers-vec.h"

// Smallest region width and height validation lets stand, and the smallest size any other road
// (handles, old scenes, unvalidated values) can make the transform use.
constexpr Real kMinRegionSize = 0.001f;

// An axis-aligned box in UV space. Empty: minima 9e18, maxima -9e18.
struct UvBox {
  Real umin = 9e18f, vmin = 9e18f, umax = -9e18f, vmax = -9e18f;

  // Takes in one point: a coordinate not at least the minimum becomes it, one above the maximum
  // becomes it. Callers feed finite values only.
  void Add(Real u, Real v) {
    if (!(u >= umin)) umin = u;
    if (u > umax) umax = u;
    if (!(v >= vmin)) vmin = v;
    if (v > vmax) vmax = v;
  }
  // Takes in another box's minimum corner, then its maximum corner. An empty box adds nothing:
  // its corners (9e18, -9e18) would otherwise blow this box up to the whole plane.
  void Add(const UvBox& b) {
    if (b.IsEmpty()) return;
    Add(b.umin, b.vmin);
    Add(b.umax, b.vmax);
  }
  bool IsEmpty() const { return !(umin <= umax && vmin <= vmax); }
};

// A rectangle in the layout plane: x min, y min, x max, y max.
struct LayoutRect {
  Real xmin = 9e18f, ymin = 9e18f, xmax = -9e18f, ymax = -9e18f;
};

// The map from UV space into the layout plane: (u, v) goes to a * u + b * v + offset.
struct UVTrafo {
  Vec2f a{1, 0};       // image of the u direction
  Vec2f b{0, 1};       // image of the v direction
  Vec2f offset{0, 0};  // image of the UV origin
  Real scale = 0;      // sqrt |det(a, b)|: layout length per UV length
  LayoutRect region;   // the region, shrunk by 0.9999 about its centre

  Vec2f Apply(const Vec2f& uv) const { return a * uv.x + b * uv.y + offset; }
};

// The region parameters of the generator.
struct UvRegion {
  Real width = 200, height = 200;  // sizes below kMinRegionSize, or NaN, count as kMinRegionSize
  Real cx = 0, cy = 0;             // centre
  bool flipWidth = false;          // u grows to the left
  bool flipHeight = false;         // v grows upwards (without it v = 0 is the region's top)
  LONG fitMode = 1;                // 1 unit square, 2 box uniform, 3 box per axis (AGEN_FIT_xxx)
};

// The transform of a region without a UV object. box is the union of the surfaces' UV boxes;
// with no surfaces (or a box thinner than 1e-18 on either axis) the fit falls back to mode 1. An
// unknown mode places the UV unit square at the centre without fitting.
UVTrafo FitUvTransform(const UvRegion& region, const UvBox& box, bool noSurfaces);

// The transform with a UV object, whose points already lie in the layout plane: the unit map,
// scale 1, the region the UV box shrunk by 0.9999 about its centre (empty for an empty box).
UVTrafo UvObjectTransform(const UvBox& box);

// Areas of one polygon (triangle when tri, else the quad split along its first diagonal): in UV
// space from its corners t0..t3, in 3D from its points a..d.
Real UvPolygonArea(const Vec2f& t0, const Vec2f& t1, const Vec2f& t2, const Vec2f& t3, bool tri);
Real PolygonArea3D(const Vector& a, const Vector& b, const Vector& c, const Vector& d, bool tri);
