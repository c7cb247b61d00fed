// Host glue of the mesh preparation: reads a polygon object's arrays.
#include "c4d_scene_object.h"
#include "smoothgeometry.h"

Bool GeometryInfo::Init(PolygonObject* op, float* w, Bool triangulateFaces, Bool fixBorderPoints,
                        LONG ringCount) {
  if (!op) {
    // The weights belong to the record also when there is nothing to prepare.
    if (w) TakeWeights(w, 0);
    return FALSE;
  }
  return Init(op->GetPolygonR(), op->GetPolygonCount(), op->GetPointW(), op->GetPointCount(), w,
              triangulateFaces, fixBorderPoints, ringCount);
}
