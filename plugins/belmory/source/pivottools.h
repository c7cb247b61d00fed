// The four pivot and edge tools: shear, pivot scale and pivot rotate of the active object's
// points (pivot rotate also turns whole objects in the object modes) and rotation of points
// about the edge nearest to the mouse. Each left-button drag turns the accumulated mouse
// movement into an amount, snapped to the step setting while Shift is held, and applies it
// around a pivot frame to the positions saved at the press, at the steps where the mouse rests.
// One undo group covers the drag; Escape undoes it.
#pragma once

#include "c4d.h"
#include "pivotmath.h"

class PointState;
class ObjectState;

// Whether the point tools work on doc: an active polygon object in point, edge or polygon mode,
// or another point object in point mode.
Bool IsApplicable(BaseDocument* doc);

// What the four tools share: settings, cursor help, the drawn frame and the drag loop.
class PivotToolData : public ToolData {
 public:
  Bool InitTool(BaseDocument* doc, BaseContainer& data, BaseThread* bt) override;
  Bool MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                  const BaseContainer& msg) override;
  Bool GetCursorInfo(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, Real x, Real y,
                     BaseContainer& bc) override;
  // While a drag runs, and only in the document's active view: the frame's x axis (100 units,
  // view colour 21) and y axis (colour 22) from its offset. Always answers 3.
  LONG Draw(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, BaseDrawHelp* bh, BaseThread* bt,
            LONG flags) override;

 protected:
  // One drag's working data: the points or the objects it transforms.
  struct Drag;
  enum class SetUp { kStart, kNothing, kFailed };

  PivotToolData(LONG nameId, Real defaultStep, Real missingStep);

  // Gathers what the press at (mouseX_, mouseY_) transforms and sets frame_; may move the mouse
  // position onto a picked point.
  virtual SetUp Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) = 0;
  // The drag's delta in amount units for a mouse step of (dx, dy) pixels.
  virtual Vector Delta(Real dx, Real dy) const = 0;
  // The amount the accumulated movement stands for.
  virtual Vector Amount(const SnapAccumulator& acc) const = 0;
  // Whether two amounts count as the same (the mouse rested).
  virtual Bool Same(const Vector& a, const Vector& b) const = 0;
  // The transformation of an amount in the frame's coordinates.
  virtual Matrix Local(const Vector& amount) const = 0;
  // The status text of an amount while points (or objects) are dragged.
  virtual String Status(const Vector& amount, Bool objects) const = 0;
  // Draws what the tool shows beyond the two axes.
  virtual void DrawExtra(BaseDraw*) const {}

  // The common set-up of the three pivot tools over points: the active object's working points,
  // one undo record, the pivot under the press (or under a point within pick range) in the plane
  // through the points' centroid facing the camera.
  SetUp PreparePoints(BaseDocument* doc, BaseDraw* bd, Drag& drag);

  LONG nameId_;
  Real defaultStep_;  // written by InitTool into a container without the marker
  Real missingStep_;  // the step a container without one reads as
  Real mouseX_ = 0, mouseY_ = 0;
  Matrix frame_;      // the pivot frame of the last drag, drawn while dragging_ is set
  Vector amount_;     // the amount of the last drag step (x: the angle for the rotations)
  Bool dragging_ = FALSE;

 private:
  void RunDrag(BaseDocument* doc, EditorWindow* win, Drag& drag, Real step);
};

// The two tools whose amount has an x and a y part (mouse pixels / 1000 each), enabled where
// IsApplicable holds.
class PlaneToolData : public PivotToolData {
 public:
  LONG GetState(BaseDocument* doc) override;

 protected:
  using PivotToolData::PivotToolData;
  Vector Delta(Real dx, Real dy) const override;
  Bool Same(const Vector& a, const Vector& b) const override;
};

class ShearToolData : public PlaneToolData {
 public:
  ShearToolData();
  SubDialog* AllocSubDialog(BaseContainer* bc) override;

 protected:
  SetUp Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) override;
  Vector Amount(const SnapAccumulator& acc) const override;
  Matrix Local(const Vector& amount) const override;
  String Status(const Vector& amount, Bool objects) const override;
};

class PivotScaleToolData : public PlaneToolData {
 public:
  PivotScaleToolData();
  SubDialog* AllocSubDialog(BaseContainer* bc) override;

 protected:
  SetUp Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) override;
  Vector Amount(const SnapAccumulator& acc) const override;
  Matrix Local(const Vector& amount) const override;
  String Status(const Vector& amount, Bool objects) const override;
};

// The two rotations share the angle: the amount's x component in radians.
class AngleToolData : public PivotToolData {
 protected:
  using PivotToolData::PivotToolData;
  Vector Delta(Real dx, Real dy) const override;
  Vector Amount(const SnapAccumulator& acc) const override;
  Bool Same(const Vector& a, const Vector& b) const override;
  Matrix Local(const Vector& amount) const override;
  String Status(const Vector& amount, Bool objects) const override;
};

class PivotRotateToolData : public AngleToolData {
 public:
  PivotRotateToolData();
  // Enabled in the modes that rotate whole objects (camera, object, model), even without a
  // selection; in the others when IsApplicable holds.
  LONG GetState(BaseDocument* doc) override;
  SubDialog* AllocSubDialog(BaseContainer* bc) override;

 protected:
  SetUp Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) override;
};

class RotateEdgeToolData : public AngleToolData {
 public:
  RotateEdgeToolData();
  // Enabled for an active polygon object when IsApplicable holds.
  LONG GetState(BaseDocument* doc) override;
  SubDialog* AllocSubDialog(BaseContainer* bc) override;

 protected:
  SetUp Prepare(BaseDocument* doc, BaseDraw* bd, Drag& drag) override;
  // The edge itself: from 50 units behind the offset to 51 ahead along the frame's z axis, view
  // colour 23.
  void DrawExtra(BaseDraw* bd) const override;
};

// Registration, each under its name string (an empty name registers nothing and succeeds).
Bool RegisterPivotRotateTool();
Bool RegisterShearTool();
Bool RegisterPivotScaleTool();
Bool RegisterRotateEdgeTool();
