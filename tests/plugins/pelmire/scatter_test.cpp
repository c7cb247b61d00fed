// Texture scattering without the plug-in: placement of copies over the cell lattice, blending,
// coverage, and what the linked shaders are asked, seen through the test shaders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "expect.h"
#include "pelmireids.h"
#include "scattershading.h"
#include "testshaders.h"

namespace {

// The point where two copies of neighbouring cells overlap in the pinned lattice below.
const Vector kOverlap(-48.25f, 10.25f, 0);
const Vector kSingle(-52.75f, 10.625f, 0);

class Scatter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterTestShaders()); }

  void SetUp() override {
    // One copy of full cell size per unit cell, opaque, mixed over grey.
    bc_.SetReal(PELMIRE_CELLSIZE, 1.0f);
    bc_.SetReal(PELMIRE_COPIES, 1.0f);
    bc_.SetReal(PELMIRE_VARIATION, 0.0f);
    bc_.SetVector(PELMIRE_BACKGROUND, Vector(0.5f));
    bc_.SetLong(PELMIRE_ASPECT_X, 1);
    bc_.SetLong(PELMIRE_ASPECT_Y, 1);
    bc_.SetLong(PELMIRE_BLEND, PELMIRE_BLEND_MIX);
    bc_.SetReal(PELMIRE_OPACITY, 1.0f);
  }

  void TearDown() override {
    for (BaseShader* sh : made_) {
      sh->FreeRender();
      BaseShader::Free(sh);
    }
  }

  // A prepared test shader of type id with the given colour.
  BaseShader* Shader(LONG id, const Vector& color = Vector(1), Bool alpha = FALSE) {
    BaseShader* sh = BaseShader::Alloc(id);
    EXPECT_NE(sh, nullptr);
    if (!sh) return nullptr;
    sh->GetDataInstance()->SetVector(TESTSHADER_COLOR, color);
    sh->GetDataInstance()->SetBool(TESTSHADER_ALPHA, alpha);
    InitRenderStruct irs;
    EXPECT_EQ(sh->InitRender(&irs), INITRENDERRESULT_OK);
    made_.push_back(sh);
    return sh;
  }

  Vector At(const Vector& p, LONG texflag = 0) {
    ChannelData cd;
    cd.p = p;
    cd.texflag = texflag;
    return ScatterSample(ReadScatterSettings(bc_), links_, cd);
  }

  BaseContainer bc_;
  ScatterLinks links_;
  std::vector<BaseShader*> made_;
};

TEST_F(Scatter, ProbeSeesTheCopysOwnFrameAndTheLastCoveringCopyWins) {
  links_.thing = Shader(ID_TEST_PROBE_SHADER);
  struct Case { Vector p; Vector want; };
  const Case cases[] = {
      {kSingle, Vector(0.817688f, 0.294130f, 0)},  // cell (-54, 10), hash 262
      {Vector(-52.25f, 10.25f, 0), Vector(0.147377f, 0.717019f, 0)},  // hash 298
      {kOverlap, Vector(0.195322f, 0.213773f, 0)},  // cells (-49, 9) then (-49, 10)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x);
    ExpectNear(At(c.p), c.want, 1e-5);
    // The lattice repeats every 1024 cells.
    ExpectNear(At(c.p + Vector(1024, 0, 0)), c.want, 1e-5);
    ExpectNear(At(c.p + Vector(0, 1024, 0)), c.want, 1e-5);
  }
}

TEST_F(Scatter, BlendModesOverGreyAtHalfOpacity) {
  bc_.SetReal(PELMIRE_OPACITY, 0.5f);
  links_.thing = Shader(ID_TEST_CONSTANT_SHADER, Vector(0.2f, 0.4f, 0.8f));
  struct Case { LONG blend; Vector single, overlap; };
  const Case cases[] = {
      {PELMIRE_BLEND_MIX, Vector(0.35f, 0.45f, 0.65f), Vector(0.275f, 0.425f, 0.725f)},
      {PELMIRE_BLEND_MULTIPLY, Vector(0.3f, 0.35f, 0.45f), Vector(0.18f, 0.245f, 0.405f)},
      {PELMIRE_BLEND_ADD, Vector(0.6f, 0.7f, 0.9f), Vector(0.7f, 0.9f, 1.0f)},  // clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    bc_.SetLong(PELMIRE_BLEND, c.blend);
    ExpectNear(At(kSingle), c.single, 1e-5);
    ExpectNear(At(kOverlap), c.overlap, 1e-5);
  }
}

