// The star field without the plug-in: the shuffled permutation, the inverse distributions of the
// curves, and stars placed and sized in footprints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "corvelleids.h"
#include "expect.h"
#include "starshading.h"
#include "testshaders.h"

namespace corvelle {
namespace {

SplineData Knots(std::initializer_list<std::pair<Real, Real>> knots) {
  SplineData s;
  for (const auto& k : knots) s.InsertKnot(k.first, k.second, 0);
  return s;
}

TEST(StarPermutation, Seed1234ShufflesToTheKnownOrder) {
  DynArray<LONG> perm;
  ASSERT_TRUE(ShufflePermutation(1234, perm));
  ASSERT_EQ(perm.GetCount(), 1024u);
  const LONG want[8] = {40, 502, 512, 272, 945, 619, 811, 449};
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(perm[size_t(i)], want[i]) << i;
  // Still a permutation.
  std::vector<bool> seen(1024, false);
  for (LONG v : perm) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 1024);
    EXPECT_FALSE(seen[size_t(v)]);
    seen[size_t(v)] = true;
  }
  // Cell (0, 0) hashes to perm[perm[0]].
  EXPECT_EQ(perm[size_t(perm[0])], 737);
}

TEST(StarPermutation, AnotherSeedMovesAlmostEveryCell) {
  DynArray<LONG> a, b;
  ASSERT_TRUE(ShufflePermutation(1234, a));
  ASSERT_TRUE(ShufflePermutation(1235, b));
  LONG same = 0;
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x)
      same += a[size_t((x + a[size_t(y)]) & 1023)] == b[size_t((x + b[size_t(y)]) & 1023)];
  EXPECT_EQ(same, 8);
}

TEST(StarTable, InverseDistributionsOfKnownCurves) {
  struct Case { const char* name; SplineData curve; LONG bin; Real want; };
  const SplineData brightness = InitSpline(TRUE, TRUE, 0.7f);
  const SplineData brightness2 = InitSpline(TRUE, TRUE, 0.95f);
  const Case cases[] = {
      {"flat first", Knots({{0, 1}, {1, 1}}), 0, 0.001961f},
      {"flat last", Knots({{0, 1}, {1, 1}}), 255, 0.998039f},
      {"ramp first", Knots({{0, 0}, {1, 1}}), 0, 0.031373f},
      {"ramp middle", Knots({{0, 0}, {1, 1}}), 128, 0.708497f},
      {"default brightness", brightness, 128, 0.123249f},
      {"second default", brightness2, 255, 0.521590f},
  };
  for (const Case& c : cases) {
    DynArray<Real> table;
    ASSERT_TRUE(GeneratePdf(&c.curve, table)) << c.name;
    ASSERT_EQ(table.GetCount(), 256u) << c.name;
    EXPECT_NEAR(table[size_t(c.bin)], c.want, 1e-5) << c.name;
  }
}

TEST(StarTable, MissingFlatZeroAndNegativeCurvesStayInRange) {
  DynArray<Real> table;
  ASSERT_TRUE(GeneratePdf(nullptr, table));
  ASSERT_EQ(table.GetCount(), 2u);
  EXPECT_EQ(table[0], 1.0f);
  EXPECT_EQ(table[1], 1.0f);
  // No area (all zero, all negative): as a missing curve, never 0 / 0.
  for (const SplineData& c : {Knots({{0, 0}, {1, 0}}), Knots({{0, -1}, {1, -2}})}) {
    ASSERT_TRUE(GeneratePdf(&c, table));
    EXPECT_EQ(table.GetCount(), 2u);
  }
  // A curve that dips below zero: its negative part counts as zero, bins stay within 0..1.
  const SplineData dip = Knots({{0, 1}, {0.5f, -3}, {1, 1}});
  ASSERT_TRUE(GeneratePdf(&dip, table));
  ASSERT_EQ(table.GetCount(), 256u);
  for (Real v : table) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

class Stars : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShufflePermutation(1234, t_.perm));
    ASSERT_TRUE(GeneratePdf(nullptr, t_.brightness));
    ASSERT_TRUE(GeneratePdf(nullptr, t_.brightness2));
    ASSERT_TRUE(GeneratePdf(nullptr, t_.size));
    s_.cellU = s_.cellV = 0.01f;
    s_.radius = 1;
  }
  // The sample at (u, v) in cells with a flat footprint of 0.002 UV.
  Real At(LReal u, LReal v) {
    ChannelData cd;
    cd.p = Vector(Real(u * s_.cellU), Real(v * s_.cellV), 0);
    cd.d = Vector(0.002f, 0.002f, 0);
    return StarSample(s_, t_, links_, cd).x;
  }
  // Centre of cell (0, 0)'s star in cells.
  static constexpr LReal kX = 1.2476044, kY = 1.3461357;

  StarSettings s_;
  StarTables t_;
  StarLinks links_;
};

