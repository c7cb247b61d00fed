// The tone curve of the tone-mapping effect and its application to one colour: plain maths,
// testable without the host.
#pragma once

#include "c4d_types.h"

// The settings one render maps its pixels with.
struct ToneSettings {
  Real exposure = 1.0f;  // multiplies every input before the curve
  Bool hsvMode = FALSE;  // map only the value (the largest component) of the colour
  Bool variant = FALSE;  // the gamma variant of the curve
};

// The curve m(v), evaluated in double precision: 1 - e^(-v); the variant replaces the part below
// v = 1.413 by (0.38317 v)^(1/2.2), which meets the exponential there (both about 0.7566). The
// variant is odd below 0, m(v) = -m(-v), so a negative input keeps its sign instead of taking the
// power of a negative base; the plain curve is negative there by itself.
double ToneCurve(Real v, Bool variant);

// Maps one colour in place: each channel through the curve (times the exposure), or in HSV mode
// only the value, hue and saturation kept.
void MapColor(const ToneSettings& s, Real col[3]);
