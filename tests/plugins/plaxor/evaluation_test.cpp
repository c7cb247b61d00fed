// The generator's evaluation through the host's passes: what is cloned and mapped where, in
// children and link mode, through hierarchies, override tags and several surfaces; what each kind
// of edit rebuilds; the road while switched off; and running out of memory. The expected places
// are recomputed apart from the C++ code by evaluation_reference.py.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "c4d.h"
#include "expect.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "hostctl_eval.h"
#include "plaxor_scene.h"

namespace {

using plaxortest::Gen;

// Absolute tolerance shared by every matrix and point comparison in this file.
constexpr double kTol = 2e-3;

// A quad strip of F1 from x0 to x1 (z from 50 to -50) with F1's UVs there: u = (x + 50) / 100,
// v running against z.
PolygonObject* Patch(Real x0, Real x1, const char* name, const Vector& at = Vector()) {
  PolygonObject* op = PolygonObject::Alloc(4, 1);
  UVWTag* uvw = UVWTag::Alloc(1);
  Vector* p = op->GetPointW();
  p[0] = Vector(x0, 0, 50);
  p[1] = Vector(x1, 0, 50);
  p[2] = Vector(x1, 0, -50);
  p[3] = Vector(x0, 0, -50);
  op->GetPolygonW()[0] = CPolygon(0, 1, 2, 3);
  // Example: Patch(0, 50) gives u0 = 0.5 and u1 = 1, the right half of F1's UV square, and
  // Patch(-50, 50) covers all of it.
  const Real u0 = (x0 + 50) / 100, u1 = (x1 + 50) / 100;
  // The UV corners follow the points in order, so z = 50 gets v = 0 and z = -50 gets v = 1.
  uvw->Set(0, UVWStruct(Vector(u0, 0, 0), Vector(u1, 0, 0), Vector(u1, 1, 0), Vector(u0, 1, 0)));
  op->InsertTag(uvw);
  op->SetName(name);
  // SetMl sets the local matrix, so `at` is relative to whatever parent the strip is later
  // inserted under.
  op->SetMl(MatrixMove(at));
  return op;
}

// The square (-h, -h, 0) (h, -h, 0) (h, h, 0) (-h, h, 0) at `at`.
PolygonObject* Marker(Real h, const Vector& at, const char* name = "Marker") {
  // Unlike Patch, no UVW tag is added: the square is only ever something to be mapped. It lies in
  // its local XY plane, 2h wide.
  PolygonObject* op = PolygonObject::Alloc(4, 1);
  Vector* p = op->GetPointW();
  p[0] = Vector(-h, -h, 0);
  p[1] = Vector(h, -h, 0);
  p[2] = Vector(h, h, 0);
  p[3] = Vector(-h, h, 0);
  op->GetPolygonW()[0] = CPolygon(0, 1, 2, 3);
  op->SetName(name);
  op->SetMl(MatrixMove(at));
  return op;
}

BaseObject* NullAt(const Vector& at, const char* name) {
  BaseObject* op = BaseObject::Alloc(Onull);
  op->SetName(name);
  op->SetMl(MatrixMove(at));
  return op;
}

// Searches depth first, taking each sibling and then its whole subtree before the next sibling.
// With duplicate names, the one met first in that order is returned.
BaseObject* FindBelow(BaseObject* first, const std::string& name) {
  for (BaseObject* x = first; x; x = x->GetNext()) {
    if (x->GetName().std() == name) return x;
    if (BaseObject* f = FindBelow(x->GetDown(), name)) return f;
  }
  return nullptr;
}

// The axes a clone takes on the flat patches: x stays x, y turns to +z and z turns to -y. Put
// after a MatrixMove, they give the expected global frame.
const Matrix kSurfaceAxes(Vector(), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0));

