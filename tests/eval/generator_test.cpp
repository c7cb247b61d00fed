// Generators in the evaluation pass: when GetVirtualObjects runs and what the host keeps of its
// result, the change tracking generators rely on (IsDirty, Touch, dependence lists, checked
// hierarchy clones), deformers on caches, breaks and allocation failures.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "c4d.h"
#include "expect.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "hostctl_eval.h"

namespace {

using namespace genfix;

// Everything the pass keeps below the objects from op on: names, points, caches and deform
// caches, so two passes can be compared.
void Describe(std::ostringstream& out, const BaseObject* op, int depth) {
  for (; op; op = op->GetNext()) {
    out << std::string(size_t(depth) * 2, ' ') << op->GetName().std() << " type " << op->GetType();
    if (op->GetBit(BIT_CONTROLOBJECT)) out << " marked";
    const Matrix m = op->GetMl();
    out << " at " << m.off.x << "," << m.off.y << "," << m.off.z;
    if (const PointObject* po = dynamic_cast<const PointObject*>(op))
      for (LONG i = 0; i < po->GetPointCount(); ++i)
        out << " (" << po->GetPointR()[i].x << "," << po->GetPointR()[i].y << "," << po->GetPointR()[i].z << ")";
    out << "\n";
    if (op->GetCache()) {
      out << std::string(size_t(depth) * 2, ' ') << "cache:\n";
      Describe(out, op->GetCache(), depth + 1);
    }
    if (op->GetDeformCache()) {
      out << std::string(size_t(depth) * 2, ' ') << "deformed:\n";
      Describe(out, op->GetDeformCache(), depth + 1);
    }
    Describe(out, op->GetDown(), depth + 1);
  }
}

std::string Describe(const BaseDocument* doc) {
  std::ostringstream out;
  Describe(out, doc->GetFirstObject(), 0);
  return out.str();
}

class Generators : public ::testing::Test {
 protected:
  void SetUp() override {
    Register();
    hostctl::ClearConsole();
    doc = BaseDocument::Alloc();
  }
  void TearDown() override { BaseDocument::Free(doc); }

  void Pass() { ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0)); }
  // A generator "gen" at the top with one triangle "child" (returned in *child).
  BaseObject* GeneratorOverTriangle(BaseObject** child = nullptr) {
    BaseObject* gen = MakeGenerator("gen");
    Insert(gen);
    BaseObject* t = Triangle("child");
    Insert(t, gen);
    if (child) *child = t;
    return gen;
  }
  void Insert(BaseObject* op, BaseObject* parent = nullptr) {
    doc->InsertObject(op, parent, parent ? static_cast<BaseObject*>(parent->GetDownLast()) : nullptr);
  }

  BaseDocument* doc = nullptr;
};

// --- Calls, results and the cache ----------------------------------------------------------------

class GeneratorPatterns : public Generators, public ::testing::WithParamInterface<LONG> {};

