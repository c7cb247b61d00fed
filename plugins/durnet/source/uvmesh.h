// The UV mesh of a polygon object: a flat polygon mesh whose points are the object's UV
// coordinates, 100 units for the unit UV square, with the object's polygons. Corners that share
// a point and a UV share one mesh point; a seam (one point, different UVs) splits it.
#pragma once

#include "c4d.h"

// What SetupUVWObject made and measured.
struct UVMeshInfo {
  PolygonObject* source = nullptr;
  PolygonObject* mesh = nullptr;
  UVWTag* uvw = nullptr;       // the UVW tag the mesh shows
  LReal uvArea = 0;            // sum over the polygons of their UV area (unit square: 1)
  LReal surfaceArea = 0;       // sum over the polygons of their area in 3D
  Vector centroid;             // mean of the mesh's points
};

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

// Makes mesh the UV mesh of source as uvw gives it: a UV (u, v) becomes the point
// (100 u, 100 - 100 v, 0) (v runs downwards), the polygons are source's over the welded points.
// With measure set, info's areas and centroid are filled (else they stay 0). FALSE, with mesh
// unchanged, when uvw holds fewer entries than source has polygons, a polygon names a point
// outside source, or memory is short. info names source, mesh and uvw either way.
Bool SetupUVWObject(PolygonObject* mesh, PolygonObject* source, UVWTag* uvw, Bool measure, UVMeshInfo& info);

// TRUE when uvw covers every polygon of op and every polygon corner names one of op's points:
// only then can op be converted.
Bool CanConvert(const PolygonObject* op, const UVWTag* uvw);
