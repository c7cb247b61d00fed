// The point noise deformer's maths over plain arrays: point normals, the displacement direction,
// the falloff argument, the sample position and the move of one point. The loop over the points,
// which samples the host's noise and falloff curve for each, is glue (fraskinnoise.h). Positions
// are in the deformer's space unless said otherwise.
#pragma once

#include "c4d_facenormal.h"
#include "c4d_types.h"
#include "c4d_vector.h"

class SplineData;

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

// Where a point at q moves, in object space: q + d × weight × (d0 + (d1 − d0) × value) × falloff,
// d the direction DisplaceDirection gives for s.direction, q and normal (both in deformer space),
// carried by s.toObject. value is the noise at the point, falloff the curve's value (1 without).
Vector DisplacePoint(const DisplaceSettings& s, Vector q, const Vector& normal, Real value, Real falloff,
                     Real weight);