// A scene: gen { a { b }, c, inner { d } }, and an unrelated object beside gen.
TEST_P(GeneratorPatterns, RebuildOnlyWhenAnInputChanged) {
  BaseObject* gen = MakeGenerator("gen", GetParam());
  Insert(gen);
  PolygonObject* a = Triangle("a");
  Insert(a, gen);
  PolygonObject* b = Triangle("b");
  Insert(b, a);
  PolygonObject* c = Triangle("c");
  Insert(c, gen);
  BaseObject* inner = MakeGenerator("inner");
  Insert(inner, gen);
  Insert(Triangle("d"), inner);
  PolygonObject* other = Triangle("other");
  Insert(other);

  Pass();
  Generator* g = Generator::Of(gen);
  EXPECT_EQ(g->calls, 1);
  EXPECT_EQ(g->builds, 1);
  BaseObject* cache = gen->GetCache();
  ASSERT_NE(cache, nullptr);
  // Its inputs are consumed; the other object is not.
  EXPECT_TRUE(a->GetBit(BIT_CONTROLOBJECT));
  EXPECT_TRUE(b->GetBit(BIT_CONTROLOBJECT));
  EXPECT_FALSE(other->GetBit(BIT_CONTROLOBJECT));

  // A second pass calls the generator again, builds nothing and allocates nothing.
  hostctl::ResetAllocator();
  Pass();
  EXPECT_EQ(hostctl::AllocationCount(), 0);
  EXPECT_EQ(g->calls, 2);
  EXPECT_EQ(g->builds, 1);
  EXPECT_EQ(gen->GetCache(), cache);
  EXPECT_TRUE(a->GetBit(BIT_CONTROLOBJECT));

  struct Case {
    const char* what;
    std::function<void()> change;
    LONG builds;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"a child's points", [&] { a->GetPointW()[0] = Vector(1, 2, 3); }, 1},
      {"a child's matrix", [&] { a->SetMl(MatrixMove(Vector(0, 5, 0))); }, 1},
      {"a grandchild", [&] { b->GetPointW()[1] = Vector(7, 0, 0); }, 1},
      {"a child added", [&] { Insert(BaseObject::Alloc(Onull), gen); }, 1},
      {"a child moved", [&] { c->InsertBefore(a); }, 1},
      {"a child moved one level down", [&] { c->InsertUnder(a); }, 1},
      {"its own parameter", [&] { gen->SetParameter(DescID(GEN_OTHER), GeData(Real(2)), 0); }, 1},
      {"an inner generator's cache", [&] { Generator::Of(inner)->forceBuild = true; }, 1},
      {"moving the generator", [&] { gen->SetMl(MatrixMove(Vector(100, 0, 0))); }, 0},
      {"another object", [&] { other->GetPointW()[0] = Vector(0, 0, 9); other->SetMl(MatrixMove(Vector(9, 0, 0))); }, 0},
  };
  for (const Case& k : cases) {
    const LONG before = g->builds;
    k.change();
    Pass();
    EXPECT_EQ(g->builds - before, k.builds) << k.what;
    ASSERT_NE(gen->GetCache(), nullptr) << k.what;
    if (k.builds == 0) {
      EXPECT_EQ(gen->GetCache(), cache) << k.what;
    }
    cache = gen->GetCache();
  }
}

INSTANTIATE_TEST_SUITE_P(Patterns, GeneratorPatterns, ::testing::Values(PATTERN_CHECKED, PATTERN_DEPENDENCES),
                         [](const ::testing::TestParamInfo<LONG>& info) {
                           return info.param == PATTERN_CHECKED ? std::string("CheckedClone") : std::string("DependenceList");
                         });

TEST_F(Generators, HierarchyHelpGivesDocumentThreadAndGlobalMatrix) {
  BaseObject* parent = BaseObject::Alloc(Onull);
  parent->SetMl(MatrixMove(Vector(10, 0, 0)));
  Insert(parent);
  BaseObject* gen = MakeGenerator("gen");
  gen->SetMl(MatrixRotZ(Rad(90.0f)));
  Insert(gen, parent);
  // A generator in gen's cache: its matrix is gen's global matrix times the cache's matrices.
  BaseObject* inner = MakeGenerator("inner");
  inner->SetMl(MatrixMove(Vector(0, 3, 0)));
  Insert(inner, gen);
  Insert(Triangle("t"), inner);
  BaseThread thread;
  ASSERT_TRUE(doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0));
  Generator* g = Generator::Of(gen);
  EXPECT_EQ(g->doc, doc);
  EXPECT_EQ(g->thread, &thread);
  EXPECT_EQ(g->mg, gen->GetMg());
  // The clone of inner lies under the null that gen's cache is.
  BaseObject* innerClone = gen->GetCache()->GetDown();
  ASSERT_NE(innerClone, nullptr);
  ASSERT_EQ(innerClone->GetType(), kGenerator);
  const Matrix expected = gen->GetMg() * gen->GetCache()->GetMl() * innerClone->GetMl();
  ExpectNear(Generator::Of(innerClone)->mg, expected, 1e-5);
  EXPECT_EQ(Generator::Of(innerClone)->doc, doc);
  EXPECT_NE(innerClone->GetCache(), nullptr);  // evaluated like the document's objects
}

