// Plug-in id, string ids and parameter ids of the point noise deformer. The parameter ids are
// those of the description "Ofraskin" and are saved with scenes: they must never change.
#pragma once

enum {
  ID_FRASKIN = 1004880,
  IDS_FRASKIN = 10000
};

enum {
  FRASKIN_RADIUS_OUTER = 1001,     // Real, 100
  FRASKIN_FALLOFF_CURVE = 1002,    // spline data, knots (0, 0) and (1, 1)
  FRASKIN_RADIUS_INNER = 1003,     // Real, 0
  FRASKIN_DISPLACE_MIN = 1004,     // Real, 0: displacement at noise value 0
  FRASKIN_DISPLACE_MAX = 1005,     // Real, 20: displacement at noise value 1
  FRASKIN_USE_FALLOFF = 1006,      // Bool, FALSE
  FRASKIN_DIRECTION = 2000,        // LONG, FRASKIN_DIR_*
  FRASKIN_NOISE_TYPE = 3001,       // LONG, a host noise type below 4000, FRASKIN_NOISE_RIDGED and above
  FRASKIN_PREVIEW = 3002,          // bitmap button
  FRASKIN_NOISE_SCALE = 3003,      // Real, 1: positions are divided by it
  FRASKIN_OPTION_A = 3004,         // Bool, only enabled and disabled
  FRASKIN_SPEED = 3005,            // Real, 1
  FRASKIN_OPTION_B = 3006,         // Bool, only enabled and disabled
  FRASKIN_VELOCITY = 3007,         // Vector, (200, 0, 0)
  FRASKIN_TIME_OFFSET = 3008,      // Real, 0
  FRASKIN_OFFSET = 3009,           // Vector, (0, 0, 0)
  FRASKIN_VELOCITY_SPACE = 3010,   // LONG, FRASKIN_SPACE_*
  FRASKIN_LAST_TIME = 5000,        // time seen by the last dirty check
  FRASKIN_OCTAVES = 6007,          // Real, 3
  FRASKIN_LACUNARITY = 6008,       // Real, 2
  FRASKIN_H = 6009,                // Real, 2
  FRASKIN_ABSOLUTE = 6010,         // Bool, FALSE
  FRASKIN_RIDGED_OFFSET = 6011,    // Real, 0.5
  FRASKIN_RIDGED_GAIN = 6012,      // Real, 10
  FRASKIN_SEED = 6013              // LONG, 12345
};

// Directions of 2000.
enum {
  FRASKIN_DIR_NORMAL = 2001,   // the point normal
  FRASKIN_DIR_RADIAL = 2002,   // away from the deformer's origin
  FRASKIN_DIR_Z = 2003,
  FRASKIN_DIR_Y = 2004,
  FRASKIN_DIR_X = 2005,
  FRASKIN_DIR_FROM_Z = 2006,   // away from the Z axis, in the XY plane
  FRASKIN_DIR_FROM_Y = 2007,   // away from the Y axis, in the XZ plane
  FRASKIN_DIR_FROM_X = 2008    // away from the X axis, in the YZ plane
};

// Spaces of the velocity 3010.
enum {
  FRASKIN_SPACE_WORLD = 0,
  FRASKIN_SPACE_DEFORMER = 1,
  FRASKIN_SPACE_OBJECT = 2
};

// The noise type 3001 that the description adds to the host's menu.
enum { FRASKIN_NOISE_RIDGED = 4000 };