class Evaluation : public plaxortest::GeneratorScene {
 protected:
  void SetUp() override {
    // Registered first, so that what registering keeps is not counted against the test.
    plaxortest::Register();
    // Counting here, before the scene exists, makes TearDown's check cover the document, the
    // generator and every cache the passes build.
    blocks_ = hostctl::OutstandingBlocks();
    GeneratorScene::SetUp();
  }
  void TearDown() override {
    GeneratorScene::TearDown();
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks_) << "host memory left taken";
  }

  // Runs animation, expressions and cache building once, with no thread. The host's result is
  // returned so that tests can assert it.
  Bool Pass() { return doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0); }
  // Inserts op as the last child of parent (the generator when NULL); returns op.
  template <class T>
  T* Insert(T* op, BaseObject* parent = nullptr) {
    parent = parent ? parent : gen;
    // Using the current last child as predecessor appends op, so the order of Insert calls is the
    // children's order. That order decides, for example, which surface is found last.
    doc->InsertObject(op, parent, static_cast<BaseObject*>(parent->GetDownLast()));
    return op;
  }
  // The clone named name in the generator's result, NULL without one.
  BaseObject* Clone(const std::string& name) {
    // The search starts below the result's root, a null named after the generator, so the root
    // itself is never matched.
    BaseObject* result = gen->GetCache();
    return result ? FindBelow(result->GetDown(), name) : nullptr;
  }
  // A clone's global matrix (the cache's matrices are relative to the generator).
  Matrix Global(BaseObject* clone) { return gen->GetMg() * clone->GetMg(); }
  std::vector<Vector> GlobalPoints(BaseObject* clone) {
    std::vector<Vector> out;
    // Only Marker clones, which are polygon objects, are passed here.
    const PointObject* po = static_cast<const PointObject*>(clone);
    for (LONG i = 0; i < po->GetPointCount(); ++i) out.push_back(Global(clone) * po->GetPointR()[i]);
    return out;
  }
  void ExpectPoints(BaseObject* clone, const std::vector<Vector>& want) {
    // A failed ASSERT leaves only this helper, not the calling test, so callers get no further
    // checks for this clone.
    ASSERT_NE(clone, nullptr);
    const std::vector<Vector> got = GlobalPoints(clone);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectNear(got[i], want[i], kTol);
    }
  }
  PlaxorCounters Counters() {
    PlaxorCounters c;
    // The generator fills c in answer to the message. The counters add up over the generator's
    // life, so tests compare differences or counts after a known number of passes.
    gen->Message(MSG_PLAXOR_COUNTERS, &c);
    return c;
  }

  LLONG blocks_ = 0;
};

// --- Where the clones land ---------------------------------------------------------------------

struct MarkerCase {
  const char* name;
  LONG mapMode;
  // Expected global matrix of the Marker clone.
  Matrix frame;
  // Expected global points, in the Marker's point order.
  std::vector<Vector> points;
};

TEST_F(Evaluation, AMarkerOnF1InBothModes) {
  // In frames mode the points ride on the frame: local (-5, -5, 0) through kSurfaceAxes becomes
  // (-5, 0, -5), and adding (10, 5, 20) gives (5, 5, 15). In points mode each point is mapped by
  // itself, and the square comes out 5 wide instead of 10.
  const MarkerCase cases[] = {
      {"points", UVMAP_MAP_FRAMESANDPOINTS, MatrixMove(Vector(10, 5, 20)) * kSurfaceAxes,
       {Vector(7.5f, 5, 17.5f), Vector(12.5f, 5, 17.5f), Vector(12.5f, 5, 22.5f), Vector(7.5f, 5, 22.5f)}},
      {"frames", UVMAP_MAP_FRAMES, MatrixMove(Vector(10, 5, 20)) * kSurfaceAxes,
       {Vector(5, 5, 15), Vector(15, 5, 15), Vector(15, 5, 25), Vector(5, 5, 25)}},
  };
  Insert(plaxortest::UvQuads());
  Insert(Marker(5, Vector(20, 40, -10)));
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same scene serves both cases, so this parameter change is what makes the second pass
    // rebuild.
    ASSERT_TRUE(gen->SetParameter(DescID(UVMAP_MAPMODE), GeData(c.mapMode), 0));
    ASSERT_TRUE(Pass());
    BaseObject* m = Clone("Marker");
    ASSERT_NE(m, nullptr);
    ExpectNear(Global(m), c.frame, kTol);
    ExpectPoints(m, c.points);
  }
}

