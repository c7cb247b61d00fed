// The working set: one ObjInfo per object that the selection and the editing mode put under the
// tool, in an array (selected objects in document order, each followed by its subtree depth
// first) and linked into a tree that mirrors the hierarchy. It is rebuilt from the document for
// every operation that needs it; ComputeChecksum tells whether the box must be refitted.
#pragma once

#include "dynamicArray.h"
#include "refcounted.h"
#include "c4d.h"

class OpOperation;

class ObjInfo : public RefCounted {
 public:
  BaseSelect* points = nullptr;            // points to transform (set by InitMore), NULL: none
  Vector* pointArray = nullptr;            // writable points (point objects)
  PointObject* pointObject = nullptr;      // the object as a point object
  PolygonObject* polygonObject = nullptr;  // the object as a polygon object (edge/polygon modes)
  BaseObject* object = nullptr;
  LMatrix matrix;                          // global matrix when the record was made
  BaseSelect* ownedSelection = nullptr;    // allocated here (then also `points`); freed here
  OpOperation* op = nullptr;               // the current drag's step, owned
  ObjInfo* nextSibling = nullptr;          // plain links, valid while the array lives
  ObjInfo* firstChild = nullptr;
  ObjInfo* parent = nullptr;
  LONG index = -1;                         // position in the working-set array
  Bool moreDone = FALSE;                   // InitMore has run

  ObjInfo() = default;
  ~ObjInfo();
  ObjInfo(const ObjInfo&) = delete;
  ObjInfo& operator=(const ObjInfo&) = delete;

  // Fills the record from object; TRUE when the object belongs in the set in the document's
  // mode: every object in object mode; point objects with selected points in point mode;
  // polygon objects with selected edges or polygons in edge or polygon mode.
  Bool Init(BaseObject* object, BaseDocument* doc, BaseDraw* bd, const BaseContainer& data);
  // On the first call chooses the points to transform (all in object mode, the selection in
  // point mode, the points of the selected edges or polygons otherwise). TRUE when the record
  // has something to transform: an object without points always, a point object when at least
  // one point is chosen. FALSE also when a selection could not be allocated.
  Bool InitMore(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data);
  // The object's point count (0 for an object without points).
  LONG GetPointCount() const;
};

typedef DynArray<SmartPtr<ObjInfo> > WorkingSet;

// Rebuilds set from the document. includeAll: every object below a selected object is a
// candidate; otherwise only objects with the selected bit.
void GetWorkingObjectsSet(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                          WorkingSet& set, LONG includeAll);

// Adds the records of object and its subtree; parent is the record of the nearest accepted
// ancestor (NULL at a root).
void BuildWorkingSetRecursive(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                              ObjInfo* parent, BaseObject* object, WorkingSet& set,
                              LONG includeAll);

// CRC-32 over the document's identity, its mode and each record's object identity and dirty
// count (flags 6). Selections, the view and the settings are not fed.
ULONG ComputeChecksum(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                      const WorkingSet& set);
