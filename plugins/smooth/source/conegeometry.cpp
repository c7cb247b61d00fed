/*
 * Builds the outlines of the rounded cones used by the cone falloff and intersects rays with them.
 * ConeData::Update clamps and checksums its four values, builds the larger end as a sphere at
 * height 0 (ComputeAsLargeSide), then the smaller end's cap from that sphere's tangent point
 * (ComputeAsSmallSide), and finally mirrors and shifts both outlines to their real heights with
 * Place. Exit intersects a ray with the two caps and the side segment. SampleCones picks a centre
 * on the inner cone's axis and turns the two exit parameters into the falloff value.
 */
#include "conegeometry.h"

#include <algorithm>
#include <cmath>

#include "mychecksum.h"
#include "myGeometry.h"

Bool SolveForCircleAngleLargeSide(float R, float a, float b, float& angle) {
  if ((R <= 0 && a <= 0) || b <= 0) return FALSE;
  // Dividing by R turns the tangent condition into p cos t + q sin t = 1, solved by Newton from t
  // = 0; example R = 1, a = 0, b = 2: f = -1, df = 2, and the step 0.5 is cut to 0.3926991.
  const float p = a / R, q = b / R;
  float theta = 0, residual = 0;
  for (int k = 0; k < 10; ++k) {
    const float f = p * std::cos(theta) + q * std::sin(theta) - 1.0f;
    const float df = q * std::cos(theta) - p * std::sin(theta);
    float step = -f / df;
    // Large forward steps overshoot the nearer root; backward steps are left as they come.
    if (double(step) > 0.39269908169872414) step = 0.3926991f;
    // residual keeps f from before the step, so the test after the loop judges the angle reached
    // after nine steps against a tolerance that grows with p + q.
    residual = f;
    theta += step;
  }
  if (std::fabs(residual) <= (q + p) * 1e-6f) {
    angle = theta;
    return TRUE;
  }
  angle = 0;
  return FALSE;
}

Bool SolveForCircleAngleSmallSide(float a, float b, float c, float& angle) {
  if ((a <= 0 && b <= 0) || c <= 0) return FALSE;
  // d is the length of the side line from the large end's tangent point to the rim, so c / d is
  // the cosine of the side's tilt; example a = 1, b = 0.5, c = 0.5 gives d = 0.7071 and angle
  // -acos(0.7071) = -0.785.
  const float d = std::sqrt(c * c + (a - b) * (a - b));
  if (d != 0) {
    // Rounding can push c / d just above 1, where acos has no value; the angle is then taken as
    // -0.
    if (c / d >= 1) {
      angle = -0.0f;
      return TRUE;
    }
    if (!(c / d > -1)) {
      angle = -3.1415927f;
      return TRUE;
    }
  }
  angle = -std::acos(d != 0 ? c / d : 0.0f);
  return TRUE;
}

void CircleData::ComputeArc() {
  // count 0 makes ConeData::IsSphere true, so an unbuilt outline is handled as the larger end's
  // sphere.
  if (!built) {
    count = 0;
    return;
  }
  // The number of points grows with the arc's length; example arcAngle = -0.785 gives n = int(0.5
  // * 9) = 4, and arcAngle = 0 gives 9.
  const int n = int((double(2.0f * arcAngle) * 0.3183098861837907 + 1.0) * 9.0);
  // An angle past pi/2 would ask for more points than the outline holds.
  count = std::min(36, std::max(3, n));
  // The points run from arcAngle down to -1.5707964, so the last one lies on the axis below the
  // centre; 4 points from -0.785 use a step of -0.2618.
  const float step = (-1.5707964f - arcAngle) / float(count - 1);
  float theta = arcAngle;
  for (LONG k = 0; k < count; ++k, theta += step)
    pts[k] = Vector(std::cos(theta) * radius, 0.0f, std::sin(theta) * radius + centerZ);
}

void CircleData::ComputeAsLargeSide(float R, float a, float h) {
  built = SolveForCircleAngleLargeSide(R, a, h, arcAngle);
  radius = R;
  centerZ = 0;
  // The tangent point lies on the sphere at arcAngle; the small end takes it as the far end of the
  // side line.
  tangentZ = std::sin(arcAngle) * R;
  tangentR = std::cos(arcAngle) * R;
  ComputeArc();
}

void CircleData::ComputeAsSmallSide(float, float r, float h, const CircleData& large) {
  // The height difference is measured from the large tangent point, and built also needs the large
  // end, so a failed sphere leaves both ends unbuilt.
  built = SolveForCircleAngleSmallSide(large.tangentR, r, h - large.tangentZ, arcAngle) && large.built;
  tangentR = r;
  tangentZ = 0;
  // The cap's centre is placed on the axis by the tilt angle, and radius is its distance to the
  // rim (r, 0), so the cap passes through the rim.
  centerZ = std::tan(std::fabs(arcAngle)) * r;
  radius = std::sqrt(centerZ * centerZ + r * r);
  ComputeArc();
}

namespace {

void Place(CircleData& c, float sign, float base) {
  // sign mirrors before base shifts; example zA = -1, zB = 1: end A maps z to z - 1 and end B maps
  // z to 1 - z, so each outline reaches towards the other end.
  c.centerZ = sign * c.centerZ + base;
  c.tangentZ = sign * c.tangentZ + base;
  for (LONG k = 0; k < c.count; ++k) c.pts[k].z = sign * c.pts[k].z + base;
}

float Height(const Vec2f& o, const Vec2f& d, float t) { return o.y + t * d.y; }

// The nearer of the two sphere parameters whose point lies on the sphere's side of its tangent
// height (sigma * height compared with sigma * tangentZ, below when below is TRUE).
float CapExit(const CircleData& c, const Vec2f& o, const Vec2f& d, float sigma, bool below) {
  float t0, t1;
  LineSphereIntersection(o, d, Vec2f(0, c.centerZ), c.radius, t0, t1);
  for (float t : {t0, t1}) {
    if (!(t < kNoHit)) continue;
    const float h = sigma * Height(o, d, t), tz = sigma * c.tangentZ;
    if (below ? h < tz : h > tz) return t;
  }
  return kNoHit;
}

}  // namespace