TEST_F(Evaluation, PointsOutsideTheLayoutKeepTheirPlaceInTheGeneratorsFrame) {
  Insert(plaxortest::UvQuads());
  // The square spans x 85 to 105. Its points at x = 85 are mapped to x = 42.5, while those at x =
  // 105 lie outside and stay at (105, ±10, 0).
  Insert(Marker(10, Vector(95, 0, 0)));
  // Moving the generator to z = 30 shows that the unmapped points keep their place relative to the
  // generator, not relative to the world.
  gen->SetMl(MatrixMove(Vector(0, 0, 30)));
  ASSERT_TRUE(Pass());
  const Vector g(0, 0, 30);
  ExpectPoints(Clone("Marker"), {g + Vector(42.5f, 0, -5), g + Vector(105, -10, 0), g + Vector(105, 10, 0),
                                 g + Vector(42.5f, 0, 5)});
}

TEST_F(Evaluation, ChildrenFollowTheirParentsFrame) {
  const struct {
    const char* name;
    bool tagOnNull;  // an override tag with recursion off
    Vector local, at;
    bool pointsMoved;
  } cases[] = {
      {"mapped alone", false, Vector(30, 0, 0), Vector(10, 0, 0), true},
      {"tag without recursion on the null", true, Vector(60, 0, 0), Vector(40, 0, 0), false},
  };
  // In both cases the null ends up at x = -20 (10 - 30 and 40 - 60). The cases differ in whether
  // the marker is mapped on its own or just rides along.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Insert(plaxortest::UvQuads());
    BaseObject* null = Insert(NullAt(Vector(-40, 0, 0), "Null"));
    // The marker sits at layout x = -40 + 60 = 20.
    Insert(Marker(5, Vector(60, 0, 0)), null);
    if (c.tagOnNull) {
      BaseTag* tag = null->MakeTag(ID_TUVMAP);
      ASSERT_NE(tag, nullptr);
      tag->GetDataInstance()->SetBool(UVMAP_RECURSE, FALSE);
    }
    ASSERT_TRUE(Pass());
    BaseObject* m = Clone("Marker");
    ASSERT_NE(m, nullptr);
    ExpectNear(m->GetMl(), MatrixMove(c.local), kTol);
    ExpectNear(Global(m).off, c.at, kTol);
    const Vector o = Global(m).off;
    if (c.pointsMoved) {
      // Mapped by itself: the 10-wide square comes out half as wide and flat in XZ around its new
      // origin.
      ExpectPoints(m, {o + Vector(-2.5f, 0, -2.5f), o + Vector(2.5f, 0, -2.5f), o + Vector(2.5f, 0, 2.5f),
                       o + Vector(-2.5f, 0, 2.5f)});
    } else {
      const PointObject* po = static_cast<const PointObject*>(m);
      const Vector local[] = {Vector(-5, -5, 0), Vector(5, -5, 0), Vector(5, 5, 0), Vector(-5, 5, 0)};
      // Unmapped under a tag with recursion off, the marker keeps its local points exactly, so
      // this checks equality rather than a tolerance.
      for (LONG i = 0; i < 4; ++i) EXPECT_EQ(po->GetPointR()[i], local[i]) << i;
    }
    // Clears the generator's children so the next case builds its scene from empty. next is read
    // before the object is freed.
    BaseObject* first = gen->GetDown();
    while (first) {
      BaseObject* next = first->GetNext();
      BaseObject::Free(first);
      first = next;
    }
  }
}

