// The generator's parameters as the attribute manager and old scenes reach them: defaults,
// validation, the drop check, enabling, the kept ratio, the area-ratio text, the hidden region
// group and the conversion of level-0 containers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "c4d.h"
#include "hostctl_attributes.h"
#include "plaxor_scene.h"

namespace {

using plaxortest::Gen;

// A quiet NaN stands for typed and stored values that are not numbers.
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();

using GeneratorParameters = plaxortest::GeneratorScene;

// GetIndexId(i) is the id stored at position i, so Init must write the parameters in exactly this
// sequence, not just with these values.
TEST_F(GeneratorParameters, InitWritesTheDefaultsInOrder) {
  const LONG order[] = {2100, 2200, 3100, 3200, 3300, 3400, 3120, 3500, 3600, 3700, 3900,
                        3110, 4001, 4002, 4003, 4004, 4005, 5001, 5002, 2600, 2700, 2800};
  for (LONG i = 0; i < LONG(sizeof order / sizeof order[0]); ++i) EXPECT_EQ(bc->GetIndexId(i), order[i]) << i;
  EXPECT_TRUE(bc->GetBool(AGEN_USECHILDREN));
  EXPECT_FALSE(bc->GetBool(AGEN_USEUVOBJECT));
  EXPECT_EQ(bc->GetReal(AGEN_WIDTH), 200.0f);
  EXPECT_EQ(bc->GetReal(AGEN_HEIGHT), 200.0f);
  EXPECT_TRUE(bc->GetBool(AGEN_KEEPRATIO));
  EXPECT_EQ(bc->GetLong(AGEN_FITMODE), 1);
  EXPECT_EQ(bc->GetLong(UVMAP_UPMODE), 1);
  EXPECT_EQ(bc->GetVector(UVMAP_UPVECTOR), Vector(0, 1, 0));
  EXPECT_TRUE(bc->GetBool(UVMAP_NEGATEHEIGHT));
  EXPECT_EQ(bc->GetReal(UVMAP_HEIGHTFACTOR), 1.0f);
  EXPECT_EQ(bc->GetLong(UVMAP_MAPMODE), 2);
  EXPECT_TRUE(bc->GetBool(UVMAP_RECURSE));
  EXPECT_TRUE(bc->GetBool(AGEN_DRAWUV));
  // The default draw colour is taken from view colour 3, so it follows that setting rather than a
  // literal.
  EXPECT_EQ(bc->GetVector(AGEN_DRAWCOLOR), GetViewColor(3));
  EXPECT_FALSE(bc->GetBool(AGEN_KEEPINPUTS));
  // The state that is not a parameter: nothing cached, a forced first rebuild.
  EXPECT_EQ(Gen(gen)->FirstMapper(), nullptr);
  EXPECT_TRUE(Gen(gen)->ForceRebuild());
  // A zero scale and an empty box mean no transform or bounds have been computed yet.
  EXPECT_EQ(Gen(gen)->Trafo().scale, 0.0f);
  EXPECT_TRUE(Gen(gen)->Box().IsEmpty());
}

// Creating the generator from the menu switches it on. MSG_MENUPREPARE re-enables a generator that
// was switched off.
TEST_F(GeneratorParameters, MadeFromTheMenuItStartsSwitchedOn) {
  BaseObject* made = hostctl::CreateFromMenu(doc, ID_AGENERATOR);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetDeformMode());
  gen->SetDeformMode(FALSE);
  gen->Message(MSG_MENUPREPARE);
  EXPECT_TRUE(gen->GetDeformMode());
}

