// The shading of the cell-noise shaders, in their core and their glue: spaces and scale factors,
// presets, fBm, fades, borders, bump offsets, settings bounds and the period texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "c4d_random.h"
#include "ombrelids.h"
#include "ombrelsample.h"
#include "ombrelsettings.h"
#include "ombrelshading.h"

namespace {

// A sample on a surface: world hit point, footprint, tangents, texture data and object matrix.
struct SurfaceSample {
  TexData tex;
  VolumeData vd;
  ChannelData cd;
  // The object matrix moves by 10 in x and scales by 2, so object space differs from world space
  // in both offset and size.
  Matrix objectMg = MatrixMove(Vector(10, 0, 0)) * MatrixScale(Vector(2, 2, 2));

  // The footprint points lie 0.01, 0.02 and 0.04 along the axes, which is the d the space test
  // rebuilds. ddu and ddv have lengths 3 and 2, yet the tangents must come out unit length.
  SurfaceSample() {
    tex.im = MatrixMove(Vector(0, 1, 0)) * MatrixScale(Vector(0.5f, 0.5f, 0.5f));
    tex.m = !tex.im;
    vd.p = Vector(1, 2, 3);
    vd.fp[0] = vd.p + Vector(0.01f, 0, 0);
    vd.fp[1] = vd.p + Vector(0, 0.02f, 0);
    vd.fp[2] = vd.p + Vector(0, 0, 0.04f);
    vd.ddu = Vector(3, 0, 0);
    vd.ddv = Vector(0, 0, 2);
    vd.tex = &tex;
    cd.p = Vector(0.25f, 0.5f, 0);
    cd.d = Vector(0.001f, 0.002f, 0);
    cd.vd = &vd;
  }
};

// Params gives size (2, 4, 8), whose inverse is (0.5, 0.25, 0.125), and global size 0.5, which
// doubles every coordinate. The space test relies on both.
BaseContainer Params(LONG space) {
  BaseContainer bc;
  bc.SetLong(OMBREL_SPACE, space);
  bc.SetVector(OMBREL_SIZE, Vector(2, 4, 8));
  bc.SetReal(OMBREL_GLOBALSIZE, 0.5f);
  return bc;
}

void Settings(const BaseContainer& bc, ShaderSettings& s, VorSettings& v) { InitShaderSettings(bc, s, v); }

// usedSpace is the space SetupPoint must report after any fallback.
struct SpaceCase {
  const char* name;
  LONG space;
  bool withTex, withObject, withVolume;
  LONG usedSpace;
};

class ShadingSpace : public ::testing::TestWithParam<SpaceCase> {};

// SetupPoint maps the point and footprint into the chosen space, then multiplies per axis by
// inverse size, by 1 / global size and by the space's factor. In world space, p = (1, 2, 3)
// becomes (1 * 0.5, 2 * 0.25, 3 * 0.125) * 0.14 = (0.07, 0.07, 0.0525).
TEST_P(ShadingSpace, PointAndFootprintScaledBySpaceAndSize) {
  const SpaceCase c = GetParam();
  SurfaceSample smp;
  // Removing the texture data or the volume data is what forces the fallback cases to UVW.
  if (!c.withTex) smp.vd.tex = nullptr;
  if (!c.withVolume) smp.cd.vd = nullptr;
  ShaderSettings s;
  VorSettings v;
  Settings(Params(c.space), s, v);
  const SamplePoint sp = SetupPoint(smp.cd, s, c.withObject ? &smp.objectMg : nullptr);
  ASSERT_EQ(sp.space, c.usedSpace);

  Vector p = smp.vd.p, d(0.01f, 0.02f, 0.04f);
  Real factor = 0;
  switch (c.usedSpace) {
    // Matrix ^ Vector applies the matrix without its offset, so the footprint is rotated and
    // scaled but not moved.
    case OMBREL_SPACE_TEXTURE: p = smp.tex.im * p; d = smp.tex.im ^ d; factor = 7.0f; break;
    case OMBREL_SPACE_OBJECT: p = !smp.objectMg * p; d = !smp.objectMg ^ d; factor = 0.07f; break;
    case OMBREL_SPACE_WORLD: factor = 0.07f; break;
    default: p = smp.cd.p; d = smp.cd.d; factor = 10.5f; break;
  }
  const Vector invSize(0.5f, 0.25f, 0.125f);
  const Vector wantP = (p ^ invSize) * (2.0f * factor), wantD = (d ^ invSize) * (2.0f * factor);
  for (int a = 0; a < 3; ++a) {
    EXPECT_FLOAT_EQ(sp.p[a], wantP[a]) << "axis " << a;
    EXPECT_NEAR(sp.d[a], wantD[a], 1e-6) << "axis " << a;  // footprint points carry rounding
  }
  EXPECT_FLOAT_EQ(Len(sp.t1), 1.0f);
  EXPECT_FLOAT_EQ(Len(sp.t2), 1.0f);
}

// Each fallback case removes the one input its space needs, and all of them end in UVW, as does a
// space id outside the known ones.
INSTANTIATE_TEST_SUITE_P(
    Spaces, ShadingSpace,
    ::testing::Values(SpaceCase{"Texture", OMBREL_SPACE_TEXTURE, true, true, true, OMBREL_SPACE_TEXTURE},
                      SpaceCase{"Object", OMBREL_SPACE_OBJECT, true, true, true, OMBREL_SPACE_OBJECT},
                      SpaceCase{"World", OMBREL_SPACE_WORLD, true, true, true, OMBREL_SPACE_WORLD},
                      SpaceCase{"Uvw", OMBREL_SPACE_UVW, true, true, true, OMBREL_SPACE_UVW},
                      SpaceCase{"TextureWithoutTexData", OMBREL_SPACE_TEXTURE, false, true, true, OMBREL_SPACE_UVW},
                      SpaceCase{"ObjectWithoutObject", OMBREL_SPACE_OBJECT, true, false, true, OMBREL_SPACE_UVW},
                      SpaceCase{"WorldWithoutVolume", OMBREL_SPACE_WORLD, true, true, false, OMBREL_SPACE_UVW},
                      SpaceCase{"UnknownSpace", 2077, true, true, true, OMBREL_SPACE_UVW}),
    [](const ::testing::TestParamInfo<SpaceCase>& i) { return std::string(i.param.name); });

// The velocity is subtracted times the time before scaling. A positive still - moved difference
// shows the point moving against the velocity.
TEST(Shading, VelocityShiftsBeforeScaling) {
  SurfaceSample smp;
  BaseContainer bc = Params(OMBREL_SPACE_WORLD);
  bc.SetVector(OMBREL_VELOCITY, Vector(1, 0, 0));
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  smp.cd.t = 1.0f;
  const SamplePoint moved = SetupPoint(smp.cd, s, nullptr);
  smp.cd.t = 0.0f;
  const SamplePoint still = SetupPoint(smp.cd, s, nullptr);
  // One unit in x before scaling is 1 / size.x * 1 / global size * 0.07 noise units.
  EXPECT_FLOAT_EQ(still.p.x - moved.p.x, 0.5f * 2.0f * 0.07f);
  EXPECT_EQ(still.p.y, moved.p.y);
  // Without animation, w stays 0 whatever the time.
  EXPECT_EQ(moved.w, 0.0f);
}

// w = speed * time + phase = 0.5 * 4 + 1.5 = 3.5.
TEST(Shading, AnimationDrivesW) {
  SurfaceSample smp;
  BaseContainer bc = Params(OMBREL_SPACE_UVW);
  bc.SetBool(OMBREL_ANIMATE, TRUE);
  bc.SetReal(OMBREL_SPEED, 0.5f);
  bc.SetTime(OMBREL_PHASE, BaseTime(3.0, 2.0));  // 1.5 s
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  smp.cd.t = 4.0f;
  EXPECT_FLOAT_EQ(SetupPoint(smp.cd, s, nullptr).w, 0.5f * 4.0f + 1.5f);
}

struct PresetCase {
  const char* name;
  LONG preset;
  Real c1, c2, c3;
};

class ShadingPreset : public ::testing::TestWithParam<PresetCase> {};

// Each preset selects the weights for F1, F2 and F3. Only the custom preset takes them from the
// container, and an unknown preset falls back to F1 alone.
TEST_P(ShadingPreset, WeightsTheFValues) {
  const PresetCase c = GetParam();
  BaseContainer bc = Params(OMBREL_SPACE_UVW);
  bc.SetLong(OMBREL_PRESET, c.preset);
  bc.SetReal(OMBREL_WEIGHT_F1, 0.25f);
  bc.SetReal(OMBREL_WEIGHT_F2, -0.5f);
  bc.SetReal(OMBREL_WEIGHT_F3, 0.75f);
  // A wide window so the ramp is linear: value = (c . F + 4) / 8 + offset.
  bc.SetReal(OMBREL_WINDOW_LOW, -4.0f);
  bc.SetReal(OMBREL_WINDOW_HIGH, 4.0f);
  bc.SetReal(OMBREL_VALUE_OFFSET, 0.125f);
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  EXPECT_EQ(s.c1, c.c1);
  EXPECT_EQ(s.c2, c.c2);
  EXPECT_EQ(s.c3, c.c3);
  Random rnd;
  // 50 random points in [0, 9) on each axis check the value through the window ramp and the
  // offset, clamped to 0..1.
  for (int i = 0; i < 50; ++i) {
    const Vector p(rnd.Get01() * 9, rnd.Get01() * 9, rnd.Get01() * 9);
    VorRes r;
    Voronoi3d(p, 0, v, r);
    const Real f = c.c1 * r.f1 + c.c2 * r.f2 + c.c3 * r.f3;
    const Real want = FCut((f + 4.0f) / 8.0f + 0.125f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(CalcGradFbmVoronoi(p, 0, Vector(), s, v, Voronoi3d), want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, ShadingPreset,
    ::testing::Values(PresetCase{"F1", 1901, 1, 0, 0}, PresetCase{"F2", 1902, 0, 1, 0},
                      PresetCase{"F3", 1903, 0, 0, 1}, PresetCase{"F2MinusF1", 1904, -2, 2, 0},
                      PresetCase{"F3MinusF2", 1905, 0, -2, 2}, PresetCase{"F3MinusF1", 1906, -2, 0, 2},
                      PresetCase{"F1PlusF2", 1907, 0.5f, 0.5f, 0}, PresetCase{"F1PlusF3", 1908, 0.5f, 0, 0.5f},
                      PresetCase{"Ridged", 1909, 1.7f, -0.3f, -0.3f}, PresetCase{"TwoF2MinusF3", 1910, 0, 2, -1},
                      PresetCase{"Custom", 1999, 0.25f, -0.5f, 0.75f}, PresetCase{"Unknown", 1950, 1, 0, 0}),
    [](const ::testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.name); });

// Ramp maps the third argument linearly from low..high onto 0..1 and clamps it: (1 - 0) / 2 = 0.5.
// With equal ends it is a step that is 1 at or above the edge and 0 below it.
TEST(Shading, RampEdges) {
  EXPECT_EQ(Ramp(0.5f, 0.5f, 0.5f), 1.0f);  // equal ends make a hard step
  EXPECT_EQ(Ramp(0.5f, 0.5f, 0.4999f), 0.0f);
  EXPECT_EQ(Ramp(0.0f, 2.0f, 1.0f), 0.5f);
  EXPECT_EQ(Ramp(0.0f, 2.0f, -1.0f), 0.0f);
  EXPECT_EQ(Ramp(0.0f, 2.0f, 3.0f), 1.0f);
  EXPECT_EQ(Smooth(0.5f), 0.5f);
  EXPECT_EQ(Smooth(1.0f), 1.0f);
}

// fBm recomputed from its definition: octave k at p * lacunarity^k plus offsets drawn from a
// generator seeded with 100 (the third draw going to x), weighted by lacunarity^(-k H).
Real FbmByHand(const Vector& p, const Vector& d, const ShaderSettings& s, const VorSettings& v,
               int fullOctaves, Real partial) {
  // Each octave's value is F1 passed through the window ramp plus the value offset, clamped to
  // 0..1.
  auto value = [&](const Vector& q) {
    VorRes r;
    Voronoi3d(q, 0, v, r);
    return FCut(Ramp(s.windowLow, s.windowHigh, r.f1) + s.valueOffset, 0.0f, 1.0f);
  };
  // m is the largest footprint component and drives how far each octave fades.
  const Real m = FMax(FMax(std::fabs(d.x), std::fabs(d.y)), std::fabs(d.z));
  Real sum = value(p), total = 1;
  Random rnd;
  Real freq = s.lacunarity;
  for (int k = 1; k <= fullOctaves; ++k) {
    const Real a = rnd.Get01(), b = rnd.Get01(), c = rnd.Get01();
    // Octave k is weighted by lacunarity^(-kH), by the partial fraction when it is the last one,
    // and by 1 - 2 * freq * m. For example, m = 0.2 at freq 2 gives a factor of 0.2.
    const Real wgt = Real(std::pow(double(s.lacunarity), -double(k) * s.fbmH)) *
                     (k == fullOctaves && partial > 0 ? partial : 1.0f) * (1 - 2 * freq * m);
    sum += value(p * freq + Vector(c, b, a)) * wgt;
    total += wgt;
    freq *= s.lacunarity;
  }
  // Dividing by the summed weights keeps the result in the range of a single octave.
  return sum / total;
}

// At 2.5 octaves with lacunarity 2, the sharp case mixes octave 0, octave 1 and half of octave 2.
// A wide footprint drops octaves: with m = 0.3, octave 1 already has 1 - 2 * 2 * 0.3 < 0.
TEST(Shading, FbmTwoAndAHalfOctaves) {
  BaseContainer bc = Params(OMBREL_SPACE_UVW);
  bc.SetBool(OMBREL_FBM, TRUE);
  bc.SetReal(OMBREL_OCTAVES, 2.5f);
  bc.SetReal(OMBREL_LACUNARITY, 2.0f);
  bc.SetReal(OMBREL_FBM_H, 0.8f);
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  const Vector p(1.3f, 2.7f, 0.4f), sharp(0.001f, 0, 0);
  // Octave 0, octave 1 and half of octave 2.
  EXPECT_NEAR(CalcGradFbmVoronoi(p, 0, sharp, s, v, Voronoi3d), FbmByHand(p, sharp, s, v, 2, 0.5f), 1e-6);
  // A footprint of 0.2 resolves octave 1 (2 * 2 * 0.2 < 1) but not octave 2.
  const Vector wide(0.2f, 0.1f, 0);
  EXPECT_NEAR(CalcGradFbmVoronoi(p, 0, wide, s, v, Voronoi3d), FbmByHand(p, wide, s, v, 1, 0), 1e-6);
  // A footprint of 0.3 resolves no octave beyond the first.
  Real first = CalcGradFbmVoronoi(p, 0, Vector(0.3f, 0, 0), s, v, Voronoi3d);
  EXPECT_FLOAT_EQ(first, FbmByHand(p, Vector(), s, v, 0, 0));
}

// With Params, the footprint in noise units is d.x * 0.5 * 2 * 10.5. Setting d.x = a * 2 / 21
// therefore gives exactly a; for example, a = 5 means d.x = 0.476. From 3 - scale upward, both
// shaders must return the passed average unchanged.
TEST(Shading, LargeFootprintReturnsExactlyTheAverage) {
  for (LONG shader : {ID_GRADSHADER, ID_SOLIDSHADER}) {
    ShaderSettings s;
    VorSettings v;
    Settings(Params(OMBREL_SPACE_UVW), s, v);
    s.color1 = Vector(0.1f, 0.7f, 0.3f);
    s.color2 = Vector(0.9f, 0.2f, 0.6f);
    const Vector average(0.123f, 0.456f, 0.789f);
    ChannelData cd;
    cd.p = Vector(0.3f, 0.6f, 0);
    for (Real scale : {0.0f, 1.0f}) {
      cd.scale = scale;
      // In noise units the footprint is d * 2 * 10.5 / size; reach 3 - scale and beyond.
      for (Real a : {3.0f - scale, 5.0f, 100.0f}) {
        cd.d = Vector(a / 21.0f * 2.0f, 0, 0);
        const Vector c = shader == ID_GRADSHADER ? GradSample(cd, s, v, Voronoi3d, average, nullptr)
                                                 : SolidSample(cd, s, v, Voronoi3d, average, nullptr);
        EXPECT_EQ(c, average) << "footprint " << a << " scale " << scale;
      }
    }
    // A sharp sample is not faded at all.
    EXPECT_EQ(FadeToAverage(Vector(0.049f, 0, 0), 0.0f), 0.0f);
    EXPECT_GT(FadeToAverage(Vector(1.0f, 0, 0), 0.0f), 0.0f);
  }
}

// With zero border width and softness, the cell value is id1 and the mask is 0. The colour then
// runs from color1 to color2 by the id: (1 - id1, 0, id1).
TEST(Shading, SolidColoursAndBorders) {
  ShaderSettings s;
  VorSettings v;
  Settings(Params(OMBREL_SPACE_UVW), s, v);
  s.color1 = Vector(1, 0, 0);
  s.color2 = Vector(0, 0, 1);
  s.borderColor = Vector(0, 1, 0);
  const Vector p(2.2f, 3.3f, 0.5f);
  VorRes r;
  Voronoi3d(p, 0, v, r);

  // No border width or softness: b = 1 everywhere, so the cell colour comes from the id alone.
  s.borderWidth = s.borderSoftness = 0;
  Real mask = -1;
  Real val = CalcSolidFbmVoronoi(mask, p, 0, Vector(), s, v, Voronoi3d);
  EXPECT_EQ(val, r.id1);
  EXPECT_EQ(mask, 0.0f);
  EXPECT_EQ(SolidColor(val, mask, 1, s), Vector(1 - r.id1, 0, r.id1));

  // A border wider than any F2 - F1: every sharp sample is border.
  s.borderWidth = 10;
  val = CalcSolidFbmVoronoi(mask, p, 0, Vector(), s, v, Voronoi3d);
  EXPECT_EQ(mask, 1.0f);
  EXPECT_EQ(SolidColor(val, mask, BorderFade(0, 0, s), s), s.borderColor);
  // The border fades out with the footprint: half the mask at m = 0.5, none in the fade's limit.
  val = CalcSolidFbmVoronoi(mask, p, 0, Vector(0.5f, 0, 0), s, v, Voronoi3d);
  EXPECT_EQ(mask, 0.5f);
  EXPECT_EQ(BorderFade(0.02f, 0, s), 1.0f);
  EXPECT_EQ(BorderFade(3 * 10.01f * 5 + 0.03f, 0, s), 0.0f);
}

// On a border the fBm octaves are not added, so the value stays id1. Away from borders, the four
// octaves move it off id1.
TEST(Shading, SolidFbmKeepsBordersToTheFirstOctave) {
  BaseContainer bc = Params(OMBREL_SPACE_UVW);
  bc.SetBool(OMBREL_FBM, TRUE);
  bc.SetReal(OMBREL_OCTAVES, 4.0f);
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  const Vector p(0.7f, 1.9f, 2.1f);
  VorRes r;
  Voronoi3d(p, 0, v, r);
  s.borderWidth = 10;  // b = 0: on a border
  Real mask = 0;
  EXPECT_EQ(CalcSolidFbmVoronoi(mask, p, 0, Vector(), s, v, Voronoi3d), r.id1);
  s.borderWidth = s.borderSoftness = 0;  // b = 1: octaves add detail
  EXPECT_NE(CalcSolidFbmVoronoi(mask, p, 0, Vector(), s, v, Voronoi3d), r.id1);
}

struct BumpCase {
  const char* name;
  LONG direction;
  Real alongT1, alongT2;
};

class ShadingBump : public ::testing::TestWithParam<BumpCase> {};

// Bump mode moves the point along t1 for U and t2 for V by bump * 0.06 * factor. For example, 2 *
// 0.06 * 0.3 = 0.036 for the solid factor, with the direction giving the sign.
TEST_P(ShadingBump, MovesAlongTheScaledTangents) {
  const BumpCase c = GetParam();
  SurfaceSample smp;
  BaseContainer bc = Params(OMBREL_SPACE_WORLD);
  bc.SetReal(OMBREL_BUMP, 2.0f);
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  const SamplePoint plain = SetupPoint(smp.cd, s, nullptr);
  for (Real factor : {1.0f, 0.3f}) {  // gradient shader, solid shader
    smp.cd.texflag = TexFlags(CHANNEL_BUMP, c.direction, TEX_BUMP);
    SamplePoint sp = SetupPoint(smp.cd, s, nullptr);
    ApplyBump(smp.cd, factor, sp);
    const Real k = 2.0f * 0.06f * factor;
    const Vector want = plain.p + plain.t1 * (k * c.alongT1) + plain.t2 * (k * c.alongT2);
    for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(sp.p[a], want[a]) << c.name << " axis " << a;

    // Outside the bump channel, or without volume data, the point stays.
    smp.cd.texflag = TexFlags(CHANNEL_COLOR, c.direction, 0);
    sp = SetupPoint(smp.cd, s, nullptr);
    ApplyBump(smp.cd, factor, sp);
    EXPECT_EQ(sp.p, plain.p);
  }
  // Without volume data, bump mode leaves the point where SetupPoint put it.
  ChannelData flat = smp.cd;
  flat.vd = nullptr;
  flat.texflag = TexFlags(CHANNEL_BUMP, c.direction, TEX_BUMP);
  SamplePoint sp = SetupPoint(flat, s, nullptr);
  const Vector before = sp.p;
  ApplyBump(flat, 1.0f, sp);
  EXPECT_EQ(sp.p, before);
}

INSTANTIATE_TEST_SUITE_P(Directions, ShadingBump,
                         ::testing::Values(BumpCase{"MinusU", BUMP_MINUS_U, -1, 0}, BumpCase{"PlusU", BUMP_PLUS_U, 1, 0},
                                           BumpCase{"MinusV", BUMP_MINUS_V, 0, -1}, BumpCase{"PlusV", BUMP_PLUS_V, 0, 1}),
                         [](const ::testing::TestParamInfo<BumpCase>& i) { return std::string(i.param.name); });

// When every colour is the same, both averages must equal that colour, whether built from 3d or 4d
// noise. Black to white must average to a grey with equal channels strictly between 0 and 1.
TEST(Shading, AverageOfOneColourIsThatColour) {
  ShaderSettings s;
  VorSettings v;
  Settings(Params(OMBREL_SPACE_UVW), s, v);
  s.color1 = s.color2 = s.borderColor = Vector(0.25f, 0.5f, 0.75f);
  const Vector g = AverageGradColor(s, v, Voronoi3d), o = AverageSolidColor(s, v, Voronoi4d);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(g[a], s.color1[a], 1e-6);
    EXPECT_NEAR(o[a], s.color1[a], 1e-6);
  }
  // Black to white: a grey strictly between.
  s.color1 = Vector(0, 0, 0);
  s.color2 = Vector(1, 1, 1);
  const Vector grey = AverageGradColor(s, v, Voronoi3d);
  EXPECT_GT(grey.x, 0.0f);
  EXPECT_LT(grey.x, 1.0f);
  EXPECT_EQ(grey.x, grey.y);
}

// Zero, negative and NaN sizes each clamp to an inverse of 1000, as does global size 0. Lacunarity
// 0 becomes 1, octaves stay below 20, exponent 0 becomes the minimum and period 0 becomes 1.
// Period W 99999 comes back as 1024, and the resulting sample is finite.
TEST(Shading, SettingsOutOfRangeStayFinite) {
  BaseContainer bc = Params(OMBREL_SPACE_WORLD);
  bc.SetVector(OMBREL_SIZE, Vector(0, -1, NAN));
  bc.SetReal(OMBREL_GLOBALSIZE, 0);
  bc.SetReal(OMBREL_LACUNARITY, 0);
  bc.SetReal(OMBREL_OCTAVES, 50);
  bc.SetReal(OMBREL_FBM_H, -1000);
  bc.SetReal(OMBREL_EXPONENT, 0);
  bc.SetLong(OMBREL_METRIC, OMBREL_METRIC_MINKOWSKI);
  bc.SetBool(OMBREL_FBM, TRUE);
  bc.SetLong(OMBREL_PERIOD_X, 0);
  bc.SetLong(OMBREL_PERIOD_W, 99999);
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(s.invSize[a], 1000.0f);
  EXPECT_FLOAT_EQ(s.invScale, 1000.0f);
  EXPECT_EQ(s.lacunarity, 1.0f);
  EXPECT_LT(s.octaves, 20.0f);
  EXPECT_EQ(v.exponent, kOmbrelMinExponent);
  EXPECT_EQ(v.periodX, 1);
  EXPECT_EQ(v.periodW, 1024);
  SurfaceSample smp;
  const Vector c = GradSample(smp.cd, s, v, Voronoi3d, AverageGradColor(s, v, Voronoi3d), nullptr);
  for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(c[a]));
}

struct PeriodTextCase {
  const char* name;
  LONG space;
  Vector size;
  Real globalSize;
  LONG period;
  Real speed;
  const char* x;
  const char* w;
};

class ShadingPeriodText : public ::testing::TestWithParam<PeriodTextCase> {};

// The texts give the repeat length in units of the sample space: period * size * global size
// divided by the space's scale factor (texture 7, object and world 0.07, UVW 10.5).
TEST_P(ShadingPeriodText, ShowsTheTrueRepeatLength) {
  const PeriodTextCase c = GetParam();
  BaseContainer bc;
  bc.SetLong(OMBREL_SPACE, c.space);
  bc.SetVector(OMBREL_SIZE, c.size);
  bc.SetReal(OMBREL_GLOBALSIZE, c.globalSize);
  bc.SetLong(OMBREL_PERIOD_X, c.period);
  bc.SetLong(OMBREL_PERIOD_W, c.period);
  bc.SetReal(OMBREL_SPEED, c.speed);
  CalcTruePeriods(bc);
  EXPECT_EQ(bc.GetString(OMBREL_PERIOD_X_TEXT).std(), c.x);
  EXPECT_EQ(bc.GetString(OMBREL_PERIOD_W_TEXT).std(), c.w);
}

// Worked cases: 1024 / 7 = 146.286; 10 * 3 * 0.07 / 0.07 = 30; 512 * 2 * 0.21 / 10.5 = 20.48. The
// W text is period over the speed's magnitude: 512 / |-4| = 128 s, 10 / 2 = 5 s and 1 / 1 = 1 s,
// or inf at speed 0. Period 0 clamps to 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShadingPeriodText,
    ::testing::Values(PeriodTextCase{"TextureDefaults", 2001, Vector(1, 1, 1), 1.0f, 1024, 1.0f, "146.286", "1024 s"},
                      PeriodTextCase{"WorldUnitScale", 2003, Vector(3, 1, 1), 0.07f, 10, 2.0f, "30", "5 s"},
                      PeriodTextCase{"Uvw", 2004, Vector(2, 1, 1), 0.21f, 512, -4.0f, "20.48", "128 s"},
                      PeriodTextCase{"SpeedZero", 2002, Vector(1, 1, 1), 0.07f, 4, 0.0f, "4", "inf s"},
                      PeriodTextCase{"PeriodClamped", 2003, Vector(1, 1, 1), 0.07f, 0, 1.0f, "1", "1 s"}),
    [](const ::testing::TestParamInfo<PeriodTextCase>& i) { return std::string(i.param.name); });

