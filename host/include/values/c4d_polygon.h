// The plain records of polygon and spline geometry: polygons, spline segments and tangents, and
// the UV coordinates of a polygon's corners. Point and polygon objects and their tags hold arrays
// of them (c4d_scene_tags.h).
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// A face of four point indices; a triangle repeats its third index (c == d).
struct CPolygon {
  LONG a = 0, b = 0, c = 0, d = 0;
  CPolygon() = default;
  CPolygon(LONG t_a, LONG t_b, LONG t_c) : a(t_a), b(t_b), c(t_c), d(t_c) {}
  CPolygon(LONG t_a, LONG t_b, LONG t_c, LONG t_d) : a(t_a), b(t_b), c(t_c), d(t_d) {}
  LONG operator[](LONG i) const { return i == 0 ? a : i == 1 ? b : i == 2 ? c : d; }
  bool IsTriangle() const { return c == d; }
  friend bool operator==(const CPolygon& x, const CPolygon& y) { return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d; }
};

// TRUE when all four corners of each of the count polygons name a point in [0, pointCount);
// TRUE for count <= 0 (polygons is then not read).
inline Bool CornersInRange(const CPolygon* polygons, LONG count, LONG pointCount) {
  for (LONG i = 0; i < count; ++i)
    for (LONG k = 0; k < 4; ++k)
      if (polygons[i][k] < 0 || polygons[i][k] >= pointCount) return FALSE;
  return TRUE;
}

// One spline segment: its point count and whether it is closed.
struct Segment {
  LONG cnt = 0;
  Bool closed = FALSE;
};

// The left and right Bezier tangents of a spline point, relative to the point.
struct Tangent {
  Vector vl, vr;
};

// UV coordinates of the four corners of a polygon (z unused, 0).
struct UVWStruct {
  Vector a, b, c, d;
  UVWStruct() = default;
  UVWStruct(const Vector& t_a, const Vector& t_b, const Vector& t_c, const Vector& t_d) : a(t_a), b(t_b), c(t_c), d(t_d) {}
};
