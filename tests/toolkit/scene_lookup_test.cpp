// Phong settings, tag lookup by name and polygon areas over the host's scene model.
#include <gtest/gtest.h>

#include "c4d.h"
#include "myGeometry.h"
#include "myc4dtools.h"

namespace {

// A polygon object that frees itself; tags are added by each test.
class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override { op_ = PolygonObject::Alloc(0, 0); ASSERT_NE(op_, nullptr); }
  void TearDown() override { PolygonObject::Free(op_); }
  BaseTag* AddTag(LONG type, const char* name) {
    BaseTag* last = nullptr;
    for (BaseTag* t = op_->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) last = t;
    BaseTag* tag = op_->MakeTag(type, last);
    if (tag) tag->SetName(name);
    return tag;
  }
  PolygonObject* op_ = nullptr;
};

using PhongSettings = SceneFixture;

struct Phong {
  LONG has, angleLimit;
  Real angle;
  LONG useEdges;
};

Phong Read(PolygonObject* op) {
  Phong p{-7, -7, -7.0f, -7};  // sentinels show what is left untouched
  GetPhongSettings(op, p.has, p.angleLimit, p.angle, p.useEdges);
  return p;
}

TEST_F(PhongSettings, WithoutTagLeavesValuesUntouched) {
  AddTag(Tpolygonselection, "sel");
  const Phong p = Read(op_);
  EXPECT_EQ(p.has, 0);
  EXPECT_EQ(p.angleLimit, -7);
  EXPECT_EQ(p.angle, -7.0f);
  EXPECT_EQ(p.useEdges, -7);
  EXPECT_EQ(Read(nullptr).has, 0);
}

TEST_F(PhongSettings, ReadsTheTagsContainer) {
  BaseTag* tag = AddTag(Tphong, "");
  ASSERT_NE(tag, nullptr);
  BaseContainer* bc = tag->GetDataInstance();
  bc->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
  bc->SetReal(PHONGTAG_PHONG_ANGLE, 0.5f);
  bc->SetBool(PHONGTAG_PHONG_USEEDGES, TRUE);
  const Phong p = Read(op_);
  EXPECT_EQ(p.has, 1);
  EXPECT_EQ(p.angleLimit, 1);
  EXPECT_EQ(p.angle, 0.5f);
  EXPECT_EQ(p.useEdges, 1);
}

TEST_F(PhongSettings, MissingIdsGiveDefaults) {
  BaseTag* tag = AddTag(Tphong, "");
  ASSERT_NE(tag, nullptr);
  tag->GetDataInstance()->FlushAll();
  const Phong p = Read(op_);
  EXPECT_EQ(p.has, 1);
  EXPECT_EQ(p.angleLimit, 0);
  EXPECT_EQ(p.angle, 3.1415927f);
  EXPECT_EQ(p.useEdges, 0);
}

using FindTag = SceneFixture;

TEST_F(FindTag, ByNameAndType) {
  BaseTag* unnamed = AddTag(Tphong, "");
  BaseTag* uvw = AddTag(Tuvw, "Sel");
  BaseTag* sel1 = AddTag(Tpolygonselection, "Sel");
  AddTag(Tpolygonselection, "Sel");
  BaseTag* other = AddTag(Tpolygonselection, "Other");
  ASSERT_TRUE(unnamed && uvw && sel1 && other);
  const struct {
    const char* name;
    LONG type;
    BaseTag* expected;
  } cases[] = {
      {"Sel", Tpolygonselection, sel1},  // the first match in tag order
      {"Sel", Tuvw, uvw},
      {"Sel", Tbase, uvw},               // any tag type
      {"Other", Tpolygonselection, other},
      {"Other", Tuvw, nullptr},          // right name, wrong type
      {"sel", Tpolygonselection, nullptr},
      {"", Tphong, nullptr},             // an empty name never matches, even an unnamed tag
      {"Sel", -1, nullptr},              // a negative type matches nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindTagByName(c.name, op_, c.type), c.expected) << c.name << " " << c.type;
  EXPECT_EQ(FindTagByName("Sel", nullptr, Tbase), nullptr);
}

TEST(PolygonArea, SquareAndItsHalf) {
  const Vector points[] = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)};
  EXPECT_FLOAT_EQ(PolygonArea(CPolygon(0, 1, 2, 3), points), 1.0f);
  EXPECT_FLOAT_EQ(PolygonArea(CPolygon(0, 1, 2), points), 0.5f);
  // A concave quad (a dart) is measured along the diagonal a-c, as the contract says.
  const Vector dart[] = {Vector(0, 0, 0), Vector(2, 1, 0), Vector(0, 2, 0), Vector(1, 1, 0)};
  EXPECT_FLOAT_EQ(PolygonArea(CPolygon(0, 1, 2, 3), dart), 3.0f);
}

}  // namespace
