// What a drag of the pivot and edge tools works on: the edge nearest to the mouse, the pivot
// frames, the working points of an object with their saved positions (PointState) and the
// selected objects with their saved matrices (ObjectState). Everything a drag changes is
// recomputed from what these saved at the press, so repeated steps never accumulate rounding.
#pragma once

#include "c4d.h"

class BaseSelect;

// The edge of a visible polygon of op that passes nearest to the mouse ray under (x, y) of bd:
// NearestMeshEdge (pivotmath.h) in op's own space with its hidden polygons skipped, the ray taken
// from the view and the edge's point and direction carried into world space (the direction
// without the offset). Both indices are -1, FALSE, without such an edge or without op or bd.
Bool FindNearestEdge(PolygonObject* op, BaseDraw* bd, Real x, Real y, LONG& index1, LONG& index2,
                     Vector& position, Vector& direction);

// The view's camera matrix with its offset moved to the point under (x, y) in the plane through
// pivot that faces the camera: a frame whose x and y axes are the screen's
// (PivotFrameFacingCamera, pivotmath.h, over the view's ray from depth 0.1 to 1).
Matrix ScreenPivotFrame(BaseDraw* bd, Real x, Real y, const Vector& pivot);

// The points a drag in editing mode `mode` transforms (into working) and every point of op (into
// all). Point mode: the selected points, or all without a selection. Edge and polygon modes (a
// polygon object only): the corners of the selected edges or polygons, or all points without a
// selection; an object without polygons keeps its point selection. op's own point selection is
// the same afterwards. FALSE for another mode, an object that is not a point object, or a
// modelling command that fails.
Bool GetWorkingPoints(LONG mode, PointObject* op, BaseSelect* working, BaseSelect* all);

// The working points of one object for one drag.
class PointState {
 public:
  enum Status { kFailed = 0, kReady = 1, kNothingToDo = 2 };

  PointState() = default;
  ~PointState() { Free(); }
  PointState(const PointState&) = delete;
  PointState& operator=(const PointState&) = delete;

  // Gathers op's working points for `mode` and saves every point (and, for a spline, its
  // tangents when the tangent tag has one entry per point). kNothingToDo without points, for a
  // mode the object does not work in, or an empty working set; kFailed when memory is short
  // (nothing is held then).
  Status Init(PointObject* op, LONG mode);
  void Free();
  Status GetStatus() const { return status_; }
  PointObject* GetObject() const { return object_; }
  // World-space centroid of the working points (updated by Apply).
  const Vector& Centroid() const { return centroid_; }

  // The first point of the object, by ascending index, that lies within PointInRange of (x, y):
  // its local position and index, and (sx, sy) its screen position. Without one index is -1,
  // position keeps its value and (sx, sy) is where it projects. TRUE when a point was taken.
  Bool Pick(BaseDraw* bd, Real x, Real y, Vector& position, Real& sx, Real& sy, LONG& index) const;
  // Moves every working point to t (world space) applied to its saved position; a tangent
  // follows the point as the saved point plus the saved tangent does. Points outside the working
  // selection are not written.
  void Apply(const Matrix& t);

 private:
  PointObject* object_ = nullptr;
  BaseSelect* working_ = nullptr;
  BaseSelect* all_ = nullptr;
  Vector* points_ = nullptr;    // the object's own arrays
  Tangent* tangents_ = nullptr;
  LONG count_ = 0;
  Vector* savedPoints_ = nullptr;  // owned copies taken at Init
  Tangent* savedTangents_ = nullptr;
  Matrix mg_, img_;
  Vector centroid_;
  Status status_ = kFailed;

  void UpdateCentroid();
};

// The selected objects of a document for one drag, turned as a whole (pivot rotate in object
// modes).
class ObjectState {
 public:
  enum Status { kReady = 0, kNothingToDo = 1, kFailed = 2 };

  ObjectState() = default;
  ~ObjectState() { Free(); }
  ObjectState(const ObjectState&) = delete;
  ObjectState& operator=(const ObjectState&) = delete;

  // Saves the selected objects (none below another selected one) with their global matrices and
  // the document's helper axis. kFailed when memory is short (also when the helper axis cannot be
  // made), kNothingToDo without a selected object.
  Status Init(BaseDocument* doc);
  void Free();
  Status GetStatus() const { return status_; }
  // The helper axis's global matrix at Init.
  const Matrix& HelperMatrix() const { return helperMg_; }
  // Sets each object's global matrix, and the helper axis's, to t times the saved one.
  void Apply(const Matrix& t, BaseDocument* doc);
  // Records an undo step of each object (UNDO_CHANGE_NOCHILDS); FALSE at the first refusal.
  Bool AddUndos(BaseDocument* doc);

 private:
  AtomArray* objects_ = nullptr;
  Matrix* matrices_ = nullptr;
  Matrix helperMg_;
  Status status_ = kFailed;
};
