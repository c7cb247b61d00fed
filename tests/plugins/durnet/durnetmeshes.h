// Small UV layouts shared by the UV-to-mesh tests: polygon objects with a UVW tag built from one
// UV per point, or from per-polygon UV lists where a seam gives one point several UVs.
#pragma once

#include <vector>

#include "c4d.h"
#include "testmeshes.h"

namespace durnettest {

// The strip of two quads (0, 1, 4, 3), (1, 2, 5, 4) over points 0-2 (top row, y = 1) and 3-5
// (bottom row, y = 0), one unit per column.
inline testmeshes::TestMesh Strip() {
  return {"Strip",
          {Vector(0, 1, 0), Vector(1, 1, 0), Vector(2, 1, 0), Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0)},
          {testmeshes::Quad(0, 1, 4, 3), testmeshes::Quad(1, 2, 5, 4)}};
}

// The UVs of each polygon's corners a, b, c, d (a triangle repeats c as d).
inline std::vector<UVWStruct> UVsPerPoint(const testmeshes::TestMesh& m, const std::vector<Vector>& uv) {
  std::vector<UVWStruct> out;
  for (const CPolygon& p : m.polys) out.emplace_back(uv[p.a], uv[p.b], uv[p.c], uv[p.d]);
  return out;
}

// The strip with u 0, 0.5, 1 by column and v 0.5 on the top row, 0 on the bottom row: no seam.
inline std::vector<UVWStruct> StripUVs() {
  return UVsPerPoint(Strip(), {Vector(0, 0.5f, 0), Vector(0.5f, 0.5f, 0), Vector(1, 0.5f, 0), Vector(0, 0, 0),
                               Vector(0.5f, 0, 0), Vector(1, 0, 0)});
}

// The strip cut along its middle column: quad 0 spans u 0 to 0.4, quad 1 u 0.6 to 1.
inline std::vector<UVWStruct> SeamedStripUVs() {
  return {UVWStruct(Vector(0, 0.5f, 0), Vector(0.4f, 0.5f, 0), Vector(0.4f, 0, 0), Vector(0, 0, 0)),
          UVWStruct(Vector(0.6f, 0.5f, 0), Vector(1, 0.5f, 0), Vector(1, 0, 0), Vector(0.6f, 0, 0))};
}

// A polygon object of m named by m with a UVW tag holding uvs (one entry per polygon).
inline PolygonObject* WithUVs(const testmeshes::TestMesh& m, const std::vector<UVWStruct>& uvs) {
  PolygonObject* op = testmeshes::MakePolygonObject(m, m.name.c_str());
  if (!op) return nullptr;
  UVWTag* tag = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, LONG(uvs.size())));
  if (!tag) {
    PolygonObject::Free(op);
    return nullptr;
  }
  for (size_t i = 0; i < uvs.size(); ++i) tag->Set(LONG(i), uvs[i]);
  return op;
}

inline std::vector<Vector> Points(const PolygonObject* op) {
  return std::vector<Vector>(op->GetPointR(), op->GetPointR() + op->GetPointCount());
}

inline std::vector<CPolygon> Polygons(const PolygonObject* op) {
  return std::vector<CPolygon>(op->GetPolygonR(), op->GetPolygonR() + op->GetPolygonCount());
}

}  // namespace durnettest