TEST_F(Scatter, AlphaPassCoverageIsHTimesOneMinusAPlusASquared) {
  bc_.SetReal(PELMIRE_OPACITY, 0.5f);
  links_.thing = Shader(ID_TEST_CONSTANT_SHADER, Vector(1));
  ExpectNear(At(kSingle, TEX_ALPHA), Vector(0.25f), 1e-6);
  ExpectNear(At(kOverlap, TEX_ALPHA), Vector(0.375f), 1e-6);
  // A black mask makes the copies transparent.
  links_.mask = Shader(ID_TEST_CONSTANT_SHADER, Vector(0));
  ExpectNear(At(kOverlap, TEX_ALPHA), Vector(0), 0);
}

TEST_F(Scatter, WithoutAThingEverySampleIsTheBackground) {
  EXPECT_EQ(At(kSingle), Vector(0.5f));
  EXPECT_EQ(At(kOverlap, TEX_ALPHA), Vector(0.5f));
}

TEST_F(Scatter, RegularityOnePlacesCopiesAtTheLowDiscrepancyPoints) {
  bc_.SetReal(PELMIRE_REGULARITY, 1.0f);
  bc_.SetReal(PELMIRE_COPIES, 2.0f);
  links_.thing = Shader(ID_TEST_PROBE_SHADER);
  // Copy 0 sits at the cell's corner, copy 1 at (0.5, 0.5) and wins where both cover.
  for (LONG cx : {-300, -1, 0, 7, 511})
    for (LONG cy : {-2, 0, 3})
      ExpectNear(At(Vector(cx + 0.75f, cy + 0.75f, 0)), Vector(0.25f, 0.25f, 0), 1e-5);
}