TEST_F(Evaluation, AnOverrideTagRulesItsObject) {
  Insert(plaxortest::UvQuads());
  BaseObject* marker = Insert(Marker(5, Vector(20, 40, -10)));
  BaseTag* tag = marker->MakeTag(ID_TUVMAP);
  ASSERT_NE(tag, nullptr);
  EXPECT_FALSE(tag->GetDataInstance()->GetBool(UVMAP_NEGATEHEIGHT));
  ASSERT_TRUE(Pass());
  // With the tag's defaults the height comes out at -5, where the generator alone gives +5 (see
  // AMarkerOnF1InBothModes).
  ExpectNear(Global(Clone("Marker")).off, Vector(10, -5, 20), kTol);
  ASSERT_TRUE(tag->SetParameter(DescID(UVMAP_MAPMODE), GeData(LONG(UVMAP_MAP_FRAMES)), 0));
  ASSERT_TRUE(Pass());
  BaseObject* m = Clone("Marker");
  // Without negation the normal axis is not flipped: the frame turns the other way round.
  const Matrix unflipped(Vector(10, -5, 20), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0));
  ExpectNear(Global(m), unflipped, kTol);
  // Example: local (-5, -5, 0) through the unflipped axes becomes (-5, 0, 5), and adding (10, -5,
  // 20) gives (5, -5, 25).
  ExpectPoints(m, {Vector(5, -5, 25), Vector(15, -5, 25), Vector(15, -5, 15), Vector(5, -5, 15)});
}

TEST_F(Evaluation, AChildMappedByAnEarlierSurfaceStaysWhereItWasMapped) {
  BaseObject* surfaces = Insert(NullAt(Vector(), "Surfaces"));
  Insert(Patch(-50, 0, "Left"), surfaces);
  Insert(Patch(0, 50, "Right"), surfaces);
  BaseObject* null = Insert(NullAt(Vector(-50, 0, 0), "Null"));
  // The null lies at layout x = -50 and the marker at -50 + 100 = 50, so each falls on a different
  // half.
  Insert(Marker(5, Vector(100, 0, 0)), null);
  ASSERT_TRUE(Pass());
  ASSERT_NE(Gen(gen)->FirstMapper(), nullptr);
  // The surface found last comes first: the right half maps the marker, the left one its parent.
  ExpectNear(Global(Clone("Null")), MatrixMove(Vector(-25, 0, 0)) * kSurfaceAxes, kTol);
  ExpectNear(Global(Clone("Marker")), MatrixMove(Vector(25, 0, 0)) * kSurfaceAxes, kTol);
}

TEST_F(Evaluation, OfTwoOverlappingSurfacesTheLaterOneWins) {
  BaseObject* surfaces = Insert(NullAt(Vector(), "Surfaces"));
  Insert(Patch(-50, 50, "Low"), surfaces);
  Insert(Patch(-50, 50, "High", Vector(0, 100, 0)), surfaces);
  Insert(Marker(5, Vector(20, 40, -10)));
  ASSERT_TRUE(Pass());
  // The usual height of 5, counted from High's y = 100 rather than Low's.
  ExpectNear(Global(Clone("Marker")).off, Vector(10, 105, 20), kTol);
}

// --- Inputs -------------------------------------------------------------------------------------

TEST_F(Evaluation, LinkedSurfaceElsewhereInTheScene) {
  PolygonObject* surface = Patch(-50, 50, "F1", Vector(30, 0, 0));
  doc->InsertObject(surface, nullptr, nullptr);
  // The generator's move does not show in the result. The marker ends up at the usual (10, 5, 20)
  // shifted by the linked surface's 30 in x.
  gen->SetMl(MatrixMove(Vector(0, 0, 100)));
  bc->SetBool(AGEN_USECHILDREN, FALSE);
  bc->SetLink(AGEN_SURFACELINK, surface);
  Insert(Marker(5, Vector(20, 40, -10)));
  ASSERT_TRUE(Pass());
  ExpectNear(Global(Clone("Marker")).off, Vector(40, 5, 20), kTol);
  EXPECT_NE(Clone("Marker"), nullptr);
}

