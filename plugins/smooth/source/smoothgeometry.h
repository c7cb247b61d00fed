// Mesh preparation for implicit smoothing: which points move, which are fixed boundary values and
// which take no part; which faces take part (split into triangles on request); and an edge
// numbering with, for every face side, whether an earlier face met the side's edge.
//
// The operators (smoothoperator.h) and the solve (smoothsolve.h) read nothing else of the mesh.
//
// Faces are the host's CPolygon records (a, b, c, d; a triangle repeats its third index, c == d).
// Side s of a face runs from corner s to corner (s + 1) mod 4. A side whose two ends are the same
// point (a triangle's side 2, or any side of a polygon that repeats a point index) is "missing":
// it has no edge (edge index -1, seen FALSE) and no operator or system entry ever comes from it.
#pragma once

#include "c4d_polygon.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "dynamicArray.h"
#include "mycontainersarray.h"
#include "mycontainershashtable.h"

class PolygonObject;

// Point codes of GeometryInfo::pointMap; codes 0 .. unknownCount - 1 are unknown indices.
enum {
  SMOOTH_POINT_FIXED = -2,   // enters the systems as a known boundary value
  SMOOTH_POINT_UNUSED = -4,  // no collected face holds the point
};

// One record per face of GeometryInfo::polys.
struct FaceEdges {
  UCHAR seen[4];  // per side: TRUE when an earlier collected face met the side's edge
  LONG edge[4];   // per side: edge index, -1 for a missing side
};

// An edge as its two point indices, smaller first.
struct EdgeKey {
  LONG a, b;
};

// The value the edge table keeps per edge.
struct EdgeValue {
  LONG edge;  // edge index, -1 when just inserted
  LONG uses;  // collected face sides on the edge
};

// Makes SimpleHashTable a map from EdgeKey to EdgeValue.
struct EdgeHashTraits {
  typedef EdgeKey Key;
  typedef EdgeValue Value;
  static Value StartValue() { return Value{-1, 0}; }
  static ULONG Hash(const Key& k);
  static Bool Equal(const Key& x, const Key& y) { return x.a == y.a && x.b == y.b; }
};

// The prepared mesh of one smoothing run. Construct, Init once, smooth, destroy. The record
// points into the caller's point array (smoothing writes into it) and, unless it copied them,
// into the caller's polygon array: neither may be freed or resized while the record is in use.
class GeometryInfo {
 public:
  const CPolygon* polys = nullptr;  // faces in use: the caller's array or faceList
  Vector* points = nullptr;         // the caller's point array, written by the solve
  LONG polyCount = 0;
  LONG pointCount = 0;
  LONG edgeCount = 0;
  LONG unknownCount = 0;
  Bool triangulate = FALSE;
  Bool fixBorder = FALSE;
  LONG rings = 1;
  GeArray<float> weights;         // per-point smoothing weights, or empty
  DynArray<FaceEdges> faceEdges;  // one per face of polys
  GeArray<LONG> pointMap;         // one code per point
  DynArray<CPolygon> faceList;    // the collected faces when Init copied them
  // Per face of polys: non-zero when the face takes part. Empty means every face takes part.
  GeArray<UCHAR> collected;

  GeometryInfo() = default;
  GeometryInfo(const GeometryInfo&) = delete;
  GeometryInfo& operator=(const GeometryInfo&) = delete;

  // Prepares the record from plain arrays. `weights` is NULL or a host-allocated array of
  // pointCount floats that the record takes over (also when Init fails). A point moves when a
  // valid face holds it and, with weights, its weight is above 0.001. `triangulate` splits every
  // collected quad into two triangles (the cotangent modes need triangles); `fixBorder` keeps the
  // points of open edges fixed; `rings` (at least 1) is the number of rings of fixed points laid
  // around the moving ones when weights are given (the squared operator needs 2).
  // A face with a corner index outside 0 .. pointCount - 1 takes no part.
  // Returns FALSE on bad arguments (negative counts, NULL arrays with positive counts) and when
  // memory runs out; the record must then not be smoothed.
  Bool Init(const CPolygon* polygons, LONG polygonCount, Vector* pointArray, LONG pointArrayCount,
            float* weights, Bool triangulate, Bool fixBorder, LONG rings);

  // The same for a polygon object: its polygons are read, its points written by the solve.
  // A NULL object returns FALSE. Defined in the host glue (smooth_glue,
  // smoothgeometry_object.cpp), as it reads the object.
  Bool Init(PolygonObject* op, float* weights, Bool triangulate, Bool fixBorder, LONG rings);

  Bool IsCollected(LONG face) const { return collected.count == 0 || collected[face] != 0; }
  // Smoothing weight of a point: its entry in weights, or 1 without weights.
  float Weight(LONG point) const { return weights.count ? weights[point] : 1.0f; }

 private:
  void TakeWeights(float* w, LONG count);
};

// Corner s (0 .. 3) of a face.
inline LONG FaceCorner(const CPolygon& p, LONG s) {
  return s == 0 ? p.a : (s == 1 ? p.b : (s == 2 ? p.c : p.d));
}

// Writes the two triangles of the quad along its better diagonal, each with its third index
// repeated: the a-c diagonal gives (a, b, c, c) and (c, d, a, a), the b-d diagonal (a, b, d, d)
// and (b, c, d, d). s1 and s2 are the dot products of the two triangles' (unnormalised) normals
// for the a-c and the b-d diagonal: when they differ by 1 % of their sum or more, the diagonal
// with the smaller product wins; otherwise the pair of better-shaped triangles (closer to
// equilateral) wins, ties going to b-d. Computed in single precision. Returns TRUE.
Bool BestSplitQuad(const CPolygon& quad, const Vector* points, CPolygon& first, CPolygon& second);
