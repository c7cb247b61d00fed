// Stepping around a point through the polygons that share it.
#pragma once

#include "c4d_neighbor.h"
#include "c4d_polygon.h"
#include "c4d_types.h"

// The next polygon around point, seen from a polygon whose neighbour record is info (from the
// host's Neighbor): the first neighbour across side 0, 1, 2, 3, in that order, that has point
// among its corners and is not fromPolygon. next is that polygon and side the side crossed;
// both are -1 when there is none (or info or polygons is missing). polygon itself is not read:
// info already stands for it.
void CirclePolygon(LONG point, LONG polygon, LONG fromPolygon, const PolyInfo* info,
                   const CPolygon* polygons, LONG& next, LONG& side);
