/*
 * Moves parameter values between the node's container and the render settings. InitShaderSettings
 * reads the container, clamps each value that could divide by zero, overflow or index past the
 * octave table, and precomputes the fBm weights. PresetWeights turns a preset into F1, F2, F3
 * weights. CalcTruePeriods writes the read-only texts that show how far the pattern repeats.
 * WriteShaderDefaults fills a new node, and GetEnabling tells the description which parameters are
 * editable.
 */
#include "ombrelsettings.h"

#include <cmath>

#include "c4d_string.h"
#include "ombrelids.h"

namespace {

// A NaN fails the comparison and so becomes the minimum, which keeps the later 1 / size finite.
Real ClampSize(Real v) { return v >= kOmbrelMinSize ? v : kOmbrelMinSize; }  // NaN reads as min

// Missing size and global size read as (1, 1, 1) and 0.2, as the renderer reads them.
Vector ReadSize(const BaseContainer& bc) {
  Vector size = bc.GetVector(OMBREL_SIZE, Vector(1, 1, 1));
  return Vector(ClampSize(size.x), ClampSize(size.y), ClampSize(size.z));
}
Real ReadGlobalSize(const BaseContainer& bc) { return ClampSize(bc.GetReal(OMBREL_GLOBALSIZE, 0.2f)); }

}  // namespace

// Example: F2 - F1 gives c1 = -2, c2 = 2, c3 = 0. Unknown presets and F1 fall to the default of F1
// alone.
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
  // NaN is the only value that is unequal to itself, so this check catches a NaN lacunarity.
  if (!(s.lacunarity == s.lacunarity)) s.lacunarity = kOmbrelMinLacunarity;
  s.fbmH = bc.GetReal(OMBREL_FBM_H, 1.0f);
  // The clamp keeps LONG(octaves) at 19 or less, so the octave loops never index past the 20
  // weights.
  s.octaves = FCut(bc.GetReal(OMBREL_OCTAVES, 3.0f), 0.0f, kOmbrelMaxOctaves);
  if (!(s.octaves == s.octaves)) s.octaves = 0;
  s.octaveWeights[0] = 1.0f;
  for (LONG k = 1; k < kOmbrelMaxOctaveCount; ++k) {
    // A strongly negative H would overflow; the cap keeps every weight (and their sum) finite.
    const LReal wgt = s.fbm ? std::pow(LReal(s.lacunarity), -LReal(k) * LReal(s.fbmH)) : 0.0;
    // Weight k is lacunarity^(-k * H). With lacunarity 2 and H 1 the weights are 1, 0.5, 0.25,
    // 0.125, and so on. Without fBm every weight after the first is 0.
    s.octaveWeights[k] = Real(wgt < 1e30 ? wgt : 1e30);
  }
  s.valueOffset = bc.GetReal(OMBREL_VALUE_OFFSET, 0.0f);
  s.windowLow = bc.GetReal(OMBREL_WINDOW_LOW, 0.0f);
  s.windowHigh = bc.GetReal(OMBREL_WINDOW_HIGH, 1.0f);
  s.space = bc.GetLong(OMBREL_SPACE, OMBREL_SPACE_TEXTURE);
  const Vector size = ReadSize(bc);
  // ReadSize already holds each axis at kOmbrelMinSize or more, so these divisions are never by
  // zero.
  s.invSize = Vector(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
  s.invScale = 1.0f / ReadGlobalSize(bc);
  s.bump = bc.GetReal(OMBREL_BUMP, 1.0f);
  PresetWeights(bc.GetLong(OMBREL_PRESET, OMBREL_PRESET_F1), bc, s.c1, s.c2, s.c3);
  s.speed = bc.GetReal(OMBREL_SPEED, 1.0f);
  // The phase is stored as a time, and Get turns it into seconds.
  s.phase = Real(bc.GetTime(OMBREL_PHASE, BaseTime()).Get());
  s.animate = bc.GetBool(OMBREL_ANIMATE, FALSE);
  s.velocity = bc.GetVector(OMBREL_VELOCITY, Vector());
  s.borderSoftness = bc.GetReal(OMBREL_BORDER_SOFTNESS, 0.01f);
  s.borderWidth = bc.GetReal(OMBREL_BORDER_WIDTH, 0.01f);
  s.borderColor = bc.GetVector(OMBREL_BORDER_COLOR, Vector());
  s.color1 = bc.GetVector(OMBREL_COLOR1, Vector());
  s.color2 = bc.GetVector(OMBREL_COLOR2, Vector(1, 1, 1));

  // Resetting v first lets every field not set below keep its default.
  v = VorSettings();
  switch (bc.GetLong(OMBREL_METRIC, OMBREL_METRIC_EUCLIDEAN)) {
    case OMBREL_METRIC_MAXIMUM: v.metric = VOR_MAXIMUM; break;
    case OMBREL_METRIC_MANHATTAN: v.metric = VOR_MANHATTAN; break;
    case OMBREL_METRIC_MINKOWSKI: v.metric = VOR_MINKOWSKI; break;
    default: v.metric = VOR_EUCLIDEAN; break;
  }
  const Real e = bc.GetReal(OMBREL_EXPONENT, 1.0f);
  // A NaN exponent also fails the comparison and reads as the minimum.
  v.exponent = e >= kOmbrelMinExponent ? e : kOmbrelMinExponent;
  v.periodX = ClampPeriod(bc.GetLong(OMBREL_PERIOD_X, 1024));
  v.periodY = ClampPeriod(bc.GetLong(OMBREL_PERIOD_Y, 1024));
  v.periodZ = ClampPeriod(bc.GetLong(OMBREL_PERIOD_Z, 1024));
  v.periodW = ClampPeriod(bc.GetLong(OMBREL_PERIOD_W, 1024));
}

// Example: size x 1, a missing global size (0.2), texture space (7) and period 1024 give 1024 *
// 0.2 / 7, about 29.26.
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
  // Example: a speed of 2 and a period of 1024 give "512 s".
  bc.SetString(OMBREL_PERIOD_W_TEXT, RealToString(periodW / std::fabs(speed)) + String(" s"));
}

// Writes every parameter except the period texts, which CalcTruePeriods fills.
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
      // The fBm parameters are editable only while fBm is on.
      return bc.GetBool(OMBREL_FBM, FALSE) ? 1 : 0;
    case OMBREL_PERIOD_X_TEXT:
    case OMBREL_PERIOD_Y_TEXT:
    case OMBREL_PERIOD_Z_TEXT:
    case OMBREL_PERIOD_W_TEXT:
      // The period texts are always disabled because they show computed values only.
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
      // A missing preset reads as 0 here, so the custom weights stay disabled until the preset is
      // set to custom.
      return bc.GetLong(OMBREL_PRESET, 0) == OMBREL_PRESET_CUSTOM ? 1 : 0;
    case OMBREL_EXPONENT:
      return bc.GetLong(OMBREL_METRIC, OMBREL_METRIC_EUCLIDEAN) == OMBREL_METRIC_MINKOWSKI ? 1 : 0;
    default:
      // -1 leaves the enabling of every other parameter to the host.
      return -1;
  }
}
