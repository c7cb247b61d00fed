// The tools' settings dialogs: one number field, the snap step (entry 1000 of the tool's
// settings), written straight into the settings container on every change.
#pragma once

#include "c4d.h"

// The layout and the write-back the four dialogs share; each shows the field with its own range.
class PivotStepDialog : public SubDialog {
 public:
  Bool CreateLayout() override;
  // Fills the field from the settings, then answers InitDone().
  Bool InitValues() override;
  // Any command stores the field's value (radians for the rotations) as the step.
  Bool Command(LONG id, const BaseContainer& msg) override;
  virtual Bool InitDone() { return TRUE; }

 protected:
  // settings: the tool's settings container, not owned (NULL shows and writes nothing). An
  // angle field takes its range in degrees and shows radians as degrees.
  PivotStepDialog(BaseContainer* settings, Real max, Real step, bool angle)
      : settings_(settings), max_(max), step_(step), angle_(angle) {}

 private:
  BaseContainer* settings_;
  Real max_, step_;  // the field runs from 0 to max_
  bool angle_;
};

// Step 0 .. 9e18 in amount units, arrows of 0.1.
class ShearToolDialog : public PivotStepDialog {
 public:
  explicit ShearToolDialog(BaseContainer* settings) : PivotStepDialog(settings, 9e18f, 0.1f, false) {}
};

// Step 0 .. 100 in amount units, arrows of 1.
class PivotScaleToolDialog : public PivotStepDialog {
 public:
  explicit PivotScaleToolDialog(BaseContainer* settings) : PivotStepDialog(settings, 100, 1, false) {}
};

// Step 0 .. 90 degrees, arrows of 1 degree; stored in radians.
class PivotRotateToolDialog : public PivotStepDialog {
 public:
  explicit PivotRotateToolDialog(BaseContainer* settings) : PivotStepDialog(settings, 90, 1, true) {}
};

// As the pivot rotate dialog.
class RotateEdgeToolDialog : public PivotStepDialog {
 public:
  explicit RotateEdgeToolDialog(BaseContainer* settings) : PivotStepDialog(settings, 90, 1, true) {}
};
