// The ombrel deliverable through the loaded plug-in: registration, parameters and their texts,
// descriptions, enabling, and rendering from several threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "ombrelids.h"
#include "plugin_paths.h"

namespace {

class Ombrel : public ::testing::Test {
 protected:
  // SetUpTestSuite requires ORVEL_PLUGIN_DIR to be set. It loads the module only when no record
  // for ID_GRADSHADER exists yet, so the suite runs the same whether or not the plug-in is already
  // registered.
  static void SetUpTestSuite() {
    ASSERT_NE(std::getenv("ORVEL_PLUGIN_DIR"), nullptr);
    if (!FindPluginRecord(ID_GRADSHADER)) {
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("ombrel")));
    }
  }

  // A new shader node of plug-in type id, freed after the test.
  BaseShader* Make(LONG id) {
    // Make uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. Each caller asserts the pointer itself.
    BaseShader* sh = BaseShader::Alloc(id);
    EXPECT_NE(sh, nullptr);
    // Only non-null nodes are recorded, so TearDown frees exactly what Make handed out.
    if (sh) made_.push_back(sh);
    return sh;
  }
  // TearDown frees every shader made by Make. Nodes allocated directly, such as the null object in
  // the spaces test, must be freed by the test itself.
  void TearDown() override {
    for (BaseShader* sh : made_) BaseShader::Free(sh);
  }

  // A fatal ASSERT inside this helper returns from the helper, not from the test, so a failed
  // SetParameter still lets the test run on. The failure is recorded either way.
  static void Set(BaseShader* sh, LONG id, const GeData& v) { ASSERT_TRUE(sh->SetParameter(DescID(id), v, 0)); }
  // Text reads the string straight from the node's data container, where the plug-in writes its
  // period texts.
  static String Text(BaseShader* sh, LONG id) { return sh->GetDataInstance()->GetString(id); }

  std::vector<BaseShader*> made_;
};

// Each of the three records must exist with its kind, menu name and description name, carry
// description data and have disk level 0. The shader ids are passed to the stream on failure.
TEST_F(Ombrel, RegistersTwoShadersAndTheSharedDescription) {
  struct Want { LONG id; PluginKind kind; const char* name; const char* description; };
  const Want wants[] = {
      {ID_GRADSHADER, PLUGINKIND_SHADER, "Surfaces/Ombrel Gradient Cells", "GradShader"},
      {ID_SOLIDSHADER, PLUGINKIND_SHADER, "Surfaces/Ombrel Solid Cells", "SolidShader"},
      {ID_OMBREL_DESCRIPTION, PLUGINKIND_DESCRIPTION, "Ombrel", "Ombrel"},
  };
  for (const Want& w : wants) {
    const PluginRecord* r = FindPluginRecord(w.id);
    ASSERT_NE(r, nullptr) << w.id;
    EXPECT_EQ(r->kind, w.kind);
    EXPECT_EQ(r->name.std(), w.name);
    EXPECT_EQ(r->description.std(), w.description);
    EXPECT_NE(r->descriptionData, nullptr);
    EXPECT_EQ(r->diskLevel, 0);
  }
}

TEST_F(Ombrel, InitWritesDefaultsAndPeriodTexts) {
  for (LONG id : {ID_GRADSHADER, ID_SOLIDSHADER}) {
    BaseShader* sh = Make(id);
    ASSERT_NE(sh, nullptr);
    const BaseContainer* bc = sh->GetDataInstance();
    EXPECT_EQ(bc->GetLong(OMBREL_METRIC), OMBREL_METRIC_EUCLIDEAN);
    EXPECT_EQ(bc->GetReal(OMBREL_GLOBALSIZE), 1.0f);
    EXPECT_EQ(bc->GetLong(OMBREL_PERIOD_W), 1024);
    EXPECT_EQ(bc->GetVector(OMBREL_COLOR2), Vector(1, 1, 1));
    // 1024 cells of texture space at scale 7.
    EXPECT_EQ(Text(sh, OMBREL_PERIOD_X_TEXT).std(), "146.286");
    EXPECT_EQ(Text(sh, OMBREL_PERIOD_W_TEXT).std(), "1024 s");
    EXPECT_EQ(sh->GetRenderInfo(), SHADERINFO_BUMP_SUPPORT);
  }
}