TEST_F(Generators, ResultsNullAndRefused) {
  BaseObject* child = nullptr;
  BaseObject* gen = GeneratorOverTriangle(&child);
  Pass();
  BaseObject* cache = gen->GetCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_FALSE(gen->CheckCache(nullptr));
  const ULONG counter = gen->GetDirty(DIRTY_CACHE);

  // A node that lies in a tree is refused: the cache stays.
  gen->SetParameter(DescID(GEN_RESULT), GeData(RESULT_IN_TREE), 0);
  Pass();
  EXPECT_EQ(gen->GetCache(), cache);
  EXPECT_EQ(child->GetUp(), gen);
  EXPECT_NE(hostctl::ConsoleText().find("Evaluation: generator gen returned an object that lies in a tree; refused"),
            std::string::npos);
  EXPECT_EQ(gen->GetDirty(DIRTY_CACHE), counter);

  // NULL frees the cache; the counter of caches grows.
  gen->SetParameter(DescID(GEN_RESULT), GeData(RESULT_NULL), 0);
  Pass();
  EXPECT_EQ(gen->GetCache(), nullptr);
  EXPECT_TRUE(gen->CheckCache(nullptr));
  EXPECT_GT(gen->GetDirty(DIRTY_CACHE), counter);

  // A new hierarchy replaces it.
  gen->SetParameter(DescID(GEN_RESULT), GeData(RESULT_CLONES), 0);
  Pass();
  EXPECT_NE(gen->GetCache(), nullptr);
  EXPECT_EQ(hostctl::LastEvalStats(doc).replaced, 1);
}

TEST_F(Generators, AnotherGeneratorsCacheIsRefused) {
  // thief returns the cache of its child generator, which the child still owns.
  class Thief : public ObjectData {
   public:
    static NodeData* Alloc() { return gNew Thief; }
    BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override {
      return op->GetDown() ? op->GetDown()->GetCache(hh) : nullptr;
    }
  };
  static const bool registered = RegisterObjectPlugin(1999322, "Thief", OBJECT_GENERATOR, Thief::Alloc, "", "", 0);
  ASSERT_TRUE(registered);
  BaseObject* thief = BaseObject::Alloc(1999322);
  thief->SetName("thief");
  Insert(thief);
  BaseObject* gen = MakeGenerator("gen");
  Insert(gen, thief);
  Insert(Triangle("t"), gen);
  Pass();
  EXPECT_NE(gen->GetCache(), nullptr);
  EXPECT_EQ(thief->GetCache(), nullptr);
  EXPECT_NE(hostctl::ConsoleText().find("generator thief returned an object that lies in a tree; refused"), std::string::npos);
}

TEST_F(Generators, SwitchedOffGeneratorsAreNotCalledAndLoseTheirCache) {
  BaseObject* child = nullptr;
  BaseObject* gen = GeneratorOverTriangle(&child);
  Pass();
  Generator* g = Generator::Of(gen);
  ASSERT_NE(gen->GetCache(), nullptr);
  const LLONG blocks = hostctl::OutstandingBlocks();

  gen->SetDeformMode(FALSE);
  Pass();
  EXPECT_EQ(g->calls, 1);
  EXPECT_EQ(g->executed, 2);  // the execution list still runs it
  EXPECT_EQ(gen->GetCache(), nullptr);
  EXPECT_LT(hostctl::OutstandingBlocks(), blocks);
  EXPECT_FALSE(child->GetBit(BIT_CONTROLOBJECT));  // not consumed: the views show it

  gen->SetDeformMode(TRUE);
  Pass();
  EXPECT_EQ(g->calls, 2);
  EXPECT_EQ(g->builds, 2);
  EXPECT_NE(gen->GetCache(), nullptr);
  EXPECT_TRUE(child->GetBit(BIT_CONTROLOBJECT));
}

TEST_F(Generators, CachesGoWithTheirObjectOrWhenItLeavesTheDocument) {
  const LLONG empty = hostctl::OutstandingBlocks();
  BaseObject* gen = GeneratorOverTriangle();
  const LLONG scene = hostctl::OutstandingBlocks();
  Pass();
  ASSERT_NE(gen->GetCache(), nullptr);
  EXPECT_GT(hostctl::OutstandingBlocks(), scene);
  gen->Remove();
  Pass();
  EXPECT_EQ(gen->GetCache(), nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), scene);
  Insert(gen);
  Pass();
  ASSERT_NE(gen->GetCache(), nullptr);
  BaseObject::Free(gen);
  EXPECT_EQ(hostctl::OutstandingBlocks(), empty);
  Pass();
}

