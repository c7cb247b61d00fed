// Plug-in id, string ids and parameter ids of the box manipulator tool. The parameter ids are the
// ids of the description resource "toolkelvane" and are saved with the tool's settings: they must
// never change.
#pragma once

enum {
  ID_KELVANE = 1025505,

  IDS_KELVANE = 1000,
  IDS_BUTTON_FIRST = 2000  // 2000..2005: texts of the buttons 0..5
};

// Tool settings container ids.
enum {
  KELVANE_MOVE_STEP = 1001,     // Real, distance
  KELVANE_SCALE_STEP = 1002,    // Real, factor
  KELVANE_ANGLE_STEP = 1003,    // Real, radians
  KELVANE_SHEAR_STEP = 1004,    // Real, slope
  KELVANE_REFIT_AFTER_DRAG = 2001,
  KELVANE_AUTO_ALIGN = 2002,
  KELVANE_ACTIVE_TOOL = 3000
};

// Sub-tool ids, the values of KELVANE_ACTIVE_TOOL; SUBTOOL_LAST_PRIMARY is only an argument of
// SetActiveToolId.
enum {
  SUBTOOL_SCALE = 0,
  SUBTOOL_ROTATE = 1,
  SUBTOOL_SHEAR = 2,
  SUBTOOL_MOVE = 3,
  SUBTOOL_PIVOT = 4,
  SUBTOOL_LAST_PRIMARY = 5
};
