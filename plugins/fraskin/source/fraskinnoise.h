// The point noise deformer's use of host services: its noise (the host's noise types and ridged
// multifractal) and the loop that moves the points, which samples that noise and the falloff
// curve at every point and asks the thread whether to stop. The maths of each point lies in
// fraskindisplace.h.
#pragma once

#include "c4d.h"
#include "fraskindisplace.h"

// The noise of the deformer: a host noise type below FRASKIN_NOISE_RIDGED, the ridged
// multifractal from it on. Value gives N in [0, 1] at the sample position s.
struct FraskinNoise {
  C4DNoise* noise = nullptr;
  LONG type = 13;
  Real octaves = 3, offset = 1, gain = 1;
  Bool absolute = FALSE;
  Real Value(const Vector& s, Real t) const;
};

// Moves points[0 .. n - 1] (object space) in place. normals (object space, for
// FRASKIN_DIR_NORMAL) and weights (one per point) may be NULL. With a thread, TestBreak is asked
// before points 0, 64, 128, ...; a break keeps the points done so far. Answers the number of
// points moved (n without a break).
LONG DisplacePoints(const DisplaceSettings& s, const FraskinNoise& noise, Vector* points, LONG n,
                    const Vector* normals, const Real* weights, BaseThread* thread);
