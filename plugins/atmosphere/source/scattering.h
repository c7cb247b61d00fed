// Single scattering in a planet's atmosphere: up to two exponentially thinning layers of air
// around a sphere, the closed-form optical depth of a straight segment through them, and the
// light they scatter towards a ray's origin, integrated along the ray. The maths needs no host:
// the members that take the renderer's objects (the render object's matrix, the volume data's
// lights) are defined by the material's glue (scatteringlights.cpp).
//
// Units: positions and ray lengths in scene units; heights, scale heights and optical lengths
// in kilometres (kmPerUnit converts); coefficients per kilometre. Directions are unit vectors.
#pragma once

#include <algorithm>

#include "c4d_types.h"
#include "c4d_vector.h"

class BaseObject;
class RayLight;
class VolumeData;

// One layer of air: density e^(-height / scaleHeight), up to `top`.
struct ScatterLayer {
  double scaleHeight;        // km
  double negInvScaleHeight;  // -1 / scaleHeight
  LONG phaseKind;            // 0 Rayleigh phase, other values the Mie phase
  double beta[3];            // scattering coefficient per channel at the surface, per km
  double top;                // 5 × scaleHeight, km: the layer ends there
};

// The smallest radius and scale height the settings take (scene units, km): the maths divides
// by both.
constexpr double kMinRadius = 0.001;
constexpr double kMinScaleHeight = 0.001;

// A layer of scale height H (km, clamped to kMinScaleHeight) with coefficients in units of
// 0.001 per km, scaled by scale × density (taken in single precision).
ScatterLayer MakeLayer(double H, const Vector& coefficients, Real scale, Real density, LONG phaseKind);

// Clips [t0, t1] of the ray o + t·d (o relative to the sphere's centre, d of unit length) to the
// sphere of radius R. FALSE, leaving t0 and t1 alone, when the ray misses the sphere or the
// interval lies wholly outside it. `inside` is accepted for the callers' sake and not used.
Bool RaySphereClip(double R, const LVector& o, const LVector& d, double& t0, double& t1, int inside);

// Phase functions of the cosine mu between the light's direction and the ray's: Rayleigh
// (1 + mu²) · 3/(16π); Mie the Cornette-Shanks function with g = 0.76.
double RayleighPhase(double mu);
double MiePhase(double mu);

// The optical depth (km, for a unit coefficient) of a layer of scale height H along a segment
// of length l (km) that starts at distance r (km) from the centre with direction cosine mu to the
// outward vertical, on a planet of radius radiusKm: a closed-form approximation of the Chapman
// function. A depth too large for a double (rays dipping far below the surface) is +infinity,
// never NaN.
double ChapmanDepth(double H, double r, double mu, double l, double radiusKm);

// The render state of one render thread.
struct MyRender {
  double radiusUnits = 100.0;
  double radiusKm = 6360.0;
  double kmPerUnit = 63.6;
  double unitsPerKm = 1.0 / 63.6;
  LVector center;            // the planet centre in world space, set before each sample
  Vector centerLocal;        // the centre in the coordinates of the carrying object
  ScatterLayer layers[2] = {};
  LONG layerCount = 0;
  double thickness = 0;      // the highest layer top, km
  double intensity = 1.0;
  LONG steps = 10;
  const RayLight* const* lightList = nullptr;  // the admitted lights; none: every light
  LONG lightCount = 0;

  // The scattered light towards a ray's origin from point p, attenuated on the way back.
  struct InscatterFunc {
    const MyRender& render;
    LVector rayOrigin;
    LVector rayDir;
    VolumeData* vd;
    LVector operator()(const LVector& p) const;
  };

  // Sets center for a sample of render object op (NULL: centerLocal is in world space).
  void PlaceCenter(const BaseObject* op);
  // The transmission per channel along o + t·d for t in [t0, t1]; 1 without layers. vd is not
  // read: the centre is the one PlaceCenter set (SegmentTransmission does the work).
  LVector CalcSegmentTransmissionCoeff(VolumeData* vd, LVector o, LVector d, double t0, double t1) const;
  // CalcSegmentTransmissionCoeff without the volume data.
  LVector SegmentTransmission(const LVector& o, const LVector& d, double t0, double t1) const;
  // The scattering coefficient per channel towards a ray at height h (km) above the surface for
  // the cosine mu between light and ray; heights below the surface count as the surface.
  LVector ScatterCoefficient(double h, double mu) const;
  // The light scattered towards o along o + t·d for t in [0, L] (clipped to the atmosphere), by
  // `steps` samples of InscatterFunc; not yet scaled by the intensity.
  LVector Inscatter(VolumeData* vd, const LVector& o, const LVector& d, double L) const;
  // The integral of Inscatter for any sample function f (LVector f(const LVector& p)): `steps`
  // samples at the midpoints of equal intervals of [0, L] clipped to the atmosphere, 0 when the
  // clip leaves nothing.
  template <class Sample>
  LVector IntegrateAlongRay(const LVector& o, const LVector& d, double L, const Sample& f) const;
};

template <class Sample>
LVector MyRender::IntegrateAlongRay(const LVector& o, const LVector& d, double L, const Sample& f) const {
  double t0 = 0, t1 = L;
  if (!RaySphereClip(radiusUnits + thickness * unitsPerKm, o - center, d, t0, t1, 1)) return LVector();
  const LONG n = std::max<LONG>(steps, 2);
  const double dt = (t1 - t0) / n;
  // Trapezoids between neighbouring samples, the two half intervals at the ends closed with
  // values extrapolated linearly; kept as a running sum so that no sample is stored.
  LVector p = o + d * (t0 + 0.5 * dt);
  const LVector f0 = f(p);
  p += d * dt;
  LVector before = f0, last = f(p);
  LVector sum = (2.0 * f0 - (last - f0) * 0.5) * 0.25 + (f0 + last) * 0.5;
  for (LONG k = 2; k < n; ++k) {
    p += d * dt;
    const LVector next = f(p);
    sum += (last + next) * 0.5;
    before = last;
    last = next;
  }
  sum += (2.0 * last - (before - last) * 0.5) * 0.25;
  return sum * (dt * kmPerUnit);
}
