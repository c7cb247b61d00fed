// The UV mesh of a polygon object (uvmesh.h over the object's arrays and its UVW tag): what the
// conversion and the UV copy tag build and check.
#pragma once

#include "c4d.h"
#include "uvmesh.h"

// What SetupUVWObject made and measured.
struct UVMeshInfo {
  PolygonObject* source = nullptr;
  PolygonObject* mesh = nullptr;
  UVWTag* uvw = nullptr;       // the UVW tag the mesh shows
  LReal uvArea = 0;            // sum over the polygons of their UV area (unit square: 1)
  LReal surfaceArea = 0;       // sum over the polygons of their area in 3D
  Vector centroid;             // mean of the mesh's points
};

// Makes mesh the UV mesh of source as uvw gives it: a UV (u, v) becomes the point
// (100 u, 100 - 100 v, 0) (v runs downwards), the polygons are source's over the welded points.
// With measure set, info's areas and centroid are filled (else they stay 0). FALSE, with mesh
// unchanged, when uvw holds fewer entries than source has polygons, a polygon names a point
// outside source, or memory is short. info names source, mesh and uvw either way.
Bool SetupUVWObject(PolygonObject* mesh, PolygonObject* source, UVWTag* uvw, Bool measure, UVMeshInfo& info);

// TRUE when uvw covers every polygon of op and every polygon corner names one of op's points:
// only then can op be converted.
Bool CanConvert(const PolygonObject* op, const UVWTag* uvw);
