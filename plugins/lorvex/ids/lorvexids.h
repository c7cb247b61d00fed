// Plug-in id, string id and parameter ids of the spline-joining generator. The parameter ids are
// those of the description resource "Olorvex"; 1000 to 1004 are the host's own spline parameters
// (SPLINEOBJECT_xxx), which the generator hands on to the spline it makes. Saved with scenes:
// never change them.
#pragma once

enum {
  ID_LORVEX = 1015653,
  IDS_LORVEX = 1000,  // the generator's name in the string table
};

enum {
  LORVEX_TYPE = 1000,           // LONG spline type of the output, 4 (Bezier)
  LORVEX_INTERPOLATION = 1001,  // LONG, 3 (adaptive)
  LORVEX_CLOSED = 1002,         // Bool, FALSE
  LORVEX_SUB = 1003,            // LONG intermediate points, 8
  LORVEX_ANGLE = 1004,          // Real radians, 5 degrees
  LORVEX_SOURCE = 10000,        // LONG: what is joined, LORVEX_SOURCE_xxx
  LORVEX_SOURCE_SPLINES = 10001,
  LORVEX_SOURCE_LINES = 10002,  // the default; any value but this joins the splines themselves
  LORVEX_PASSTHROUGH = 820,     // copied onto the output as it is, when the generator has it
};