TEST_F(Evaluation, LinksThatNameNoSurface) {
  bc->SetBool(AGEN_USECHILDREN, FALSE);
  BaseObject* top = NullAt(Vector(), "Top");
  doc->InsertObject(top, nullptr, nullptr);
  // The generator must leave the document before it can be inserted again under top.
  gen->Remove();
  doc->InsertObject(gen, top, nullptr);
  Insert(plaxortest::UvQuads());
  Insert(Marker(5, Vector(20, 40, -10)));
  // A link to the generator itself and one to its parent are both refused as surfaces.
  for (BaseObject* link : {gen, top}) {
    bc->SetLink(AGEN_SURFACELINK, link);
    ASSERT_TRUE(Pass());
    EXPECT_EQ(Gen(gen)->FirstMapper(), nullptr);
    // Nothing to map onto: both children are cloned and keep their layout places.
    ExpectNear(Global(Clone("Marker")).off, Vector(20, 40, -10), kTol);
    EXPECT_NE(Clone("F1"), nullptr);
  }
  // A link into the generator's own children: that child is the surface and not mapped.
  bc->SetLink(AGEN_SURFACELINK, gen->GetDown());
  ASSERT_TRUE(Pass());
  EXPECT_NE(Gen(gen)->FirstMapper(), nullptr);
  EXPECT_EQ(Clone("F1"), nullptr);
  ExpectNear(Global(Clone("Marker")).off, Vector(10, 5, 20), kTol);
}

TEST_F(Evaluation, ALinkIntoAnInputGeneratorUsesItsCache) {
  BaseObject* holder = genfix::MakeGenerator("Holder");
  doc->InsertObject(holder, nullptr, nullptr);
  // Away from the origin: the cached copy knows its place only relative to the holder.
  holder->SetMl(MatrixMove(Vector(0, 0, 30)));
  PolygonObject* f1 = Insert(plaxortest::UvQuads(), holder);
  bc->SetBool(AGEN_USECHILDREN, FALSE);
  bc->SetLink(AGEN_SURFACELINK, f1);
  Insert(Marker(5, Vector(20, 40, -10)));
  ASSERT_TRUE(Pass());
  ASSERT_NE(Gen(gen)->FirstMapper(), nullptr);
  // The cached surface is the holder's copy of F1, not F1 itself.
  MapperInfo* info = nullptr;
  // The call fills info with the mapper's surface data, which the test reads below.
  EXPECT_TRUE(Gen(gen)->FirstMapper()->CheckAndGetMapperInfo(doc, info));
  EXPECT_NE(info->surface, f1);
  EXPECT_EQ(info->surface->GetName().std(), "F1");
  ExpectNear(Global(Clone("Marker")).off, Vector(10, 5, 50), kTol);
}

TEST_F(Evaluation, WhatIsCloned) {
  gen->SetName("Layout");
  ASSERT_TRUE(Pass());
  BaseObject* result = gen->GetCache();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetType(), Onull);
  EXPECT_EQ(result->GetName().std(), "Layout");
  // With no children, the result is a bare null named after the generator.
  EXPECT_EQ(result->GetDown(), nullptr);

  Insert(plaxortest::UvQuads());
  Insert(plaxortest::LayoutQuad(false, "Second"));
  Insert(Marker(5, Vector(20, 40, -10)));
  ASSERT_TRUE(Pass());
  // F1, the first child, serves as the surface and is not cloned. Second and the marker are
  // cloned.
  EXPECT_EQ(Clone("F1"), nullptr);
  EXPECT_NE(Clone("Second"), nullptr);
  EXPECT_NE(Clone("Marker"), nullptr);
  ASSERT_TRUE(gen->SetParameter(DescID(AGEN_USEUVOBJECT), GeData(TRUE), 0));
  ASSERT_TRUE(Pass());
  EXPECT_EQ(Clone("Second"), nullptr);
  EXPECT_NE(Clone("Marker"), nullptr);
  // The clones carry their tags, so that override tags reach the mapping.
  static_cast<BaseObject*>(gen->GetDownLast())->MakeTag(ID_TUVMAP);
  ASSERT_TRUE(Pass());
  EXPECT_NE(Clone("Marker")->GetTag(ID_TUVMAP), nullptr);
}

