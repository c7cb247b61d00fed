// The generator's cache of source surfaces: what an entry holds for the quad F1 and its splits,
// restrictions, the dual mode with a UV object, the surfaces found in caches, deform caches and
// links, the inputs no entry is made for, the UV transform it leads to and short memory.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "c4d.h"
#include "expect.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "plaxor_scene.h"

namespace {

using plaxortest::Gen;
using plaxortest::LayoutQuad;
using plaxortest::UvQuads;

// Walks the generator's mapper list from FirstMapper along each entry's next link, so the vector
// keeps list order; the pairing test relies on that order when it reads e[0] and e[1].
std::vector<const CachedMapper*> Entries(BaseObject* gen) {
  std::vector<const CachedMapper*> out;
  for (const CachedMapper* m = Gen(gen)->FirstMapper(); m; m = m->next) out.push_back(m);
  return out;
}

// Checks all four bounds within 1e-5, because boxes are derived from float UVs and point
// positions.
void ExpectBox(const UvBox& b, Real u0, Real v0, Real u1, Real v1) {
  EXPECT_NEAR(b.umin, u0, 1e-5f);
  EXPECT_NEAR(b.vmin, v0, 1e-5f);
  EXPECT_NEAR(b.umax, u1, 1e-5f);
  EXPECT_NEAR(b.vmax, v1, 1e-5f);
}

class SurfaceCache : public plaxortest::GeneratorScene {
 protected:
  // The generator's inputs as the evaluation finds them, and a rebuild from them.
  Bool Rebuild() {
    // GetMapperInput reads the inputs from the generator's container, as evaluation would;
    // children is filled but not passed on. The last UpdateMapperCache argument is FALSE here, so
    // children marked as consumed by another generator are not taken.
    Bool children, useUv;
    BaseObject *surface, *uv;
    AGenerator::GetMapperInput(gen, bc, doc, children, useUv, surface, uv);
    MyHHelp hh = plaxortest::HelpFor(gen, doc);
    return Gen(gen)->UpdateMapperCache(gen, &hh, surface, uv, useUv, FALSE, TRUE, FALSE);
  }
  // Appends op after the current last child of parent (or of the generator), so children keep the
  // order in which they were added; returns op so calls can be nested.
  BaseObject* Child(BaseObject* op, BaseObject* parent = nullptr) {
    BaseObject* last = parent ? parent->GetDown() : gen->GetDown();
    while (last && last->GetNext()) last = last->GetNext();
    doc->InsertObject(op, parent ? parent : gen, last);
    return op;
  }
};

TEST_F(SurfaceCache, TheQuadF1) {
  PolygonObject* f1 = static_cast<PolygonObject*>(Child(UvQuads()));
  // The rebuild must raise the generator's data dirty counter above this value, which is checked
  // after the build.
  const ULONG data0 = gen->GetDirty(DIRTY_DATA);
  ASSERT_TRUE(Rebuild());
  const std::vector<const CachedMapper*> e = Entries(gen);
  ASSERT_EQ(e.size(), 1u);
  const MapperInfo& info = e[0]->Info();
  EXPECT_EQ(info.surface, f1);
  EXPECT_EQ(info.uvSource, f1->GetTag(Tuvw));
  EXPECT_EQ(info.polygonCount, 1);
  EXPECT_EQ(info.uvArea, 1.0f);
  EXPECT_EQ(info.area3d, 10000.0f);
  ExpectBox(info.box, 0, 0, 1, 1);
  EXPECT_EQ(info.triangles[0], 0);
  EXPECT_EQ(info.ngonEdges[0], 0);
  EXPECT_EQ(info.uv[2], Vec2f(1, 1));
  EXPECT_EQ(info.selection, nullptr);
  // The entry's 1 UV unit by 10000 3D area gives the area ratio 200 x 200 x 1 / 10000 = 4 checked
  // next.
  EXPECT_EQ(Gen(gen)->Trafo().scale, 200.0f);
  EXPECT_EQ(Gen(gen)->AreaRatio(), 4.0f);  // 200^2 x 1 / 10000
  GeData ratio;
  gen->GetParameter(DescID(AGEN_AREARATIO), ratio, 0);
  // The parameter holds the ratio as text with four decimals.
  EXPECT_EQ(ratio.GetString().std(), "4.0000");
  EXPECT_GT(gen->GetDirty(DIRTY_DATA), data0);
  MapperInfo* checked = nullptr;
  // An unchanged source passes the check, and the pointer handed back is the entry's own Info, not
  // a copy.
  EXPECT_TRUE(const_cast<CachedMapper*>(e[0])->CheckAndGetMapperInfo(doc, checked));
  EXPECT_EQ(checked, &e[0]->Info());
  // Clearing empties the list and the totals, and keeps the transform.
  Gen(gen)->ClearMapperCache(gen);
  EXPECT_EQ(Gen(gen)->FirstMapper(), nullptr);
  EXPECT_TRUE(Gen(gen)->Box().IsEmpty());
  EXPECT_EQ(Gen(gen)->UvAreaTotal(), 0.0f);
  EXPECT_EQ(Gen(gen)->Trafo().scale, 200.0f);
}

TEST_F(SurfaceCache, ARestrictionUsesTheNamedSelectionOnly) {
  // UvQuads(2) is a 2 x 2 grid of quarter-unit polygons, each of 3D area 2500, so polygons 0 and 1
  // give UV area 0.5, 3D area 5000 and a box up to v = 0.5; index 9 has no polygon and adds
  // nothing.
  PolygonObject* f1 = static_cast<PolygonObject*>(Child(UvQuads(2)));
  SelectionTag* sel = static_cast<SelectionTag*>(f1->MakeTag(Tpolygonselection));
  sel->SetName("sel");
  f1->MakeTag(Tpolygonselection)->SetName("other");  // a first tag of another name
  // An unknown or empty name leaves the whole object unrestricted with no selection; an empty
  // selection under a known name is still restricted, with zero areas and an empty box.
  const struct {
    const char* what;
    const char* name;
    std::vector<LONG> selected;
    Real uvArea, area3d;
    UvBox box;
    bool restricted;
  } cases[] = {{"first row, an index past the end", "sel", {0, 1, 9}, 0.5f, 5000, {0, 0, 1, 0.5f}, true},
               {"unknown name", "none", {0}, 1, 10000, {0, 0, 1, 1}, false},
               {"no name", "", {0}, 1, 10000, {0, 0, 1, 1}, false},
               {"empty selection", "sel", {}, 0, 0, UvBox(), true}};
  for (const auto& c : cases) {
    // The same tag serves every case, so its selection is cleared before each one is set.
    sel->GetBaseSelect()->DeselectAll();
    for (LONG i : c.selected) sel->GetBaseSelect()->Select(i);
    bc->SetString(AGEN_RESTRICTION, String(c.name));
    ASSERT_TRUE(Rebuild()) << c.what;
    const std::vector<const CachedMapper*> e = Entries(gen);
    ASSERT_EQ(e.size(), 1u) << c.what;
    const MapperInfo& info = e[0]->Info();
    // Exact equality holds because the areas are sums of quarter units.
    EXPECT_EQ(info.uvArea, c.uvArea) << c.what;
    EXPECT_EQ(info.area3d, c.area3d) << c.what;
    EXPECT_EQ(info.box.umin, c.box.umin) << c.what;
    EXPECT_EQ(info.box.vmax, c.box.vmax) << c.what;
    EXPECT_EQ(e[0]->Restricted(), c.restricted) << c.what;
    EXPECT_EQ(info.selection != nullptr, c.restricted) << c.what;
  }
  // The restricting tag deleted after the build: the entry fails its check.
  bc->SetString(AGEN_RESTRICTION, String("sel"));
  ASSERT_TRUE(Rebuild());
  CachedMapper* entry = Gen(gen)->FirstMapper();
  MapperInfo* info = nullptr;
  EXPECT_TRUE(entry->CheckAndGetMapperInfo(doc, info));
  BaseTag* t = sel;
  // Free is given a copy of the pointer; sel is not used again after this.
  BaseTag::Free(t);
  EXPECT_FALSE(entry->CheckAndGetMapperInfo(doc, info));
  // After a failed check the entry still hands out its info, with the selection cleared and the
  // surface kept.
  EXPECT_EQ(info->selection, nullptr);
  EXPECT_EQ(info->surface, f1);
}

TEST_F(SurfaceCache, AChangedOrFreedSourceFailsTheCheck) {
  PolygonObject* f1 = static_cast<PolygonObject*>(Child(UvQuads(2)));
  ASSERT_TRUE(Rebuild());
  CachedMapper* entry = Gen(gen)->FirstMapper();
  MapperInfo* info = nullptr;
  // Dropping a polygon (9 points, 3 polygons) fails the check; restoring the grid's 9 points and 4
  // polygons passes it again, so the counts decide the outcome here.
  ASSERT_TRUE(f1->ResizeObject(9, 3));
  EXPECT_FALSE(entry->CheckAndGetMapperInfo(doc, info));
  ASSERT_TRUE(f1->ResizeObject(9, 4));
  EXPECT_TRUE(entry->CheckAndGetMapperInfo(doc, info));
  BaseObject* o = f1;
  BaseObject::Free(o);
  EXPECT_FALSE(entry->CheckAndGetMapperInfo(doc, info));
  // Freeing the surface clears both source pointers in the entry's info.
  EXPECT_EQ(info->surface, nullptr);
  EXPECT_EQ(info->uvSource, nullptr);
  // The arrays are the entry's own and stay readable.
  EXPECT_EQ(info->uv[3], Vec2f(0, 0.5f));
}

// The UV object's layout is its points in the generator's frame, wherever the generator stands and
// whatever stands for the UV object: its deform cache (which has no parents of its own) or a copy
// in another generator's cache (placed relative to that generator).
TEST_F(SurfaceCache, DualModeLaysTheUvObjectOut) {
  // Each case must give the same layout: the 200 x 200 layout quad, UV area 40000, an identity
  // transform and a region inset by 0.01 on every side.
  const struct {
    const char* what;
    Real genX;
    bool deformed;  // a deformer that moves nothing under the UV object
    bool links;
    bool inHolders;  // surface and UV object each inside an input-consuming generator
    Real surfaceY;   // the surface side apart from the UV side, which must not place the layout
  } cases[] = {
      {"beside the generator", 0, false, false, false, 0},
      {"deformed, the generator at x = 1000", 1000, true, false, false, 30},
      {"deformed and linked, the generator at x = 1000", 1000, true, true, false, 30},
      {"in generators' caches, the generator at x = 1000", 1000, false, false, true, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (BaseObject* o = gen->GetDown()) BaseObject::Free(o);
    gen->SetMl(MatrixMove(Vector(c.genX, 0, 0)));
    BaseObject* surfaceParent = c.inHolders ? Child(genfix::MakeGenerator("S")) : nullptr;
    BaseObject* uvParent = c.inHolders ? Child(genfix::MakeGenerator("UV")) : nullptr;
    BaseObject* f1 = Child(UvQuads(), surfaceParent);
    (surfaceParent ? surfaceParent : f1)->SetMl(MatrixMove(Vector(0, c.surfaceY, 0)));
    BaseObject* u = Child(LayoutQuad(), uvParent);
    // A shift of 0 leaves the points where they are but still gives u a deform cache.
    if (c.deformed) Child(genfix::MakeShift("still", 0), u);
    // In link mode the children are not used, and both inputs come from the links.
    bc->SetBool(AGEN_USECHILDREN, !c.links);
    bc->SetBool(AGEN_USEUVOBJECT, TRUE);
    bc->SetLink(AGEN_SURFACELINK, c.links ? f1 : nullptr);
    bc->SetLink(AGEN_UVOBJECTLINK, c.links ? u : nullptr);
    // The passes must run first so that deform caches and generator caches exist for the rebuild
    // to find.
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    ASSERT_TRUE(Rebuild());
    ASSERT_EQ(Entries(gen).size(), 1u);
    const MapperInfo& info = Gen(gen)->FirstMapper()->Info();
    // With a deformer or a holding generator, the UV source is the deform cache or the cached
    // copy, not u itself.
    EXPECT_EQ(info.uvSource != u, c.deformed || c.inHolders);
    EXPECT_EQ(info.uvArea, 40000.0f);
    ExpectBox(info.box, 0, 0, 200, 200);
    const UVTrafo& t = Gen(gen)->Trafo();
    EXPECT_EQ(t.a, Vec2f(1, 0));
    EXPECT_EQ(t.b, Vec2f(0, 1));
    EXPECT_EQ(t.offset, Vec2f(0, 0));
    EXPECT_NEAR(t.region.xmin, 0.01f, 1e-4f);
    EXPECT_NEAR(t.region.ymax, 199.99f, 1e-4f);
    EXPECT_EQ(AGenerator::AreaRatioText(Gen(gen)->AreaRatio()).std(), "4.0000");
  }
}

TEST_F(SurfaceCache, DualModePairsTheHierarchiesPlaceByPlace) {
  // Three surfaces face two layouts; pairing by place gives two entries, and S2 has no partner.
  BaseObject* s = Child(BaseObject::Alloc(Onull));
  BaseObject* u = Child(BaseObject::Alloc(Onull));
  PolygonObject* s0 = static_cast<PolygonObject*>(Child(UvQuads(1, "S0"), s));
  PolygonObject* s1 = static_cast<PolygonObject*>(Child(UvQuads(1, "S1"), s));
  Child(UvQuads(1, "S2"), s);
  Child(LayoutQuad(false, "U0"), u);
  Child(LayoutQuad(false, "U1"), u);
  bc->SetBool(AGEN_USEUVOBJECT, TRUE);
  ASSERT_TRUE(Rebuild());
  const std::vector<const CachedMapper*> e = Entries(gen);
  ASSERT_EQ(e.size(), 2u);
  // Entries are listed newest first, so the second pair (S1) leads.
  EXPECT_EQ(e[0]->Info().surface, s1);  // newest first
  EXPECT_EQ(e[1]->Info().surface, s0);
}

TEST_F(SurfaceCache, UnusableInputsMakeNoEntry) {
  // In every case the rebuild still returns TRUE but makes no entry, leaves the box empty and sets
  // the area ratio to 0.
  const struct {
    const char* what;
    bool dual;
    PolygonObject* (*surface)();
    PolygonObject* (*uv)();
  } cases[] = {
      {"triangle facing a quad", true, [] { return UvQuads(); }, [] { return LayoutQuad(true); }},
      {"unequal counts", true, [] { return UvQuads(2); }, [] { return LayoutQuad(); }},
      {"UV object corner outside its points", true, [] { return UvQuads(); },
       [] {
         PolygonObject* u = LayoutQuad();
         // Corner index 7 is set past the layout quad's points.
         u->GetPolygonW()[0].c = 7;
         return u;
       }},
      {"surface corner outside its points", false,
       [] {
         PolygonObject* s = UvQuads();
         s->GetPolygonW()[0].d = -1;
         return s;
       },
       nullptr},
      {"NaN UV corner", false,
       [] {
         PolygonObject* s = UvQuads();
         UVWTag* t = static_cast<UVWTag*>(s->GetTag(Tuvw));
         UVWStruct uv = t->Get(0);
         uv.c.y = std::numeric_limits<Real>::quiet_NaN();
         t->Set(0, uv);
         return s;
       },
       nullptr},
      {"infinite UV object point", true, [] { return UvQuads(); },
       [] {
         PolygonObject* u = LayoutQuad();
         u->GetPointW()[1].x = std::numeric_limits<Real>::infinity();
         return u;
       }},
      {"UVW tag of another count", false,
       [] {
         PolygonObject* s = UvQuads(2);
         // The tag is resized to 3 entries while the grid has 4 polygons.
         static_cast<UVWTag*>(s->GetTag(Tuvw))->Resize(3);
         return s;
       },
       nullptr},
  };
  for (const auto& c : cases) {
    // GetDown is read again after each Free, so every child goes.
    while (gen->GetDown()) {
      BaseObject* o = gen->GetDown();
      BaseObject::Free(o);
    }
    // Each case builds fresh objects through its own function.
    Child(c.surface());
    if (c.uv) Child(c.uv());
    bc->SetBool(AGEN_USEUVOBJECT, c.dual);
    ASSERT_TRUE(Rebuild()) << c.what;
    EXPECT_TRUE(Entries(gen).empty()) << c.what;
    EXPECT_TRUE(Gen(gen)->Box().IsEmpty()) << c.what;
    EXPECT_EQ(Gen(gen)->AreaRatio(), 0.0f) << c.what;
  }
}

TEST_F(SurfaceCache, ObjectsWithoutUvwTagsAreSearchedBelow) {
  BaseObject* top = Child(UvQuads(1, "no tag"));
  // Without its UVW tag the top object is passed over, and the search goes on to its child.
  top->KillTag(Tuvw);
  PolygonObject* below = static_cast<PolygonObject*>(Child(UvQuads(2, "below"), top));
  ASSERT_TRUE(Rebuild());
  const std::vector<const CachedMapper*> e = Entries(gen);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]->Info().surface, below);
}