// The period text agrees with the pattern: shifting by the printed length repeats the noise.
TEST(Shading, PeriodTextMatchesThePattern) {
  BaseContainer bc = Params(OMBREL_SPACE_WORLD);
  bc.SetVector(OMBREL_SIZE, Vector(1, 1, 1));
  bc.SetReal(OMBREL_GLOBALSIZE, 0.07f);
  bc.SetLong(OMBREL_PERIOD_X, 4);
  CalcTruePeriods(bc);
  // The text is parsed back as a number; 4 * 1 * 0.07 / 0.07 gives 4 world units.
  const Real length = bc.GetString(OMBREL_PERIOD_X_TEXT).ToReal();
  ASSERT_EQ(length, 4.0f);
  ShaderSettings s;
  VorSettings v;
  Settings(bc, s, v);
  SurfaceSample smp;
  smp.vd.p = Vector(0.25f, 0.5f, 0.75f);
  const Vector a = GradSample(smp.cd, s, v, Voronoi3d, Vector(), nullptr);
  // The footprint points move with the hit point, so the footprint is unchanged and only the
  // position differs by one period.
  smp.vd.p.x += length;
  smp.vd.fp[0].x += length;
  smp.vd.fp[1].x += length;
  smp.vd.fp[2].x += length;
  const Vector b = GradSample(smp.cd, s, v, Voronoi3d, Vector(), nullptr);
  EXPECT_NEAR(a.x, b.x, 1e-5);
}

}  // namespace