// --- What an edit rebuilds --------------------------------------------------------------------

struct Edit {
  const char* what;
  std::function<void()> apply;
  // The edit to make. Edits build on each other, in list order.
  bool newResult;
  // Whether the surface data is rebuilt, going by the cacheRebuilds counter.
  bool cacheRebuilt;
};

class Changes : public Evaluation {
 protected:
  void Run(const std::vector<Edit>& edits) {
    // The first pass sets the starting state; each edit is then judged against the pass before it.
    ASSERT_TRUE(Pass());
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.what);
      const BaseObject* before = gen->GetCache();
      const PlaxorCounters c0 = Counters();
      e.apply();
      ASSERT_TRUE(Pass());
      const PlaxorCounters c1 = Counters();
      const hostctl::EvalStats stats = hostctl::LastEvalStats(doc);
      // The host calls the generator on every pass. When nothing relevant changed, the same result
      // object stays in place.
      EXPECT_EQ(stats.generated, 1);
      // Three views of one fact must agree: the result pointer, the host's replace count and the
      // plugin's own count of built results.
      EXPECT_EQ(gen->GetCache() != before, e.newResult);
      EXPECT_EQ(stats.replaced, e.newResult ? 1 : 0);
      EXPECT_EQ(c1.resultsBuilt - c0.resultsBuilt, e.newResult ? 1 : 0);
      EXPECT_EQ(c1.cacheRebuilds - c0.cacheRebuilds, e.cacheRebuilt ? 1 : 0);
      // A new result is always mapped: the marker never stays in its layout place.
      if (e.newResult) {
        EXPECT_GT(c1.recordsMapped - c0.recordsMapped, 0);
      }
      ASSERT_NE(Clone("Marker"), nullptr);
      // The clone must never sit where the original marker does, on a rebuilt pass or a kept one.
      EXPECT_NE(Global(Clone("Marker")).off, marker->GetMg().off);
    }
  }

  PolygonObject* surface = nullptr;
  PolygonObject* marker = nullptr;
  BaseTag* tag = nullptr;
};

TEST_F(Changes, ChildrenMode) {
  surface = Insert(plaxortest::UvQuads());
  marker = Insert(Marker(5, Vector(20, 40, -10)));
  tag = marker->MakeTag(ID_TUVMAP);
  // The tag is fetched before Run so that the "UVs edited" lambda can change it.
  UVWTag* uvw = static_cast<UVWTag*>(surface->GetTag(Tuvw));
  // Edits to the marker, its tag or the width rebuild the result only. Edits to the surface or the
  // restriction also rebuild the surface data. Moving the generator in children mode rebuilds
  // neither.
  Run({{"unchanged", [] {}, false, false},
       {"marker moved", [&] { marker->SetMl(MatrixMove(Vector(20, 30, -10))); }, true, false},
       {"child parameter", [&] { marker->SetParameter(DescID(1), GeData(LONG(1)), 0); }, true, false},
       {"override tag parameter", [&] { tag->SetParameter(DescID(UVMAP_HEIGHTFACTOR), GeData(2.0f), 0); }, true, false},
       {"width", [&] { gen->SetParameter(DescID(AGEN_WIDTH), GeData(150.0f), 0); }, true, false},
       {"unchanged again", [] {}, false, false},
       {"surface moved", [&] { surface->SetMl(MatrixMove(Vector(0, 10, 0))); }, true, true},
       {"UVs edited",
        [&] { uvw->Set(0, UVWStruct(Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 0.9f, 0))); }, true,
        true},
       {"restriction set to the same name", [&] { gen->SetParameter(DescID(AGEN_RESTRICTION), GeData(String()), 0); },
        true, true},
       {"generator moved", [&] { gen->SetMl(MatrixMove(Vector(0, 0, 50))); }, false, false},
       {"unchanged at last", [] {}, false, false}});
}

