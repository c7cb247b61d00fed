// Objects in caches lie in the document of the object whose cache they are, at any depth, so
// that links to them resolve there and tags on them know their document.
#include <gtest/gtest.h>

#include "c4d.h"
#include "generator_fixtures.h"

namespace {

TEST(CacheDocument, CachesLieInTheirOwnersDocument) {
  BaseDocument* doc = BaseDocument::Alloc();
  BaseDocument* other = BaseDocument::Alloc();
  // outer generator [inner generator [mesh [shift]]], and a spline with a deformer.
  BaseObject* outer = genfix::MakeGenerator("outer");
  BaseObject* inner = genfix::MakeGenerator("inner");
  PolygonObject* mesh = PolygonObject::Alloc(3, 1);
  mesh->GetPolygonW()[0] = CPolygon(0, 1, 2);
  mesh->MakeTag(Tphong);
  doc->InsertObject(outer, nullptr, nullptr);
  doc->InsertObject(inner, outer, nullptr);
  doc->InsertObject(mesh, inner, nullptr);
  doc->InsertObject(genfix::MakeShift("shift"), mesh, nullptr);
  SplineObject* sp = SplineObject::Alloc(2, 0);
  doc->InsertObject(sp, nullptr, nullptr);
  doc->InsertObject(genfix::MakeShift("bend"), sp, nullptr);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));

  BaseObject* cache = outer->GetCache();
  ASSERT_NE(cache, nullptr);
  // The copy of the mesh, two levels down (the null of the clones, the inner generator's copy).
  BaseObject* deep = cache;
  while (deep && !deep->GetTag(Tphong)) deep = deep->GetDown();
  ASSERT_NE(deep, nullptr);
  ASSERT_NE(deep->GetUp(), nullptr);
  const struct {
    const char* what;
    BaseObject* op;
  } cases[] = {{"generator cache", cache}, {"deep in a cache", deep}, {"deform cache", mesh->GetDeformCache()},
               {"line form", sp->GetDeformCache()}};
  for (const auto& c : cases) {
    ASSERT_NE(c.op, nullptr) << c.what;
    EXPECT_EQ(c.op->GetDocument(), doc) << c.what;
    BaseLink link;
    link.SetLink(c.op);
    EXPECT_EQ(link.GetLink(doc), c.op) << c.what;
    EXPECT_EQ(link.GetLink(other), nullptr) << c.what;
  }
  // A tag on an object in a cache too.
  EXPECT_EQ(deep->GetTag(Tphong)->GetDocument(), doc);
  // A free-standing object is in no document.
  BaseObject* loose = BaseObject::Alloc(Onull);
  EXPECT_EQ(loose->GetDocument(), nullptr);
  BaseObject::Free(loose);
  BaseDocument::Free(other);
  BaseDocument::Free(doc);
}

}  // namespace
