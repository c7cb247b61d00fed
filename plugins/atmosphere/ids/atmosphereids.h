// Plug-in id, string id and parameter ids of the atmosphere material. The parameter ids are the
// ids of the description resource "Mplanetatmosphere" and are saved with scenes: they must never
// change.
#pragma once

enum {
  ID_PARTICLEVOLUME = 1024852,
  IDS_PARTICLEVOLUME = 0  // the material's name in the string table
};

// The most integration steps along a ray (the description's maximum): every step samples each
// light, so the count multiplies the render's time.
enum { ATMOSPHERE_MOST_STEPS = 1000 };

enum {
  ATMOSPHERE_RADIUS_UNITS = 1000,    // Real: planet radius in scene units
  ATMOSPHERE_RADIUS_KM = 1001,       // Real: planet radius in kilometres
  ATMOSPHERE_KM_PER_UNIT = 1002,     // Real, read-only: 1001 / 1000
  ATMOSPHERE_UNITS_PER_KM = 1003,    // Real, read-only: 1000 / 1001
  ATMOSPHERE_CENTER = 1004,          // Vector: planet centre in the carrying object's coordinates
  ATMOSPHERE_DENSITY = 1005,         // Real: scales every layer's coefficients
  ATMOSPHERE_INTENSITY = 1006,       // Real: scales the in-scattered light
  ATMOSPHERE_QUALITY = 1007,         // LONG: kept with the render state, no effect
  ATMOSPHERE_STEPS = 1008,           // LONG: integration steps along a ray, 2 .. ATMOSPHERE_MOST_STEPS
  ATMOSPHERE_LIGHTS = 1010,          // in/exclude list: the lights that scatter (empty: all)

  ATMOSPHERE_GROUP_PLANET = 900,
  ATMOSPHERE_GROUP_RAYLEIGH = 901,
  ATMOSPHERE_GROUP_MIE = 902,

  // A layer's parameters: its base (2000 Rayleigh, 3000 Mie) plus these offsets.
  ATMOSPHERE_RAYLEIGH = 2000,
  ATMOSPHERE_MIE = 3000,
  LAYER_ENABLE = 1,                  // Bool
  LAYER_SCALEHEIGHT = 2,             // Real: scale height in km
  LAYER_SCALEHEIGHT_UNITS = 3,       // Real, read-only: scale height in scene units
  LAYER_COEFF_SCALE = 4,             // Real
  LAYER_COEFFS = 5,                  // Vector: coefficients per channel, 0.001 per km
  LAYER_PHASE = 6,                   // LONG: 0 Rayleigh phase, other values the Mie phase

  PHASE_RAYLEIGH = 0,
  PHASE_MIE = 1
};
