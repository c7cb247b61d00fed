/*
 * Turns cell-noise results into values and colours for both shaders. Each octave's F distances or
 * nearest id pass through the window ramp and offset and are clamped to [0, 1]. The fBm functions
 * add octaves at rising frequency, each with a random offset, and drop them once the footprint can
 * no longer resolve them. The value is then mapped between the two colours, and for the solid
 * shader mixed with the border colour. The average colours come from the same functions sampled at
 * 100 points, for use by the fades.
 */
#include "ombrelshading.h"

#include "c4d_random.h"
#include "ombrelids.h"

namespace {

// v held to [0, 1]; NaN passes through, as the shading has always let it (greyvalue.h's
// Clamp01NaNToZero gives 0 instead).
Real Clamp01KeepNaN(Real v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
Real LargestAbsComponent(const Vector& v) { return LargestComponent(VectorAbs(v)); }

// Value of one octave of the gradient shader: the weighted F combination through the window.
Real GradOctave(const VorRes& r, const ShaderSettings& s) {
  const Real v = s.c1 * r.f1 + s.c2 * r.f2 + s.c3 * r.f3;
  // The offset is added after the window, so it can push the value to the clamp at 0 or 1.
  return Clamp01KeepNaN(Ramp(s.windowLow, s.windowHigh, v) + s.valueOffset);
}

Real SolidOctave(const VorRes& r, const ShaderSettings& s) {
  // The solid shader ramps the nearest point's id instead of a distance combination.
  return Clamp01KeepNaN(Ramp(s.windowLow, s.windowHigh, r.id1) + s.valueOffset);
}

// The octave offsets: three draws, the third going to x.
Vector OctaveOffset(Random& rnd) {
  const Real r1 = rnd.Get01();
  const Real r2 = rnd.Get01();
  const Real r3 = rnd.Get01();
  return Vector(r3, r2, r1);
}

}  // namespace

Real SpaceScale(LONG space) {
  switch (space) {
    // Texture 7, object and world 0.07, and UVW or any other value 10.5.
    case OMBREL_SPACE_TEXTURE: return 7.0f;
    case OMBREL_SPACE_OBJECT:
    case OMBREL_SPACE_WORLD: return 0.07f;
    default: return 10.5f;
  }
}

Real Ramp(Real lo, Real hi, Real x) {
  // Equal bounds would divide by zero, so they act as a step at hi.
  if (lo == hi) return x >= hi ? 1.0f : 0.0f;
  return Clamp01KeepNaN((x - lo) / (hi - lo));
}

Real LargestComponent(const Vector& v) { return FMax(FMax(v.x, v.y), v.z); }

Real Smooth(Real t) {
  const LReal d = t;
  return Real(d * d * (3.0 - 2.0 * d));
}

// Example: blurScale 1 gives limit 2. Then a = 1.025 gives t = 0.975 / 1.95 = 0.5, and Smooth(0.5)
// = 0.5. A blurScale of 2.95 or more sends every a of 0.05 or more straight to 1.
Real FadeToAverage(const Vector& d, Real blurScale) {
  const Real a = LargestComponent(d);
  const Real limit = 3.0f - blurScale;
  if (a < 0.05f) return 0.0f;
  if (a < limit) return Smooth((a - 0.05f) / (limit - 0.05f));
  return 1.0f;
}

Real CalcGradFbmVoronoi(const Vector& p, Real w, const Vector& d, const ShaderSettings& s,
                        const VorSettings& vor, VoronoiFunc noise) {
  VorRes r;
  noise(p, w, vor, r);
  if (!s.fbm) return GradOctave(r, s);

  // Example: octaves 3.5 gives n = 3 and frac 0.5. Octaves 1 and 2 run in the loop, and octave 3
  // is added at half weight.
  const LONG n = LONG(s.octaves);
  const Real frac = s.octaves - Real(n);
  const Real m = LargestAbsComponent(d);
  Real sum = GradOctave(r, s) * s.octaveWeights[0];
  Real total = s.octaveWeights[0];
  // The Random is a new local object on every call, so each sample draws its octave offsets from
  // the same starting state.
  Random rnd;
  Real freq = s.lacunarity;
  Vector q = p * freq + OctaveOffset(rnd);
  LONG i = 1;
  // Octaves stop where the footprint no longer resolves them; the last ones fade out before.
  for (; i < n && 2.0f * freq * m < 1.0f; ++i) {
    noise(q, w, vor, r);
    const Real weight = (1.0f - 2.0f * freq * m) * s.octaveWeights[i];
    sum += GradOctave(r, s) * weight;
    total += weight;
    freq *= s.lacunarity;
    q = p * freq + OctaveOffset(rnd);
  }
  // The index bound keeps the fractional octave inside the weight table.
  if (frac > 0.001f && 2.0f * freq * m < 1.0f && i < kOmbrelMaxOctaveCount) {
    noise(q, w, vor, r);
    const Real weight = s.octaveWeights[i] * frac * (1.0f - 2.0f * freq * m);
    sum += GradOctave(r, s) * weight;
    total += weight;
  }
  // total starts at weight 1 and only grows by non-negative weights, so the division is never by
  // zero.
  return sum / total;
}

Real CalcSolidFbmVoronoi(Real& mask, const Vector& p, Real w, const Vector& d,
                         const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise) {
  VorRes r;
  noise(p, w, vor, r);
  // b is 0 within borderWidth of the cell edge (F2 - F1 small) and rises to 1 over borderSoftness.
  const Real b = Ramp(s.borderWidth, s.borderWidth + s.borderSoftness, r.f2 - r.f1);
  const Real m = LargestAbsComponent(d);
  Real value = SolidOctave(r, s);
  if (s.fbm) {
    const LONG n = LONG(s.octaves);
    const Real frac = s.octaves - Real(n);
    Real sum = value * s.octaveWeights[0];
    Real total = s.octaveWeights[0];
    Random rnd;
    Real freq = s.lacunarity;
    Vector q = p * freq + OctaveOffset(rnd);
    LONG i = 1;
    // A point on a border keeps its first octave alone, so borders stay clean.
    for (; i < n && freq * m < 1.0f && b > 0.001f; ++i) {
      noise(q, w, vor, r);
      const Real weight = (1.0f - freq * m) * s.octaveWeights[i];
      sum += SolidOctave(r, s) * weight;
      total += weight;
      freq *= s.lacunarity;
      q = p * freq + OctaveOffset(rnd);
    }
    if (frac > 0.001f && freq * m < 1.0f && b > 0.001f && i < kOmbrelMaxOctaveCount) {
      noise(q, w, vor, r);
      const Real weight = s.octaveWeights[i] * frac * (1.0f - freq * m);
      sum += SolidOctave(r, s) * weight;
      total += weight;
    }
    value = sum / total;
  }
  // The mask is 1 - b, scaled down as the footprint grows and 0 once m reaches 1.
  mask = Clamp01KeepNaN(1.0f - m) * (1.0f - b);
  return value;
}

Vector GradColor(Real v, const ShaderSettings& s) { return s.color1 * (1.0f - v) + s.color2 * v; }

Vector SolidColor(Real v, Real mask, Real e, const ShaderSettings& s) {
  // mask * e weights the border colour against the cell colour.
  return GradColor(v, s) * (1.0f - mask * e) + s.borderColor * (mask * e);
}

Real BorderFade(Real a, Real blurScale, const ShaderSettings& s) {
  if (a < 0.03f) return 1.0f;
  // Example: blurScale 1, softness 0.01 and width 0.01 give limit 2 * 0.02 * 5 + 0.03 = 0.23.
  const Real limit = (3.0f - blurScale) * (s.borderSoftness + s.borderWidth) * 5.0f + 0.03f;
  if (a < limit) return 1.0f - Smooth((a - 0.03f) / (limit - 0.03f));
  return 0.0f;
}

namespace {

// The mean of colour(p) over 100 points of the unit cube drawn as the octave offsets are.
template <class Colour> Vector AverageOverUnitCube(Colour colour) {
  Random rnd;
  Vector sum;
  for (int i = 0; i < 100; ++i) sum += colour(OctaveOffset(rnd));
  return sum * 0.01f;
}

}  // namespace

Vector AverageGradColor(const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise) {
  return AverageOverUnitCube([&](const Vector& p) {
    // A zero footprint and w = 0 let every octave through, so the average covers the full fBm.
    return GradColor(CalcGradFbmVoronoi(p, 0, Vector(), s, vor, noise), s);
  });
}

Vector AverageSolidColor(const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise) {
  return AverageOverUnitCube([&](const Vector& p) {
    Real mask = 0;
    const Real v = CalcSolidFbmVoronoi(mask, p, 0, Vector(), s, vor, noise);
    // e = 1 counts the borders at full strength in the average.
    return SolidColor(v, mask, 1.0f, s);
  });
}
