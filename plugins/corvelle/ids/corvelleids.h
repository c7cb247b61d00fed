// Plug-in id, string id and parameter ids of the star shader. The parameter ids are those of the
// description resource "Xcorvelleext" and are saved with scenes: never change them.
#pragma once

enum {
  ID_CORVELLE = 1025032,
  IDS_CORVELLE = 100000
};

enum {
  CORVELLE_RADIUS = 2000,        // Real: star radius in pixel footprints at the largest size
  CORVELLE_CELLSIZE = 3000,      // Real: cell size in thousandths of a UV unit
  CORVELLE_DENSITY = 10000,      // link
  CORVELLE_DENSITY_GAMMA = 11000,// Real
  CORVELLE_SIZE_FROM_BRIGHTNESS = 12000,  // Bool: size drawn with the brightness's draw
  CORVELLE_MIX = 13000,          // link
  CORVELLE_MIX_GAMMA = 14000,    // Real
  CORVELLE_SEED = 15000,         // LONG
  CORVELLE_REGULARITY = 16000,   // Real, 0 random .. 1 star at the cell's centre
  CORVELLE_BRIGHTNESS = 17000,   // spline data
  CORVELLE_SIZE = 18000,         // spline data
  CORVELLE_BRIGHTNESS2 = 19000   // spline data, reached through the mix shader
};
