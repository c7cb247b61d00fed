#include "ombrelshading.h"

#include <cmath>

#include "c4d_random.h"
#include "c4d_string.h"
#include "ombrelids.h"

namespace {

Real ClampSize(Real v) { return v >= kOmbrelMinSize ? v : kOmbrelMinSize; }  // NaN reads as min
LONG ClampPeriod(LONG p) { return LCut(p, 1, 1024); }
Real Clamp01(Real v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
Real LargestComponent(const Vector& v) { return FMax(FMax(v.x, v.y), v.z); }
Real LargestAbsComponent(const Vector& v) { return LargestComponent(VectorAbs(v)); }

// Missing size and global size read as (1, 1, 1) and 0.2, as the renderer reads them.
Vector ReadSize(const BaseContainer& bc) {
  Vector size = bc.GetVector(OMBREL_SIZE, Vector(1, 1, 1));
  return Vector(ClampSize(size.x), ClampSize(size.y), ClampSize(size.z));
}
Real ReadGlobalSize(const BaseContainer& bc) { return ClampSize(bc.GetReal(OMBREL_GLOBALSIZE, 0.2f)); }

// Value of one octave of the gradient shader: the weighted F combination through the window.
Real GradOctave(const VorRes& r, const ShaderSettings& s) {
  const Real v = s.c1 * r.f1 + s.c2 * r.f2 + s.c3 * r.f3;
  return Clamp01(Ramp(s.windowLow, s.windowHigh, v) + s.valueOffset);
}

Real SolidOctave(const VorRes& r, const ShaderSettings& s) {
  return Clamp01(Ramp(s.windowLow, s.windowHigh, r.id1) + s.valueOffset);
}

// The octave offsets: three draws, the third going to x.
Vector OctaveOffset(Random& rnd) {
  const Real r1 = rnd.Get01();
  const Real r2 = rnd.Get01();
  const Real r3 = rnd.Get01();
  return Vector(r3, r2, r1);
}

}  // namespace

void PresetWeights(LONG preset, const BaseContainer& bc, Real& c1, Real& c2, Real& c3) {
  switch (preset) {
    case OMBREL_PRESET_F2: c1 = 0; c2 = 1; c3 = 0; break;
    case OMBREL_PRESET_F3: c1 = 0; c2 = 0; c3 = 1; break;
    case OMBREL_PRESET_F2_MINUS_F1: c1 = -2; c2 = 2; c3 = 0; break;
    case OMBREL_PRESET_F3_MINUS_F2: c1 = 0; c2 = -2; c3 = 2; break;
    case OMBREL_PRESET_F3_MINUS_F1: c1 = -2; c2 = 0; c3 = 2; break;
    case OMBREL_PRESET_F1_PLUS_F2: c1 = 0.5f; c2 = 0.5f; c3 = 0; break;
    case OMBREL_PRESET_F1_PLUS_F3: c1 = 0.5f; c2 = 0; c3 = 0.5f; break;
    case OMBREL_PRESET_RIDGED: c1 = 1.7f; c2 = -0.3f; c3 = -0.3f; break;
    case OMBREL_PRESET_2F2_MINUS_F3: c1 = 0; c2 = 2; c3 = -1; break;
    case OMBREL_PRESET_CUSTOM:
      c1 = bc.GetReal(OMBREL_WEIGHT_F1, 1.0f);
      c2 = bc.GetReal(OMBREL_WEIGHT_F2, 0.0f);
      c3 = bc.GetReal(OMBREL_WEIGHT_F3, 0.0f);
      break;
    default: c1 = 1; c2 = 0; c3 = 0; break;
  }
}

void InitShaderSettings(const BaseContainer& bc, ShaderSettings& s, VorSettings& v) {
  s.fbm = bc.GetBool(OMBREL_FBM, FALSE);
  s.lacunarity = FMax(bc.GetReal(OMBREL_LACUNARITY, 2.0f), kOmbrelMinLacunarity);
  if (!(s.lacunarity == s.lacunarity)) s.lacunarity = kOmbrelMinLacunarity;
  s.fbmH = bc.GetReal(OMBREL_FBM_H, 1.0f);
  s.octaves = FCut(bc.GetReal(OMBREL_OCTAVES, 3.0f), 0.0f, kOmbrelMaxOctaves);
  if (!(s.octaves == s.octaves)) s.octaves = 0;
  s.octaveWeights[0] = 1.0f;
  for (LONG k = 1; k < kOmbrelMaxOctaveCount; ++k) {
    // A strongly negative H would overflow; the cap keeps every weight (and their sum) finite.
    const LReal wgt = s.fbm ? std::pow(LReal(s.lacunarity), -LReal(k) * LReal(s.fbmH)) : 0.0;
    s.octaveWeights[k] = Real(wgt < 1e30 ? wgt : 1e30);
  }
  s.valueOffset = bc.GetReal(OMBREL_VALUE_OFFSET, 0.0f);
  s.windowLow = bc.GetReal(OMBREL_WINDOW_LOW, 0.0f);
  s.windowHigh = bc.GetReal(OMBREL_WINDOW_HIGH, 1.0f);
  s.space = bc.GetLong(OMBREL_SPACE, OMBREL_SPACE_TEXTURE);
  const Vector size = ReadSize(bc);
  s.invSize = Vector(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
  s.invScale = 1.0f / ReadGlobalSize(bc);
  s.bump = bc.GetReal(OMBREL_BUMP, 1.0f);
  PresetWeights(bc.GetLong(OMBREL_PRESET, OMBREL_PRESET_F1), bc, s.c1, s.c2, s.c3);
  s.speed = bc.GetReal(OMBREL_SPEED, 1.0f);
  s.phase = Real(bc.GetTime(OMBREL_PHASE, BaseTime()).Get());
  s.animate = bc.GetBool(OMBREL_ANIMATE, FALSE);
  s.velocity = bc.GetVector(OMBREL_VELOCITY, Vector());
  s.borderSoftness = bc.GetReal(OMBREL_BORDER_SOFTNESS, 0.01f);
  s.borderWidth = bc.GetReal(OMBREL_BORDER_WIDTH, 0.01f);
  s.borderColor = bc.GetVector(OMBREL_BORDER_COLOR, Vector());
  s.color1 = bc.GetVector(OMBREL_COLOR1, Vector());
  s.color2 = bc.GetVector(OMBREL_COLOR2, Vector(1, 1, 1));

  v = VorSettings();
  switch (bc.GetLong(OMBREL_METRIC, OMBREL_METRIC_EUCLIDEAN)) {
    case OMBREL_METRIC_MAXIMUM: v.metric = VOR_MAXIMUM; break;
    case OMBREL_METRIC_MANHATTAN: v.metric = VOR_MANHATTAN; break;
    case OMBREL_METRIC_MINKOWSKI: v.metric = VOR_MINKOWSKI; break;
    default: v.metric = VOR_EUCLIDEAN; break;
  }
  const Real e = bc.GetReal(OMBREL_EXPONENT, 1.0f);
  v.exponent = e >= kOmbrelMinExponent ? e : kOmbrelMinExponent;
  v.periodX = ClampPeriod(bc.GetLong(OMBREL_PERIOD_X, 1024));
  v.periodY = ClampPeriod(bc.GetLong(OMBREL_PERIOD_Y, 1024));
  v.periodZ = ClampPeriod(bc.GetLong(OMBREL_PERIOD_Z, 1024));
  v.periodW = ClampPeriod(bc.GetLong(OMBREL_PERIOD_W, 1024));
}

Real SpaceScale(LONG space) {
  switch (space) {
    case OMBREL_SPACE_TEXTURE: return 7.0f;
    case OMBREL_SPACE_OBJECT:
    case OMBREL_SPACE_WORLD: return 0.07f;
    default: return 10.5f;
  }
}

void CalcTruePeriods(BaseContainer& bc) {
  // The noise sees p / size / global size * SpaceScale(space), so a period of n cells repeats
  // after n * size * global size / SpaceScale(space) units of the sample space.
  const Vector size = ReadSize(bc);
  // Missing values read as the renderer reads them, so the texts describe what renders.
  const Real unit = ReadGlobalSize(bc) / SpaceScale(bc.GetLong(OMBREL_SPACE, OMBREL_SPACE_TEXTURE));
  const Real speed = bc.GetReal(OMBREL_SPEED, 0.0f);
  bc.SetString(OMBREL_PERIOD_X_TEXT, RealToString(size.x * Real(ClampPeriod(bc.GetLong(OMBREL_PERIOD_X, 1024))) * unit));
  bc.SetString(OMBREL_PERIOD_Y_TEXT, RealToString(size.y * Real(ClampPeriod(bc.GetLong(OMBREL_PERIOD_Y, 1024))) * unit));
  bc.SetString(OMBREL_PERIOD_Z_TEXT, RealToString(size.z * Real(ClampPeriod(bc.GetLong(OMBREL_PERIOD_Z, 1024))) * unit));
  // w = speed * t + phase, so n cells along w pass in n / |speed| seconds (infinite at speed 0).
  const Real periodW = Real(ClampPeriod(bc.GetLong(OMBREL_PERIOD_W, 1024)));
  bc.SetString(OMBREL_PERIOD_W_TEXT, RealToString(periodW / std::fabs(speed)) + String(" s"));
}

Real Ramp(Real lo, Real hi, Real x) {
  if (lo == hi) return x >= hi ? 1.0f : 0.0f;
  return Clamp01((x - lo) / (hi - lo));
}

Real Smooth(Real t) {
  const LReal d = t;
  return Real(d * d * (3.0 - 2.0 * d));
}

SamplePoint SetupPoint(const ChannelData& cd, const ShaderSettings& s, const Matrix* objectMg) {
  SamplePoint sp;
  const VolumeData* vd = cd.vd;
  sp.space = s.space;
  if (sp.space != OMBREL_SPACE_TEXTURE && sp.space != OMBREL_SPACE_OBJECT && sp.space != OMBREL_SPACE_WORLD)
    sp.space = OMBREL_SPACE_UVW;
  if (!vd || (sp.space == OMBREL_SPACE_TEXTURE && !vd->tex) || (sp.space == OMBREL_SPACE_OBJECT && !objectMg))
    sp.space = OMBREL_SPACE_UVW;

  if (sp.space == OMBREL_SPACE_UVW) {
    sp.p = cd.p;
    sp.d = cd.d;
    sp.t1 = Vector(1, 0, 0);
    sp.t2 = Vector(0, 1, 0);
  } else {
    sp.p = vd->p;
    sp.d = Vector(Len(vd->fp[0] - vd->p), Len(vd->fp[1] - vd->p), Len(vd->fp[2] - vd->p));
    sp.t1 = vd->ddu;
    sp.t2 = vd->ddv;
  }
  sp.k = s.bump * 0.06f;

  if (sp.space == OMBREL_SPACE_TEXTURE || sp.space == OMBREL_SPACE_OBJECT) {
    const Matrix m = sp.space == OMBREL_SPACE_TEXTURE ? vd->tex->im : !*objectMg;
    sp.p = m * sp.p;
    sp.d = m ^ sp.d;
    sp.t1 = m ^ sp.t1;
    sp.t2 = m ^ sp.t2;
  }

  sp.p -= s.velocity * cd.t;

  const Real f = s.invScale * SpaceScale(sp.space);
  sp.p = (sp.p ^ s.invSize) * f;
  sp.d = (sp.d ^ s.invSize) * f;
  sp.t1.Normalize();
  sp.t2.Normalize();
  sp.w = s.animate ? s.speed * cd.t + s.phase : 0.0f;
  return sp;
}

Real FadeToAverage(const Vector& d, Real blurScale) {
  const Real a = LargestComponent(d);
  const Real limit = 3.0f - blurScale;
  if (a < 0.05f) return 0.0f;
  if (a < limit) return Smooth((a - 0.05f) / (limit - 0.05f));
  return 1.0f;
}

void ApplyBump(const ChannelData& cd, Real tangentFactor, SamplePoint& sp) {
  if (TexChannel(cd.texflag) != CHANNEL_BUMP || !cd.vd) return;
  const Real k = tangentFactor * sp.k;
  sp.t1 *= k;
  sp.t2 *= k;
  switch (TexBumpDirection(cd.texflag)) {
    case BUMP_MINUS_U: sp.p -= sp.t1; break;
    case BUMP_PLUS_U: sp.p += sp.t1; break;
    case BUMP_MINUS_V: sp.p -= sp.t2; break;
    default: sp.p += sp.t2; break;
  }
}

Real CalcGradFbmVoronoi(const Vector& p, Real w, const Vector& d, const ShaderSettings& s,
                        const VorSettings& vor, VoronoiFunc noise) {
  VorRes r;
  noise(p, w, vor, r);
  if (!s.fbm) return GradOctave(r, s);

  const LONG n = LONG(s.octaves);
  const Real frac = s.octaves - Real(n);
  const Real m = LargestAbsComponent(d);
  Real sum = GradOctave(r, s) * s.octaveWeights[0];
  Real total = s.octaveWeights[0];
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
  if (frac > 0.001f && 2.0f * freq * m < 1.0f && i < kOmbrelMaxOctaveCount) {
    noise(q, w, vor, r);
    const Real weight = s.octaveWeights[i] * frac * (1.0f - 2.0f * freq * m);
    sum += GradOctave(r, s) * weight;
    total += weight;
  }
  return sum / total;
}

Real CalcSolidFbmVoronoi(Real& mask, const Vector& p, Real w, const Vector& d,
                         const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise) {
  VorRes r;
  noise(p, w, vor, r);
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
  mask = Clamp01(1.0f - m) * (1.0f - b);
  return value;
}

Vector GradColor(Real v, const ShaderSettings& s) { return s.color1 * (1.0f - v) + s.color2 * v; }

Vector SolidColor(Real v, Real mask, Real e, const ShaderSettings& s) {
  return GradColor(v, s) * (1.0f - mask * e) + s.borderColor * (mask * e);
}

Real BorderFade(Real a, Real blurScale, const ShaderSettings& s) {
  if (a < 0.03f) return 1.0f;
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
    return GradColor(CalcGradFbmVoronoi(p, 0, Vector(), s, vor, noise), s);
  });
}