namespace {

struct EnablingCase {
  const char* name;
  LONG id;
  LONG switchId;      // the parameter that enables id (0: none)
  LONG switchOn;      // the value that enables it
  LONG switchOff;     // a value that disables it
  LONG whenMissing;   // answer for a container without the switch
};

class ShadingEnabling : public ::testing::TestWithParam<EnablingCase> {};

// A container without the switch is checked first, then the switch's on value gives 1 and its off
// value gives 0.
TEST_P(ShadingEnabling, FollowsItsSwitch) {
  const EnablingCase c = GetParam();
  BaseContainer bc;
  EXPECT_EQ(GetEnabling(c.id, bc), c.whenMissing);
  if (c.switchId == 0) return;
  bc.SetLong(c.switchId, c.switchOn);
  EXPECT_EQ(GetEnabling(c.id, bc), 1);
  bc.SetLong(c.switchId, c.switchOff);
  EXPECT_EQ(GetEnabling(c.id, bc), 0);
}

// Parameters without a switch read whenMissing. The period texts always read 0, and -1 marks ids
// such as colour 1 that are left to the host. Id 5000 follows the preset like the custom weights.
INSTANTIATE_TEST_SUITE_P(
    Ids, ShadingEnabling,
    ::testing::Values(EnablingCase{"Lacunarity", OMBREL_LACUNARITY, OMBREL_FBM, 1, 0, 0},
                      EnablingCase{"FbmH", OMBREL_FBM_H, OMBREL_FBM, 1, 0, 0},
                      EnablingCase{"Octaves", OMBREL_OCTAVES, OMBREL_FBM, 1, 0, 0},
                      EnablingCase{"PeriodXText", OMBREL_PERIOD_X_TEXT, 0, 0, 0, 0},
                      EnablingCase{"PeriodWText", OMBREL_PERIOD_W_TEXT, 0, 0, 0, 0},
                      EnablingCase{"PeriodW", OMBREL_PERIOD_W, OMBREL_ANIMATE, 1, 0, 0},
                      EnablingCase{"Speed", OMBREL_SPEED, OMBREL_ANIMATE, 1, 0, 0},
                      EnablingCase{"Phase", OMBREL_PHASE, OMBREL_ANIMATE, 1, 0, 0},
                      EnablingCase{"CustomGroup", OMBREL_CUSTOM_GROUP, OMBREL_PRESET, 1999, 2000, 0},
                      EnablingCase{"WeightF2", OMBREL_WEIGHT_F2, OMBREL_PRESET, 1999, 2000, 0},
                      EnablingCase{"Range5000", 5000, OMBREL_PRESET, 1999, 2000, 0},
                      EnablingCase{"Exponent", OMBREL_EXPONENT, OMBREL_METRIC, 1004, 1005, 0},
                      EnablingCase{"PeriodX", OMBREL_PERIOD_X, 0, 0, 0, -1},
                      EnablingCase{"Colour1", OMBREL_COLOR1, 0, 0, 0, -1}),
    [](const ::testing::TestParamInfo<EnablingCase>& i) { return std::string(i.param.name); });

// The settings read from the written defaults give texture space, F1 weight 1, a white second
// colour, border width 0.01, the Euclidean metric and period W 1024.
TEST(Shading, DefaultsReadBackAsTheSettingsDefaults) {
  BaseContainer bc;
  WriteShaderDefaults(bc);
  ShaderSettings s;
  VorSettings v;
  InitShaderSettings(bc, s, v);
  EXPECT_EQ(s.space, OMBREL_SPACE_TEXTURE);
  EXPECT_EQ(s.invScale, 1.0f);  // Init writes global size 1 (a missing one reads 0.2)
  EXPECT_EQ(s.c1, 1.0f);
  EXPECT_EQ(s.color2, Vector(1, 1, 1));
  EXPECT_EQ(s.borderWidth, 0.01f);
  EXPECT_EQ(v.metric, VOR_EUCLIDEAN);
  EXPECT_EQ(v.periodW, 1024);
  BaseContainer missing;
  InitShaderSettings(missing, s, v);
  // A container without a global size reads 0.2, so invScale = 1 / 0.2 = 5.
  EXPECT_FLOAT_EQ(s.invScale, 5.0f);
}

}  // namespace

