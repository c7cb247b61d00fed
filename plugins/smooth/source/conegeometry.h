// The geometry of the cone falloff: two nested rounded cones about the z axis, each a sphere around
// its end with the larger radius, a straight side tangent to that sphere and a spherical cap at
// the other end tangent to the side at its rim. Everything lives in the half-plane of radial
// distance (x) and height (y for 2D points, z for outline points).
//
// Sampling: a ray from a centre C on the axis through the sample point q (q at parameter 1) leaves
// the outer cone at t_o and the inner one at t_i; the value (t_o - 1) / (t_o - t_i) is 0 on the
// outer boundary, 1 on the inner one and linear in between along the ray.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"
#include "helpers-vec.h"

// One end's outline.
struct CircleData {
  float arcAngle = 0;  // radians: where the arc starts (the tangent point)
  float centerZ = 0;   // height of the circle's centre on the axis
  float tangentZ = 0, tangentR = 0;  // where the arc meets the side line
  float radius = 0;
  Vector pts[36];      // arc points (x radial, y 0, z height), tangent point to pole
  LONG count = 0;      // points of pts in use; 0 when the outline could not be built
  Bool built = FALSE;

  // The sphere about the end with the larger radius R at height 0; the other end's rim lies at
  // radius a, height h.
  void ComputeAsLargeSide(float R, float a, float h);
  // The cap of the end with the smaller radius r at height 0; the large end (already computed, at
  // height h) gives the side line. R is not consulted.
  void ComputeAsSmallSide(float R, float r, float h, const CircleData& large);

 private:
  void ComputeArc();
};

class BaseDraw;
class BaseDrawHelp;
class FalloffDataData;

struct ConeData {
  CircleData ends[2];           // end A (0) and end B (1)
  CircleData* large = nullptr;  // the end with the larger radius; NULL until first built
  float zA = 0, zB = 0;
  float rA = 0, rB = 0;
  ULONG paramChecksum = 0;

  ConeData() = default;
  // `large` points into the record itself.
  ConeData(const ConeData&) = delete;
  ConeData& operator=(const ConeData&) = delete;
  // Takes over other's outlines and values; `large` names the same end of this record.
  void CopyFrom(const ConeData& other);

  // Sets the ends (end A at height -distA, end B at heightB; radii at least 0.001) and rebuilds
  // the outlines when they changed or were never built. TRUE when it rebuilt.
  Bool Update(float distA, float heightB, float radiusA, float radiusB);
  // Parameter where the ray o + t d leaves the cone (kNoHit when it misses).
  float Exit(const Vec2f& o, const Vec2f& d) const;
  // A cone whose outline could not be built is the sphere of its larger end.
  Bool IsSphere() const { return ends[0].count < 1 || ends[1].count < 1; }

  // Draws the cone with colour in the frame of bh's matrix scaled by the falloff's scale and size.
  void Draw(const FalloffDataData& data, BaseDraw* bd, BaseDrawHelp* bh, const Vector& colour) const;
};

// The angle t with a cos t + b sin t = R (the tangent from the rim point (a, b) to the circle of
// radius R about the origin), by ten limited Newton steps. FALSE (angle 0) when it does not
// converge; FALSE (angle untouched) when b <= 0, or R <= 0 and a <= 0.
Bool SolveForCircleAngleLargeSide(float R, float a, float b, float& angle);
// The cap angle at the small end: a, b are the radial distances of the large tangent point and of
// the rim, c their height difference. FALSE when c <= 0, or a <= 0 and b <= 0.
Bool SolveForCircleAngleSmallSide(float a, float b, float c, float& angle);

// The value at q = (radial, height) of the pair of cones (see above). When the ray leaves both at
// the same parameter the boundaries coincide there: the value is then 1 at or inside them
// (t >= 1) and 0 outside, a hard edge instead of a division by zero.
float SampleCones(const ConeData& outer, const ConeData& inner, const Vec2f& q);
