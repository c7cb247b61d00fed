// Small named meshes shared by the smoothing tests, with helpers that prepare a GeometryInfo over
// them. Points and faces live in std::vectors owned by the fixture; the record points into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "c4d.h"
#include "smoothgeometry.h"

struct TestMesh {
  std::string name;
  std::vector<Vector> points;
  std::vector<CPolygon> polys;
};

inline CPolygon Quad(LONG a, LONG b, LONG c, LONG d) { return CPolygon(a, b, c, d); }
inline CPolygon Tri(LONG a, LONG b, LONG c) { return CPolygon(a, b, c); }

// Cube of side 2 centred at the origin, six outward quads.
inline TestMesh Cube() {
  TestMesh m{"cube", {}, {}};
  for (int i = 0; i < 8; ++i)
    m.points.push_back(Vector((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
  m.polys = {Quad(0, 2, 3, 1), Quad(4, 5, 7, 6), Quad(0, 1, 5, 4),
             Quad(2, 6, 7, 3), Quad(0, 4, 6, 2), Quad(1, 3, 7, 5)};
  return m;
}

// nx x ny quads of unit size in the plane z = 0; point (x, y) has index y * (nx + 1) + x.
// `noise` moves every point by a deterministic offset of up to that size in x, y and z (in z
// only when `flat` is false).
inline TestMesh Grid(LONG nx, LONG ny, float noise = 0.0f, bool flat = false) {
  TestMesh m{"grid", {}, {}};
  uint32_t state = 12345u;
  auto rnd = [&state]() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
  };
  for (LONG y = 0; y <= ny; ++y)
    for (LONG x = 0; x <= nx; ++x) {
      Vector p(float(x), float(y), 0.0f);
      if (noise != 0.0f) {
        p.x += noise * rnd();
        p.y += noise * rnd();
        float dz = noise * rnd();
        if (!flat) p.z += dz;
      }
      m.points.push_back(p);
    }
  for (LONG y = 0; y < ny; ++y)
    for (LONG x = 0; x < nx; ++x) {
      LONG a = y * (nx + 1) + x;
      m.polys.push_back(Quad(a, a + 1, a + nx + 2, a + nx + 1));
    }
  return m;
}

// A grid with every quad already split into two triangles.
inline TestMesh TriGrid(LONG nx, LONG ny, float noise = 0.0f, bool flat = false) {
  TestMesh q = Grid(nx, ny, noise, flat);
  TestMesh m{"trigrid", q.points, {}};
  for (const CPolygon& p : q.polys) {
    m.polys.push_back(Tri(p.a, p.b, p.c));
    m.polys.push_back(Tri(p.c, p.d, p.a));
  }
  return m;
}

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