Vector AverageSolidColor(const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise) {
  return AverageOverUnitCube([&](const Vector& p) {
    Real mask = 0;
    const Real v = CalcSolidFbmVoronoi(mask, p, 0, Vector(), s, vor, noise);
    return SolidColor(v, mask, 1.0f, s);
  });
}

Vector GradSample(const ChannelData& cd, const ShaderSettings& s, const VorSettings& vor,
                  VoronoiFunc noise, const Vector& average, const Matrix* objectMg) {
  SamplePoint sp = SetupPoint(cd, s, objectMg);
  const Real fade = FadeToAverage(sp.d, cd.scale);
  ApplyBump(cd, 1.0f, sp);
  const Real v = CalcGradFbmVoronoi(sp.p, sp.w, sp.d, s, vor, noise);
  return GradColor(v, s) * (1.0f - fade) + average * fade;
}

Vector SolidSample(const ChannelData& cd, const ShaderSettings& s, const VorSettings& vor,
                   VoronoiFunc noise, const Vector& average, const Matrix* objectMg) {
  SamplePoint sp = SetupPoint(cd, s, objectMg);
  const Real fade = FadeToAverage(sp.d, cd.scale);
  ApplyBump(cd, 0.3f, sp);
  Real mask = 0;
  const Real v = CalcSolidFbmVoronoi(mask, sp.p, sp.w, sp.d, s, vor, noise);
  const Real e = BorderFade(LargestComponent(sp.d), cd.scale, s);
  return SolidColor(v, mask, e, s) * (1.0f - fade) + average * fade;
}

