// The tool's setting ids and sub-tool ids, and the Settings record a drag hands to the transform
// operations.
#pragma once

#include "c4d.h"

class BaseDocument;
class BaseDraw;
class DetectSnapping;

static constexpr LONG ID_KELVANE = 1025505;

// Tool settings container ids (the description "toolkelvane" uses the same ids).
enum {
  KELVANE_MOVE_STEP = 1001,     // Real, distance
  KELVANE_SCALE_STEP = 1002,    // Real, factor
  KELVANE_ANGLE_STEP = 1003,    // Real, radians
  KELVANE_SHEAR_STEP = 1004,    // Real, slope
  KELVANE_REFIT_AFTER_DRAG = 2001,
  KELVANE_AUTO_ALIGN = 2002,
  KELVANE_ACTIVE_TOOL = 3000
};

// Sub-tool ids; SUBTOOL_LAST_PRIMARY is only an argument of SetActiveToolId.
enum {
  SUBTOOL_SCALE = 0,
  SUBTOOL_ROTATE = 1,
  SUBTOOL_SHEAR = 2,
  SUBTOOL_MOVE = 3,
  SUBTOOL_PIVOT = 4,
  SUBTOOL_LAST_PRIMARY = 5
};

// Document editing modes the tool works in.
enum {
  MODE_POINTS = 5,
  MODE_EDGES = 6,
  MODE_POLYGONS = 7,
  MODE_OBJECTS = 11
};

// Filled at the start of a drag and refreshed before each step; lives on MouseInput's stack.
// The steps are kept in double precision although the settings hold single-precision reals.
struct Settings {
  LONG quantiseMove = 0;
  LONG quantiseScale = 0;
  LONG quantiseRotate = 0;
  LONG quantiseShear = 0;
  LReal moveStep = 0;
  LReal scaleStep = 0;
  LReal angleStep = 0;
  LReal shearStep = 0;
  LONG mode = 0;
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
  const BaseContainer* data = nullptr;
  DetectSnapping* snap = nullptr;
};
