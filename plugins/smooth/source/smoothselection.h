// Smoothing weights from an element selection: which points of a mesh the smoothing command
// moves for a selection of points, edges or polygons.
#pragma once

#include "c4d.h"

// Sets the weight of every point that the selection of editing mode `mode` selects to 1.0 in
// `weights` (pointCount floats, all 0.0 on entry); the others stay 0.0.
//   5 (points): the selected points.
//   6 (edges): the two corners of every selected edge; edge e is side e mod 4 of polygon e div 4,
//      side s joining corners s and (s + 1) mod 4, so a triangle's side 2 (c-d, c == d) marks c.
//   7 (polygons): the points all of whose polygons are selected; every other point is 0.0, so a
//      selected polygon in an unselected surrounding keeps none of its points.
// Selection indices at or beyond the point, edge (4 x polyCount) or polygon count, and polygon
// corners outside 0 .. pointCount - 1, are ignored. Returns FALSE (weights untouched) for another
// mode or a negative count.
Bool SelectionWeights(LONG mode, const CPolygon* polys, LONG polyCount, LONG pointCount,
                      const BaseSelect& sel, float* weights);