// Regularity 1 and one copy per cell put every cell's copy at its corner, A = ratio x 0.95 x size
// + 0.05 cells wide and (0.95 x size + 0.05) x aspect high. The thing sees the point in the
// copy's own frame and the delta divided by the copy's extent and by the cell size (not the cell
// width a repeat length makes).
TEST_F(Scatter, CopyFrameFollowsSizeAspectAndCellSize) {
  bc_.SetReal(PELMIRE_REGULARITY, 1.0f);
  links_.thing = Shader(ID_TEST_RECORDER_SHADER);
  RecorderShader* rec = RecorderShader::Of(links_.thing);
  ASSERT_NE(rec, nullptr);
  BaseShader* half = Shader(ID_TEST_CONSTANT_SHADER, Vector(0.5f));
  struct Frame { Vector p, d; };
  struct Case {
    const char* name;
    Real cellSize;
    LONG repeatU;
    Bool halfSize;  // a size shader of brightness 0.5
    LONG aspectX, aspectY;
    Vector p;
    std::vector<Frame> frames;  // what the thing is asked, in order
  };
  const Case cases[] = {
      // A = H = 0.525.
      {"half size", 1, 0, TRUE, 1, 1, Vector(3.2f, 5.3f, 0),
       {{Vector(0.380952f, 0.571429f, 0), Vector(0.0190476f, 0.0380952f, 0.03f)}}},
      {"half size misses", 1, 0, TRUE, 1, 1, Vector(3.6f, 5.3f, 0), {}},
      // Aspect 1 / 2: A = 1, H = 0.5.
      {"aspect one half", 1, 0, FALSE, 2, 1, Vector(3.2f, 5.3f, 0),
       {{Vector(0.2f, 0.6f, 0), Vector(0.01f, 0.04f, 0.03f)}}},
      {"aspect one half misses", 1, 0, FALSE, 2, 1, Vector(3.2f, 5.6f, 0), {}},
      // Aspect 3 / 2: H = 1.5, so the copy of the cell below reaches the point first.
      {"aspect three halves", 1, 0, FALSE, 2, 3, Vector(3.2f, 5.3f, 0),
       {{Vector(0.2f, 0.866667f, 0), Vector(0.01f, 0.0133333f, 0.03f)},
        {Vector(0.2f, 0.2f, 0), Vector(0.01f, 0.0133333f, 0.03f)}}},
      // Cell size 0.5: the point (3.2, 5.4, 0.2) in cells; the delta doubles.
      {"cell size one half", 0.5f, 0, FALSE, 1, 1, Vector(1.6f, 2.7f, 0.1f),
       {{Vector(0.2f, 0.4f, 0.2f), Vector(0.02f, 0.04f, 0.06f)}}},
      // Cell size 0.3 repeating every unit along u: width 1/3, ratio 0.9, A = 0.905, H = 1; the
      // point (1.2, 1.1) in cells.
      {"repeat", 0.3f, 1, FALSE, 1, 1, Vector(0.4f, 0.33f, 0),
       {{Vector(0.220994f, 0.1f, 0), Vector(0.0368324f, 0.0666667f, 0.1f)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bc_.SetReal(PELMIRE_CELLSIZE, c.cellSize);
    bc_.SetLong(PELMIRE_REPEAT_U, c.repeatU);
    bc_.SetLong(PELMIRE_ASPECT_X, c.aspectX);
    bc_.SetLong(PELMIRE_ASPECT_Y, c.aspectY);
    links_.size = c.halfSize ? half : nullptr;
    rec->Clear();
    ChannelData cd;
    cd.p = c.p;
    cd.d = Vector(0.01f, 0.02f, 0.03f);
    ScatterSample(ReadScatterSettings(bc_), links_, cd);
    const std::vector<RecorderShader::Call> calls = rec->Calls(RecorderShader::kOutput);
    ASSERT_EQ(calls.size(), c.frames.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      ExpectNear(calls[i].p, c.frames[i].p, 1e-5);
      ExpectNear(calls[i].d, c.frames[i].d, 1e-6);
    }
  }
}

TEST_F(Scatter, HalfACopyPerCellFillsAboutHalfTheCells) {
  bc_.SetReal(PELMIRE_COPIES, 0.5f);
  bc_.SetReal(PELMIRE_REGULARITY, 1.0f);  // every copy at its cell's corner
  links_.thing = Shader(ID_TEST_CONSTANT_SHADER, Vector(1));
  LONG filled = 0;
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x)
      if (At(Vector(x + 0.01f, y + 0.01f, 0)).x > 0.75f) ++filled;
  EXPECT_GT(filled, 4096 * 45 / 100);
  EXPECT_LT(filled, 4096 * 55 / 100);
}

TEST_F(Scatter, RepeatLengthFitsWholeCellsAndRepeatsEveryUnit) {
  const ScatterAxis a = MakeScatterAxis(0.3f, 1);
  EXPECT_EQ(a.period, 3);
  EXPECT_NEAR(a.width, 1.0f / 3.0f, 1e-7);
  EXPECT_NEAR(a.ratio, 0.9f, 1e-6);
  const ScatterAxis wide = MakeScatterAxis(2.0f, 1);  // a repeat shorter than a cell: one cell
  EXPECT_EQ(wide.period, 1);
  EXPECT_EQ(wide.width, 2.0f);
  const ScatterAxis none = MakeScatterAxis(0.25f, 0);
  EXPECT_EQ(none.width, 0.25f);
  EXPECT_EQ(none.ratio, 1.0f);

  bc_.SetReal(PELMIRE_CELLSIZE, 0.3f);
  bc_.SetReal(PELMIRE_COPIES, 2.3f);
  bc_.SetReal(PELMIRE_VARIATION, 0.5f);
  bc_.SetLong(PELMIRE_REPEAT_U, 1);
  bc_.SetLong(PELMIRE_REPEAT_V, 1);
  links_.thing = Shader(ID_TEST_PROBE_SHADER);
  for (LONG i = 0; i < 40; ++i) {
    const Vector p(0.037f * Real(i), 0.61f - 0.029f * Real(i), 0);
    ExpectNear(At(p + Vector(3, -2, 0)), At(p), 1e-4);
  }
}

TEST_F(Scatter, DegenerateSettingsAreClampedNotDividedBy) {
  struct Case { LONG id; GeData value; };
  const Case cases[] = {
      {PELMIRE_CELLSIZE, GeData(0.0f)}, {PELMIRE_CELLSIZE, GeData(-3.0f)},
      {PELMIRE_ASPECT_X, GeData(LONG(0))}, {PELMIRE_ASPECT_Y, GeData(LONG(-2))},
      {PELMIRE_COPIES, GeData(1e30f)}, {PELMIRE_COPIES, GeData(-1.0f)},
      {PELMIRE_VARIATION, GeData(5.0f)}, {PELMIRE_REPEAT_U, GeData(LONG(2000000000))},
  };
  links_.thing = Shader(ID_TEST_PROBE_SHADER);
  for (const Case& c : cases) {
    SetUp();
    bc_.SetData(c.id, c.value);
    const ScatterSettings s = ReadScatterSettings(bc_);
    EXPECT_GE(s.cellSize, kMinCellSize);
    EXPECT_TRUE(std::isfinite(s.aspect) && s.aspect > 0);
    EXPECT_LE(s.copies, kMaxCopies);
    for (const Vector& p : {kSingle, kOverlap, Vector(1e9f, -1e9f, 0)}) {
      const Vector v = At(p);
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.id;
    }
  }
}

TEST_F(Scatter, DensityAndSizeAreSampledOncePerCellAtItsCentre) {
  bc_.SetReal(PELMIRE_CELLSIZE, 0.25f);
  links_.thing = Shader(ID_TEST_PROBE_SHADER);
  links_.density = Shader(ID_TEST_RECORDER_SHADER);
  RecorderShader* rec = RecorderShader::Of(links_.density);
  ASSERT_NE(rec, nullptr);
  rec->Clear();
  ChannelData cd;
  cd.p = Vector(0.3f, -0.6f, 0.125f);  // cell (1, -3) in cells of 0.25
  cd.d = Vector(0.001f, 0.002f, 0.003f);
  cd.texflag = TexFlags(CHANNEL_COLOR, BUMP_PLUS_V, TEX_TILE | TEX_MIRROR | TEX_BUMP);
  ChannelData before;
  std::memcpy(&before, &cd, sizeof cd);
  ScatterSample(ReadScatterSettings(bc_), links_, cd);
  EXPECT_EQ(std::memcmp(&before, &cd, sizeof cd), 0) << "channel data restored bit for bit";

  const std::vector<RecorderShader::Call> calls = rec->Calls(RecorderShader::kOutput);
  ASSERT_EQ(calls.size(), 4u);
  for (LONG k = 0; k < 4; ++k) {
    const Real cx = Real(1 + (k % 2 ? 0 : -1)), cy = Real(-3 + (k < 2 ? -1 : 0));
    ExpectNear(calls[k].p, Vector((cx + 0.5f) * 0.25f, (cy + 0.5f) * 0.25f, 0), 1e-6);
    EXPECT_EQ(calls[k].d, Vector(0.25f, 0.25f, 0));
    EXPECT_EQ(calls[k].texflag, TEX_TILE | TEX_MIRROR);
  }
}

TEST_F(Scatter, AlphaSamplesAskForAlphaAndNoBump) {
  bc_.SetReal(PELMIRE_COPIES, 3.0f);
  links_.thing = Shader(ID_TEST_CONSTANT_SHADER, Vector(1));
  links_.mask = Shader(ID_TEST_RECORDER_SHADER);
  RecorderShader* rec = RecorderShader::Of(links_.mask);
  rec->Clear();
  const LONG flags = TexFlags(CHANNEL_BUMP, BUMP_MINUS_U, TEX_BUMP | TEX_TILE);
  for (LONG i = 0; i < 50; ++i) At(Vector(0.13f * Real(i), 0.07f * Real(i), 0), flags);
  const std::vector<RecorderShader::Call> calls = rec->Calls(RecorderShader::kOutput);
  ASSERT_FALSE(calls.empty());
  for (const RecorderShader::Call& c : calls) {
    EXPECT_EQ(c.texflag, (flags | TEX_ALPHA) & ~TEX_BUMP);
    EXPECT_GE(c.p.x, 0.0f);
    EXPECT_LE(c.p.x, 1.0f);
  }
}


// The thing's colour samples carry the render's flags; those that ask for its opacity (when it
// reports alpha support, and in the alpha pass) ask for alpha with bump cleared, at the same
// point and delta as the copy's colour sample after them.
TEST_F(Scatter, ThingSamplesCarryTheRendersFlagsOrAskForAlpha) {
  bc_.SetReal(PELMIRE_COPIES, 3.0f);
  links_.thing = Shader(ID_TEST_RECORDER_SHADER);
  RecorderShader* rec = RecorderShader::Of(links_.thing);
  ASSERT_NE(rec, nullptr);
  const LONG flags = TexFlags(CHANNEL_BUMP, BUMP_MINUS_U, TEX_BUMP | TEX_TILE);
  const LONG opacity = (flags | TEX_ALPHA) & ~TEX_BUMP;
  struct Case {
    const char* name;
    Bool thingAlpha;
    LONG texflag;
    std::vector<LONG> pattern;  // the flags of each copy's samples, in order
  };
  const Case cases[] = {
      {"colour only", FALSE, flags, {flags}},
      {"opacity then colour", TRUE, flags, {opacity, flags}},
      {"alpha pass", FALSE, flags | TEX_ALPHA, {opacity}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links_.thingAlpha = c.thingAlpha;
    rec->Clear();
    for (LONG i = 0; i < 50; ++i) At(Vector(0.13f * Real(i), 0.07f * Real(i), 0), c.texflag);
    const std::vector<RecorderShader::Call> calls = rec->Calls(RecorderShader::kOutput);
    ASSERT_FALSE(calls.empty());
    const size_t n = c.pattern.size();
    ASSERT_EQ(calls.size() % n, 0u);
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].texflag, c.pattern[i % n]) << i;
      if (i % n == 0) continue;
      EXPECT_EQ(calls[i].p, calls[i - 1].p) << i;
      EXPECT_EQ(calls[i].d, calls[i - 1].d) << i;
    }
  }
}

}  // namespace