// In world space at global size 0.07, the Y text is the period alone: 6 * 1 * 0.07 / 0.07 = "6".
// The W text is period W over speed: 1024 / 0 prints "inf s" and 1024 / 4 prints "256 s".
TEST_F(Ombrel, ParameterChangeRewritesPeriodTexts) {
  BaseShader* sh = Make(ID_GRADSHADER);
  ASSERT_NE(sh, nullptr);
  Set(sh, OMBREL_SPACE, GeData(LONG(OMBREL_SPACE_WORLD)));
  Set(sh, OMBREL_GLOBALSIZE, GeData(0.07f));
  Set(sh, OMBREL_PERIOD_Y, GeData(LONG(6)));
  Set(sh, OMBREL_SPEED, GeData(0.0f));
  EXPECT_EQ(Text(sh, OMBREL_PERIOD_Y_TEXT).std(), "6");
  EXPECT_EQ(Text(sh, OMBREL_PERIOD_W_TEXT).std(), "inf s");
  Set(sh, OMBREL_SPEED, GeData(4.0f));
  EXPECT_EQ(Text(sh, OMBREL_PERIOD_W_TEXT).std(), "256 s");
}

// switchId 0 means no parameter is set before checking, so the case sees the defaults Init wrote.
struct HideCase {
  const char* name;
  LONG shader;
  LONG switchId, switchValue;
  LONG param;
  bool shown;
};

class OmbrelHide : public Ombrel, public ::testing::WithParamInterface<HideCase> {};

TEST_P(OmbrelHide, DescriptionHidesByTheSettings) {
  const HideCase c = GetParam();
  BaseShader* sh = Make(c.shader);
  ASSERT_NE(sh, nullptr);
  if (c.switchId) Set(sh, c.switchId, GeData(c.switchValue));
  // IsParameterShown returns a host Bool, so the expected bool is turned into TRUE or FALSE before
  // comparing.
  EXPECT_EQ(IsParameterShown(sh, DescID(c.param)), c.shown ? TRUE : FALSE);
}

// The exponent shows only under the Minkowski metric, and the custom group and its weights only
// under the custom preset. The solid shader has no preset at all. Each case's name becomes the
// test suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, OmbrelHide,
    ::testing::Values(HideCase{"GradExponentDefault", ID_GRADSHADER, 0, 0, OMBREL_EXPONENT, false},
                      HideCase{"GradExponentMinkowski", ID_GRADSHADER, OMBREL_METRIC, OMBREL_METRIC_MINKOWSKI, OMBREL_EXPONENT, true},
                      HideCase{"SolidExponentManhattan", ID_SOLIDSHADER, OMBREL_METRIC, OMBREL_METRIC_MANHATTAN, OMBREL_EXPONENT, false},
                      HideCase{"SolidExponentMinkowski", ID_SOLIDSHADER, OMBREL_METRIC, OMBREL_METRIC_MINKOWSKI, OMBREL_EXPONENT, true},
                      HideCase{"GradCustomDefault", ID_GRADSHADER, 0, 0, OMBREL_CUSTOM_GROUP, false},
                      HideCase{"GradCustomPreset", ID_GRADSHADER, OMBREL_PRESET, OMBREL_PRESET_CUSTOM, OMBREL_CUSTOM_GROUP, true},
                      HideCase{"GradWeightInHiddenGroup", ID_GRADSHADER, 0, 0, OMBREL_WEIGHT_F2, false},
                      HideCase{"GradWeightShown", ID_GRADSHADER, OMBREL_PRESET, OMBREL_PRESET_CUSTOM, OMBREL_WEIGHT_F2, true},
                      HideCase{"GradSharedSize", ID_GRADSHADER, 0, 0, OMBREL_SIZE, true},
                      HideCase{"SolidBorderColour", ID_SOLIDSHADER, 0, 0, OMBREL_BORDER_COLOR, true},
                      HideCase{"SolidHasNoPreset", ID_SOLIDSHADER, 0, 0, OMBREL_PRESET, false}),
    [](const ::testing::TestParamInfo<HideCase>& i) { return std::string(i.param.name); });

