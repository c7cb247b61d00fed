// Per-polygon corner values smoothed over the polygons around each corner: normals across edges
// the Phong settings treat as soft, up vectors and scales across edges that are continuous in UV
// space. One walk (CyclePolyNeighbors) does the smoothing for all three, told apart by functors:
// PROPERTY is the value of one polygon, CONNECT says whether the walk may cross an edge, PROC
// adds a value to a corner's sum.
//
// Corner i of a polygon is its point a, b, c, d; edge i runs from corner i to corner i + 1 (edge
// 3 from d to a). A triangle (c equal to d) has its third corner at index 3: the walk skips corner
// 2 and the callers copy corner 3's result into corner 2; its edge 2 is degenerate and its edge 3
// runs from c to a.
#pragma once

#include "c4d_neighbor.h"
#include "c4d_polygon.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "helpers-vec.h"
#include "mytopologyutils.h"

// What the functors read.
struct INITDATA {
  const Vector* points = nullptr;
  const CPolygon* polygons = nullptr;
  LONG polygonCount = 0;
  Neighbor* neighbours = nullptr;
  const Vec2f* uv = nullptr;            // four UV corners per polygon
  Real phongCosine = 0;                 // normals cross an edge only above this cosine
  const UCHAR* phongBreaks = nullptr;   // 4 per polygon, non-zero for a hard edge; NULL for none
};

inline bool IsTriangle(const CPolygon& p) { return p.c == p.d; }

// The polygon's UV corners as the host's UV record (third components 0).
UVWStruct UvwOf(const Vec2f* uv, LONG k);

// The normalised face normal: (b - d) x (c - a) of a quad, (b - a) x (c - a) of a triangle; zero
// when degenerate.
Vector FaceNormal(const CPolygon& p, const Vector* points);

// Whether the edge `edge` of polygon `polygon` continues in UV space into the neighbour across it:
// both UV end points agree (squared distance below 0.001) with those of the neighbour's side that
// faces back, in either direction. uvq and uvr are the UV corners of the polygon and of the
// neighbour. FALSE when there is no neighbour or it does not face back.
Bool IsAdjacent(LONG edge, LONG polygon, const CPolygon* polygons, Neighbor& neighbours, const UVWStruct& uvq,
                const UVWStruct& uvr);

// The unit surface direction of the polygon's UV u axis: the combination of the two 3D diagonals
// (for a triangle its two edges from a) that moves (1, 0) in UV space. A polygon whose UV frame is
// degenerate gives its first diagonal (or edge); a zero result stays zero.
Vector CalcSinglePolyUpVector(const UVWStruct& uv, const Vector* points, const CPolygon& p);

// Property functors: operator()(data, k) gives polygon k's value.
struct PROPERTY_uvw_size {
  struct Value {
    Real uvArea, area3d;
  };
  Value operator()(const INITDATA& d, LONG k) const;
};
struct PROPERTY_uvw_up {
  typedef Vector Value;
  Vector operator()(const INITDATA& d, LONG k) const {
    return CalcSinglePolyUpVector(UvwOf(d.uv, k), d.points, d.polygons[k]);
  }
};
struct PROPERTY_Normal {
  typedef Vector Value;
  Vector operator()(const INITDATA& d, LONG k) const { return FaceNormal(d.polygons[k], d.points); }
};

// Connect functors: operator()(data, q, e, r, value of q, value of r) for the crossing from q into
// r over edge e of q.
struct CONNECT_uvw {
  template <class V>
  Bool operator()(const INITDATA& d, LONG q, LONG e, LONG r, const V&, const V&) const {
    return IsAdjacent(e, q, d.polygons, *d.neighbours, UvwOf(d.uv, q), UvwOf(d.uv, r));
  }
};
struct CONNECT_Normal {
  // The values are the two face normals.
  Bool operator()(const INITDATA& d, LONG q, LONG e, LONG, const Vector& nq, const Vector& nr) const {
    return nq * nr > d.phongCosine && (!d.phongBreaks || d.phongBreaks[4 * q + e] == 0);
  }
};

// Accumulators: Add(corner, value) adds to that corner's sum.
struct PROC_uvw_size {
  Real uvArea[4] = {0, 0, 0, 0};
  Real area3d[4] = {0, 0, 0, 0};
  void Add(int corner, const PROPERTY_uvw_size::Value& v) {
    uvArea[corner] += v.uvArea;
    area3d[corner] += v.area3d;
  }
};
// One vector sum per corner, for the up vectors and the normals alike.
struct PROC_VectorSum {
  Vector* sums;  // four, the caller's
  void Add(int corner, const Vector& v) { sums[corner] += v; }
};
typedef PROC_VectorSum PROC_uvw_up;
typedef PROC_VectorSum PROC_Normal;

// The edge a walk around corner i of p leaves by going backward.
inline int PreviousEdge(const CPolygon& p, int corner) {
  if (corner == 0) return 3;
  if (corner == 3) return IsTriangle(p) ? 1 : 2;
  return corner - 1;
}

// Adds to acc, for each corner of polygon k, the value of k and of every polygon around the
// corner's point that the walk reaches: forward across the corner's own edge and on around the
// point while CONNECT holds, then (unless that closed the circle back at k) backward across the
// corner's previous edge. Each direction takes at most as many steps as the point has polygons,
// so neighbour records that do not form a simple fan cannot make it circle forever.
template <class PROC, class CONNECT, class PROPERTY, class DATA>
void CyclePolyNeighbors(const CPolygon* polygons, LONG k, Neighbor* neighbours, PROC& acc, const DATA& data) {
  typedef typename PROPERTY::Value Value;
  const PROPERTY property;
  const CONNECT connect;
  const PolyInfo* info = neighbours->GetPolyInfo(k);
  if (!info) return;
  const CPolygon& poly = polygons[k];
  const LONG corners[4] = {poly.a, poly.b, poly.c, poly.d};
  const bool tri = IsTriangle(poly);

  const Value own = property(data, k);
  for (int i = 0; i < 4; ++i) acc.Add(i, own);
  Value across[4] = {};
  for (int e = 0; e < 4; ++e)
    if (info->face[e] >= 0) across[e] = property(data, info->face[e]);

  for (int i = 0; i < 4; ++i) {
    if (tri && i == 2) continue;
    const LONG point = corners[i];
    LONG* around = nullptr;
    LONG aroundCount = 0;
    neighbours->GetPointPolys(point, &around, &aroundCount);
    bool closed = false;
    const int edges[2] = {i, PreviousEdge(poly, i)};
    for (int dir = 0; dir < 2 && !closed; ++dir) {
      const int e = edges[dir];
      const LONG first = info->face[e];
      if (first < 0 || !connect(data, k, e, first, own, across[e])) continue;
      acc.Add(i, across[e]);
      LONG previous = k, current = first;
      Value currentValue = across[e];
      for (LONG step = 0; step < aroundCount; ++step) {
        LONG next, side;
        CirclePolygon(point, current, previous, neighbours->GetPolyInfo(current), polygons, next, side);
        if (next < 0) break;
        if (next == k) {
          closed = true;
          break;
        }
        const Value nextValue = property(data, next);
        if (!connect(data, current, side, next, currentValue, nextValue)) break;
        acc.Add(i, nextValue);
        previous = current;
        current = next;
        currentValue = nextValue;
      }
    }
  }
}