Bool ConeData::Update(float distA, float heightB, float radiusA, float radiusB) {
  const float za = -distA, zb = heightB;
  const float ra = std::max(0.001f, radiusA), rb = std::max(0.001f, radiusB);
  Checksum crc;
  crc.Update(ra);
  crc.Update(rb);
  crc.Update(za);
  crc.Update(zb);
  // The early exit needs large to be set, so the first call always builds, even when the checksum
  // happens to equal the initial paramChecksum.
  if (large && crc.GetValue() == paramChecksum) return FALSE;
  paramChecksum = crc.GetValue();
  zA = za;
  zB = zb;
  rA = ra;
  rB = rb;

  const float h = std::fabs(zB - zA);
  // Equal radii make end A the large end.
  if (rA >= rB) {
    ends[0].ComputeAsLargeSide(rA, rB, h);
    ends[1].ComputeAsSmallSide(rA, rB, h, ends[0]);
    large = &ends[0];
  } else {
    ends[1].ComputeAsLargeSide(rB, rA, h);
    ends[0].ComputeAsSmallSide(rB, rA, h, ends[1]);
    large = &ends[1];
  }
  // Both outlines were made with their own end at height 0 and the other end above it.
  const float s = zB - zA >= 0 ? 1.0f : -1.0f;
  Place(ends[0], s, zA);
  Place(ends[1], -s, zB);
  return TRUE;
}

void ConeData::CopyFrom(const ConeData& other) {
  if (&other == this) return;
  ends[0] = other.ends[0];
  ends[1] = other.ends[1];
  // The pointer is rebased by its index into other.ends, so it names this record's own end rather
  // than one inside other.
  large = other.large ? &ends[other.large - other.ends] : nullptr;
  zA = other.zA;
  zB = other.zB;
  rA = other.rA;
  rB = other.rB;
  paramChecksum = other.paramChecksum;
}

float ConeData::Exit(const Vec2f& o, const Vec2f& d) const {
  if (IsSphere()) {
    if (!large) return kNoHit;
    float t0, t1;
    LineSphereIntersection(o, d, Vec2f(0, large->centerZ), large->radius, t0, t1);
    // In the sphere case the ray gets t0 from LineSphereIntersection, with no cap or side tests.
    return t0;
  }
  const CircleData& e0 = ends[0];
  const CircleData& e1 = ends[1];
  // sigma flips the below and above tests when end B's tangent point lies lower than end A's.
  const float sigma = e1.tangentZ >= e0.tangentZ ? 1.0f : -1.0f;
  float t = std::min(CapExit(e0, o, d, sigma, true), CapExit(e1, o, d, sigma, false));
  const Vec2f a(e0.tangentR, e0.tangentZ), b(e1.tangentR, e1.tangentZ);
  float ts, s;
  // The side is the segment between the two tangent points; s within [0, 1] with a 1e-6 margin
  // keeps hits that land right on a rim.
  if (LineLineSegIntersection(o, d, a, b - a, ts, s) && s >= -1e-6f && s <= 1.000001f) t = std::min(t, ts);
  return t;
}

float SampleCones(const ConeData& outer, const ConeData& inner, const Vec2f& q) {
  const float x = q.x, y = q.y;
  Vec2f c(0, inner.large ? inner.large->centerZ : 0.0f);
  if (!inner.IsSphere()) {
    const CircleData& i0 = inner.ends[0];
    const CircleData& i1 = inner.ends[1];
    const float o0 = i0.centerZ, o1 = i1.centerZ;
    const float s = o1 - o0 >= 0 ? 1.0f : -1.0f;
    // u0 is the height component of the unit direction from end A's centre to q. q lies in A's cap
    // region when that direction is lower (for s = 1) than the tangent point's direction,
    // (tangentZ - o0) / radius.
    const float u0 = (y - o0) / std::sqrt((y - o0) * (y - o0) + x * x);
    if (s * (i0.tangentZ - o0) > s * i0.radius * u0) {
      c = Vec2f(0, o0);  // the cap region of end A
    } else {
      const float u1 = (y - o1) / std::sqrt((y - o1) * (y - o1) + x * x);
      if (s * (i1.tangentZ - o1) < s * i1.radius * u1) {
        c = Vec2f(0, o1);  // the cap region of end B
      } else if (i0.tangentZ != i1.tangentZ) {
        // Beside the side line: the axis point reached from q along the side's normal.
        const float dr = i1.tangentR - i0.tangentR, dz = i1.tangentZ - i0.tangentZ;
        // The normal to the side direction (dr, dz) through q meets x = 0 at y + x dr / dz;
        // example side (1, 0) to (0.5, 1) and q = (0.75, 0.5) give c = (0, 0.125).
        c = Vec2f(0, y + x * dr / dz);
      } else {
        // With equal tangent heights the side case would divide by zero, so end A's centre is
        // used.
        c = Vec2f(0, o0);
      }
    }
  }
  // With d = q - c the ray reaches q at t = 1, which the value formula relies on.
  const Vec2f d = q - c;
  const float to = outer.Exit(c, d), ti = inner.Exit(c, d);
  if (to == ti) return to >= 1.0f ? 1.0f : 0.0f;
  return (to - 1.0f) / (to - ti);
}