namespace {

// 2 (F2 - F1) vanishes where two cells meet: walk until the nearest id changes, then bisect onto
// the border.
TEST(Shading, TwiceF2MinusF1IsZeroOnBorders) {
  BaseContainer bc;
  bc.SetLong(OMBREL_PRESET, OMBREL_PRESET_F2_MINUS_F1);
  ShaderSettings s;
  VorSettings v;
  InitShaderSettings(bc, s, v);
  auto id1 = [&](const Vector& p) { VorRes r; Voronoi3d(p, 0, v, r); return r.id1; };
  Vector a(0.1f, 0.35f, 0.6f), b = a;
  const Real first = id1(a);
  while (id1(b) == first) b.x += 0.01f;
  // 30 halvings shrink the 0.01 bracket below 1e-11, leaving a on the border to float precision.
  for (int i = 0; i < 30; ++i) {
    const Vector m = (a + b) * 0.5f;
    (id1(m) == first ? a : b) = m;
  }
  // On the border F1 equals F2, so the preset's -2 * F1 + 2 * F2 gives 0. Inside the cell at the
  // start point, the value is above 0.
  EXPECT_NEAR(CalcGradFbmVoronoi(a, 0, Vector(), s, v, Voronoi3d), 0.0f, 1e-5);
  EXPECT_GT(CalcGradFbmVoronoi(Vector(0.1f, 0.35f, 0.6f), 0, Vector(), s, v, Voronoi3d), 0.0f);
}

}  // namespace
