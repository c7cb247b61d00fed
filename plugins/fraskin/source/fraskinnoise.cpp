/*
 * Samples the deformer's noise and moves a point array with it. For each point it maps the point
 * into deformer space, samples the noise and the optional falloff curve there, and hands both to
 * DisplacePoint along with the point's weight and its turned normal.
 */
#include "fraskinnoise.h"

#include "fraskinids.h"

namespace {

// Positions reach the noise scaled so that the default scale of 1 gives features of a useful size.
constexpr Real kNoiseFrequency = 0.0775f;
constexpr Real kRidgedFrequency = 0.019375f;

}  // namespace

Real FraskinNoise::Value(const Vector& s, Real t) const {
  // Host noise types get the finer frequency; the ridged multifractal gets a quarter of it (0.0775
  // / 4 = 0.019375).
  if (type < FRASKIN_NOISE_RIDGED) return noise->Noise(type, FALSE, s * kNoiseFrequency, t, octaves, absolute, 0.25f, 0.25f, 0);
  return noise->RidgedMultifractal(s * kRidgedFrequency, t, octaves, offset, gain, 0);
}

LONG DisplacePoints(const DisplaceSettings& s, const FraskinNoise& noise, Vector* points, LONG n,
                    const Vector* normals, const Real* weights, BaseThread* thread) {
  for (LONG i = 0; i < n; ++i) {
    // The break test runs only before every 64th point, so the i returned is the number of points
    // already written.
    if (thread && i % 64 == 0 && thread->TestBreak()) return i;
    const Vector q = s.toDeformer * points[i];
    const Real value = noise.Value(SamplePosition(s, q), s.noiseTime);
    Real falloff = 1.0f;
    // Without a falloff spline the factor stays 1.
    if (s.falloff) falloff = s.falloff->GetPoint(FalloffArgument(Len(q), s.inner, s.outer)).y;
    const Real w = weights ? weights[i] : 1.0f;
    // The ^ product applies only the matrix's rotation and scale, so normals are not shifted by
    // its offset.
    const Vector normal = normals ? s.toDeformer ^ normals[i] : Vector(0, 0, 0);
    points[i] = DisplacePoint(s, q, normal, value, falloff, w);
  }
  return n;
}
