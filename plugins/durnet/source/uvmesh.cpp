#include "uvmesh.h"

#include <cmath>

#include "c4d_memory.h"

namespace {

LONG CornerCount(const CPolygon& p) { return p.IsTriangle() ? 3 : 4; }

LONG& Corner(CPolygon& p, LONG k) { return k == 0 ? p.a : k == 1 ? p.b : k == 2 ? p.c : p.d; }

const Vector& CornerUV(const UVWStruct& s, LONG k) { return k == 0 ? s.a : k == 1 ? s.b : k == 2 ? s.c : s.d; }

LReal UVDistance2(const Vector& a, const Vector& b) {
  const LReal du = LReal(a.x) - b.x, dv = LReal(a.y) - b.y;
  return du * du + dv * dv;
}

// Twice the signed UV area of the triangle p, q, r.
LReal Cross(const Vector& p, const Vector& q, const Vector& r) {
  return (LReal(p.x) - r.x) * (LReal(q.y) - p.y) + (LReal(q.x) - p.x) * (LReal(r.y) - p.y);
}

LReal TriangleArea(const Vector& a, const Vector& b, const Vector& c) {
  return ((LVector(b) - LVector(a)) % (LVector(c) - LVector(a))).GetLength() * 0.5;
}

// The polygons around each point in ascending order, each once (the lists the host's adjacency
// gives, without its edge table, which costs several times the welding itself).
class PointPolygons {
 public:
  ~PointPolygons() {
    GeFree(start_);
    GeFree(list_);
  }
  // The corners must lie in [0, pcnt). FALSE when memory is short.
  Bool Init(const CPolygon* polys, LONG pcnt, LONG vcnt) {
    start_ = static_cast<LONG*>(GeAlloc(sizeof(LONG) * (size_t(pcnt) + 1)));
    list_ = static_cast<LONG*>(GeAllocNoClear(sizeof(LONG) * size_t(vcnt) * 4));
    if (!start_ || !list_) return FALSE;
    // Count, then fill in polygon order: a point's list comes out ascending, and a polygon that
    // holds the point twice is its list's latest entry when it comes again.
    for (LONG i = 0; i < vcnt; ++i)
      for (LONG k = 0; k < CornerCount(polys[i]); ++k)
        if (!Repeats(polys[i], k)) ++start_[polys[i][k] + 1];
    for (LONG p = 0; p < pcnt; ++p) start_[p + 1] += start_[p];
    LONG* fill = static_cast<LONG*>(GeAllocNoClear(sizeof(LONG) * (size_t(pcnt) + 1)));
    if (!fill) return FALSE;
    for (LONG p = 0; p <= pcnt; ++p) fill[p] = start_[p];
    for (LONG i = 0; i < vcnt; ++i)
      for (LONG k = 0; k < CornerCount(polys[i]); ++k)
        if (!Repeats(polys[i], k)) list_[fill[polys[i][k]]++] = i;
    GeFree(fill);
    return TRUE;
  }
  const LONG* Around(LONG p) const { return list_ + start_[p]; }
  LONG Count(LONG p) const { return start_[p + 1] - start_[p]; }

 private:
  // Whether corner k names a point an earlier corner of the polygon names already.
  static bool Repeats(const CPolygon& poly, LONG k) {
    for (LONG e = 0; e < k; ++e)
      if (poly[e] == poly[k]) return true;
    return false;
  }
  LONG* start_ = nullptr;
  LONG* list_ = nullptr;
};

}  // namespace

Bool UVWtoPolymesh(const CPolygon* polys, const Vector* points, const UVWStruct* uvw, LONG pcnt, LONG vcnt,
                   CPolygon** newPolys, Vector** newPoints, LONG* newPcnt) {
  (void)points;  // the welding needs only the point numbers
  *newPolys = nullptr;
  *newPoints = nullptr;
  *newPcnt = 0;
  if (vcnt <= 0 || pcnt <= 0) return TRUE;

  if (!CornersInRange(polys, vcnt, pcnt)) return FALSE;
  CPolygon* out = static_cast<CPolygon*>(GeAllocNoClear(sizeof(CPolygon) * size_t(vcnt)));
  if (!out) return FALSE;
  for (LONG i = 0; i < vcnt; ++i) out[i] = CPolygon(-1, -1, -1, -1);
  PointPolygons adjacency;
  if (!adjacency.Init(polys, pcnt, vcnt)) {
    GeFree(out);
    return FALSE;
  }

  // Every corner at point i is one entry (a polygon may hold i more than once); each is compared
  // with the entries at i before it: those of the polygons listed earlier, then the earlier
  // corners of its own polygon.
  LONG next = 0;
  for (LONG i = 0; i < pcnt; ++i) {
    const LONG* around = adjacency.Around(i);
    const LONG count = adjacency.Count(i);
    for (LONG n = 0; n < count; ++n) {
      const LONG p = around[n];
      for (LONG k = 0; k < CornerCount(polys[p]); ++k) {
        if (polys[p][k] != i) continue;
        const Vector& uv = CornerUV(uvw[p], k);
        LONG index = -1;
        for (LONG m = 0; m <= n; ++m) {
          const LONG q = around[m];
          const LONG end = q == p ? k : CornerCount(polys[q]);
          for (LONG e = 0; e < end; ++e)
            if (polys[q][e] == i && UVDistance2(CornerUV(uvw[q], e), uv) <= kUVWeldDistance2) index = Corner(out[q], e);
        }
        if (index < 0) index = next++;
        Corner(out[p], k) = index;
        if (k == 2 && polys[p].IsTriangle()) out[p].d = index;
      }
    }
  }

  // Every corner got its index above; anything else would write outside the point array.
  for (LONG i = 0; i < vcnt; ++i)
    for (LONG k = 0; k < 4; ++k)
      if (Corner(out[i], k) < 0) {
        GeFree(out);
        return FALSE;
      }

  Vector* uvPoints = static_cast<Vector*>(GeAlloc(sizeof(Vector) * size_t(next)));
  if (!uvPoints) {
    GeFree(out);
    return FALSE;
  }
  for (LONG i = 0; i < vcnt; ++i)
    for (LONG k = 0; k < CornerCount(polys[i]); ++k) uvPoints[Corner(out[i], k)] = CornerUV(uvw[i], k);
  *newPolys = out;
  *newPoints = uvPoints;
  *newPcnt = next;
  return TRUE;
}

UVMeshMeasures MeasureUVMesh(const CPolygon* polys, const UVWStruct* uvs, const Vector* points, LONG vcnt,
                             const Vector* meshPoints, LONG meshPcnt) {
  UVMeshMeasures m;
  for (LONG i = 0; i < vcnt; ++i) {
    const CPolygon& p = polys[i];
    const UVWStruct& s = uvs[i];
    if (p.IsTriangle()) {
      m.uvArea += std::fabs(Cross(s.a, s.b, s.c)) * 0.5;
      m.surfaceArea += TriangleArea(points[p.a], points[p.b], points[p.c]);
    } else {
      m.uvArea += std::fabs(Cross(s.a, s.b, s.c) + Cross(s.a, s.c, s.d)) * 0.5;
      m.surfaceArea += TriangleArea(points[p.a], points[p.b], points[p.c]) +
                       TriangleArea(points[p.a], points[p.c], points[p.d]);
    }
  }
  LVector sum;
  for (LONG i = 0; i < meshPcnt; ++i) sum += LVector(meshPoints[i]);
  if (meshPcnt) m.centroid = Vector(sum / LReal(meshPcnt));
  return m;
}
