// Small named scenes shared by the scene tests.
#pragma once

#include <vector>

#include "c4d.h"
#include "testmeshes.h"

namespace fixtures {

// A unit quad (polygon 0: points 0 1 2 3) and a triangle (polygon 1: points 1 4 2) sharing the
// edge 1-2: quad side 1 (edge 1) and triangle side 3 (edge 7). The triangle's edges are 4 (1-4),
// 5 (4-2) and 7 (2-1); edge 6 does not exist.
inline PolygonObject* QuadAndTriangle() {
  PolygonObject* op = PolygonObject::Alloc(5, 2);
  if (!op) return nullptr;
  Vector* p = op->GetPointW();
  p[0] = Vector(0, 0, 0);
  p[1] = Vector(1, 0, 0);
  p[2] = Vector(1, 0, 1);
  p[3] = Vector(0, 0, 1);
  p[4] = Vector(2, 0, 0.5f);
  CPolygon* v = op->GetPolygonW();
  v[0] = CPolygon(0, 1, 2, 3);
  v[1] = CPolygon(1, 4, 2);
  return op;
}

// The corpus grid of nx by nz unit quads in the x-z plane as a polygon object.
inline PolygonObject* Grid(LONG nx, LONG nz) {
  return testmeshes::MakePolygonObject(testmeshes::Grid(nx, nz, testmeshes::Plane::XZ));
}

// The selected indices of a selection, in order.
inline std::vector<LONG> Indices(const BaseSelect& s) {
  std::vector<LONG> out;
  LONG a, b;
  for (LONG i = 0; s.GetRange(i, &a, &b); ++i)
    for (LONG k = a; k <= b; ++k) out.push_back(k);
  return out;
}

inline void SelectIndices(BaseSelect& s, const std::vector<LONG>& idx) {
  s.DeselectAll();
  for (LONG i : idx) s.Select(i);
}

}  // namespace fixtures
