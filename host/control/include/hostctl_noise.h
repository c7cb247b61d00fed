// Noise controls for tests: a probe that records every noise call (C4DNoise::Noise,
// C4DNoise::RidgedMultifractal and the render helpers Noise, Turbulence, Fbm) with its arguments
// and answers it in place of the noise.
#pragma once

#include <functional>
#include <vector>

#include "c4d_noise.h"

namespace hostctl {

struct NoiseCall {
  enum Kind { NOISE, RIDGED, RENDER_NOISE, TURBULENCE, FBM };
  Kind kind;
  LONG type;        // NOISE: the noise type; otherwise 0
  Bool twoD;        // NOISE: the 2d flag
  Vector p;         // the position as passed
  Real t;           // the time
  Real octaves;     // NOISE, RIDGED, TURBULENCE, FBM; 0 for RENDER_NOISE
  Bool absolute;    // NOISE, TURBULENCE
  Real offset, gain;  // RIDGED
};

// While a probe is set, every noise call is appended to the record and answered by probe(call)
// instead of the noise. An empty probe ends probing (the record stays until cleared).
void SetNoiseProbe(std::function<Real(const NoiseCall&)> probe);
// The calls recorded since the last ClearNoiseCalls.
std::vector<NoiseCall> NoiseCalls();
void ClearNoiseCalls();

}  // namespace hostctl
