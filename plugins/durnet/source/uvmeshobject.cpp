/*
 * Turns a polygon object and its UVW tag into a flat UV mesh object. CanConvert checks the tag's
 * size and the corner indices, and UVWtoPolymesh welds the corners into new host arrays.
 * SetupUVWObject then copies those arrays into mesh, placing each point with UVMeshPoint, and
 * frees them. Measuring runs last, over the source's polygons and the mesh's new points.
 */
#include "uvmeshobject.h"

Bool CanConvert(const PolygonObject* op, const UVWTag* uvw) {
  if (!op || !uvw) return FALSE;
  const LONG vcnt = op->GetPolygonCount();
  if (uvw->GetDataCount() < vcnt) return FALSE;
  return CornersInRange(op->GetPolygonR(), vcnt, op->GetPointCount());
}

Bool SetupUVWObject(PolygonObject* mesh, PolygonObject* source, UVWTag* uvw, Bool measure, UVMeshInfo& info) {
  info = UVMeshInfo();
  info.source = source;
  info.mesh = mesh;
  info.uvw = uvw;
  if (!mesh || !CanConvert(source, uvw)) return FALSE;
  const LONG pcnt = source->GetPointCount(), vcnt = source->GetPolygonCount();
  const CPolygon* polys = source->GetPolygonR();
  const Vector* points = source->GetPointR();
  const UVWStruct* uvs = static_cast<const UVWStruct*>(uvw->GetDataAddressR());

  CPolygon* newPolys = nullptr;
  Vector* newPoints = nullptr;
  LONG newPcnt = 0;
  if (!UVWtoPolymesh(polys, points, uvs, pcnt, vcnt, &newPolys, &newPoints, &newPcnt)) return FALSE;
  // newPolys is NULL only in the empty case, and then the mesh gets no polygons.
  const LONG meshVcnt = newPolys ? vcnt : 0;
  // The mesh is resized only when a count differs, so its arrays are reused when the counts
  // already match.
  if ((mesh->GetPointCount() != newPcnt || mesh->GetPolygonCount() != meshVcnt) &&
      !mesh->ResizeObject(newPcnt, meshVcnt, 0)) {
    GeFree(newPolys);
    GeFree(newPoints);
    return FALSE;
  }
  Vector* meshPoints = mesh->GetPointW();
  for (LONG i = 0; i < newPcnt; ++i) meshPoints[i] = UVMeshPoint(newPoints[i]);
  if (meshVcnt) {
    CPolygon* meshPolys = mesh->GetPolygonW();
    for (LONG i = 0; i < meshVcnt; ++i) meshPolys[i] = newPolys[i];
  }
  GeFree(newPolys);
  GeFree(newPoints);

  if (!measure) return TRUE;
  const UVMeshMeasures m = MeasureUVMesh(polys, uvs, points, meshVcnt, meshPoints, newPcnt);
  info.uvArea = m.uvArea;
  info.surfaceArea = m.surfaceArea;
  info.centroid = m.centroid;
  return TRUE;
}
