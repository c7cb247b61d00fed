// The material's parameters in its container: defaults, the read-only values shown beside them,
// and the render state read from them with the renderer's fallbacks and bounds.
#pragma once

#include "c4d_container.h"
#include "scattering.h"

// Writes every default of the material's parameters, then the read-only values.
void WriteDefaults(BaseContainer& bc);
// The read-only values from the radii and scale heights: 1003 = 1000 / 1001, 1002 its inverse,
// 2003 and 3003 the scale heights in scene units. Missing radii and scale heights read as 0;
// values below the minimums (kMinRadius, kMinScaleHeight) count as the minimums, so nothing
// divides by zero.
void UpdateGuiValues(BaseContainer& bc);
// TRUE for the read-only parameters (1002, 1003, 2003, 3003), which the user cannot edit.
Bool IsReadOnlyParameter(LONG id);
// The render state's settings (everything but the centre in world space and the light list),
// with the renderer's fallbacks for missing parameters: radii and scale heights held to their
// minimums, at least two steps.
void ReadRenderSettings(const BaseContainer& bc, MyRender& render);
