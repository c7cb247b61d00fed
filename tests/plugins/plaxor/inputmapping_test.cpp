// The records of the objects to be mapped (their layout frames, governing tags and listing
// order, and a listing that runs out of memory) and where input links are moved before use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d.h"
#include "expect.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "inputmapping.h"
#include "plaxor_scene.h"

namespace {

// `at` is a local place, relative to the parent the null is later inserted under.
BaseObject* Null(const char* name, const Vector& at = Vector()) {
  BaseObject* op = BaseObject::Alloc(Onull);
  op->SetName(name);
  op->SetMl(MatrixMove(at));
  return op;
}

// gen [a (tag, 5002 off) [a1 [a11]], b [b1 (tag) [b11]], c [c1]]
class Records : public plaxortest::GeneratorScene {
 protected:
  void SetUp() override {
    GeneratorScene::SetUp();
    a = Null("a", Vector(10, 0, 0));
    a1 = Null("a1", Vector(0, 10, 0));
    a11 = Null("a11");
    b = Null("b", Vector(0, 0, 10));
    b1 = Null("b1", Vector(1, 0, 0));
    b11 = Null("b11", Vector(2, 0, 0));
    c = Null("c");
    c1 = Null("c1");
    // With no predecessor, each object is inserted first under its parent, so inserting c, b, a
    // leaves them in the order a, b, c.
    doc->InsertObject(c, gen, nullptr);
    doc->InsertObject(b, gen, nullptr);
    doc->InsertObject(a, gen, nullptr);
    doc->InsertObject(a1, a, nullptr);
    doc->InsertObject(a11, a1, nullptr);
    doc->InsertObject(b1, b, nullptr);
    doc->InsertObject(b11, b1, nullptr);
    doc->InsertObject(c1, c, nullptr);
    tagA = a->MakeTag(ID_TUVMAP);
    // This tag governs a, and its recursion off keeps a1 and a11 out of the listing.
    tagA->GetDataInstance()->SetBool(UVMAP_RECURSE, FALSE);
    tagB1 = b1->MakeTag(ID_TUVMAP);
  }

  BaseObject *a, *a1, *a11, *b, *b1, *b11, *c, *c1;
  BaseTag *tagA, *tagB1;
};

TEST_F(Records, ListedParentsFirstWithTheirGoverningTags) {
  InputInfoAllocator alloc(kInputInfoPoolBlock);
  ASSERT_TRUE(alloc.IsValid());
  DynArray<InputInfo*> list;
  InputInfo root;
  // The root record stands in as the parent of the top-level objects.
  ASSERT_TRUE(BuildInputInfoList(alloc, list, gen->GetDown(), &root, bc));
  const struct {
    BaseObject* object;
    BaseTag* tag;
    Vector layout;
    size_t parent;  // index in the list; the root record for ~0
  } want[] = {{a, tagA, Vector(10, 0, 0), ~size_t(0)},  {b, nullptr, Vector(0, 0, 10), ~size_t(0)},
              {b1, tagB1, Vector(1, 0, 10), 1},           {b11, tagB1, Vector(3, 0, 10), 2},
              {c, nullptr, Vector(), ~size_t(0)},         {c1, nullptr, Vector(), 4}};
  ASSERT_EQ(list.GetCount(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < list.GetCount(); ++i) {
    SCOPED_TRACE(list[i]->object->GetName().std());
    EXPECT_EQ(list[i]->object, want[i].object);
    EXPECT_EQ(list[i]->tag, want[i].tag);
    EXPECT_EQ(list[i]->parent, want[i].parent == ~size_t(0) ? &root : list[want[i].parent]);
    ExpectNear(list[i]->layout, MatrixMove(want[i].layout), 1e-6);
    // Fresh records are unmapped: their inverse mapped frame is the identity, and mapped is false.
    ExpectNear(list[i]->inverseMapped, Matrix(), 0);
    EXPECT_FALSE(list[i]->mapped);
  }
  // The generator's own 5002 off lists the top level only.
  bc->SetBool(UVMAP_RECURSE, FALSE);
  DynArray<InputInfo*> top;
  // The allocator is reused for a second listing; only a, b and c are listed.
  ASSERT_TRUE(BuildInputInfoList(alloc, top, gen->GetDown(), &root, bc));
  EXPECT_EQ(top.GetCount(), 3u);
}

TEST_F(Records, AListingShortOfMemoryFailsInsteadOfLeavingARecordOut) {
  LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
    InputInfoAllocator alloc(kInputInfoPoolBlock);
    DynArray<InputInfo*> list;
    InputInfo root;
    const Bool ok = alloc.IsValid() && BuildInputInfoList(alloc, list, gen->GetDown(), &root, bc);
    const bool failed = hostctl::FailedCount() > 0;
    // The listing succeeds exactly when no allocation failed. A shortage is reported, never hidden
    // by leaving a record out.
    EXPECT_EQ(ok, !failed);
    // What was listed has every parent listed before it.
    for (size_t i = 0; i < list.GetCount(); ++i) {
      bool found = list[i]->parent == &root;
      for (size_t j = 0; j < i && !found; ++j) found = list[j] == list[i]->parent;
      EXPECT_TRUE(found) << i;
    }
  });
  // The sweep must have run more than twice, so it passed through several allocations of the
  // listing.
  EXPECT_GT(runs, 2);
}