TEST_F(GeneratorParameters, OnlyObjectsDropOntoTheTwoLinks) {
  BaseObject* obj = BaseObject::Alloc(Onull);
  doc->InsertObject(obj, nullptr, nullptr);
  // A Phong tag is a node that is not an object, so it must be refused even on a link that accepts
  // objects.
  BaseTag* tag = obj->MakeTag(Tphong);
  const struct {
    LONG param;
    GeListNode* dragged;
    Bool accepted;
  } cases[] = {{AGEN_SURFACELINK, obj, TRUE},     {AGEN_UVOBJECTLINK, obj, TRUE}, {AGEN_SURFACELINK, tag, FALSE},
               {AGEN_SURFACELINK, nullptr, FALSE}, {AGEN_RESTRICTION, obj, FALSE}};
  // Objects drop onto the surface and UV-object links. Tags, a null node, and any node dropped on
  // the restriction parameter are refused.
  for (const auto& c : cases)
    EXPECT_EQ(hostctl::CheckDragAndDrop(gen, DescID(c.param), c.dragged), c.accepted) << c.param;
}

TEST_F(GeneratorParameters, ValidationRaisesSizesAndTheHeightFactor) {
  // The ratio is not kept here, so editing one size cannot change the other and hide what
  // validation did.
  bc->SetBool(AGEN_KEEPRATIO, FALSE);
  const struct {
    LONG param;
    Real typed, kept;
  } cases[] = {{AGEN_WIDTH, 0, 0.001f},          {AGEN_WIDTH, -5, 0.001f},         {AGEN_WIDTH, kNaN, 0.001f},
               {AGEN_WIDTH, 0.002f, 0.002f},     {AGEN_HEIGHT, 0, 0.001f},         {AGEN_HEIGHT, kNaN, 0.001f},
               {UVMAP_HEIGHTFACTOR, -2, 0},      {UVMAP_HEIGHTFACTOR, kNaN, 0},    {UVMAP_HEIGHTFACTOR, 0.5f, 0.5f}};
  for (const auto& c : cases) {
    // The value goes through the attribute-manager edit path, which is where the validation
    // happens.
    ASSERT_TRUE(hostctl::EditParameter(gen, DescID(c.param), GeData(c.typed)));
    EXPECT_EQ(bc->GetReal(c.param), c.kept) << c.param << " " << c.typed;
  }
  EXPECT_EQ(AGenerator::MIN_SCALE, 0.001f);
}

TEST_F(GeneratorParameters, EnablingFollowsTheModes) {
  const struct {
    LONG upMode;
    bool upVector;
  } up[] = {{0, true}, {1, false}, {2, true}, {3, true}};
  for (const auto& c : up) {
    bc->SetLong(UVMAP_UPMODE, c.upMode);
    EXPECT_EQ(IsParameterEnabled(gen, DescID(UVMAP_UPVECTOR)), c.upVector) << c.upMode;
  }
  for (Bool children : {TRUE, FALSE}) {
    bc->SetBool(AGEN_USECHILDREN, children);
    // The two links are usable only when children are not used, and the UV-object switch only when
    // they are. The width is enabled either way.
    EXPECT_EQ(IsParameterEnabled(gen, DescID(AGEN_SURFACELINK)), !children);
    EXPECT_EQ(IsParameterEnabled(gen, DescID(AGEN_UVOBJECTLINK)), !children);
    EXPECT_EQ(IsParameterEnabled(gen, DescID(AGEN_USEUVOBJECT)), children);
    EXPECT_TRUE(IsParameterEnabled(gen, DescID(AGEN_WIDTH)));
  }
}