// Octaves follow the fBm switch and speed follows the animate switch. The period text stays
// disabled because it is output only.
TEST_F(Ombrel, EnablingFollowsSwitches) {
  BaseShader* sh = Make(ID_SOLIDSHADER);
  ASSERT_NE(sh, nullptr);
  EXPECT_FALSE(IsParameterEnabled(sh, DescID(OMBREL_OCTAVES)));
  EXPECT_FALSE(IsParameterEnabled(sh, DescID(OMBREL_PERIOD_X_TEXT)));
  EXPECT_TRUE(IsParameterEnabled(sh, DescID(OMBREL_COLOR1)));  // left to the host
  Set(sh, OMBREL_FBM, GeData(LONG(TRUE)));
  EXPECT_TRUE(IsParameterEnabled(sh, DescID(OMBREL_OCTAVES)));
  EXPECT_FALSE(IsParameterEnabled(sh, DescID(OMBREL_SPEED)));
  Set(sh, OMBREL_ANIMATE, GeData(LONG(TRUE)));
  EXPECT_TRUE(IsParameterEnabled(sh, DescID(OMBREL_SPEED)));
}

// PlaneSetup returns a 96 x 64 floor scene whose only varied setting is the thread count, so two
// setups differ in nothing else.
hostctl::RenderSetup PlaneSetup(LONG threads) {
  hostctl::RenderSetup s = hostctl::FloorScene(96, 64);
  s.threads = threads;
  return s;
}

// Rendering with 1 and 6 threads must give identical pixels in both render modes. fBm and
// animation are on and the time is 0.5, so the octave and time paths take part in the comparison.
TEST_F(Ombrel, SeveralThreadsRenderTheSameImageAsOne) {
  for (LONG id : {ID_GRADSHADER, ID_SOLIDSHADER}) {
    BaseShader* sh = Make(id);
    ASSERT_NE(sh, nullptr);
    Set(sh, OMBREL_FBM, GeData(LONG(TRUE)));
    Set(sh, OMBREL_ANIMATE, GeData(LONG(TRUE)));
    Set(sh, OMBREL_COLOR1, GeData(Vector(0.9f, 0.3f, 0.1f)));
    for (LONG mode : {hostctl::RENDER_UVW, hostctl::RENDER_PLANE}) {
      hostctl::RenderSetup one = PlaneSetup(1), many = PlaneSetup(6);
      one.mode = many.mode = mode;
      one.time = many.time = 0.5f;
      hostctl::RenderedImage a, b;
      ASSERT_EQ(hostctl::RenderShader(sh, one, a), INITRENDERRESULT_OK);
      ASSERT_EQ(hostctl::RenderShader(sh, many, b), INITRENDERRESULT_OK);
      ASSERT_EQ(a.pixels.size(), b.pixels.size());
      EXPECT_TRUE(a.pixels == b.pixels) << "shader " << id << " mode " << mode;
      // The pattern is not flat.
      EXPECT_NE(a.At(20, 60), a.At(70, 55));
    }
  }
}

// At default size and global size 1 in UVW, a footprint of 1 is 10.5 noise units. That is past the
// fade, so any point returns the same average colour, strictly inside 0..1. Clearing the footprint
// brings the pattern back.
TEST_F(Ombrel, SamplesFadeToExactlyTheAverage) {
  for (LONG id : {ID_GRADSHADER, ID_SOLIDSHADER}) {
    BaseShader* sh = Make(id);
    ASSERT_NE(sh, nullptr);
    Set(sh, OMBREL_SPACE, GeData(LONG(OMBREL_SPACE_UVW)));
    InitRenderStruct irs;
    ASSERT_EQ(sh->InitRender(&irs), INITRENDERRESULT_OK);
    ChannelData cd;
    cd.p = Vector(0.4f, 0.2f, 0);
    cd.d = Vector(1, 1, 0);  // 10.5 noise units: far beyond 3
    const Vector avg = sh->Sample(&cd);
    cd.p = Vector(0.9f, 0.7f, 0);
    EXPECT_EQ(sh->Sample(&cd), avg);
    EXPECT_GT(avg.x, 0.0f);
    EXPECT_LT(avg.x, 1.0f);
    cd.d = Vector();
    EXPECT_NE(sh->Sample(&cd), avg);
    sh->FreeRender();
  }
}