void WriteShaderDefaults(BaseContainer& bc) {
  bc.SetLong(OMBREL_METRIC, OMBREL_METRIC_EUCLIDEAN);
  bc.SetReal(OMBREL_EXPONENT, 1.0f);
  bc.SetLong(OMBREL_SPACE, OMBREL_SPACE_TEXTURE);
  bc.SetVector(OMBREL_SIZE, Vector(1, 1, 1));
  bc.SetReal(OMBREL_GLOBALSIZE, 1.0f);
  bc.SetReal(OMBREL_BUMP, 1.0f);
  bc.SetBool(OMBREL_FBM, FALSE);
  bc.SetReal(OMBREL_LACUNARITY, 2.0f);
  bc.SetReal(OMBREL_FBM_H, 1.0f);
  bc.SetReal(OMBREL_OCTAVES, 3.0f);
  bc.SetReal(OMBREL_WINDOW_LOW, 0.0f);
  bc.SetReal(OMBREL_WINDOW_HIGH, 1.0f);
  bc.SetReal(OMBREL_VALUE_OFFSET, 0.0f);
  bc.SetLong(OMBREL_PRESET, OMBREL_PRESET_F1);
  bc.SetReal(OMBREL_WEIGHT_F1, 1.0f);
  bc.SetReal(OMBREL_WEIGHT_F2, 0.0f);
  bc.SetReal(OMBREL_WEIGHT_F3, 0.0f);
  bc.SetBool(OMBREL_ANIMATE, FALSE);
  bc.SetReal(OMBREL_SPEED, 1.0f);
  bc.SetTime(OMBREL_PHASE, BaseTime());
  bc.SetVector(OMBREL_VELOCITY, Vector());
  bc.SetLong(OMBREL_PERIOD_X, 1024);
  bc.SetLong(OMBREL_PERIOD_Y, 1024);
  bc.SetLong(OMBREL_PERIOD_Z, 1024);
  bc.SetLong(OMBREL_PERIOD_W, 1024);
  bc.SetReal(OMBREL_BORDER_WIDTH, 0.01f);
  bc.SetReal(OMBREL_BORDER_SOFTNESS, 0.01f);
  bc.SetVector(OMBREL_BORDER_COLOR, Vector());
  bc.SetVector(OMBREL_COLOR1, Vector());
  bc.SetVector(OMBREL_COLOR2, Vector(1, 1, 1));
}

