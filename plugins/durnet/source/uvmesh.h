// The UV mesh of a polygon mesh: a flat polygon mesh whose points are the mesh's UV coordinates,
// 100 units for the unit UV square, with the mesh's polygons. Corners that share a point and a UV
// share one mesh point; a seam (one point, different UVs) splits it. Plain arrays only: the
// object and tag side is uvmeshobject.h.
#pragma once

#include "c4d_polygon.h"
#include "c4d_types.h"
#include "c4d_vector.h"

// Squared UV distance up to which two corners at one point share a mesh point.
constexpr LReal kUVWeldDistance2 = 1e-16;

// Welds the polygon corners of a mesh by point and UV. polys (vcnt) index points (pcnt); uvw
// holds one entry per polygon. On TRUE, *newPolys (vcnt polygons over the new points, triangles
// kept as c == d) and *newPoints (*newPcnt full (u, v, w) values) are host memory the caller frees
// with GeFree; both NULL and *newPcnt 0 when there are no polygons or no points. The points are
// numbered by ascending source point, then by ascending polygon around it (the order the host's
// adjacency lists them; corners of one polygon in order a, b, c, d): a corner reuses the index of the last
// earlier corner at the same point whose UV lies within kUVWeldDistance2, else takes the next.
// FALSE (outputs NULL, 0) when a corner names a point outside [0, pcnt) or memory is short.
Bool UVWtoPolymesh(const CPolygon* polys, const Vector* points, const UVWStruct* uvw, LONG pcnt, LONG vcnt,
                   CPolygon** newPolys, Vector** newPoints, LONG* newPcnt);

// The point of the UV mesh for a UV (u, v): (100 u, 100 - 100 v, 0), v running downwards.
inline Vector UVMeshPoint(const Vector& uv) { return Vector(100.0f * uv.x, 100.0f - 100.0f * uv.y, 0.0f); }

// What measuring a UV mesh gives.
struct UVMeshMeasures {
  LReal uvArea = 0;       // sum over the polygons of their UV area (unit square: 1)
  LReal surfaceArea = 0;  // sum over the polygons of their area in 3D
  Vector centroid;        // mean of the UV mesh's points, 0 without points
};

// Measures the vcnt polygons polys with their UV entries uvs over the 3D points (a quad as the
// triangles a, b, c and a, c, d, its two UV halves added signed before the absolute value; sums
// in double precision), and the centroid of the UV mesh's meshPcnt points meshPoints.
UVMeshMeasures MeasureUVMesh(const CPolygon* polys, const UVWStruct* uvs, const Vector* points, LONG vcnt,
                             const Vector* meshPoints, LONG meshPcnt);
