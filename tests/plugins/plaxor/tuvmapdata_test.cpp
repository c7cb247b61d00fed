// The override tag: its defaults, validation, enabling and the button that copies the enclosing
// generator's settings.
#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl_attributes.h"
#include "plaxor_scene.h"

namespace {

// generator [mid [leaf]], the tag on leaf.
class OverrideTag : public plaxortest::GeneratorScene {
 protected:
  // The fixture nests the generator, then mid, then leaf, and puts the tag on leaf, so the tag
  // sits two levels below the generator. The button test depends on the copy reaching up past mid.
  void SetUp() override {
    GeneratorScene::SetUp();
    mid = BaseObject::Alloc(Onull);
    leaf = BaseObject::Alloc(Onull);
    doc->InsertObject(mid, gen, nullptr);
    doc->InsertObject(leaf, mid, nullptr);
    tag = BaseTag::Alloc(ID_TUVMAP);
    // Every test dereferences tag, so SetUp stops here if the tag type cannot be allocated.
    ASSERT_NE(tag, nullptr);
    leaf->InsertTag(tag);
    // tbc points at the tag's own container, so reads after an edit or a button press see the new
    // values without fetching the container again.
    tbc = tag->GetDataInstance();
  }

  BaseObject *mid = nullptr, *leaf = nullptr;
  BaseTag* tag = nullptr;
  BaseContainer* tbc = nullptr;  // the tag's parameters
};

TEST_F(OverrideTag, Defaults) {
  // GetIndexId reads by position, so this checks the container's order as well as which ids it
  // holds.
  const LONG order[] = {4001, 4002, 4003, 4004, 4005, 5001, 5002};
  for (LONG i = 0; i < 7; ++i) EXPECT_EQ(tbc->GetIndexId(i), order[i]);
  EXPECT_EQ(tbc->GetLong(UVMAP_UPMODE), 1);
  EXPECT_EQ(tbc->GetVector(UVMAP_UPVECTOR), Vector(0, 1, 0));
  EXPECT_FALSE(tbc->GetBool(UVMAP_VERTEXSCALE));
  EXPECT_FALSE(tbc->GetBool(UVMAP_NEGATEHEIGHT));  // the generator's is on
  EXPECT_EQ(tbc->GetReal(UVMAP_HEIGHTFACTOR), 1.0f);
  EXPECT_EQ(tbc->GetLong(UVMAP_MAPMODE), 2);
  EXPECT_TRUE(tbc->GetBool(UVMAP_RECURSE));
  EXPECT_EQ(tag->GetInfo(), TUVMAP_INFO);
}

TEST_F(OverrideTag, ValidationAndEnabling) {
  // EditParameter takes the edit path that validates input, unlike SetReal. Both a negative factor
  // and NaN are expected to come out as 0.
  for (Real bad : {-2.0f, std::numeric_limits<Real>::quiet_NaN()}) {
    ASSERT_TRUE(hostctl::EditParameter(tag, DescID(UVMAP_HEIGHTFACTOR), GeData(bad)));
    EXPECT_EQ(tbc->GetReal(UVMAP_HEIGHTFACTOR), 0.0f);
  }
  for (LONG mode : {0, 1, 2, 3}) {
    tbc->SetLong(UVMAP_UPMODE, mode);
    EXPECT_EQ(IsParameterEnabled(tag, DescID(UVMAP_UPVECTOR)), mode != 1) << mode;
  }
  EXPECT_TRUE(IsParameterShown(tag, DescID(TUVMAP_COPYSETTINGS)));
}

TEST_F(OverrideTag, TheButtonCopiesTheGeneratorTwoLevelsUp) {
  BaseContainer* g = gen->GetDataInstance();
  g->SetLong(UVMAP_UPMODE, 3);
  g->SetVector(UVMAP_UPVECTOR, Vector(1, 0, 0));
  g->SetBool(UVMAP_VERTEXSCALE, TRUE);
  g->SetReal(UVMAP_HEIGHTFACTOR, 2.5f);
  g->SetLong(UVMAP_MAPMODE, 1);
  g->SetBool(UVMAP_RECURSE, FALSE);
  // The dirty counts are read before the press, and the press must raise both the tag's count and
  // the count of the object carrying it.
  const ULONG tag0 = tag->GetDirty(DIRTY_DATA), leaf0 = leaf->GetDirty(DIRTY_DATA);
  EXPECT_TRUE(hostctl::PressButton(tag, DescID(TUVMAP_COPYSETTINGS)));
  EXPECT_EQ(tbc->GetLong(UVMAP_UPMODE), 3);
  EXPECT_EQ(tbc->GetVector(UVMAP_UPVECTOR), Vector(1, 0, 0));
  EXPECT_TRUE(tbc->GetBool(UVMAP_VERTEXSCALE));
  // Negate height was not set on the generator above, yet it arrives as true, because the
  // generator's default for it is on.
  EXPECT_TRUE(tbc->GetBool(UVMAP_NEGATEHEIGHT));
  EXPECT_EQ(tbc->GetReal(UVMAP_HEIGHTFACTOR), 2.5f);
  EXPECT_EQ(tbc->GetLong(UVMAP_MAPMODE), 1);
  EXPECT_FALSE(tbc->GetBool(UVMAP_RECURSE));
  // AGEN_WIDTH is not set in this test, so 200 is the generator's own value for it.
  EXPECT_EQ(tbc->GetReal(AGEN_WIDTH), 200.0f);  // the whole container comes along
  EXPECT_GT(tag->GetDirty(DIRTY_DATA), tag0);
  EXPECT_GT(leaf->GetDirty(DIRTY_DATA), leaf0);
}

TEST_F(OverrideTag, OutsideAGeneratorTheButtonChangesNothing) {
  BaseObject* loose = BaseObject::Alloc(Onull);
  doc->InsertObject(loose, nullptr, nullptr);
  // The tag now sits on a top-level object with no generator above it.
  loose->InsertTag(tag);
  const BaseContainer before = *tbc;
  const ULONG tag0 = tag->GetDirty(DIRTY_DATA), loose0 = loose->GetDirty(DIRTY_DATA);
  EXPECT_TRUE(hostctl::PressButton(tag, DescID(TUVMAP_COPYSETTINGS)));
  // The press is still reported as handled, yet the container is unchanged and neither dirty count
  // moves.
  EXPECT_TRUE(*tbc == before);
  EXPECT_EQ(tag->GetDirty(DIRTY_DATA), tag0);
  EXPECT_EQ(loose->GetDirty(DIRTY_DATA), loose0);
  // A tag on no object, and another button, do nothing either.
  tag->Remove();
  EXPECT_TRUE(hostctl::PressButton(tag, DescID(TUVMAP_COPYSETTINGS)));
  EXPECT_TRUE(*tbc == before);
  leaf->InsertTag(tag);
  // The tag is back under the generator, so a copy would change the container here. Pressing a
  // non-button id must therefore be what leaves it unchanged.
  EXPECT_TRUE(hostctl::PressButton(tag, DescID(UVMAP_UPMODE)));
  EXPECT_TRUE(*tbc == before);
}

}  // namespace
