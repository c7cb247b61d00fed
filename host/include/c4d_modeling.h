// The modelling kernel (host library 1015814) and the edit-object queries of subdivided display.
//
// The kernel collects point edits and welds of polygon objects and applies them all at once:
// InitObject takes the object's state, the calls in between address points by the indices the
// object had at InitObject time, and nothing reaches the object before Commit. Conventions:
// docs/host/scene.md, "Modelling kernel".
#pragma once

#include "c4d_scene.h"

static constexpr LONG LIBRARY_MODELING = 1015814;

// Commit flags.
enum {
  MODELING_COMMIT_ADDUNDO = 0x20  // record the change as one undo group (UNDO_CHANGE_NOCHILDS)
};

class ModelingObject;

class Modeling : public HostAllocated {
 public:
  // A kernel with no objects, or NULL when memory is short.
  static Modeling* Alloc();
  // Frees the kernel and every pending edit (the objects stay as they are); sets p to NULL.
  static void Free(Modeling*& p);
  ~Modeling();

  // Starts collecting edits of op, a polygon object, from its current points and polygons;
  // edits pending for op are dropped. flags are accepted and ignored. FALSE for a NULL or
  // non-polygon object or when memory is short.
  Bool InitObject(BaseObject* op, LONG flags = 0);
  // The pending position of point i (an InitObject-time index). FALSE for an object not
  // initialised, an index out of range or a point already welded away.
  Bool GetPoint(BaseObject* op, LONG i, Vector* p) const;
  // Sets the pending position of point i; flags are accepted and ignored. FALSE as GetPoint.
  Bool SetPoint(BaseObject* op, LONG i, const Vector& p, LONG flags = 0);
  // Welds point src onto dst: corners using src use dst; a quad whose neighbouring corners
  // become equal drops the repeat and becomes a triangle (c == d) keeping its corner order; a
  // polygon left with fewer than three distinct corners, or a quad with equal opposite corners,
  // is removed; src is removed and the points after it move down one at Commit. Only polygons
  // that used src change. FALSE (nothing pending changes) for indices out of range or welded
  // away, src == dst, or an object not initialised.
  Bool WeldPoints(BaseObject* op, LONG src, LONG dst);
  // Applies op's pending edits at once: points and polygons, the point-following variable tags
  // (vertex maps, tangents) and polygon-following ones (UVW: corners follow their polygon), the
  // point, polygon and edge selections of the object (selected, hidden, phong breaks) and of its
  // selection tags, removed elements' entries dropped; then sends MSG_UPDATE. With
  // MODELING_COMMIT_ADDUNDO and op in a document, the change is one undo group recording
  // UNDO_CHANGE_NOCHILDS of op. result is reserved and must be NULL. On success op's pending
  // edits end (InitObject again for more). FALSE, op untouched and its edits still pending, for
  // an object not initialised, a non-NULL result or when memory is short.
  Bool Commit(BaseObject* op, LONG flags = 0, BaseObject* result = nullptr);

 private:
  Modeling() = default;
  ModelingObject* Find(const BaseObject* op) const;
  ModelingObject* first_ = nullptr;
};

// Subdivision surface objects as the edit-object query reports them.
class SDSObject {
 public:
  // The subdivision level with which sds subdivides op in the editor: 0 unless the host's view
  // area set one (hostctl::SetEditObject), also for NULL arguments.
  static LONG GetDivision(BaseObject* sds, BaseObject* op);
};
