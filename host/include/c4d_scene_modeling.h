// Modelling services: SendModelingCommand, and the polygon adjacency Neighbor (c4d_neighbor.h).
#pragma once

#include "c4d_neighbor.h"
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
