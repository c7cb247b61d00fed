// Face normals of polygons.
#pragma once

#include "c4d_polygon.h"
#include "c4d_vector.h"

// The unit normal of polygon v over the points padr: (b - a) x (c - a) for a triangle (c == d),
// (c - a) x (d - b) for a quad; the zero vector when that cross product is zero. The corners must
// index padr.
inline Vector CalcFaceNormal(const Vector* padr, const CPolygon& v) {
  const Vector n = v.c == v.d ? (padr[v.b] - padr[v.a]) % (padr[v.c] - padr[v.a])
                              : (padr[v.c] - padr[v.a]) % (padr[v.d] - padr[v.b]);
  return !n;
}