// --- IsDirty, Touch and the dependence list --------------------------------------------------------

TEST_F(Generators, IsDirtyComparesWithTheLastSnapshot) {
  BaseObject* op = Triangle("t");
  Insert(op);
  EXPECT_TRUE(op->IsDirty(DIRTY_DATA));  // no snapshot yet
  op->Touch();
  EXPECT_TRUE(op->GetBit(BIT_CONTROLOBJECT));
  EXPECT_FALSE(op->IsDirty(DIRTY_MATRIX | DIRTY_DATA | DIRTY_CHILDREN));
  op->SetMl(MatrixMove(Vector(1, 0, 0)));
  EXPECT_TRUE(op->IsDirty(DIRTY_MATRIX));
  EXPECT_FALSE(op->IsDirty(DIRTY_DATA));
  op->Touch();
  EXPECT_FALSE(op->IsDirty(DIRTY_MATRIX));
  // A pass clears the mark; clones never carry it.
  BaseObject* clone = static_cast<BaseObject*>(op->GetClone(0));
  EXPECT_FALSE(clone->GetBit(BIT_CONTROLOBJECT));
  BaseObject::Free(clone);
  Pass();
  EXPECT_FALSE(op->GetBit(BIT_CONTROLOBJECT));
}

TEST_F(Generators, DependenceListsTouchTheirLivingEntries) {
  BaseObject* gen = MakeGenerator("gen");
  BaseObject* a = Triangle("a");
  BaseObject* b = Triangle("b");
  Insert(gen);
  Insert(a);
  Insert(b);
  gen->NewDependenceList();
  gen->AddDependence(nullptr, a);
  gen->AddDependence(nullptr, nullptr);
  gen->AddDependence(nullptr, b);
  BaseObject::Free(b);
  gen->TouchDependenceList();
  EXPECT_TRUE(a->GetBit(BIT_CONTROLOBJECT));
  a->DelBit(BIT_CONTROLOBJECT);
  gen->NewDependenceList();
  gen->TouchDependenceList();
  EXPECT_FALSE(a->GetBit(BIT_CONTROLOBJECT));
}

// --- Deformers, nesting, breaks and failures ------------------------------------------------------

TEST_F(Generators, DeformersUnderAGeneratorDeformEachPointObjectOfItsCache) {
  BaseObject* gen = MakeGenerator("gen");
  Insert(gen);
  PolygonObject* a = Triangle("a", Vector(0, 0, 0));
  Insert(a, gen);
  Insert(Triangle("b", Vector(0, 50, 0)), a);
  BaseObject* shift = MakeShift("shift", 5.0f);
  Insert(shift, gen);
  Pass();
  BaseObject* cache = gen->GetCache();
  ASSERT_NE(cache, nullptr);
  // The applied deformer is not part of the clones; both clones are deformed.
  BaseObject* ca = cache->GetDown();
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(ca->GetNext(), nullptr);
  ASSERT_NE(ca->GetDeformCache(), nullptr);
  EXPECT_EQ(static_cast<PointObject*>(ca->GetDeformCache())->GetPointR()[1], Vector(15, 0, 0));
  ASSERT_NE(ca->GetDown(), nullptr);
  ASSERT_NE(ca->GetDown()->GetDeformCache(), nullptr);
  EXPECT_EQ(static_cast<PointObject*>(ca->GetDown()->GetDeformCache())->GetPointR()[0], Vector(5, 0, 0));
  EXPECT_EQ(a->GetDeformCache(), nullptr);  // the input itself is not deformed

  // A new deformer setting rebuilds the deform caches, not the generator's result.
  const LONG builds = Generator::Of(gen)->builds;
  shift->SetParameter(DescID(SHIFT_X), GeData(Real(2)), 0);
  Pass();
  EXPECT_EQ(Generator::Of(gen)->builds, builds);
  EXPECT_EQ(static_cast<PointObject*>(ca->GetDeformCache())->GetPointR()[1], Vector(12, 0, 0));
}

