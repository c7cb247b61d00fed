// The point noise deformer's maths over plain arrays: point normals, the displacement direction,
// the falloff argument and the displacement of every point. Positions are in the deformer's space
// unless said otherwise.
#pragma once

#include "c4d.h"

// Adds the unit face normal of each polygon (CalcFaceNormal) to its corners (a, b, c and, for a
// quad, d) and normalises the sums; normals has n entries and is overwritten. A point without
// polygons keeps the zero vector; a polygon with a corner outside [0, n) is skipped.
void AccumulatePointNormals(const Vector* points, LONG n, const CPolygon* polygons, LONG pcnt, Vector* normals);

// The unit direction a point at q moves along (FRASKIN_DIR_*); normal is the point normal already
// turned into the deformer's space (used by FRASKIN_DIR_NORMAL as it is). The directions away from
// an axis or the origin are zero at a point on it; an unknown direction gives the zero vector.
Vector DisplaceDirection(LONG direction, const Vector& q, const Vector& normal);

// The falloff curve's argument for a point at distance dist from the origin: (dist - inner) /
// (outer - inner). With equal radii it is a step: 0 at or inside the radius, 1 outside.
Real FalloffArgument(Real dist, Real inner, Real outer);

// The noise of the deformer: a host noise type below FRASKIN_NOISE_RIDGED, the ridged
// multifractal from it on. Value gives N in [0, 1] at the sample position s.
struct FraskinNoise {
  C4DNoise* noise = nullptr;
  LONG type = 13;
  Real octaves = 3, offset = 1, gain = 1;
  Bool absolute = FALSE;
  Real Value(const Vector& s, Real t) const;
};

// How the points move (one evaluation).
struct DisplaceSettings {
  Matrix toDeformer;       // object space to deformer space (O)
  Matrix toObject;         // deformer space to object space (P = inverse of O)
  Vector offset;           // position offset, in deformer space
  Vector velocity;         // in deformer space
  Bool moving = FALSE;     // the velocity counts
  Real time = 0;           // document time in seconds (T)
  Real noiseTime = 0;      // the noise's time
  Real scale = 1;          // sample positions are divided by it; 0 samples the origin
  Real d0 = 0, d1 = 20;    // displacement at noise 0 and 1
  LONG direction = 2001;
  const SplineData* falloff = nullptr;  // the curve over the normalised radius; NULL: no falloff
  Real inner = 0, outer = 100;
};

// The position at which the noise is sampled for a point at q (deformer space).
Vector SamplePosition(const DisplaceSettings& s, const Vector& q);

// Moves points[0 .. n - 1] (object space) in place. normals (object space, for
// FRASKIN_DIR_NORMAL) and weights (one per point) may be NULL. With a thread, TestBreak is asked
// before points 0, 64, 128, ...; a break keeps the points done so far. Answers the number of
// points moved (n without a break).
LONG DisplacePoints(const DisplaceSettings& s, const FraskinNoise& noise, Vector* points, LONG n,
                    const Vector* normals, const Real* weights, BaseThread* thread);
