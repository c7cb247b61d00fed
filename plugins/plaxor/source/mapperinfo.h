// The description of one source surface that the generator's cache hands to the surface mapper
// and to the drawing: plain data over arrays the cache entry owns. The scene objects it names are
// only carried here; the generator's library reads them.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"
#include "helpers-vec.h"
#include "uvlayout.h"

class BaseList2D;
class BaseObject;
class BaseSelect;

// One source surface as the mapper and the drawing read it.
struct MapperInfo {
  BaseObject* surface = nullptr;     // the source polygon object
  BaseSelect* selection = nullptr;   // the restricting polygon selection, NULL for all polygons
  Vec2f* uv = nullptr;               // four corners per polygon: polygon k at 4k .. 4k + 3
  UCHAR* ngonEdges = nullptr;        // per polygon: bits 1 a-b, 2 b-c, 4 c-d, 8 d-a inner edges
  UCHAR* triangles = nullptr;        // per polygon: 1 for a triangle (c == d)
  BaseList2D* uvSource = nullptr;    // the UVW tag or UV polygon object of the corners
  UvBox box;                         // of the used polygons' corners (d only for quads)
  Real uvArea = 0, area3d = 0;       // of the used polygons (3D in the surface's own frame)
  Matrix surfaceMatrix;              // the surface's global matrix in the generator's frame
  LONG polygonCount = 0;             // the surface's polygon count when the entry was built
};