// The surface is a generator: its cache holds the polygons; the child it consumed is passed over.
TEST_F(SurfaceCache, AGeneratorsCacheIsSearched) {
  BaseObject* g = Child(genfix::MakeGenerator("G"));
  BaseObject* src = Child(UvQuads(2, "src"), g);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  ASSERT_NE(g->GetCache(), nullptr);
  // The holding generator has consumed src, so src carries the control-object bit.
  ASSERT_TRUE(src->GetBit(BIT_CONTROLOBJECT));
  ASSERT_TRUE(Rebuild());
  const std::vector<const CachedMapper*> e = Entries(gen);
  ASSERT_EQ(e.size(), 1u);
  // The entry's surface is the copy in g's cache, named after src, with the grid's 4 polygons.
  EXPECT_NE(e[0]->Info().surface, src);
  EXPECT_EQ(e[0]->Info().surface->GetName().std(), "src");
  EXPECT_EQ(e[0]->Info().polygonCount, 4);
  // Accepting marked objects takes the consumed child as well.
  MyHHelp hh = plaxortest::HelpFor(gen, doc);
  // With the last argument TRUE, the consumed src is taken as well as the cache copy.
  ASSERT_TRUE(Gen(gen)->UpdateMapperCache(gen, &hh, g, nullptr, FALSE, FALSE, TRUE, TRUE));
  EXPECT_EQ(Entries(gen).size(), 2u);
}

