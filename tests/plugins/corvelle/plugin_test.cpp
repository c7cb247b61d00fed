// The corvelle deliverable through the loaded plug-in: registration, default curves, enabling,
// messages, the render lifecycle and rendering from several threads.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"
#include "c4d_registry.h"
#include "c4d_splinedata.h"
#include "corvelleids.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "shader_testing.h"

namespace {

// Fixture for the corvelle shader, built on LinkingShaderTest with the plug-in's id and name; sh_
// is the shader under test, and Link fills one of its shader slots with a test shader.
class Corvelle : public LinkingShaderTest {
 protected:
  Corvelle() : LinkingShaderTest(ID_CORVELLE, "corvelle") {}
};

// The plug-in must be registered under ID_CORVELLE with its menu name, its description resource
// and description data. The stored container must start with radius 3, cell size 10, seed 1234 and
// size-from-brightness on, and GetRenderInfo must return 0.
TEST_F(Corvelle, RegistersOneSurfaceShaderWithItsDefaults) {
  const PluginRecord* r = FindPluginRecord(ID_CORVELLE);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name.std(), "Surfaces/Corvelle Stars");
  EXPECT_EQ(r->description.std(), "Xcorvelleext");
  EXPECT_NE(r->descriptionData, nullptr);
  EXPECT_EQ(sh_->GetRenderInfo(), 0);
  const BaseContainer* bc = sh_->GetDataInstance();
  EXPECT_EQ(bc->GetReal(CORVELLE_RADIUS), 3.0f);
  EXPECT_EQ(bc->GetReal(CORVELLE_CELLSIZE), 10.0f);
  EXPECT_EQ(bc->GetLong(CORVELLE_SEED), 1234);
  EXPECT_TRUE(bc->GetBool(CORVELLE_SIZE_FROM_BRIGHTNESS));
  // The default curves: (0, 0), (x, y), (1, 1) mirrored.
  struct Want { LONG id; Real x, y; };
  // Each default curve must have exactly three knots: the first at y 1, the last at y 0, and the
  // middle knot at the wanted (x, y). For example, the brightness curve's middle knot is (0.3,
  // 0.1).
  for (const Want& w : {Want{CORVELLE_BRIGHTNESS, 0.3f, 0.1f}, Want{CORVELLE_SIZE, 0.3f, 0.1f},
                        Want{CORVELLE_BRIGHTNESS2, 0.05f, 0.0f}}) {
    const SplineData* s = static_cast<const SplineData*>(bc->GetCustomDataType(w.id, CUSTOMDATATYPE_SPLINE));
    ASSERT_NE(s, nullptr) << w.id;
    ASSERT_EQ(s->GetKnotCount(), 3) << w.id;
    EXPECT_NEAR(s->GetKnot(0)->y, 1.0f, 1e-6);
    EXPECT_NEAR(s->GetKnot(1)->x, w.x, 1e-6);
    EXPECT_NEAR(s->GetKnot(1)->y, w.y, 1e-6);
    EXPECT_NEAR(s->GetKnot(2)->y, 0.0f, 1e-6);
  }
}

// With nothing in the mix slot, the second brightness curve is disabled and the first is enabled.
// Linking any shader into the mix slot enables the second curve.
TEST_F(Corvelle, SecondCurveIsEnabledExactlyWithAMixShader) {
  GeData unused;
  NodeData* data = sh_->GetNodeData();
  EXPECT_FALSE(data->GetDEnabling(sh_, DescID(CORVELLE_BRIGHTNESS2), unused, 0, nullptr));
  EXPECT_TRUE(data->GetDEnabling(sh_, DescID(CORVELLE_BRIGHTNESS), unused, 0, nullptr));
  Link(CORVELLE_MIX, ID_TEST_CONSTANT_SHADER);
  EXPECT_TRUE(data->GetDEnabling(sh_, DescID(CORVELLE_BRIGHTNESS2), unused, 0, nullptr));
}

TEST_F(Corvelle, MessagesReachDensityAndMix) {
  ExpectMessagesReach({CORVELLE_DENSITY, CORVELLE_MIX}, CORVELLE_DENSITY);
}

