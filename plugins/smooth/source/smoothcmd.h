// The smoothing command: a menu command whose non-modal dialog edits the settings kept in the
// active document and smooths the selected points, edges or polygons of every active polygon
// object (or the values of its first active vertex map) in one undo step.
#pragma once

#include "c4d.h"
#include "smoothids.h"

// What one smoothing run does with the settings.
struct SmoothRunSettings {
  Real strength;  // scaled for the mode and squared when squared (SmoothModeStrength)
  LONG mode;
  Bool fixBorder;
  Bool squared;
};
// Reads the settings as the run does, with its own fallbacks for missing entries (strength 10,
// mode 3001, fixed boundary, not squared).
SmoothRunSettings ReadRunSettings(const BaseContainer& settings);

// The smoothing run: every active polygon object of doc (GetActivePolygonObjects) in document
// mode 5, 6 or 7 gets its selection turned into weights and is smoothed, or, when it carries an
// active vertex-map tag, the first such map (in tag order) is smoothed instead of the points.
// All inside one undo group, each object recorded before it changes. Objects that cannot be
// smoothed (wrong mode, memory, a vertex map whose size does not match the points) are skipped,
// the last with a console line. An object whose solve fails (memory, or coordinates beyond what
// single precision can smooth) is left as it was with the console line "Smooth: "<name>" could
// not be smoothed"; *failed (when given) counts those. Returns TRUE, also for a NULL document.
Bool SmoothSelected(BaseDocument* doc, const BaseContainer& settings, LONG* failed = nullptr);

class SmoothDialog : public GeDialog {
 public:
  BaseContainer settings;

  ~SmoothDialog() override;
  Bool CreateLayout() override;
  // Reloads the settings from the active document (defaults for missing ids) into the gadgets.
  Bool InitValues() override;
  // EVMSG_CHANGE updates the button's state.
  Bool CoreMessage(LONG id, const BaseContainer& msg) override;
  // The button runs the smoothing; any other gadget stores all settings into the document.
  Bool Command(LONG id, const BaseContainer& msg) override;
  virtual Bool InitDialog();

  // Enables the button exactly when the active object is a polygon object and the document is in
  // point, edge or polygon mode.
  void DoEnable();
};

class SmoothCmdData : public CommandData {
 public:
  SmoothDialog dialog;

  ~SmoothCmdData() override;
  Bool Execute(BaseDocument* doc) override;
  LONG GetState(BaseDocument* doc) override;
  Bool RestoreLayout(void* secret) override;
};

// Registers the command under its name string; an empty name registers nothing and reports
// success. FALSE when the instance cannot be made or the host refuses it.
Bool RegisterTestTool();