TEST_F(SurfaceCache, ADeformedObjectIsCachedThroughItsDeformCache) {
  PolygonObject* f1 = static_cast<PolygonObject*>(Child(UvQuads()));
  Child(genfix::MakeShift("shift", 10), f1);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  BaseObject* dc = f1->GetDeformCache();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(Rebuild());
  const std::vector<const CachedMapper*> e = Entries(gen);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]->Info().surface, dc);
  // The points come from the deform cache, but the UVs are still read from the original object's
  // tag.
  EXPECT_EQ(e[0]->Info().uvSource, f1->GetTag(Tuvw));
  EXPECT_EQ(e[0]->Info().uvArea, 1.0f);
}

TEST_F(SurfaceCache, InLinkModeTheSurfaceMatrixIsRelativeToTheGenerator) {
  PolygonObject* f1 = UvQuads();
  // The surface sits at the document's top level, outside the generator, and is reached only
  // through the link.
  doc->InsertObject(f1, nullptr, nullptr);
  Matrix gm = MatrixRotZ(0.5f);
  gm.off = Vector(10, 20, 30);
  gen->SetMg(gm);
  Matrix sm = MatrixRotY(-1.0f) * MatrixScale(Vector(2, 2, 2));
  sm.off = Vector(-5, 0, 7);
  f1->SetMg(sm);
  bc->SetBool(AGEN_USECHILDREN, FALSE);
  bc->SetLink(AGEN_SURFACELINK, f1);
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Entries(gen).size(), 1u);
  // The expected matrix is the inverse of the generator's global matrix times the surface's global
  // matrix.
  const Matrix want = !gm * sm;
  ExpectNear(Gen(gen)->FirstMapper()->Info().surfaceMatrix, want, 1e-4);
}