// With a border width of 5, every sample in UVW space lies on a border and gets exactly the border
// colour.
TEST_F(Ombrel, SolidBordersTakeTheBorderColour) {
  BaseShader* sh = Make(ID_SOLIDSHADER);
  ASSERT_NE(sh, nullptr);
  Set(sh, OMBREL_SPACE, GeData(LONG(OMBREL_SPACE_UVW)));
  Set(sh, OMBREL_BORDER_COLOR, GeData(Vector(0, 1, 0)));
  Set(sh, OMBREL_BORDER_WIDTH, GeData(5.0f));  // wider than any F2 - F1
  InitRenderStruct irs;
  ASSERT_EQ(sh->InitRender(&irs), INITRENDERRESULT_OK);
  ChannelData cd;
  cd.p = Vector(0.3f, 0.6f, 0);
  EXPECT_EQ(sh->Sample(&cd), Vector(0, 1, 0));
  sh->FreeRender();
}

}  // namespace

namespace {

// The block count before and after the sweep must match, so no failed allocation point may leave
// memory behind. Free is called on whatever Alloc returned, null included.
TEST_F(Ombrel, ShaderCreationSurvivesEveryAllocationFailure) {
  const LLONG before = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([](LLONG) {
    BaseShader* sh = BaseShader::Alloc(ID_SOLIDSHADER);
    BaseShader::Free(sh);
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  EXPECT_EQ(BaseShader::Alloc(1234567), nullptr);  // not a registered shader
}

}  // namespace

namespace {

// RenderIn sets the space without checking the result, then renders a 64 x 48 floor scene. The
// optional hit object and the texture-data flag are passed through.
hostctl::RenderedImage RenderIn(BaseShader* sh, LONG space, BaseObject* op, Bool withTexture) {
  sh->SetParameter(DescID(OMBREL_SPACE), GeData(space), 0);
  hostctl::RenderSetup s = hostctl::FloorScene(64, 48);
  s.object = op;
  s.withTexture = withTexture;
  hostctl::RenderedImage img;
  EXPECT_EQ(hostctl::RenderShader(sh, s, img), INITRENDERRESULT_OK);
  return img;
}

// Object space samples through the inverse of the hit object's matrix (both at scale 0.07);
// samples without the data their space needs render as UVW.
TEST_F(Ombrel, SpacesUseTheHitObjectAndFallBackToUvw) {
  BaseShader* sh = Make(ID_GRADSHADER);
  ASSERT_NE(sh, nullptr);
  BaseObject* op = BaseObject::Alloc(Onull);
  ASSERT_NE(op, nullptr);
  // With the null object at the identity, object space equals world space pixel for pixel. Moving
  // the object 37 units in x and 11 in z must change the image.
  const hostctl::RenderedImage world = RenderIn(sh, OMBREL_SPACE_WORLD, op, TRUE);
  EXPECT_TRUE(RenderIn(sh, OMBREL_SPACE_OBJECT, op, TRUE).pixels == world.pixels);
  op->SetMg(MatrixMove(Vector(37, 0, 11)));
  EXPECT_FALSE(RenderIn(sh, OMBREL_SPACE_OBJECT, op, TRUE).pixels == world.pixels);

  const hostctl::RenderedImage uvw = RenderIn(sh, OMBREL_SPACE_UVW, op, TRUE);
  // With no hit object, object space falls back to UVW. Texture space falls back too when the
  // sample has no texture data, but with texture data it differs from UVW.
  EXPECT_TRUE(RenderIn(sh, OMBREL_SPACE_OBJECT, nullptr, TRUE).pixels == uvw.pixels);
  EXPECT_TRUE(RenderIn(sh, OMBREL_SPACE_TEXTURE, op, FALSE).pixels == uvw.pixels);
  EXPECT_FALSE(RenderIn(sh, OMBREL_SPACE_TEXTURE, op, TRUE).pixels == uvw.pixels);
  BaseObject::Free(op);
}

}  // namespace
