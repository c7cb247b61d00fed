// Texture scattering: copies of a linked shader (the "thing") placed at random in the cells of a
// square lattice over UV space, thinned by a density shader, scaled by a size shader, masked by a
// mask shader and composited over a background colour. Plain maths over the render state; the
// linked shaders are sampled through BaseShader::Sample.
//
// Units: the lattice works in cell units (UV divided by the cell width of each axis). A copy is
// anchored at its lower-left corner (cell corner + two draws) and is ratio x s + 0.05 cells wide
// and (ratio x s + 0.05) x aspect high, s = (1 - draw x variation) x size x 0.95.
#pragma once

#include "c4d.h"

// One axis of the lattice: cells fit a repeat length R exactly when one is set.
struct ScatterAxis {
  LONG period = 0;      // lattice period in cells (0 or less, or 1024 and up: 1024)
  Real width = 0.1f;    // cell width in UV units, > 0
  Real inverse = 10.0f; // 1 / width
  Real ratio = 1.0f;    // cell size / width
};

// The axis for cell size c (> 0) and repeat length R: no repeat (R <= 0) keeps width c; else
// n = max(1, trunc(R / c)) cells of width R / n (width c when R <= c), period n.
ScatterAxis MakeScatterAxis(Real cellSize, LONG repeat);

// Smallest cell size the shader renders with; smaller values (0, negative) are raised to it.
constexpr Real kMinCellSize = 0.001f;
// Most copies per cell (the description's maximum; larger values are held to it).
constexpr Real kMaxCopies = 100.0f;

struct ScatterSettings {
  Real cellSize = kMinCellSize;
  Real copies = 0;
  Real variation = 0;
  Real aspect = 1;
  Real opacity = 0;
  Real regularity = 0;
  Vector background;
  LONG blend = 0;
  ScatterAxis u, v;
};

// The settings from a node container, with the shader's fallbacks for missing values and its
// clamps: cell size at least kMinCellSize, aspect ids at least 1, copies 0..kMaxCopies.
ScatterSettings ReadScatterSettings(const BaseContainer& bc);

// The prepared linked shaders (NULL when unset); thingAlpha: the thing reports alpha support.
struct ScatterLinks {
  BaseShader* thing = nullptr;
  BaseShader* mask = nullptr;
  BaseShader* density = nullptr;
  BaseShader* size = nullptr;
  Bool thingAlpha = FALSE;
};

// The colour of one sample (coverage as grey for alpha requests, TEX_ALPHA). cd's point, delta
// and texture flags are changed while the links are sampled and restored bit for bit before
// returning. Allocates nothing; safe on many threads with distinct cd.
Vector ScatterSample(const ScatterSettings& s, const ScatterLinks& links, ChannelData& cd);
