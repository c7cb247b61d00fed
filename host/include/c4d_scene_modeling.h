// Modelling services: SendModelingCommand and the polygon adjacency Neighbor.
#pragma once

#include "c4d_scene_document.h"

// Commands.
enum {
  MCOMMAND_SPLINE_SOFT = 101,
  MCOMMAND_SELECTALL = 200,
  MCOMMAND_CURRENTSTATETOOBJECT = 220,
  MCOMMAND_CONVERTSELECTION = 247,
};

// Command modes: which selection a command works on.
enum {
  MODELINGCOMMANDMODE_ALL = 0,
  MODELINGCOMMANDMODE_POINTSELECTION = 1,
  MODELINGCOMMANDMODE_POLYGONSELECTION = 2,
  MODELINGCOMMANDMODE_EDGESELECTION = 3,
};

// Settings of MCOMMAND_CONVERTSELECTION: source and target kind (0 points, 1 edges, 2 polygons)
// and whether a polygon needs only one selected corner or edge instead of all.
enum {
  MDATA_CONVERTSELECTION_LEFT = 2126,
  MDATA_CONVERTSELECTION_RIGHT = 2127,
  MDATA_CONVERTSELECTION_TOLERANT = 2128,
};

struct ModelingCommandData {
  BaseDocument* doc = nullptr;
  BaseObject* op = nullptr;      // the object to work on, when arr is NULL
  AtomArray* arr = nullptr;      // the objects to work on (used instead of op when given)
  BaseContainer* bc = nullptr;   // the command's settings
  LONG mode = MODELINGCOMMANDMODE_ALL;
  LONG flags = 0;
  AtomArray* result = nullptr;   // objects a command makes (commands that make none leave it)

  ModelingCommandData() = default;
  // The result array goes with the data; the objects in it are the caller's.
  ~ModelingCommandData() { AtomArray::Free(result); }
  ModelingCommandData(const ModelingCommandData&) = delete;
  ModelingCommandData& operator=(const ModelingCommandData&) = delete;
};

// Runs a modelling command on the objects of data. TRUE when the command ran on every object;
// FALSE for an unknown command, missing objects or settings, or an object the command cannot
// work on (the other objects are still processed).
//   200 select all: mode 1 every point, 2 every polygon, 3 every existing edge (point objects;
//       polygon objects for 2 and 3). Other modes: FALSE.
//   247 convert selection: from the kind in bc 2126 to the kind in 2127 (0 points, 1 edges,
//       2 polygons) of polygon objects, replacing the target selection; 2128 makes polygon
//       targets tolerant. Conversions follow SelectionChanger (c4d_scene_select.h).
//   101 soft tangents: each point of a Bezier spline (type 4) gets the tangents of the cubic
//       interpolation, vr = (next point - previous point) / 6 and vl = -vr (open segment ends
//       repeat their point, closed segments wrap); mode 1 only the selected points, any other
//       mode every point. FALSE for any other object.
//   220 current state to object: for each object in order, a new object holding its current
//       state (its deform cache when it has one, else a copy of it) with its tags, without
//       children, with the object's local matrix and name, in no document; the new objects
//       (the caller's) are appended in order to a new array in data.result. FALSE for an object
//       that is not a point object or when memory is short (the others are still converted).
// Changed selections bump the objects' selection counters (DIRTY_SELECT), nothing else; changed
// tangents the spline's data counter.
Bool SendModelingCommand(LONG command, ModelingCommandData& data);

// Lets other host areas add commands: fn is called for command from then on.
typedef Bool ModelingCommandFn(LONG command, ModelingCommandData& data);
void RegisterModelingCommand(LONG command, ModelingCommandFn* fn);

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
