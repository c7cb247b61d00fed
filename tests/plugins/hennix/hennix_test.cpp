// The rotated-copies generator through the loaded module: where its copies go and what they are
// called, what they carry along, when it rebuilds, and passes that run out of memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "c4d.h"
#include "expect.h"
#include "generator_testing.h"
#include "hennixids.h"
#include "hostctl.h"

namespace {

std::vector<std::string> Names(const BaseObject* root) {
  std::vector<std::string> names;
  for (const BaseObject* c = root ? root->GetDown() : nullptr; c; c = c->GetNext()) names.push_back(c->GetName().std());
  return names;
}

class Hennix : public GeneratorTest {
 protected:
  Hennix() : GeneratorTest(ID_HENNIX, "hennix") {}

  // A cube primitive named name at `at` below parent (the generator when NULL).
  BaseObject* Child(const char* name, const Vector& at, BaseObject* parent = nullptr) {
    BaseObject* op = BaseObject::Alloc(Ocube);
    op->SetName(name);
    op->SetMl(MatrixMove(at));
    Insert(op, parent);
    return op;
  }
};

TEST_F(Hennix, Defaults) {
  const BaseContainer* bc = gen->GetDataInstance();
  EXPECT_EQ(bc->GetLong(HENNIX_COUNT), 12);
  EXPECT_EQ(bc->GetVector(HENNIX_OFFSET), Vector());
  EXPECT_EQ(bc->GetReal(HENNIX_START), 0.0f);
  EXPECT_EQ(bc->GetReal(HENNIX_END), 6.2831855f);
  EXPECT_EQ(bc->GetLong(HENNIX_AXIS), HENNIX_AXIS_YPOS);
}

// Four instances a whole turn about +Y, each a further 10 units up; the copies carry the child's
// tags and children.
TEST_F(Hennix, PlacesNumberedCopiesAroundTheAxis) {
  BaseObject* cube = Child("Cube", Vector(100, 0, 0));
  ASSERT_NE(cube->MakeTag(Tphong), nullptr);
  Child("Inside", Vector(0, 0, 5), cube);
  Set(HENNIX_COUNT, GeData(LONG(4)));
  Set(HENNIX_OFFSET, GeData(Vector(0, 10, 0)));
  ASSERT_TRUE(Pass());
  const BaseObject* root = gen->GetCache();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"Cube", "Cube.2", "Cube.3", "Cube.4"}));
  const Vector at[] = {Vector(100, 0, 0), Vector(0, 10, -100), Vector(-100, 20, 0), Vector(0, 30, 100)};
  const Vector xAxis[] = {Vector(1, 0, 0), Vector(0, 0, -1), Vector(-1, 0, 0), Vector(0, 0, 1)};
  LONG k = 0;
  for (const BaseObject* c = root->GetDown(); c; c = c->GetNext(), ++k) {
    SCOPED_TRACE(c->GetName().std());
    ExpectNear(c->GetMl().off, at[k], 1e-4);
    ExpectNear(c->GetMl().v1, xAxis[k], 1e-6);
    ExpectNear(c->GetMl().v2, Vector(0, 1, 0), 1e-6);
    EXPECT_EQ(c->GetType(), Ocube);
    EXPECT_NE(c->GetTag(Tphong), nullptr);
    ASSERT_NE(c->GetDown(), nullptr);
    EXPECT_EQ(c->GetDown()->GetName().std(), "Inside");
    ExpectNear(c->GetDown()->GetMl().off, Vector(0, 0, 5), 1e-6);
  }
  // The scene's child is consumed and itself unchanged.
  EXPECT_TRUE(cube->GetBit(BIT_CONTROLOBJECT));
  EXPECT_EQ(cube->GetMl().off, Vector(100, 0, 0));
}

TEST_F(Hennix, EachChildIsFollowedByItsOwnCopies) {
  Child("A", Vector(10, 0, 0));
  Child("B", Vector(0, 0, 20));
  Set(HENNIX_COUNT, GeData(LONG(3)));
  Set(HENNIX_END, GeData(Real(3.1415927f)));
  Set(HENNIX_AXIS, GeData(LONG(HENNIX_AXIS_ZPOS)));
  ASSERT_TRUE(Pass());
  const BaseObject* root = gen->GetCache();
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "A.2", "A.3", "B", "B.2", "B.3"}));
  // Three instances over half a turn about +Z: 0, 90 and 180 degrees.
  const Vector at[] = {Vector(10, 0, 0), Vector(0, 10, 0), Vector(-10, 0, 0),
                       Vector(0, 0, 20), Vector(0, 0, 20), Vector(0, 0, 20)};
  LONG k = 0;
  for (const BaseObject* c = root->GetDown(); c; c = c->GetNext(), ++k) ExpectNear(c->GetMl().off, at[k], 1e-5);
}

TEST_F(Hennix, WithoutCopiesTheChildIsOnlyTurnedToTheStart) {
  BaseObject* cube = Child("Cube", Vector(100, 0, 0));
  Set(HENNIX_START, GeData(Real(0.5f)));
  for (LONG n : {1, 0, -3}) {
    Set(HENNIX_COUNT, GeData(n));
    ASSERT_TRUE(Pass());
    const BaseObject* root = gen->GetCache();
    ASSERT_EQ(Names(root), std::vector<std::string>{"Cube"}) << n;
    ExpectNear(root->GetDown()->GetMl(), MatrixRotY(0.5f) * cube->GetMl(), 1e-6);
  }
}

