// The document modes the tool works in and the Settings record a drag hands to the transform
// operations. The tool's ids are in kelvaneids.h.
#pragma once

#include "c4d.h"
#include "kelvaneids.h"

class BaseDocument;
class BaseDraw;
class DetectSnapping;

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