TEST_F(Generators, NestedGeneratorsSeeTheirInnerResults) {
  // outer consumes inner's result converted to polygons; inner's deformed child stands for it.
  BaseObject* outer = MakeGenerator("outer", PATTERN_CHECKED, HIERARCHYCLONEFLAGS_ASPOLY);
  Insert(outer);
  BaseObject* inner = MakeGenerator("inner", PATTERN_DEPENDENCES);
  Insert(inner, outer);
  PolygonObject* t = Triangle("t");
  Insert(t, inner);
  Insert(MakeShift("shift", 3.0f), t);
  Pass();
  ASSERT_NE(outer->GetCache(), nullptr);
  // outer's cache: null { inner as its cache: null { t as its deform cache } }
  BaseObject* innerAsCache = outer->GetCache()->GetDown();
  ASSERT_NE(innerAsCache, nullptr);
  EXPECT_EQ(innerAsCache->GetType(), Onull);
  BaseObject* tc = innerAsCache->GetDown();
  ASSERT_NE(tc, nullptr);
  EXPECT_EQ(tc->GetDown(), nullptr);  // the applied deformer is dropped
  EXPECT_EQ(static_cast<PointObject*>(tc)->GetPointR()[1], Vector(13, 0, 0));
  EXPECT_TRUE(inner->GetBit(BIT_CONTROLOBJECT));

  // A change deep down reaches the outer generator through the inner one.
  const LONG builds = Generator::Of(outer)->builds;
  t->GetPointW()[1] = Vector(20, 0, 0);
  Pass();
  EXPECT_EQ(Generator::Of(outer)->builds, builds + 1);
  EXPECT_EQ(static_cast<PointObject*>(outer->GetCache()->GetDown()->GetDown())->GetPointR()[1], Vector(23, 0, 0));
}

TEST_F(Generators, ABreakBeforeAGeneratorLeavesItForTheNextPass) {
  BaseObject* gen = GeneratorOverTriangle();
  BaseThread thread;
  hostctl::BreakThreadAt(&thread, 2);  // the execution entry asks first, the generator second
  EXPECT_FALSE(doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0));
  EXPECT_TRUE(hostctl::LastEvalStats(doc).broken);
  EXPECT_EQ(Generator::Of(gen)->calls, 0);
  EXPECT_EQ(gen->GetCache(), nullptr);
  Pass();
  EXPECT_EQ(Generator::Of(gen)->builds, 1);
  EXPECT_EQ(hostctl::LastEvalStats(doc).generated, 1);
}

TEST_F(Generators, AllocationFailuresLeakNothingAndTheNextPassCatchesUp) {
  auto build = [](BaseDocument* d) {
    BaseObject* outer = MakeGenerator("outer", PATTERN_CHECKED, HIERARCHYCLONEFLAGS_ASPOLY);
    d->InsertObject(outer, nullptr, nullptr);
    BaseObject* inner = MakeGenerator("inner", PATTERN_DEPENDENCES);
    d->InsertObject(inner, outer, nullptr);
    PolygonObject* t = Triangle("t");
    d->InsertObject(t, inner, nullptr);
    d->InsertObject(MakeShift("s1", 2.0f), t, nullptr);
    d->InsertObject(MakeShift("s2", 1.0f), outer, inner);
    d->InsertObject(Triangle("plain", Vector(0, 20, 0)), outer, inner);
  };
  build(doc);
  Pass();
  const std::string expected = Describe(doc);

  // One document per failing allocation: a pass with that allocation failing, then a clean one.
  LLONG k = 1;
  for (; k < 10000; ++k) {
    const LLONG start = hostctl::OutstandingBlocks();
    BaseDocument* d = BaseDocument::Alloc();
    build(d);
    hostctl::ResetAllocator();
    hostctl::FailAllocation(k);
    d->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0);
    const bool hit = hostctl::FailedCount() > 0;
    hostctl::StopFailing();
    ASSERT_TRUE(d->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    EXPECT_EQ(Describe(d), expected) << "allocation " << k;
    BaseDocument::Free(d);
    EXPECT_EQ(hostctl::OutstandingBlocks(), start) << "allocation " << k;
    if (!hit) break;
  }
  hostctl::ResetAllocator();
  EXPECT_GT(k, 5);
}

}  // namespace