TEST_F(Stars, AStarIsAConeOneFootprintWideAtRadiusOne) {
  EXPECT_NEAR(At(kX, kY), 1.0, 1e-4);
  EXPECT_NEAR(At(kX + 0.1, kY), 0.5, 1e-4);
  EXPECT_NEAR(At(kX, kY - 0.1), 0.5, 1e-4);
  EXPECT_EQ(At(kX + 0.21, kY), 0.0f);
  s_.radius = 3;
  EXPECT_NEAR(At(kX, kY), 1.186691, 1e-5);
}

TEST_F(Stars, DefaultCurvesDimCellZerosStar) {
  const SplineData brightness = InitSpline(TRUE, TRUE, 0.7f), brightness2 = InitSpline(TRUE, TRUE, 0.95f);
  ASSERT_TRUE(GeneratePdf(&brightness, t_.brightness));
  ASSERT_TRUE(GeneratePdf(&brightness2, t_.brightness2));
  ASSERT_TRUE(GeneratePdf(&brightness, t_.size));
  EXPECT_NEAR(At(kX, kY), 0.174118, 1e-5);
}

TEST_F(Stars, RegularityOneCentresEveryStar) {
  s_.regularity = 1;
  EXPECT_NEAR(At(0.505, 0.5), 0.975, 1e-5);
  EXPECT_NEAR(At(-6.495, 11.5), 0.975, 1e-5);
}

