// The corpus meshes as the smoothing tests use them, with helpers that prepare a GeometryInfo over
// them. Points and faces live in std::vectors owned by the fixture; the record points into them.
#pragma once

#include <vector>

#include "c4d.h"
#include "smoothgeometry.h"
#include "testmeshes.h"

using testmeshes::Cube;
using testmeshes::DegeneratePolygons;
using testmeshes::Grid;
using testmeshes::NoisyGrid;
using testmeshes::Quad;
using testmeshes::TestMesh;
using testmeshes::Tri;

// Host-allocated copy of per-point weights, as GeometryInfo::Init takes them over.
inline float* HostWeights(const std::vector<float>& w) {
  float* p = static_cast<float*>(GeAlloc(VLONG(w.size() * sizeof(float)) + 1));
  if (p)
    for (size_t i = 0; i < w.size(); ++i) p[i] = w[i];
  return p;
}

inline Bool Prepare(GeometryInfo& geo, TestMesh& m, Bool triangulate, Bool fixBorder = FALSE,
                    LONG rings = 1, const std::vector<float>* weights = nullptr) {
  return geo.Init(m.polys.data(), LONG(m.polys.size()), m.points.data(), LONG(m.points.size()),
                  weights ? HostWeights(*weights) : nullptr, triangulate, fixBorder, rings);
}

inline std::vector<LONG> Codes(const GeometryInfo& geo) {
  return std::vector<LONG>(geo.pointMap.data, geo.pointMap.data + geo.pointMap.count);
}
