/*
 * Holds the material's parameters in its container. WriteDefaults fills every parameter at
 * creation, UpdateGuiValues recomputes the read-only conversions after radii or scale heights
 * change, and ReadRenderSettings turns the container into a render state with its own fallbacks
 * and bounds. kLayers is the single layer list for writing and reading, so both visit the Rayleigh
 * and Mie layers under the same ids in the same order.
 */
#include "atmospheresettings.h"

#include <algorithm>

#include "atmosphereids.h"

namespace {

// base is the layer's first parameter id, to which the LAYER_ offsets are added.
struct LayerDefaults {
  LONG base;
  Bool enabled;
  Real scaleHeight;
  Vector coefficients;
  LONG phase;
};

// This order is also the order of r.layers, which has room for two.
const LayerDefaults kLayers[] = {
    {ATMOSPHERE_RAYLEIGH, TRUE, 8.0f, Vector(5.8f, 13.5f, 33.1f), PHASE_RAYLEIGH},
    {ATMOSPHERE_MIE, TRUE, 1.2f, Vector(20.0f, 20.0f, 20.0f), PHASE_MIE},
};

// What rendering reads for a missing layer parameter: both layers off, Rayleigh's values.
const LayerDefaults kLayerFallback = {0, FALSE, 8.0f, Vector(5.8f, 13.5f, 33.1f), PHASE_RAYLEIGH};

// A NaN fails the comparison and becomes least as well.
Real AtLeast(Real v, double least) { return v >= Real(least) ? v : Real(least); }

}  // namespace

void WriteDefaults(BaseContainer& bc) {
  bc.SetReal(ATMOSPHERE_RADIUS_UNITS, 100.0f);
  bc.SetReal(ATMOSPHERE_RADIUS_KM, 6360.0f);
  bc.SetVector(ATMOSPHERE_CENTER, Vector());
  bc.SetReal(ATMOSPHERE_DENSITY, 1.0f);
  bc.SetReal(ATMOSPHERE_INTENSITY, 10.0f);
  bc.SetLong(ATMOSPHERE_QUALITY, 4);
  bc.SetLong(ATMOSPHERE_STEPS, 8);
  for (const LayerDefaults& l : kLayers) {
    bc.SetBool(l.base + LAYER_ENABLE, l.enabled);
    bc.SetReal(l.base + LAYER_SCALEHEIGHT, l.scaleHeight);
    bc.SetReal(l.base + LAYER_COEFF_SCALE, 1.0f);
    bc.SetVector(l.base + LAYER_COEFFS, l.coefficients);
    bc.SetLong(l.base + LAYER_PHASE, l.phase);
  }
  UpdateGuiValues(bc);
}

void UpdateGuiValues(BaseContainer& bc) {
  const Real units = AtLeast(bc.GetReal(ATMOSPHERE_RADIUS_UNITS, 0.0f), kMinRadius);
  const Real km = AtLeast(bc.GetReal(ATMOSPHERE_RADIUS_KM, 0.0f), kMinRadius);
  // With the defaults of 100 units and 6360 km, f ≈ 0.0157 units per km (63.6 km per unit), and
  // scale heights of 8 and 1.2 km become about 0.126 and 0.0189 units.
  const Real f = units / km;
  bc.SetReal(ATMOSPHERE_UNITS_PER_KM, f);
  bc.SetReal(ATMOSPHERE_KM_PER_UNIT, 1.0f / f);
  for (LONG base : {LONG(ATMOSPHERE_RAYLEIGH), LONG(ATMOSPHERE_MIE)}) {
    const Real h = AtLeast(bc.GetReal(base + LAYER_SCALEHEIGHT, 0.0f), kMinScaleHeight);
    bc.SetReal(base + LAYER_SCALEHEIGHT_UNITS, h * f);
  }
}

Bool IsReadOnlyParameter(LONG id) {
  // Matches the LAYER_SCALEHEIGHT_UNITS offset under any base above 2000.
  return id == ATMOSPHERE_KM_PER_UNIT || id == ATMOSPHERE_UNITS_PER_KM || (id > 2000 && id % 1000 == 3);
}

void ReadRenderSettings(const BaseContainer& bc, MyRender& r) {
  // These fallbacks differ from WriteDefaults for intensity (1, not 10) and steps (10, not 8);
  // they apply only to missing entries.
  r.radiusUnits = AtLeast(bc.GetReal(ATMOSPHERE_RADIUS_UNITS, 100.0f), kMinRadius);
  r.radiusKm = AtLeast(bc.GetReal(ATMOSPHERE_RADIUS_KM, 6360.0f), kMinRadius);
  r.kmPerUnit = r.radiusKm / r.radiusUnits;
  r.unitsPerKm = r.radiusUnits / r.radiusKm;
  r.centerLocal = bc.GetVector(ATMOSPHERE_CENTER, Vector());
  // center holds the local centre until PlaceCenter places it for a sample.
  r.center = LV(r.centerLocal);
  r.intensity = bc.GetReal(ATMOSPHERE_INTENSITY, 1.0f);
  // 0 steps read as 2, and 5000 as 1000.
  r.steps = std::min<LONG>(std::max<LONG>(bc.GetLong(ATMOSPHERE_STEPS, 10), 2), ATMOSPHERE_MOST_STEPS);
  const Real density = bc.GetReal(ATMOSPHERE_DENSITY, 1.0f);

  r.layerCount = 0;
  r.thickness = 0;
  for (const LayerDefaults& l : kLayers) {
    // Enabled layers are packed from index 0, so with Rayleigh off Mie is layers[0]; a missing
    // enable flag counts as off.
    if (!bc.GetBool(l.base + LAYER_ENABLE, kLayerFallback.enabled)) continue;
    ScatterLayer& layer = r.layers[r.layerCount++];
    layer = MakeLayer(bc.GetReal(l.base + LAYER_SCALEHEIGHT, kLayerFallback.scaleHeight),
                      bc.GetVector(l.base + LAYER_COEFFS, kLayerFallback.coefficients),
                      bc.GetReal(l.base + LAYER_COEFF_SCALE, 1.0f), density,
                      bc.GetLong(l.base + LAYER_PHASE, kLayerFallback.phase));
    // A top is 5 × the scale height, so the defaults give 40 km.
    r.thickness = std::max(r.thickness, layer.top);
  }
}