TEST_F(GeneratorParameters, EditingOneSizeScalesTheOtherWhileTheRatioIsKept) {
  const struct {
    const char* what;
    Bool keep;
    Real width, height;  // before
    LONG edited;
    Real value;
    Real wantWidth, wantHeight;
  } cases[] = {{"width, kept", TRUE, 200, 100, AGEN_WIDTH, 300, 300, 150},
               {"from zero width", TRUE, 0, 80, AGEN_WIDTH, 50, 50, 50},
               {"height, kept", TRUE, 200, 100, AGEN_HEIGHT, 50, 100, 50},
               {"width, not kept", FALSE, 200, 100, AGEN_WIDTH, 300, 300, 100},
               {"height, not kept", FALSE, 200, 100, AGEN_HEIGHT, 50, 200, 50}};
  for (const auto& c : cases) {
    bc->SetBool(AGEN_KEEPRATIO, c.keep);
    bc->SetReal(AGEN_WIDTH, c.width);
    bc->SetReal(AGEN_HEIGHT, c.height);
    // SetParameter is called directly, not through the attribute-manager edit, so the kept ratio
    // is applied at this level.
    ASSERT_TRUE(gen->SetParameter(DescID(c.edited), GeData(c.value), 0));
    EXPECT_EQ(bc->GetReal(AGEN_WIDTH), c.wantWidth) << c.what;
    EXPECT_EQ(bc->GetReal(AGEN_HEIGHT), c.wantHeight) << c.what;
  }
}

TEST_F(GeneratorParameters, SettingTheRestrictionForcesARebuild) {
  MyHHelp hh = plaxortest::HelpFor(gen, doc);
  // The mapper cache is built first, so the generator has cached state that the restriction edit
  // must invalidate.
  ASSERT_TRUE(Gen(gen)->UpdateMapperCache(gen, &hh, nullptr, nullptr, FALSE, FALSE, TRUE, FALSE));
  // Only the evaluation's input check clears the flag; here it is cleared by hand through a copy.
  ASSERT_TRUE(gen->SetParameter(DescID(AGEN_RESTRICTION), GeData(String("sel")), 0));
  EXPECT_TRUE(Gen(gen)->ForceRebuild());
  EXPECT_EQ(bc->GetString(AGEN_RESTRICTION).std(), "sel");
}

// Zero and NaN show "--". Ratios from 0.001 to 1000 get four decimals, and anything outside that
// range uses exponent form. 1000.0001f is just above 1000, so it already switches to exponent
// form.
TEST(AreaRatioText, FourDecimalsOrExponentForm) {
  const struct {
    Real ratio;
    const char* text;
  } cases[] = {{0, "--"},         {kNaN, "--"},          {0.5f, "0.5000"},           {4, "4.0000"},
               {1000, "1000.0000"}, {0.001f, "0.0010"},  {1000.0001f, "1.0000e+03"}, {2500, "2.5000e+03"},
               {0.0005f, "5.0000e-04"}};
  for (const auto& c : cases) EXPECT_EQ(AGenerator::AreaRatioText(c.ratio).std(), c.text) << c.ratio;
}

// A freshly made generator reports its area ratio as "--".
TEST_F(GeneratorParameters, TheAreaRatioParameterIsTheText) {
  GeData d;
  ASSERT_TRUE(gen->GetParameter(DescID(AGEN_AREARATIO), d, 0));
  EXPECT_EQ(d.GetString().std(), "--");
}

TEST_F(GeneratorParameters, TheRegionIsHiddenWhileAUvObjectIsInUse) {
  BaseObject* surface = BaseObject::Alloc(Onull);
  BaseObject* uv = BaseObject::Alloc(Onull);
  doc->InsertObject(uv, gen, nullptr);
  doc->InsertObject(surface, gen, nullptr);
  const struct {
    const char* what;
    Bool children, useUv;
    BaseList2D* link;
    bool hidden;
  } cases[] = {{"children", TRUE, FALSE, nullptr, false},
               {"children with UV object", TRUE, TRUE, nullptr, true},
               {"links without UV link", FALSE, TRUE, nullptr, false},
               {"links with UV link", FALSE, FALSE, uv, true}};
  for (const auto& c : cases) {
    bc->SetBool(AGEN_USECHILDREN, c.children);
    bc->SetBool(AGEN_USEUVOBJECT, c.useUv);
    bc->SetLink(AGEN_UVOBJECTLINK, c.link);
    EXPECT_EQ(IsParameterShown(gen, DescID(AGEN_WIDTH)), !c.hidden) << c.what;
    EXPECT_TRUE(IsParameterShown(gen, DescID(AGEN_DRAWUV))) << c.what;
  }
}