TEST_F(Changes, LinkMode) {
  surface = Patch(-50, 50, "F1");
  doc->InsertObject(surface, nullptr, nullptr);
  bc->SetBool(AGEN_USECHILDREN, FALSE);
  bc->SetLink(AGEN_SURFACELINK, surface);
  marker = Insert(Marker(5, Vector(20, 40, -10)));
  // In link mode the surface lies outside the generator, so moving the generator rebuilds both the
  // result and the surface data, once.
  Run({{"unchanged", [] {}, false, false},
       {"generator moved", [&] { gen->SetMl(MatrixMove(Vector(0, 0, 50))); }, true, true},
       {"unchanged after", [] {}, false, false}});
}

TEST_F(Changes, ADeformedSurfaceRebuildsOnceWhenTheGeneratorMoves) {
  surface = Insert(plaxortest::UvQuads());
  // A deformer under the surface makes it depend on the generator's move, unlike the plain surface
  // in ChildrenMode.
  Insert(genfix::MakeShift("Shift", 0), surface);
  marker = Insert(Marker(5, Vector(20, 40, -10)));
  Run({{"unchanged", [] {}, false, false},
       {"generator moved", [&] { gen->SetMl(MatrixMove(Vector(0, 0, 50))); }, true, true},
       {"unchanged after", [] {}, false, false}});
  // The usual (10, 5, 20) plus the generator's 50 in z.
  ExpectNear(Global(Clone("Marker")).off, Vector(10, 5, 70), kTol);
}

// --- Switched off -------------------------------------------------------------------------------

TEST_F(Evaluation, SwitchedOffTheCacheStaysCurrentForTheDrawing) {
  PolygonObject* surface = Insert(plaxortest::UvQuads());
  Insert(Marker(5, Vector(20, 40, -10)));
  gen->SetDeformMode(FALSE);
  ASSERT_TRUE(Pass());
  // Switched off, the generator is not asked for a result. Instead it runs once from the execution
  // list, keeps no cache and still builds its surface data.
  EXPECT_EQ(hostctl::LastEvalStats(doc).generated, 0);
  EXPECT_EQ(hostctl::LastEvalStats(doc).executed, 1);
  EXPECT_EQ(gen->GetCache(), nullptr);
  ASSERT_NE(Gen(gen)->FirstMapper(), nullptr);
  EXPECT_EQ(Counters().cacheRebuilds, 1);
  ASSERT_TRUE(Pass());
  // A second pass with no edit keeps the surface data as it was.
  EXPECT_EQ(Counters().cacheRebuilds, 1);

  static_cast<UVWTag*>(surface->GetTag(Tuvw))
      ->Set(0, UVWStruct(Vector(0, 0, 0), Vector(0.5f, 0, 0), Vector(0.5f, 1, 0), Vector(0, 1, 0)));
  ASSERT_TRUE(Pass());
  EXPECT_EQ(Counters().cacheRebuilds, 2);
  MapperInfo* info = nullptr;
  ASSERT_TRUE(Gen(gen)->FirstMapper()->CheckAndGetMapperInfo(doc, info));
  EXPECT_EQ(info->uv[1].x, 0.5f);

  // Switched on again: the evaluation takes over and the execution list is left.
  gen->SetDeformMode(TRUE);
  ASSERT_TRUE(Pass());
  EXPECT_EQ(hostctl::LastEvalStats(doc).generated, 1);
  EXPECT_EQ(hostctl::LastEvalStats(doc).executed, 0);
  EXPECT_NE(Clone("Marker"), nullptr);
}

