// The transform operations of the sub-tools: GlobOperation (handles, pivot, drag set-up and the
// mapping of mouse steps into the drag frame) and its five subclasses, which turn the dragged
// point into a transformation `local` of the drag frame.
//
// The world transformation of a drag step is frame * local * frameInv; the box is moved by it
// and the per-object steps (OpOperation) apply it to the scene.
#pragma once

#include "manipulator.h"
#include "settings.h"
#include "transformmath.h"

class OpOperation;

class GlobOperation : public RefCounted {
 public:
  Bool snapped = FALSE;     // the step was moved by snapping; quantising is then skipped
  LMatrix frame;            // drag frame: offset = pivot, axes from FindPivotMatrix
  LMatrix frameInv;         // inverse of frame (identity when frame is singular)
  LMatrix local;            // the transformation in frame coordinates
  LVector startPoint;       // grabbed handle in frame coordinates, z = 0
  LVector currentPoint;     // dragged point in frame coordinates, after snapping
  LVector rawPoint;         // dragged point before snapping
  LVector mouse;            // accumulated screen x, y; z = the handle's screen depth
  LReal planeZ = 0;         // the drag plane is z = planeZ in frame coordinates

  // The per-object step for one working-set entry, or null (none for this entry or no memory).
  virtual OpOperation* AllocOpOperation(Settings& settings, ObjInfo& info) = 0;
  virtual ~GlobOperation() {}
  // TRUE: box axes that are flat relative to the largest never become frame x or y.
  virtual bool PreferNonzeroXY() const { return false; }
  // TRUE: for face and pivot handles the frame's x axis points from the pivot to the handle.
  virtual bool AlignXToPivot() const { return true; }
  // The drag's pivot in world space. The base uses the placed pivot, or else the box point
  // opposite the handle, which it records in the manipulator's pivot fields.
  virtual LVector FindPivot(Settings& settings, Manipulator& manipulator, const MHandle& handle);
  // Computes `local` from startPoint/currentPoint and moves the box.
  virtual void UpdateTransformation(Settings& settings, Manipulator& manipulator,
                                    const MHandle& handle) = 0;
  // Appends corner then face handles with their world positions; nothing without a box.
  virtual void GetHandles(Manipulator& manipulator, DynArray<MHandle>& handles);
  // Drag drawing in frame coordinates with a red pen; nothing by default.
  virtual void Draw(BaseDraw*, Manipulator&) {}
  // The value shown during a drag; empty by default.
  virtual String GetInfoString() const { return String(); }

  // Sets up a drag on `handle`; the drag starts from the handle's own screen position, x and y
  // are not used.
  void InitMove(Settings& settings, Manipulator& manipulator, const MHandle& handle, Real x, Real y);
  // One mouse step of (dx, dy) pixels; ends with UpdateTransformation.
  void MoveHandle(Settings& settings, Manipulator& manipulator, const MHandle& handle, Real dx,
                  Real dy);
  // Drawing during a drag.
  void GeneralDraw(BaseDraw* bd, Manipulator& manipulator);

  // frame * local * frameInv.
  LMatrix WorldTransformation() const { return frame * local * frameInv; }

 protected:
  // Moves the manipulator's box by the step's world transformation.
  void ApplyToBox(Manipulator& manipulator) const { manipulator.ApplyMatrix(WorldTransformation()); }
  // Appends the face handles (kind 2) of every non-flat axis, -1 then +1.
  static void AppendFaceHandles(const LVector& relative, DynArray<MHandle>& handles);
  // Sets every handle's position from its code.
  static void PlaceHandles(const Manipulator& manipulator, DynArray<MHandle>& handles);
};

// The point of the plane normal · p = d, in the coordinates m maps world points to, under the
// screen point (x, y); ok is 0 when the view ray runs parallel to the plane (the ray's origin
// is returned then).
LVector GetLocalMouseCoord(BaseDraw* bd, LMatrix m, LVector normal, LReal d, Real x, Real y,
                           LONG& ok);
// The world ray under a screen point.
VLine SWLine(Real x, Real y, BaseDraw* bd);

class GlobScaleOperation : public GlobOperation {
 public:
  LVector factors;      // x and y factors of the frame, and 1
  LONG leadAxis = 0;    // frame axis leading a uniform primitive scale
  LONG otherAxis = -1;  // the other one, -1 after a face drag

  OpOperation* AllocOpOperation(Settings& settings, ObjInfo& info) override;
  bool PreferNonzeroXY() const override { return true; }
  void UpdateTransformation(Settings& settings, Manipulator& manipulator,
                            const MHandle& handle) override;
  String GetInfoString() const override;
};

class GlobRotateOperation : public GlobOperation {
 public:
  LReal angle = 0;      // radians; 0 before the first update

  OpOperation* AllocOpOperation(Settings& settings, ObjInfo& info) override;
  void UpdateTransformation(Settings& settings, Manipulator& manipulator,
                            const MHandle& handle) override;
  void Draw(BaseDraw* bd, Manipulator& manipulator) override;
  String GetInfoString() const override;
};

class GlobShearOperation : public GlobOperation {
 public:
  LReal slope = 0;

  OpOperation* AllocOpOperation(Settings& settings, ObjInfo& info) override;
  bool PreferNonzeroXY() const override { return false; }
  void UpdateTransformation(Settings& settings, Manipulator& manipulator,
                            const MHandle& handle) override;
  void GetHandles(Manipulator& manipulator, DynArray<MHandle>& handles) override;
  String GetInfoString() const override;
};

class GlobMoveOperation : public GlobOperation {
 public:
  LVector delta;        // the move in frame coordinates, z 0

  OpOperation* AllocOpOperation(Settings& settings, ObjInfo& info) override;
  bool AlignXToPivot() const override { return false; }
  // The handle itself: the box moves in the plane through it.
  LVector FindPivot(Settings& settings, Manipulator& manipulator, const MHandle& handle) override;
  void UpdateTransformation(Settings& settings, Manipulator& manipulator,
                            const MHandle& handle) override;
  String GetInfoString() const override;
};

class GlobMovePivotOperation : public GlobOperation {
 public:
  LVector delta;        // the pivot move in frame coordinates

  OpOperation* AllocOpOperation(Settings&, ObjInfo&) override { return nullptr; }
  // Places the manipulator's pivot; the box stays.
  void UpdateTransformation(Settings& settings, Manipulator& manipulator,
                            const MHandle& handle) override;
  String GetInfoString() const override;
};

// The operation for a sub-tool id 0..4, or null for any other id or when memory is short.
GlobOperation* AllocGlobOperation(LONG id);
