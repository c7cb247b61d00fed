// Edge adjacency of a polygon mesh over plain arrays of polygons; its code is in the host
// library. Only a polygon selection comes from the scene, and it is named here, not included.
#pragma once

#include "c4d_polygon.h"
#include "c4d_types.h"

class BaseSelect;

// Per polygon: the neighbour across each side (-1 for none: an open edge, an edge shared by more
// than two polygons, side 2 of a triangle), the side's edge number (-1 for a missing side) and
// whether this side is the first one met of its edge (polygons in order, sides 0 to 3).
struct PolyInfo {
  LONG face[4];
  LONG edge[4];
  Bool mark[4];
};

// Edge adjacency of a polygon mesh. Sides follow the edge numbering of c4d_scene_select.h.
class Neighbor {
 public:
  Neighbor() = default;
  ~Neighbor();
  Neighbor(const Neighbor&) = delete;
  Neighbor& operator=(const Neighbor&) = delete;

  // Builds the adjacency of vcnt polygons over pcnt points; with bs, only the selected polygons
  // take part (the others get no neighbours and appear in no point's list). FALSE (and empty)
  // for negative counts, NULL polygons with vcnt > 0, a taking-part polygon with a corner outside
  // [0, pcnt), or when memory is short.
  Bool Init(LONG pcnt, const CPolygon* vadr, LONG vcnt, const BaseSelect* bs);
  void Flush();

  // The record of polygon poly, or NULL out of range.
  PolyInfo* GetPolyInfo(LONG poly);
  // The polygons around point pnt in ascending order; NULL and 0 out of range.
  void GetPointPolys(LONG pnt, LONG** dadr, LONG* dcnt);
  // The first polygon other than poly that has an edge a-b, or NOTOK.
  LONG GetNeighbor(LONG a, LONG b, LONG poly);
  // Number of distinct edges.
  LONG GetEdgeCount() const { return edgeCount_; }

 private:
  PolyInfo* info_ = nullptr;
  LONG* pointStart_ = nullptr;  // pcnt + 1 offsets into pointPolys_
  LONG* pointPolys_ = nullptr;
  const CPolygon* polys_ = nullptr;
  LONG pcnt_ = 0, vcnt_ = 0, edgeCount_ = 0;
};