// Each case sets one degenerate value (zero, negative or NaN cell size; zero radius; zero or
// negative gamma) and renders a 32 x 24 floor. Every pixel's red must be finite and non-negative.
// The value is then restored before the next case.
TEST_F(Corvelle, DegenerateCellSizesAndGammasRenderFiniteStars) {
  struct Case { LONG id; Real value; };
  const Case cases[] = {{CORVELLE_CELLSIZE, 0.0f}, {CORVELLE_CELLSIZE, -4.0f},
                        {CORVELLE_CELLSIZE, std::nanf("")}, {CORVELLE_RADIUS, 0.0f},
                        {CORVELLE_DENSITY_GAMMA, 0.0f}, {CORVELLE_MIX_GAMMA, -1.0f}};
  Link(CORVELLE_DENSITY, ID_TEST_CONSTANT_SHADER, Vector(0.5f));
  Link(CORVELLE_MIX, ID_TEST_CONSTANT_SHADER, Vector(0.5f));
  // Copied after both links are made, so restoring an id from this copy does not let one case's
  // change carry into the next.
  const BaseContainer defaults = *sh_->GetDataInstance();
  for (const Case& c : cases) {
    sh_->GetDataInstance()->SetReal(c.id, c.value);
    hostctl::RenderedImage image;
    ASSERT_EQ(hostctl::RenderShader(sh_, hostctl::FloorScene(32, 24), image), INITRENDERRESULT_OK);
    for (const Vector& v : image.pixels)
      ASSERT_TRUE(std::isfinite(v.x) && v.x >= 0) << c.id << " = " << c.value;
    sh_->GetDataInstance()->SetData(c.id, *defaults.GetDataPointer(c.id));
  }
}

// When the mix shader fails to initialise, InitRender returns INITRENDERRESULT_ASSETMISSING. The
// density shader must have been initialised once and freed once, the outstanding block count must
// be unchanged, and a later Sample must return black.
TEST_F(Corvelle, AFailingMixReleasesTheDensityAndTheTables) {
  RecorderShader* density = RecorderShader::Of(Link(CORVELLE_DENSITY, ID_TEST_RECORDER_SHADER));
  Link(CORVELLE_MIX, ID_TEST_FAILING_SHADER);
  // Drops whatever the recorder logged while it was being linked, so only the calls made by this
  // InitRender are counted.
  density->Clear();
  const LLONG before = hostctl::OutstandingBlocks();
  InitRenderStruct irs;
  EXPECT_EQ(sh_->InitRender(&irs), INITRENDERRESULT_ASSETMISSING);
  EXPECT_EQ(density->Calls(RecorderShader::kInitRender).size(), 1u);
  EXPECT_EQ(density->Calls(RecorderShader::kFreeRender).size(), 1u);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  ChannelData cd;
  EXPECT_EQ(sh_->Sample(&cd), Vector(0));
}

// Each allocation failure in the sweep runs this body. A successful init is freed again; any other
// result must be INITRENDERRESULT_OUTOFMEMORY, and Sample must then return black. Failing is
// stopped before the block counts are compared.
TEST_F(Corvelle, ShortMemoryInInitRenderFailsCleanly) {
  hostctl::SweepAllocationFailures([this](LLONG) {
    const LLONG before = hostctl::OutstandingBlocks();
    InitRenderStruct irs;
    const LONG r = sh_->InitRender(&irs);
    if (r == INITRENDERRESULT_OK) {
      sh_->FreeRender();
    } else {
      EXPECT_EQ(r, INITRENDERRESULT_OUTOFMEMORY);
      ChannelData cd;
      cd.d = Vector(0.01f);
      EXPECT_EQ(sh_->Sample(&cd), Vector(0)) << "no tables: black";
    }
    hostctl::StopFailing();
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  });
}

// A fatal failure in the one-versus-six-threads check stops the test here. The output check then
// samples with a delta of 0.002 at the point (0.013, 0.007).
TEST_F(Corvelle, OneAndSixThreadsRenderTheSameStarsAndOutputAllocatesNothing) {
  ASSERT_NO_FATAL_FAILURE(ExpectOneAndSixThreadsAgree());
  ChannelData cd;
  cd.d = Vector(0.002f, 0.002f, 0);
  ExpectOutputAllocatesNothing(cd, Vector(0.013f, 0.007f, 0));
}

}  // namespace
