// Plug-in id, string ids and parameter ids of the spline noise deformer. The parameter ids are
// those of the description "Otrovane" and are saved with scenes: they must never change.
#pragma once

enum {
  ID_TROVANE = 1015654,
  IDS_TROVANE = 10000
};

enum {
  TROVANE_AMPLITUDE = 1000,       // Real, 10
  TROVANE_PROFILE = 2000,         // spline data over the segment's normalised arc length
  TROVANE_NOISE_TYPE = 3001,      // LONG, TROVANE_NOISE_*
  TROVANE_SCALE = 3002,           // Real, 1: positions are divided by it
  TROVANE_VELOCITY = 3003,        // Vector, (200, 0, 0)
  TROVANE_SPEED = 3004,           // Real, 1
  TROVANE_ANIMATE = 3005,         // Bool, FALSE: add the document time
  TROVANE_PREVIEW = 3006,         // bitmap button
  TROVANE_USE_VELOCITY = 3007,    // Bool, FALSE
  TROVANE_TIME_OFFSET = 3071,     // Real, 0
  TROVANE_OFFSET = 3072,          // Vector, (0, 0, 0)
  TROVANE_USE_PROFILE = 4000,     // Bool, FALSE
  TROVANE_TURN_LENGTH = 5000,     // Real, 200: arc length of one turn of the direction
  TROVANE_LAST_TIME = 100000      // time seen by the last dirty check
};

// Noise types of 3001.
enum {
  TROVANE_NOISE_NONE = 3011,        // constant 1
  TROVANE_NOISE_NOISE = 3012,
  TROVANE_NOISE_FBM = 3013,
  TROVANE_NOISE_TURBULENCE = 3014
};