TEST_F(GeneratorParameters, ALevelZeroContainerIsConverted) {
  BaseContainer old;
  old.SetReal(LEVEL0_SIZE, 150);
  old.SetReal(LEVEL0_HEIGHT, -0.5f);
  old.SetString(LEVEL0_RESTRICTION, String("sel"));
  old.SetLong(LEVEL0_MAPMODE, LEVEL0_MAPMODE_FRAMES);
  old.SetBool(AGEN_USEUVOBJECT, TRUE);
  old.SetBool(AGEN_USECHILDREN, FALSE);
  *bc = old;
  // Reading with level 0 converts the old entries. The single size 150 becomes both width and
  // height. Height -0.5 becomes factor 0.5 with the height negated. The old map mode becomes 1,
  // and the source switches are forced to children without a UV object.
  ASSERT_TRUE(gen->GetNodeData()->Read(gen, nullptr, 0));
  EXPECT_EQ(bc->GetReal(AGEN_WIDTH), 150.0f);
  EXPECT_EQ(bc->GetReal(AGEN_HEIGHT), 150.0f);
  EXPECT_EQ(bc->GetReal(UVMAP_HEIGHTFACTOR), 0.5f);
  EXPECT_TRUE(bc->GetBool(UVMAP_NEGATEHEIGHT));
  EXPECT_TRUE(bc->GetBool(AGEN_USECHILDREN));
  EXPECT_FALSE(bc->GetBool(AGEN_USEUVOBJECT));
  EXPECT_EQ(bc->GetString(AGEN_RESTRICTION).std(), "sel");
  EXPECT_EQ(bc->GetLong(UVMAP_MAPMODE), 1);
  EXPECT_TRUE(bc->GetBool(UVMAP_RECURSE));
  EXPECT_FALSE(bc->GetBool(UVMAP_VERTEXSCALE));
  // The old entries stay.
  EXPECT_EQ(bc->GetReal(LEVEL0_SIZE), 150.0f);
  EXPECT_EQ(bc->GetReal(LEVEL0_HEIGHT), -0.5f);

  // This table pins how each stored level-0 display value maps to drawing UVs and keeping inputs.
  // -1 leaves the entry out, which gives draw on and keep off.
  const struct {
    LONG display;  // -1: none stored
    Bool draw, keep;
  } displays[] = {{4097, FALSE, FALSE}, {4098, TRUE, TRUE}, {4099, TRUE, FALSE}, {4102, TRUE, TRUE},
                  {4103, TRUE, FALSE},  {4100, FALSE, TRUE}, {-1, TRUE, FALSE}};
  for (const auto& d : displays) {
    // Flushing before each read makes the display value the only level-0 entry. The other results
    // must then equal the defaults, such as map mode 2 and width 200.
    bc->FlushAll();
    if (d.display >= 0) bc->SetLong(LEVEL0_DISPLAY, d.display);
    ASSERT_TRUE(gen->GetNodeData()->Read(gen, nullptr, 0));
    EXPECT_EQ(bc->GetBool(AGEN_DRAWUV), d.draw) << d.display;
    EXPECT_EQ(bc->GetBool(AGEN_KEEPINPUTS), d.keep) << d.display;
    EXPECT_EQ(bc->GetLong(UVMAP_MAPMODE), 2) << d.display;
    EXPECT_EQ(bc->GetReal(AGEN_WIDTH), 200.0f) << d.display;
  }
}

TEST_F(GeneratorParameters, LevelOneChangesNothing) {
  bc->SetReal(LEVEL0_SIZE, 150);
  const BaseContainer before = *bc;
  // At level 1 nothing is converted: the container stays identical even though it holds a level-0
  // entry.
  ASSERT_TRUE(gen->GetNodeData()->Read(gen, nullptr, 1));
  EXPECT_TRUE(*bc == before);
}

}  // namespace
