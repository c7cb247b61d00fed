// Small source surfaces for the surface mapper, built in-process without the generator: a polygon
// object, its UV corners and the description the generator's cache would hand over.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "cachedmapper.h"
#include "mapper.h"
#include "polyprops.h"
#include "uvlayout.h"

namespace plaxortest {

// The generator's parameter defaults as far as the mapper reads them, per-vertex scale switched
// by perVertex.
inline BaseContainer Defaults(Bool perVertex = FALSE) {
  BaseContainer bc;
  bc.SetBool(3600, FALSE);
  bc.SetBool(3700, FALSE);
  bc.SetLong(4001, 1);
  bc.SetVector(4002, Vector(0, 1, 0));
  bc.SetBool(4003, perVertex);
  bc.SetBool(4004, TRUE);
  bc.SetReal(4005, 1.0f);
  return bc;
}

// The generator's default transform for a UV layout inside the unit square: region 200 x 200 at
// the origin, u = 0.5 + 0.005 x and v = 0.5 - 0.005 y.
inline UVTrafo DefaultTrafo() {
  UvBox box;
  box.Add(0, 0);
  box.Add(1, 1);
  return FitUvTransform(UvRegion(), box, false);
}

// The layout point over UV (u, v) under DefaultTrafo, at height z.
inline Vector LayoutOf(Real u, Real v, Real z = 0) { return Vector((u - 0.5f) * 200, (0.5f - v) * 200, z); }

// A surface: its object (owned), UV corners (four per polygon) and the cache's description.
struct Surface {
  PolygonObject* op = nullptr;
  std::vector<Vec2f> uv;
  MapperInfo info;

  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() { PolygonObject::Free(op); }

  // Points and polygons, UV corners per polygon (a triangle's fourth is taken as given).
  void Build(const std::vector<Vector>& points, const std::vector<CPolygon>& polys, const std::vector<Vec2f>& corners) {
    op = PolygonObject::Alloc(LONG(points.size()), LONG(polys.size()));
    ASSERT_NE(op, nullptr);
    for (size_t i = 0; i < points.size(); ++i) op->GetPointW()[i] = points[i];
    for (size_t i = 0; i < polys.size(); ++i) op->GetPolygonW()[i] = polys[i];
    uv = corners;
    Describe();
  }
  // UV corners from one UV point per surface point.
  void BuildPerPoint(const std::vector<Vector>& points, const std::vector<CPolygon>& polys, const std::vector<Vec2f>& pointUv) {
    std::vector<Vec2f> corners;
    for (const CPolygon& p : polys)
      for (LONG i : {p.a, p.b, p.c, p.d}) corners.push_back(pointUv[size_t(i)]);
    Build(points, polys, corners);
  }
  // The description as the cache makes it: box and areas of the used polygons.
  void Describe(BaseSelect* selection = nullptr) {
    info = MapperInfo();
    info.surface = op;
    info.selection = selection;
    info.uv = uv.data();
    info.polygonCount = op->GetPolygonCount();
    const CPolygon* polys = op->GetPolygonR();
    const Vector* p = op->GetPointR();
    ForEachUsedPolygon(info, [&](LONG k) {
      const Vec2f* t = uv.data() + 4 * k;
      const CPolygon& q = polys[k];
      const bool tri = IsTriangle(q);
      info.uvArea += UvPolygonArea(t[0], t[1], t[2], t[3], tri);
      info.area3d += PolygonArea3D(p[q.a], p[q.b], p[q.c], p[q.d], tri);
      for (int c = 0; c < (tri ? 3 : 4); ++c) info.box.Add(t[c].x, t[c].y);
    });
  }
};

// F1: the quad (-50, 0, 50) .. (50, 0, -50) in the x-z plane, UVs (0, 0) .. (1, 1) with x and
// against z, split into n x n quads (polygon k at column k % n, row k / n). innerU moves the inner
// UV lines of a 2 x 2 split (0.5 without it).
inline void BuildF1(Surface& s, int n = 1, Real innerU = 0.5f) {
  std::vector<Vector> points;
  std::vector<CPolygon> polys;
  std::vector<Vec2f> corners;
  const Real step = 1.0f / Real(n);
  auto u = [&](int i) { return n == 2 && i == 1 ? innerU : step * Real(i); };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) points.push_back(Vector(-50 + 100 * step * Real(i), 0, 50 - 100 * step * Real(j)));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const LONG a = r * (n + 1) + c;
      polys.push_back(CPolygon(a, a + 1, a + n + 2, a + n + 1));
      const Real v0 = step * Real(r), v1 = step * Real(r + 1);
      for (Vec2f t : {Vec2f(u(c), v0), Vec2f(u(c + 1), v0), Vec2f(u(c + 1), v1), Vec2f(u(c), v1)}) corners.push_back(t);
    }
  s.Build(points, polys, corners);
}

// A mapper that frees itself.
struct OwnedMapper : Mapper {
  ~OwnedMapper() { Free(); }
};

}  // namespace plaxortest
