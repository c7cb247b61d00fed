// The cell-noise shaders' parameters in the node's container: the defaults, the settings read
// from them (missing values read as the renderer reads them, values out of range held to the
// bounds of ombrelshading.h), the read-only period texts and which parameters are editable.
#pragma once

#include "c4d_container.h"
#include "ombrelshading.h"

// Fills s and v from the node's container (missing values read as the documented defaults,
// out-of-range values clamped to the bounds of ombrelshading.h).
void InitShaderSettings(const BaseContainer& bc, ShaderSettings& s, VorSettings& v);

// Weights (c1, c2, c3) of F1, F2, F3 for a preset; the custom preset reads 5001..5003.
void PresetWeights(LONG preset, const BaseContainer& bc, Real& c1, Real& c2, Real& c3);

// Writes the read-only period texts 2301, 2401, 2501 (the repeat length of the pattern along x,
// y, z in the units of the chosen space) and 2601 (the repeat time along w, in seconds).
void CalcTruePeriods(BaseContainer& bc);

// Writes every parameter's default into a new node's container (the texts are left to
// CalcTruePeriods).
void WriteShaderDefaults(BaseContainer& bc);

// Whether parameter id is editable for these settings: 1 or 0, or -1 when the shaders leave the
// answer to the host.
LONG GetEnabling(LONG id, const BaseContainer& bc);
