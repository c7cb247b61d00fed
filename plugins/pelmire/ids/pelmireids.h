// Plug-in id, string id and parameter ids of the texture-scattering shader. The parameter ids are
// those of the description resource "Xpelmire" and are saved with scenes: never change them.
#pragma once

enum {
  ID_PELMIRE = 1013018,
  IDS_PELMIRE = 100000
};

enum {
  PELMIRE_THING = 1000,      // link: the shader to scatter
  PELMIRE_CELLSIZE = 2000,   // Real, UV units
  PELMIRE_COPIES = 3000,     // Real, copies per cell
  PELMIRE_VARIATION = 4000,  // Real, size variation
  PELMIRE_BACKGROUND = 5000, // Vector
  PELMIRE_ASPECT_X = 6000,   // LONG: copies' height is scaled by ASPECT_Y / ASPECT_X
  PELMIRE_ASPECT_Y = 7000,   // LONG
  PELMIRE_MASK = 8000,       // link
  PELMIRE_UNUSED = 9000,     // Bool, stored only
  PELMIRE_DENSITY = 10000,   // link
  PELMIRE_SIZE = 11000,      // link
  PELMIRE_BLEND = 12000,     // LONG: one of the modes below
  PELMIRE_BLEND_MIX = 12001,
  PELMIRE_BLEND_MULTIPLY = 12002,
  PELMIRE_BLEND_ADD = 12003,
  PELMIRE_OPACITY = 13000,   // Real
  PELMIRE_REPEAT_U = 14000,  // LONG, UV units; 0 or less: no repeat
  PELMIRE_REPEAT_V = 15000,  // LONG
  PELMIRE_REGULARITY = 16000 // Real, 0 random .. 1 low-discrepancy
};