LONG GetEnabling(LONG id, const BaseContainer& bc) {
  switch (id) {
    case OMBREL_LACUNARITY:
    case OMBREL_FBM_H:
    case OMBREL_OCTAVES:
      return bc.GetBool(OMBREL_FBM, FALSE) ? 1 : 0;
    case OMBREL_PERIOD_X_TEXT:
    case OMBREL_PERIOD_Y_TEXT:
    case OMBREL_PERIOD_Z_TEXT:
    case OMBREL_PERIOD_W_TEXT:
      return 0;
    case OMBREL_PERIOD_W:
    case OMBREL_SPEED:
    case OMBREL_PHASE:
      return bc.GetBool(OMBREL_ANIMATE, FALSE) ? 1 : 0;
    case OMBREL_CUSTOM_RANGE_FIRST:
    case OMBREL_WEIGHT_F1:
    case OMBREL_WEIGHT_F2:
    case OMBREL_WEIGHT_F3:
    case OMBREL_CUSTOM_GROUP:
      return bc.GetLong(OMBREL_PRESET, 0) == OMBREL_PRESET_CUSTOM ? 1 : 0;
    case OMBREL_EXPONENT:
      return bc.GetLong(OMBREL_METRIC, OMBREL_METRIC_EUCLIDEAN) == OMBREL_METRIC_MINKOWSKI ? 1 : 0;
    default:
      return -1;
  }
}
