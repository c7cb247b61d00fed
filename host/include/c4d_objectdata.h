// Object plug-ins: generators, deformers and other objects (ObjectData).
#pragma once

#include "c4d_nodedata.h"
#include "c4d_types.h"
#include "c4d_vector.h"

class BaseObject;
class BaseDocument;
class BaseDraw;
class BaseDrawHelp;
class BaseThread;
class HierarchyHelp;
class PriorityList;

// Draw results.
enum {
  DRAW_HANDLES = 0,
  DRAW_OK = 1,
  DRAW_ERROR = 2
};

// Generators, deformers and other objects.
class ObjectData : public NodeData {
 public:
  // Bounding box: centre mp and half size rad. Default: both zero.
  virtual void GetDimension(BaseObject* op, Vector* mp, Vector* rad);
  // A generator's result (the host owns it). Default: NULL (nothing generated).
  virtual BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh);
  // A deformer's work on op. Default: TRUE (op unchanged).
  virtual Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& op_mg,
                            const Matrix& mod_mg, Real lod, LONG flags, BaseThread* thread);
  // Viewport drawing. Default: in the handle pass the object's handles (DrawObjectHandles,
  // c4d_view_document.h), nothing in other passes; DRAW_OK.
  virtual LONG Draw(BaseObject* op, LONG type, BaseDraw* bd, BaseDrawHelp* bh);
  // Interactive handles. Default: none.
  virtual LONG GetHandleCount(BaseObject* op);
  virtual void GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir);
  virtual void SetHandle(BaseObject* op, LONG i, Vector p);
  // Handles the object finds itself: the handle under the mouse at (x, y) in bd, or -1. Default:
  // -1, and the host uses GetHandleCount/GetHandle/SetHandle instead (c4d_view_document.h).
  virtual LONG DetectHandle(BaseObject* op, BaseDraw* bd, LONG x, LONG y, LONG qualifier);
  // One step of a drag of handle `hit` found by DetectHandle: undo is the host's copy of op from
  // the start of the drag, tm's offset the drag vector so far in op's frame. Default: TRUE.
  virtual Bool MoveHandle(BaseObject* op, BaseObject* undo, const Matrix& tm, LONG hit, LONG qualifier);
  // Lets a deformer mark its object dirty. Default: nothing.
  virtual void CheckDirty(BaseObject* op, BaseDocument* doc);
  // Joins the execution list of an evaluation pass (PriorityList::Add). Default: FALSE (the
  // object does not join and its Execute is never called).
  virtual Bool AddToExecution(BaseObject* op, PriorityList* list);
  // Called from the execution list at the priority the object joined with. Default:
  // EXECUTION_RESULT_OK (0).
  virtual LONG Execute(BaseObject* op, BaseDocument* doc, BaseThread* bt, LONG priority,
                       LONG flags);
};
