// Plug-in id, string ids and setting ids of the point-welding tool. The setting ids are those of
// the description resource "toolmiskel" and are kept with the tool's settings: never change them.
#pragma once

enum {
  ID_MISKEL = 1005985,

  IDS_MISKEL = 10000
};

// Tool settings container ids.
enum {
  MISKEL_ONLY_VISIBLE = 1000,  // Bool: only points no polygon hides can be picked (TRUE)
  MISKEL_PICK_RADIUS = 1001    // Long: pick radius in pixels (10)
};
