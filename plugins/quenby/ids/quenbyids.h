// Plug-in id, string id and parameter ids of the tone-mapping video post: the ids of the
// description resource "VPquenby", saved with scenes. Never change them.
#pragma once

enum {
  ID_QUENBY = 1024853,
  IDS_QUENBY = 0,  // the effect's name in the string table
};

enum {
  QUENBY_EXPOSURE = 1000,  // Real k, 1
  QUENBY_HSV = 1001,       // Bool: map only the value of the colour, FALSE
  QUENBY_VARIANT = 1002,   // Bool: the gamma variant of the curve, FALSE
  // Read-only: the curve's output for inputs 0.1, 1, 10 and 100 at the current settings.
  QUENBY_SHOW_01 = 1003,
  QUENBY_SHOW_1 = 1004,
  QUENBY_SHOW_10 = 1005,
  QUENBY_SHOW_100 = 1006,
};