// top [gen [own [ownChild], inner (input generator) [innerPoly]]], holder (input generator)
// [poly [polyChild]], other
TEST(FixMapLinks, LinksMoveToWhatHoldsTheirGeometry) {
  plaxortest::Register();
  genfix::Register();
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* top = Null("top");
  BaseObject* gen = BaseObject::Alloc(ID_AGENERATOR);
  BaseObject* own = Null("own");
  BaseObject* ownChild = Null("ownChild");
  BaseObject* inner = genfix::MakeGenerator("inner");
  BaseObject* innerPoly = Null("innerPoly");
  BaseObject* holder = genfix::MakeGenerator("holder");
  BaseObject* poly = Null("poly");
  BaseObject* polyChild = Null("polyChild");
  BaseObject* other = Null("other");
  doc->InsertObject(other, nullptr, nullptr);
  doc->InsertObject(holder, nullptr, nullptr);
  doc->InsertObject(top, nullptr, nullptr);
  doc->InsertObject(gen, top, nullptr);
  doc->InsertObject(inner, gen, nullptr);
  doc->InsertObject(own, gen, nullptr);
  doc->InsertObject(ownChild, own, nullptr);
  doc->InsertObject(innerPoly, inner, nullptr);
  doc->InsertObject(poly, holder, nullptr);
  doc->InsertObject(polyChild, poly, nullptr);
  const struct {
    BaseObject* op;
    BaseObject* link;
    BaseObject* fixed;
    BaseObject* child;
  } cases[] = {
      {gen, other, other, nullptr},       {gen, gen, nullptr, nullptr},     {gen, top, nullptr, nullptr},
      {gen, own, own, own},               {gen, ownChild, ownChild, own},   {gen, innerPoly, inner, inner},
      {gen, poly, holder, nullptr},       {gen, polyChild, holder, nullptr}, {gen, holder, holder, nullptr},
      {gen, nullptr, nullptr, nullptr},   {nullptr, poly, holder, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link ? c.link->GetName().std() : std::string("no link"));
    BaseObject* link = c.link;
    // child starts as an unrelated object, so cases that expect nullptr show that the call writes
    // it.
    BaseObject* child = other;
    // A link below the generator stays and gives the generator's top-level child holding it,
    // unless it lies inside an input generator, which then takes its place. A link into a
    // generator elsewhere moves to that generator. A link to the generator or to its parent is
    // cleared.
    FixMapLinksForGenerators(link, c.op, child);
    EXPECT_EQ(link, c.fixed);
    EXPECT_EQ(child, c.child);
  }
  BaseDocument::Free(doc);
}

}  // namespace
