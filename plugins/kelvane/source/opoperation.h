// Per-object steps of a drag: each copies what it needs of its working-set entry at the start
// of the drag and, at every step, recomputes the object's matrix or selected points from those
// copies and the operation's current world transformation T = frame * local * frameInv, so
// drag steps never accumulate.
#pragma once

#include "dynamicArray.h"
#include "paramwrapper.h"
#include "c4d.h"

class GlobOperation;
class GlobScaleOperation;
class ObjInfo;
struct Settings;

// TRUE when points holds the copy CopyStartPoints was to make (an object without points needs
// none).
Bool HasStartPoints(const ObjInfo& info, const DynArray<Vector>& points);

class OpOperation : public HostAllocated {
 public:
  virtual void Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) = 0;
  // FALSE when the step could not copy what it needs (memory was short): applying it would
  // change the object's matrix but not its points. Such a step is not used.
  virtual Bool Complete(const ObjInfo&) const { return TRUE; }
  virtual ~OpOperation() {}
};

// Moves or rotates an object through its matrix; children stay in place.
class OpPrimitiveMoveOperation : public OpOperation {
 public:
  LMatrix start;   // the object's global matrix at the start of the drag
  explicit OpPrimitiveMoveOperation(const ObjInfo& info);
  void Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) override;
};

class OpPrimitiveRotateOperation : public OpPrimitiveMoveOperation {
 public:
  explicit OpPrimitiveRotateOperation(const ObjInfo& info) : OpPrimitiveMoveOperation(info) {}
};

// Moves or rotates the selected points; the matrix stays.
class OpPolyMoveOperation : public OpOperation {
 public:
  DynArray<Vector> startPoints;   // every point at the start of the drag; empty without memory
  LMatrix start;
  explicit OpPolyMoveOperation(const ObjInfo& info);
  Bool Complete(const ObjInfo& info) const override { return HasStartPoints(info, startPoints); }
  void Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) override;
};

class OpPolyRotateOperation : public OpPolyMoveOperation {
 public:
  explicit OpPolyRotateOperation(const ObjInfo& info) : OpPolyMoveOperation(info) {}
};

// Shears the selected points; in object mode the origin follows the shear, the axes stay.
class OpPolyShearOperation : public OpOperation {
 public:
  DynArray<Vector> startPoints;
  LMatrix start;
  explicit OpPolyShearOperation(const ObjInfo& info);
  Bool Complete(const ObjInfo& info) const override { return HasStartPoints(info, startPoints); }
  void Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) override;
};

// Scaling steps get the Scale operation's factors and frame.
class OpScaleOperation : public OpOperation {
 public:
  void Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) override;
  virtual void SubApply(ObjInfo& info, const LVector& factors, const LMatrix& frame,
                        const GlobScaleOperation& operation, Settings& settings) = 0;
};

// Scales the selected points; in object mode the origin is scaled about the pivot and the
// points take the whole scaling.
class ScalePointObject : public OpScaleOperation {
 public:
  DynArray<Vector> startPoints;
  LMatrix start;
  explicit ScalePointObject(const ObjInfo& info);
  Bool Complete(const ObjInfo& info) const override { return HasStartPoints(info, startPoints); }
  void SubApply(ObjInfo& info, const LVector& factors, const LMatrix& frame,
                const GlobScaleOperation& operation, Settings& settings) override;
};

// Scales an object without editable points: its origin moves with the scaling about the pivot
// and a parametric primitive's size parameters are solved so that its extent along the dragged
// frame axes follows the factors. Every step starts from the drag-start parameters.
class ScalePrimitive : public OpScaleOperation {
 public:
  Bool initialised = FALSE;   // the solver is set up at the first step
  LVector size;               // the object's half size at the start of the drag
  LVector startParams;        // the solver's params after the first step
  ScaleSolve solver;
  LMatrix start;
  BaseContainer startData;    // the object's parameters at the start of the drag
  explicit ScalePrimitive(const ObjInfo& info);
  void SubApply(ObjInfo& info, const LVector& factors, const LMatrix& frame,
                const GlobScaleOperation& operation, Settings& settings) override;
};

// Copies every point of the entry's point object into points; leaves it empty when there are
// none or memory is short.
void CopyStartPoints(const ObjInfo& info, DynArray<Vector>& points);
// Point i of every run of the entry's selection = l * startPoints[i], in single precision.
// Does nothing when the copy is missing or no longer matches the object's point count, and
// skips selection indices beyond it.
void WritePoints(ObjInfo& info, const DynArray<Vector>& startPoints, const LMatrix& l);

// Sets the object's global matrix while its direct children keep their global matrices.
void SetMgWithChildrenInplace(BaseObject* object, const LMatrix& m);
