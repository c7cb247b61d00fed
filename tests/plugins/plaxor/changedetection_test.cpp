// The change checksums' feeds and the common ancestor the input check watches up to.
#include <gtest/gtest.h>

#include "c4d.h"
#include "changedetection.h"
#include "generator_fixtures.h"

namespace {

// Builds the expected feed for one object: both identity words, then its dirty counter for the
// given flags.
void Feed(Checksum& c, BaseObject* op, ULONG flags) {
  ULONG first, second;
  GetNodeIdentity(op, first, second);
  c.Update(first);
  c.Update(second);
  c.Update(op->GetDirty(LONG(flags)));
}

// root [a [a1 [a11]], b]; other
class Hierarchy : public ::testing::Test {
 protected:
  // b is inserted before a with no predecessor, so a ends up first under root and the walk order
  // is root, a, a1, a11, b.
  void SetUp() override {
    doc = BaseDocument::Alloc();
    for (BaseObject** o : {&root, &a, &a1, &a11, &b, &other}) *o = BaseObject::Alloc(Onull);
    doc->InsertObject(other, nullptr, nullptr);
    doc->InsertObject(root, nullptr, nullptr);
    doc->InsertObject(b, root, nullptr);
    doc->InsertObject(a, root, nullptr);
    doc->InsertObject(a1, a, nullptr);
    doc->InsertObject(a11, a1, nullptr);
    // Counters that differ per object and per kind.
    a->SetMl(Matrix());
    // a1 is marked dirty twice, so its data counter differs from root's.
    a1->SetDirty(DIRTY_DATA);
    a1->SetDirty(DIRTY_DATA);
    b->SetMl(Matrix());
    root->SetDirty(DIRTY_DATA);
  }
  void TearDown() override { BaseDocument::Free(doc); }

  BaseDocument* doc = nullptr;
  BaseObject *root, *a, *a1, *a11, *b, *other;
};

TEST_F(Hierarchy, DownFeedsTheObjectThenItsSubtreeInOrder) {
  Checksum got, want;
  GetDirtyHierarchy(got, root, 6);
  for (BaseObject* o : {root, a, a1, a11, b}) Feed(want, o, 6);
  EXPECT_EQ(got.GetValue(), want.GetValue());
  Checksum none;
  // A null start feeds nothing, leaving the checksum at its initial 0xFFFFFFFF.
  GetDirtyHierarchy(none, nullptr, 6);
  EXPECT_EQ(none.GetValue(), 0xFFFFFFFFu);
}

TEST_F(Hierarchy, DeformCachesFeedTheirIdentitiesOrMinusOne) {
  PolygonObject* deformed = genfix::Triangle("deformed");
  // With no predecessor, deformed goes in first under a1, ahead of a11.
  doc->InsertObject(deformed, a1, nullptr);
  doc->InsertObject(genfix::MakeShift("shift"), deformed, nullptr);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  BaseObject* dc = deformed->GetDeformCache();
  ASSERT_NE(dc, nullptr);
  const auto feed = [](Checksum& c, BaseObject* node) {
    ULONG first, second;
    GetNodeIdentity(node, first, second);
    c.Update(first);
    c.Update(second);
  };
  Checksum got, want;
  GetDeformCacheHierarchy(got, root);
  // root, a, a1, deformed (and its deformer below it), a11, b: deformed comes first under a1.
  for (BaseObject* cache : {static_cast<BaseObject*>(nullptr), static_cast<BaseObject*>(nullptr),
                            static_cast<BaseObject*>(nullptr), dc, static_cast<BaseObject*>(nullptr),
                            static_cast<BaseObject*>(nullptr), static_cast<BaseObject*>(nullptr)})
    feed(want, cache);
  EXPECT_EQ(got.GetValue(), want.GetValue());
  // Moving an ancestor makes the host replace the deform cache: the feed tells.
  a->SetMl(MatrixMove(Vector(5, 0, 0)));
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  Checksum moved;
  GetDeformCacheHierarchy(moved, root);
  EXPECT_NE(moved.GetValue(), got.GetValue());
}

TEST_F(Hierarchy, UpFeedsTheAncestorsBelowTheStop) {
  const struct {
    BaseObject* stop;
    std::vector<BaseObject*> fed;
  } cases[] = {{nullptr, {a1, a, root}}, {root, {a1, a}}, {a, {a1}}, {b, {a1, a, root}}};
  for (const auto& c : cases) {
    Checksum got, want;
    GetDirtyHierarchyUp(got, a11, c.stop, 2);
    for (BaseObject* o : c.fed) Feed(want, o, 2);
    EXPECT_EQ(got.GetValue(), want.GetValue()) << c.fed.size();
  }
}

TEST_F(Hierarchy, CommonParent) {
  const struct {
    const char* what;
    BaseObject *x, *y, *want;
  } cases[] = {{"siblings", a, b, root},       {"cousins", a11, b, root}, {"nephew", a1, b, root},
               {"grandchild", a11, a, nullptr}, {"ancestor", a, a11, nullptr}, {"other tree", a1, other, nullptr},
               {"top level", root, other, nullptr}, {"null", a, nullptr, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(FindCommonParent(c.x, c.y), c.want) << c.what;
}

// A chain deeper than 127 is cut below its root, so no common parent is found through it.
TEST(CommonParent, ChainsLongerThan127AreCut) {
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* top = BaseObject::Alloc(Onull);
  doc->InsertObject(top, nullptr, nullptr);
  BaseObject* side = BaseObject::Alloc(Onull);
  doc->InsertObject(side, top, nullptr);
  BaseObject* p = top;
  // p ends 130 levels below top, so the walk up from p is cut before it reaches top, the parent
  // that side shares.
  for (int i = 0; i < 130; ++i) {
    BaseObject* c = BaseObject::Alloc(Onull);
    doc->InsertObject(c, p, nullptr);
    p = c;
  }
  EXPECT_EQ(FindCommonParent(p, side), nullptr);
  BaseDocument::Free(doc);
}

}  // namespace