TEST_F(SurfaceCache, TheTransformFollowsTheRegion) {
  Child(UvQuads());
  ASSERT_TRUE(Rebuild());
  // A 200-wide region centred on the origin puts UV (0, 0) at (-100, 100).
  EXPECT_EQ(Gen(gen)->Trafo().offset, Vec2f(-100, 100));
  // A zero size that never went through validation is taken as the smallest size.
  bc->SetReal(AGEN_WIDTH, 0);
  bc->SetReal(AGEN_HEIGHT, std::numeric_limits<Real>::quiet_NaN());
  // A zero width and a NaN height yield MIN_SCALE, and the offset stays finite instead of turning
  // NaN.
  EXPECT_NEAR(Gen(gen)->RegenerateUvTransform(gen, doc), AGenerator::MIN_SCALE, 1e-9f);
  EXPECT_TRUE(std::isfinite(Gen(gen)->Trafo().offset.y));
}

// Every allocation of a rebuild over three surfaces may fail: the rebuild then reports FALSE and
// asks for another, and nothing leaks once the cache is cleared.
TEST_F(SurfaceCache, ShortMemoryDuringARebuild) {
  BaseObject* surfaces = Child(BaseObject::Alloc(Onull));
  for (LONG n : {1, 2, 3}) Child(UvQuads(n), surfaces);
  ASSERT_TRUE(Rebuild());
  ASSERT_EQ(Entries(gen).size(), 3u);
  // The cache is cleared before counting blocks, so the count leaves out the cache's own
  // allocations.
  Gen(gen)->ClearMapperCache(gen);
  const LLONG blocks = hostctl::OutstandingBlocks();
  LLONG failedRuns = 0;
  hostctl::SweepAllocationFailures([&](LLONG k) {
    // The force-rebuild flag is taken first, so the flag checked after a failing run comes from
    // that run.
    Gen(gen)->TakeForceRebuild();
    const Bool ok = Rebuild();
    // FailedCount tells whether any allocation failed during this run.
    const bool hit = hostctl::FailedCount() > 0;
    if (hit) {
      ++failedRuns;
      EXPECT_FALSE(ok) << k;
      EXPECT_TRUE(Gen(gen)->ForceRebuild()) << k;
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(Entries(gen).size(), 3u);
    }
    Gen(gen)->ClearMapperCache(gen);
    // Every run, failed or not, must end with the same number of outstanding blocks as before the
    // sweep.
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << k;
  });
  // At least one run must have hit a failure, or the sweep tested nothing.
  EXPECT_GT(failedRuns, 0);
}

}  // namespace