// A count past the description's maximum (100000) makes the maximum: the copies of a child are
// bounded however the count was set. (A memory cap far above what they take keeps a generator
// without the bound from filling the machine.)
TEST_F(Hennix, CountsPastTheMaximumMakeTheMaximum) {
  BaseObject* leaf = BaseObject::Alloc(Onull);
  leaf->SetName("Leaf");
  Insert(leaf, nullptr);
  Set(HENNIX_COUNT, GeData(LONG(2147483647)));
  hostctl::SetMemoryCap(hostctl::OutstandingBytes() + (LLONG(256) << 20));
  const bool passed = Pass();
  hostctl::SetMemoryCap(0);
  ASSERT_TRUE(passed);
  LONG copies = 0;
  const BaseObject* last = nullptr;
  for (const BaseObject* c = gen->GetCache()->GetDown(); c; c = c->GetNext()) {
    ++copies;
    last = c;
  }
  EXPECT_EQ(copies, 100000);
  EXPECT_EQ(last->GetName().std(), "Leaf.100000");
}

TEST_F(Hennix, NoChildrenGiveNothing) {
  ASSERT_TRUE(Pass());
  EXPECT_EQ(gen->GetCache(), nullptr);
}

// A generator below is copied with the rest, and each copy builds its own result.
TEST_F(Hennix, AGeneratorChildRegeneratesInEveryCopy) {
  BaseObject* inner = BaseObject::Alloc(ID_HENNIX);
  inner->SetName("Ring");
  inner->SetParameter(DescID(HENNIX_COUNT), GeData(LONG(2)), 0);
  doc->InsertObject(inner, gen, nullptr);
  Child("Cube", Vector(50, 0, 0), inner);
  Set(HENNIX_COUNT, GeData(LONG(3)));
  ASSERT_TRUE(Pass());
  const BaseObject* root = gen->GetCache();
  ASSERT_EQ(Names(root), (std::vector<std::string>{"Ring", "Ring.2", "Ring.3"}));
  std::vector<const BaseObject*> caches;
  for (const BaseObject* c = root->GetDown(); c; c = c->GetNext()) {
    SCOPED_TRACE(c->GetName().std());
    EXPECT_EQ(Names(c->GetCache()), (std::vector<std::string>{"Cube", "Cube.2"}));
    for (const BaseObject* x : caches) EXPECT_NE(c->GetCache(), x);
    caches.push_back(c->GetCache());
  }
}

TEST_F(Hennix, RebuildsWhenChildrenOrParametersChange) {
  BaseObject* cube = Child("Cube", Vector(100, 0, 0));
  ASSERT_TRUE(Pass());
  ExpectRebuilds({
      {"nothing", [] {}, false},
      {"count", [&] { Set(HENNIX_COUNT, GeData(LONG(5))); }, true},
      {"axis", [&] { Set(HENNIX_AXIS, GeData(LONG(HENNIX_AXIS_XNEG))); }, true},
      {"a child moved", [&] { cube->SetMl(MatrixMove(Vector(0, 0, 70))); }, true},
      {"the generator moved", [&] { gen->SetMl(MatrixMove(Vector(0, 300, 0))); }, false},
      {"nothing again", [] {}, false},
  });
  EXPECT_EQ(Names(gen->GetCache()).size(), 5u);
}

// Every allocation of a rebuilding pass may fail. What is shown is then always each child
// followed by the first few of its copies in order: a copy that fails ends that child's copies,
// and the next child still gets all of its own.
TEST_F(Hennix, RunningOutOfMemoryEndsOnlyThatChildsCopies) {
  Child("A", Vector(100, 0, 0));
  Child("B", Vector(0, 0, 100));
  Set(HENNIX_COUNT, GeData(LONG(4)));
  // The cubes' own polygon caches are built once here, so that the sweep's failures fall in the
  // rebuilds the parameter changes cause.
  ASSERT_TRUE(Pass());
  bool shortA = false, nothing = false;
  hostctl::SweepAllocationFailures([&](LLONG k) {
    gen->SetParameter(DescID(HENNIX_START), GeData(Real(k) * 1e-3f), 0);
    Pass();
    const BaseObject* root = gen->GetCache();
    if (!root) {
      nothing = true;
      return;
    }
    const std::vector<std::string> names = Names(root);
    size_t i = 0;
    LONG copies[2] = {0, 0};
    for (int child = 0; child < 2; ++child) {
      const std::string base = child == 0 ? "A" : "B";
      ASSERT_LT(i, names.size()) << "allocation " << k;
      ASSERT_EQ(names[i++], base) << "allocation " << k;
      while (i < names.size() && names[i] == base + "." + std::to_string(copies[child] + 2)) ++copies[child], ++i;
    }
    EXPECT_EQ(i, names.size()) << "allocation " << k;
    if (copies[0] < 3 && copies[1] == 3) shortA = true;
  });
  EXPECT_TRUE(shortA);
  EXPECT_TRUE(nothing);
  hostctl::StopFailing();
  gen->SetParameter(DescID(HENNIX_START), GeData(Real(0)), 0);
  ASSERT_TRUE(Pass());
  EXPECT_EQ(Names(gen->GetCache()).size(), 8u);
}

}  // namespace