// With volume data the footprint is the host's (half the UV spans of the footprint's corners on
// a polygon, else the volume data's du, dv) and the channel's delta is not read; unequal texture
// lengths narrow the cells along the longer side so that they stay square on the surface. With
// regularity 1, radius 1 and flat curves a point at (qu, qv) footprints from its cell's centre
// gets 1 - sqrt(qu² + qv²).
TEST_F(Stars, CellsAndFootprintFromTheVolumeData) {
  s_.regularity = 1;
  struct Case {
    const char* name;
    Real lenx, leny;  // texture lengths; 0, 0: no texture data
    Bool onPolygon;
    Vector fpUvw[3];
    Real du, dv;      // the volume data's footprint
    Vector p;
    Real want;
  };
  const Case cases[] = {
      // fu = 0.2, fv = 0.4; the point (0.6, 0.7) in cells.
      {"volume footprint", 0, 0, FALSE, {}, 0.002f, 0.004f, Vector(0.006f, 0.007f, 0), 0.2928932f},
      // Cells 0.005 wide and 0.01 high: fu = 0.2, fv = 0.1; the point (0.6, 0.55) in cells.
      {"wide texture", 200, 100, FALSE, {}, 0.001f, 0.001f, Vector(0.003f, 0.0055f, 0), 0.2928932f},
      // Cells 0.01 wide and 0.0025 high (lengths taken absolute): fu = fv = 0.2; the point (0.5, 0.6).
      {"tall texture", -50, 200, FALSE, {}, 0.002f, 0.0005f, Vector(0.005f, 0.0015f, 0), 0.5f},
      // A length of 0 leaves the cells as they are: the point (0.6, 0.5).
      {"zero length", 0, 100, FALSE, {}, 0.002f, 0.002f, Vector(0.006f, 0.005f, 0), 0.5f},
      // Spans 0.004 and 0.006: fu = 0.2, fv = 0.3; the volume data's du, dv are not read.
      {"polygon footprint", 0, 0, TRUE, {Vector(0.010f, 0.020f, 0), Vector(0.014f, 0.021f, 0), Vector(0.011f, 0.026f, 0)},
       0.5f, 0.5f, Vector(0.006f, 0.0065f, 0), 0.2928932f},
      // Both: cells 0.005 wide, spans 0.002: fu = 0.2, fv = 0.1; the point (0.64, 0.45), q = 0.74.
      {"polygon footprint on a wide texture", 200, 100, TRUE,
       {Vector(0.003f, 0.004f, 0), Vector(0.005f, 0.0045f, 0), Vector(0.004f, 0.006f, 0)}, 0.5f, 0.5f,
       Vector(0.0032f, 0.0045f, 0), 0.1397675f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TexData tex;
    tex.lenx = c.lenx;
    tex.leny = c.leny;
    VolumeData vd;
    if (c.lenx != 0 || c.leny != 0) vd.tex = &tex;
    vd.footprintOnPolygon = c.onPolygon;
    for (LONG i = 0; i < 3; ++i) vd.fpUvw[i] = c.fpUvw[i];
    vd.du = c.du;
    vd.dv = c.dv;
    ChannelData cd;
    cd.p = c.p;
    cd.d = Vector(0.5f, 0.5f, 0);  // not read with volume data
    cd.vd = &vd;
    EXPECT_NEAR(StarSample(s_, t_, links_, cd).x, c.want, 1e-5);
    EXPECT_EQ(cd.p, c.p);
  }
}

TEST_F(Stars, NoTablesNoStars) {
  t_.size.free();
  EXPECT_EQ(At(kX, kY), 0.0f);
}

TEST_F(Stars, ZeroFootprintAddsNothingInsteadOfNaN) {
  ChannelData cd;
  cd.p = Vector(Real(kX * 0.01), Real(kY * 0.01), 0);
  EXPECT_EQ(StarSample(s_, t_, links_, cd), Vector(0));
}

// The density and mix shaders are asked at the corner of each of the four cells, in the
// lattice's order, with the rest of the sample (its z, delta and flags) as the render gave it;
// the sample comes back bit for bit.
TEST_F(Stars, LinksAreAskedAtTheCellCornersWithTheRestOfTheSample) {
  ASSERT_TRUE(RegisterTestShaders());
  BaseShader* density = BaseShader::Alloc(ID_TEST_RECORDER_SHADER);  // white: every star stays
  BaseShader* mix = BaseShader::Alloc(ID_TEST_RECORDER_SHADER);
  ASSERT_TRUE(density && mix);
  InitRenderStruct irs;
  ASSERT_EQ(density->InitRender(&irs), INITRENDERRESULT_OK);
  ASSERT_EQ(mix->InitRender(&irs), INITRENDERRESULT_OK);
  links_.density = density;
  links_.mix = mix;
  ChannelData cd;
  cd.p = Vector(0.0537f, -0.0214f, 0.25f);  // cell (5, -3)
  cd.d = Vector(0.002f, 0.003f, 0.004f);
  cd.texflag = TexFlags(CHANNEL_LUMINANCE, 0, TEX_TILE);
  ChannelData before;
  std::memcpy(&before, &cd, sizeof cd);
  StarSample(s_, t_, links_, cd);
  EXPECT_EQ(std::memcmp(&before, &cd, sizeof cd), 0) << "channel data restored bit for bit";

  const Real corners[4][2] = {{0.04f, -0.04f}, {0.05f, -0.04f}, {0.04f, -0.03f}, {0.05f, -0.03f}};
  for (BaseShader* sh : {density, mix}) {
    const std::vector<RecorderShader::Call> calls = RecorderShader::Of(sh)->Calls(RecorderShader::kOutput);
    ASSERT_EQ(calls.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(calls[k].p.x, corners[k][0], 1e-7) << k;
      EXPECT_NEAR(calls[k].p.y, corners[k][1], 1e-7) << k;
      EXPECT_EQ(calls[k].p.z, 0.25f);
      EXPECT_EQ(calls[k].d, before.d);
      EXPECT_EQ(calls[k].texflag, before.texflag);
    }
  }
  density->FreeRender();
  mix->FreeRender();
  BaseShader::Free(density);
  BaseShader::Free(mix);
}

TEST_F(Stars, DensityAndMixShaders) {
  ASSERT_TRUE(RegisterTestShaders());
  BaseShader* black = BaseShader::Alloc(ID_TEST_CONSTANT_SHADER);
  BaseShader* white = BaseShader::Alloc(ID_TEST_CONSTANT_SHADER);
  ASSERT_TRUE(black && white);
  black->GetDataInstance()->SetVector(TESTSHADER_COLOR, Vector(0));
  InitRenderStruct irs;
  ASSERT_EQ(black->InitRender(&irs), INITRENDERRESULT_OK);
  ASSERT_EQ(white->InitRender(&irs), INITRENDERRESULT_OK);
  // Second curve half as bright: a mix of 0 shows only it.
  t_.brightness2.fill(0, 1, 0.5f);
  const Real full = At(kX, kY);
  links_.mix = black;
  EXPECT_NEAR(At(kX, kY), full * 0.5f, 1e-6);
  links_.mix = white;
  EXPECT_NEAR(At(kX, kY), full, 1e-6);
  links_.mix = nullptr;
  links_.density = black;
  for (LONG i = 0; i < 100; ++i) EXPECT_EQ(At(0.37 * i, 0.71 * i), 0.0f);
  // Centred stars: every cell's centre shows its own star whole, or nothing.
  s_.regularity = 1;
  struct Case { BaseShader* density; Real want; };
  for (const Case& c : {Case{white, 1}, Case{black, 0}}) {
    links_.density = c.density;
    for (LONG i = 0; i < 100; ++i) {
      const LONG cx = (i * 7) % 41 - 20, cy = (i * 13) % 37 - 18;
      EXPECT_NEAR(At(cx + 0.5, cy + 0.5), c.want, 1e-4) << cx << " " << cy;
    }
  }
  black->FreeRender();
  white->FreeRender();
  BaseShader::Free(black);
  BaseShader::Free(white);
}

}  // namespace
}  // namespace corvelle
