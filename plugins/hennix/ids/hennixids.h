// Plug-in id, string id and parameter ids of the rotated-copies generator: the ids of the
// description resource "Ohennix", saved with scenes. Never change them.
#pragma once

enum {
  ID_HENNIX = 1017821,
  IDS_HENNIX = 10000,  // the generator's name in the string table
};

enum {
  HENNIX_COUNT = 10000,   // LONG instances per child, the child itself included; 12, at most HENNIX_MOST
  HENNIX_OFFSET = 10002,  // Vector added once more per copy; (0, 0, 0)
  HENNIX_START = 10003,   // Real start angle, radians; 0
  HENNIX_END = 10004,     // Real end angle, radians; 2π
  HENNIX_AXIS = 10005,    // LONG: HENNIX_AXIS_xxx; any other value turns about +Y
};

// The most instances a child gets (the description's maximum): each is a whole clone of the
// child, so the count multiplies the result's size.
enum { HENNIX_MOST = 100000 };

enum {
  HENNIX_AXIS_XPOS = 0,
  HENNIX_AXIS_XNEG = 1,
  HENNIX_AXIS_YPOS = 2,  // the default
  HENNIX_AXIS_YNEG = 3,
  HENNIX_AXIS_ZPOS = 4,
  HENNIX_AXIS_ZNEG = 5,
};
