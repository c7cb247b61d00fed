// Laplace-type smoothing operators over a prepared mesh (smoothgeometry.h).
//
// The operator L is a pointCount x pointCount row-compressed matrix indexed by point index. For
// every edge i-j of the collected faces, L(i,j) = -W(ij) / D(i) and L(j,i) = -W(ij) / D(j), and a
// row with an off-diagonal entry has the diagonal L(i,i) = sum of W(ij) / D(i) over its
// neighbours: every row sums to zero, so (I + lambda L) x_new = x_old pulls each point towards the
// weighted mean of its neighbours. Rows of points without edges are empty (no diagonal either).
//
// Modes (the values the smoothing settings store):
//   3001 uniform:             W = 1,                         D = number of edges at i
//   3002 inverse edge length: W = 1 / |e|,                   D = sum of the edge lengths at i
//   3003 cotangent / area:    W = sum of opposite cotangents, D = 2 x sum of i's mixed areas
//   3004 face area / length:  W = sum of face area / |e|,     D = 2 k x sum of i's face sides
//   3005 normalised cotangent W as 3003,                      D = sum of W at i
// The cotangent modes read corners a, b, c of each face and need a triangulated record
// (GeometryInfo::Init with triangulate TRUE).
//
// Degenerate input never gives inf or NaN: a zero-length edge contributes no weight, and an entry
// whose normaliser is zero (or whose quotient is not finite) is 0, so such a row stays empty and
// its point keeps its value in the system.
#pragma once

#include "mysparsematrix.h"
#include "smoothgeometry.h"

enum {
  SMOOTH_MODE_UNIFORM = 3001,
  SMOOTH_MODE_EDGELENGTH = 3002,
  SMOOTH_MODE_COTANGENT = 3003,
  SMOOTH_MODE_AREA = 3004,
  SMOOTH_MODE_COTANGENT_NORMALISED = 3005,
};

// Whether `mode` reads the corners of triangles (the cotangent modes): its record must be prepared
// with triangulate TRUE. The command, the deformer, the operator and the solve's ordering ask here.
constexpr Bool SmoothModeNeedsTriangles(LONG mode) {
  return mode == SMOOTH_MODE_COTANGENT || mode == SMOOTH_MODE_COTANGENT_NORMALISED;
}

// The strength a smoothing run solves with for the strength the user set. The operators differ
// in scale; the factors (x100 for 3002, x20 for 3003) make one strength feel alike across modes.
// The squared operator squares the scaled strength. Every mode not named keeps the strength.
float SmoothModeStrength(LONG mode, float strength, Bool squared);

// Builds L for `mode` from the current point positions; L's previous content is discarded.
// Returns FALSE when memory runs out, for a mode outside 3001 .. 3005 and for a cotangent mode on
// a record that was not triangulated; L must then not be used.
Bool BuildOperator(const GeometryInfo& geo, LONG mode, SparseMatrix<float>& L);

// The operator for one mode; BuildOperator dispatches to these.
template <LONG MODE> Bool BuildOperatorImpl(const GeometryInfo& geo, SparseMatrix<float>& L);

// For the triangle of the face's corners a, b, c writes the cotangents of the angles at a, b, c
// and the corners' mixed Voronoi areas (an obtuse triangle gives its obtuse corner half its area
// and the others a quarter each). Computed in double precision. A triangle whose squared doubled
// area (per corner pair) is at most 1e-9 is degenerate: cotangents and areas are all 1.
void CalcCotArea(const CPolygon& face, const Vector* points, float* cot, float* area);