// Under a switched-on generator that consumes it, the surface carries that generator's consumed
// mark from the pass before; the switched-off road caches it all the same.
TEST_F(Evaluation, SwitchedOffUnderAConsumingGeneratorTheMarkedSurfaceIsCached) {
  BaseObject* holder = genfix::MakeGenerator("Holder");
  doc->InsertObject(holder, nullptr, nullptr);
  gen->Remove();
  // Under the holder, the generator's children get the holder's consumed mark.
  doc->InsertObject(gen, holder, nullptr);
  gen->SetDeformMode(FALSE);
  PolygonObject* surface = Insert(plaxortest::UvQuads());
  Insert(Marker(5, Vector(20, 40, -10)));
  ASSERT_TRUE(Pass());
  // Checks the mark is there before relying on it below.
  ASSERT_TRUE(surface->GetBit(BIT_CONTROLOBJECT));
  static_cast<UVWTag*>(surface->GetTag(Tuvw))
      ->Set(0, UVWStruct(Vector(0, 0, 0), Vector(0.5f, 0, 0), Vector(0.5f, 1, 0), Vector(0, 1, 0)));
  ASSERT_TRUE(Pass());
  EXPECT_EQ(Counters().cacheRebuilds, 2);
  ASSERT_NE(Gen(gen)->FirstMapper(), nullptr);
  MapperInfo* info = nullptr;
  ASSERT_TRUE(Gen(gen)->FirstMapper()->CheckAndGetMapperInfo(doc, info));
  EXPECT_EQ(info->surface, surface);
  EXPECT_EQ(info->uv[1].x, 0.5f);
  // Exactly one mapper: the marked surface is neither skipped nor listed twice.
  EXPECT_EQ(Gen(gen)->FirstMapper()->next, nullptr);
}

// --- Memory ---------------------------------------------------------------------------------------

TEST_F(Evaluation, RunningOutOfMemoryInAFirstEvaluation) {
  // The fixture's document is freed first, so the baseline counts nothing of it.
  BaseDocument::Free(doc);
  const LLONG blocks = hostctl::OutstandingBlocks();
  for (LLONG k = 1;; ++k) {
    SCOPED_TRACE(k);
    doc = BaseDocument::Alloc();
    gen = BaseObject::Alloc(ID_AGENERATOR);
    doc->InsertObject(gen, nullptr, nullptr);
    BaseObject* surfaces = Insert(NullAt(Vector(), "Surfaces"));
    Insert(Patch(-50, 0, "Left"), surfaces);
    Insert(Patch(0, 50, "Right"), surfaces);
    BaseObject* null = Insert(NullAt(Vector(-50, 0, 0), "Null"));
    Insert(Marker(5, Vector(100, 0, 0)), null);
    Insert(Marker(5, Vector(20, 40, -10), "Other"));
    // Counting restarts here, so the k-th allocation made by the pass fails, not one made while
    // building the scene.
    hostctl::ResetAllocator();
    hostctl::FailAllocation(k);
    // The result of the failing pass is ignored: it may succeed or fail.
    Pass();
    const bool hit = hostctl::FailedCount() > 0;
    hostctl::StopFailing();
    // Once allocations stop failing, the next pass must give the full result that
    // AChildMappedByAnEarlierSurfaceStaysWhereItWasMapped expects, plus Other at the usual (10, 5,
    // 20).
    ASSERT_TRUE(Pass());
    ASSERT_NE(Clone("Marker"), nullptr);
    ExpectNear(Global(Clone("Marker")).off, Vector(25, 0, 0), kTol);
    ExpectNear(Global(Clone("Null")).off, Vector(-25, 0, 0), kTol);
    ExpectNear(Global(Clone("Other")).off, Vector(10, 5, 20), kTol);
    BaseDocument::Free(doc);
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
    // When no allocation failed, k went past the pass's last allocation, so every allocation has
    // been failed once. The loop also stops at the first failing k.
    if (!hit || HasFailure()) break;
  }
  // The fixture's TearDown expects a document to free.
  doc = BaseDocument::Alloc();
}

}  // namespace
