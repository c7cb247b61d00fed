// The modelling kernel: pending point edits and welds of polygon objects, applied at Commit with
// everything that follows points and polygons (UVW, vertex maps, selections), in one undo step;
// and the edit-object query beside it.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "c4d_modeling.h"
#include "hostctl.h"
#include "hostctl_modeling.h"
#include "scene_fixtures.h"

namespace {

using fixtures::Indices;
using Idx = std::vector<LONG>;
using Polys = std::vector<CPolygon>;

// Two quads side by side, p0..p5 = (0,0,0), (100,0,0), (200,0,0), (0,100,0), (100,100,0),
// (200,100,0); polygons (0,1,4,3) and (1,2,5,4). Point i has UV (i, 10 i) at every corner it
// takes and vertex map value i / 10.
PolygonObject* Strip() {
  PolygonObject* op = PolygonObject::Alloc(6, 2);
  if (!op) return nullptr;
  for (LONG i = 0; i < 6; ++i) op->GetPointW()[i] = Vector(Real(100 * (i % 3)), Real(100 * (i / 3)), 0);
  op->GetPolygonW()[0] = CPolygon(0, 1, 4, 3);
  op->GetPolygonW()[1] = CPolygon(1, 2, 5, 4);
  return op;
}

Vector Uv(LONG point) { return Vector(Real(point), Real(10 * point), 0); }

UVWStruct UvsOf(const CPolygon& p) { return UVWStruct(Uv(p.a), Uv(p.b), Uv(p.c), Uv(p.d)); }

// Adds a UVW tag (per-point UVs as above), a vertex map and one selection tag of each kind.
void AddTags(PolygonObject* op) {
  UVWTag* uvw = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, op->GetPolygonCount()));
  for (LONG i = 0; i < op->GetPolygonCount(); ++i) uvw->Set(i, UvsOf(op->GetPolygonR()[i]));
  VariableTag* map = op->MakeVariableTag(Tvertexmap, op->GetPointCount());
  Real* w = static_cast<Real*>(map->GetDataAddressW());
  for (LONG i = 0; i < op->GetPointCount(); ++i) w[i] = Real(i) / 10;
  fixtures::SelectIndices(*static_cast<SelectionTag*>(op->MakeTag(Tpointselection))->GetBaseSelect(), {1, 3, 5});
  fixtures::SelectIndices(*static_cast<SelectionTag*>(op->MakeTag(Tpolygonselection))->GetBaseSelect(), {1});
  fixtures::SelectIndices(*static_cast<SelectionTag*>(op->MakeTag(Tedgeselection))->GetBaseSelect(), {4, 5, 7});
}

Polys PolygonsOf(const PolygonObject* op) {
  return Polys(op->GetPolygonR(), op->GetPolygonR() + op->GetPolygonCount());
}
std::vector<Vector> PointsOf(const PolygonObject* op) {
  return std::vector<Vector>(op->GetPointR(), op->GetPointR() + op->GetPointCount());
}
const BaseSelect& TagSelection(const PolygonObject* op, LONG type) {
  return *static_cast<SelectionTag*>(op->GetTag(type))->GetBaseSelect();
}

// An n-gon over both quads of the strip, the outline 0-1-2-5-4-3 (the side 2-5 flagged by the
// caller: bit 29), the side 1-4 inside.
constexpr ULONG kCallerFlag = 0x20000000u;
void AddNgon(PolygonObject* op) {
  PgonEdge edges[] = {PgonEdge::Make(0, 0), PgonEdge::Make(1, 0), PgonEdge::Make(1, 1),
                      PgonEdge::Make(1, 2), PgonEdge::Make(0, 2), PgonEdge::Make(0, 3)};
  edges[2].edgeIndex |= kCallerFlag;
  NgonBase* ngons = op->GetAndBuildNgon();
  ngons->Resize(1);
  ngons->SetOutline(0, edges, 6);
}

// The n-gon table's words, each outline led by its length.
std::vector<ULONG> NgonWords(const PolygonObject* op) {
  std::vector<ULONG> words;
  for (LONG i = 0; i < op->GetNgonCount(); ++i) {
    const Pgon* g = op->GetNgonBase()->GetNgon(i);
    words.push_back(ULONG(g->GetCount()));
    for (LONG k = 0; k < g->GetCount(); ++k) words.push_back(g->GetEdge()[k].edgeIndex);
  }
  return words;
}

// Everything a commit may change, to compare states bit for bit.
struct State {
  std::vector<Vector> points;
  Polys polygons;
  std::vector<Vector> uvs;
  std::vector<Real> weights;
  Idx pointS, pointH, polyS, edgeS, phong, pointTag, polyTag, edgeTag;
  std::vector<ULONG> ngons;

  explicit State(const PolygonObject* op)
      : points(PointsOf(op)), polygons(PolygonsOf(op)), pointS(Indices(*op->GetPointS())),
        pointH(Indices(*op->GetPointH())), polyS(Indices(*op->GetPolygonS())),
        edgeS(Indices(*op->GetEdgeS())), phong(Indices(*const_cast<PolygonObject*>(op)->GetPhongBreak())),
        ngons(NgonWords(op)) {
    if (const UVWTag* t = static_cast<const UVWTag*>(op->GetTag(Tuvw)))
      for (LONG i = 0; i < t->GetDataCount(); ++i) {
        const UVWStruct s = t->Get(i);
        uvs.insert(uvs.end(), {s.a, s.b, s.c, s.d});
      }
    if (const VariableTag* t = static_cast<const VariableTag*>(op->GetTag(Tvertexmap)))
      weights.assign(static_cast<const Real*>(t->GetDataAddressR()),
                     static_cast<const Real*>(t->GetDataAddressR()) + t->GetDataCount());
    if (op->GetTag(Tpointselection)) pointTag = Indices(TagSelection(op, Tpointselection));
    if (op->GetTag(Tpolygonselection)) polyTag = Indices(TagSelection(op, Tpolygonselection));
    if (op->GetTag(Tedgeselection)) edgeTag = Indices(TagSelection(op, Tedgeselection));
  }
  bool operator==(const State& o) const {
    return points == o.points && polygons == o.polygons && uvs == o.uvs && weights == o.weights &&
           pointS == o.pointS && pointH == o.pointH && polyS == o.polyS && edgeS == o.edgeS &&
           phong == o.phong && pointTag == o.pointTag && polyTag == o.polyTag && edgeTag == o.edgeTag &&
           ngons == o.ngons;
  }
};

// A document holding the strip with its tags, selections and n-gon.
struct StripScene {
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* op = Strip();
  StripScene() {
    AddTags(op);
    AddNgon(op);
    fixtures::SelectIndices(*op->GetPointS(), {0, 1, 2});
    fixtures::SelectIndices(*op->GetPointH(), {5});
    fixtures::SelectIndices(*op->GetPolygonS(), {0, 1});
    fixtures::SelectIndices(*op->GetEdgeS(), {1, 4, 6});
    fixtures::SelectIndices(*op->GetPhongBreak(), {7});
    doc->InsertObject(op, nullptr, nullptr);
  }
  ~StripScene() { BaseDocument::Free(doc); }
};

// Welds p1 onto p2 of the strip (moving the survivor to `moveTo` when given) and commits.
Bool WeldStrip(PolygonObject* op, LONG flags, const Vector* moveTo = nullptr) {
  Modeling* m = Modeling::Alloc();
  Bool ok = m && m->InitObject(op) && m->WeldPoints(op, 1, 2);
  if (ok && moveTo) ok = m->SetPoint(op, 2, *moveTo);
  ok = ok && m->Commit(op, flags);
  Modeling::Free(m);
  return ok;
}

TEST(ModelingWeld, StripWeldsPointOneOntoTwoWithEverythingFollowing) {
  StripScene s;
  ASSERT_TRUE(WeldStrip(s.op, 0));
  const std::vector<Vector> points = {Vector(0, 0, 0), Vector(200, 0, 0), Vector(0, 100, 0), Vector(100, 100, 0),
                                      Vector(200, 100, 0)};
  EXPECT_EQ(PointsOf(s.op), points);
  // The first quad keeps its sides; the second lost the side 1-2 and is the triangle 2-5-4.
  EXPECT_EQ(PolygonsOf(s.op), (Polys{CPolygon(0, 1, 3, 2), CPolygon(1, 4, 3, 3)}));
  // UVs go with the corners they belonged to; the triangle's survivor keeps p2's UV.
  const UVWTag* uvw = static_cast<const UVWTag*>(s.op->GetTag(Tuvw));
  ASSERT_EQ(uvw->GetDataCount(), 2);
  const UVWStruct first = uvw->Get(0), second = uvw->Get(1);
  EXPECT_EQ(first.b, Uv(1));
  EXPECT_EQ(first.c, Uv(4));
  EXPECT_EQ(second.a, Uv(2));
  EXPECT_EQ(second.b, Uv(5));
  EXPECT_EQ(second.c, Uv(4));
  EXPECT_EQ(second.d, Uv(4));
  const State after(s.op);
  EXPECT_EQ(after.weights, (std::vector<Real>{0.0f, 0.2f, 0.3f, 0.4f, 0.5f}));
  // Points: p1 is dropped, later ones move down. Edges: old 4 (1-2) is gone; old 5 (2-5) and 6
  // (5-4) are the triangle's sides 0 and 1, old 7 (4-1, now 4-2) its side 3.
  EXPECT_EQ(after.pointS, (Idx{0, 1}));
  EXPECT_EQ(after.pointH, (Idx{4}));
  EXPECT_EQ(after.polyS, (Idx{0, 1}));
  EXPECT_EQ(after.edgeS, (Idx{1, 5}));
  EXPECT_EQ(after.phong, (Idx{7}));
  EXPECT_EQ(after.pointTag, (Idx{2, 4}));
  EXPECT_EQ(after.polyTag, (Idx{1}));
  EXPECT_EQ(after.edgeTag, (Idx{4, 7}));
  // The n-gon lost the side 1-2; the triangle's sides it still runs along are named anew, the
  // caller's flag kept.
  const auto word = [](LONG polygon, LONG side) { return PgonEdge::Make(polygon, side).edgeIndex; };
  EXPECT_EQ(after.ngons, (std::vector<ULONG>{5, word(0, 0), word(1, 0) | kCallerFlag, word(1, 1), word(0, 2), word(0, 3)}));
}

TEST(ModelingWeld, NothingReachesTheObjectBeforeCommit) {
  StripScene s;
  const State before(s.op);
  const ULONG dirty = s.op->GetDirty(DIRTY_DATA);
  Modeling* m = Modeling::Alloc();
  ASSERT_TRUE(m->InitObject(s.op));
  ASSERT_TRUE(m->WeldPoints(s.op, 1, 2));
  ASSERT_TRUE(m->SetPoint(s.op, 5, Vector(7, 7, 7)));
  // Indices stay those of InitObject time: p5 is still p5, p1 is gone.
  Vector p;
  EXPECT_TRUE(m->GetPoint(s.op, 5, &p));
  EXPECT_EQ(p, Vector(7, 7, 7));
  EXPECT_FALSE(m->GetPoint(s.op, 1, &p));
  EXPECT_TRUE(State(s.op) == before);
  EXPECT_EQ(s.op->GetDirty(DIRTY_DATA), dirty);
  // Freeing the kernel drops the pending edits.
  Modeling::Free(m);
  EXPECT_EQ(m, nullptr);
  EXPECT_TRUE(State(s.op) == before);
}

TEST(ModelingWeld, CtrlMidpointMovesTheSurvivor) {
  StripScene s;
  const Vector mid(150, 0, 0);
  ASSERT_TRUE(WeldStrip(s.op, 0, &mid));
  EXPECT_EQ(s.op->GetPointR()[1], mid);
}

TEST(ModelingWeld, CommitSendsUpdateAndRecordsOneUndoGroupOnlyWhenAsked) {
  StripScene s;
  const State before(s.op);
  ULONG dirty = s.op->GetDirty(DIRTY_DATA);
  ASSERT_TRUE(WeldStrip(s.op, 0));
  EXPECT_GT(s.op->GetDirty(DIRTY_DATA), dirty);
  EXPECT_EQ(s.doc->GetUndoCount(), 0);
  s.doc->StartUndo();  // so that nothing is left to undo but the second weld
  s.doc->EndUndo();

  StripScene t;
  dirty = t.op->GetDirty(DIRTY_DATA);
  ASSERT_TRUE(WeldStrip(t.op, MODELING_COMMIT_ADDUNDO));
  EXPECT_GT(t.op->GetDirty(DIRTY_DATA), dirty);
  EXPECT_EQ(t.doc->GetUndoCount(), 1);
  ASSERT_TRUE(t.doc->DoUndo());
  EXPECT_TRUE(State(t.op) == before);
  EXPECT_EQ(t.doc->GetUndoCount(), 0);
}

TEST(ModelingWeld, OutsideADocumentCommitsWithoutUndo) {
  PolygonObject* op = Strip();
  ASSERT_TRUE(WeldStrip(op, MODELING_COMMIT_ADDUNDO));
  EXPECT_EQ(op->GetPointCount(), 5);
  PolygonObject::Free(op);
}

// Welds on single polygons: what remains of the polygon.
struct CollapseCase {
  const char* name;
  CPolygon polygon;
  LONG src, dst;
  Polys expected;  // with points renumbered after src is dropped
};

class ModelingCollapse : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(ModelingCollapse, LeavesThePolygonAsTheRulesSay) {
  const CollapseCase& c = GetParam();
  PolygonObject* op = PolygonObject::Alloc(4, 1);
  op->GetPolygonW()[0] = c.polygon;
  Modeling* m = Modeling::Alloc();
  ASSERT_TRUE(m->InitObject(op));
  ASSERT_TRUE(m->WeldPoints(op, c.src, c.dst));
  ASSERT_TRUE(m->Commit(op));
  EXPECT_EQ(op->GetPointCount(), 3);
  EXPECT_EQ(PolygonsOf(op), c.expected);
  Modeling::Free(m);
  PolygonObject::Free(op);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelingCollapse,
    ::testing::Values(
        // Neighbours become equal: the repeat goes, the rest keeps its order.
        CollapseCase{"QuadNeighboursBecomeTriangle", CPolygon(0, 1, 2, 3), 1, 2, {CPolygon(0, 1, 2)}},
        // The last corner meets the first across the wrap.
        CollapseCase{"QuadWrapBecomesTriangle", CPolygon(0, 1, 2, 3), 3, 0, {CPolygon(0, 1, 2)}},
        // Opposite corners equal: no proper polygon is left.
        CollapseCase{"QuadOppositeCornersRemoved", CPolygon(0, 1, 2, 3), 0, 2, {}},
        CollapseCase{"TriangleEdgeCollapsesAway", CPolygon(0, 1, 2), 0, 1, {}},
        // A polygon not using src keeps its corners, renumbered.
        CollapseCase{"UntouchedTriangleRenumbered", CPolygon(1, 2, 3), 0, 1, {CPolygon(0, 1, 2)}},
        CollapseCase{"TriangleCornerMovesToAnUnusedPoint", CPolygon(0, 1, 2, 2), 0, 3, {CPolygon(2, 0, 1)}}),
    [](const ::testing::TestParamInfo<CollapseCase>& info) { return std::string(info.param.name); });

TEST(ModelingWeld, ChainedWeldsUseInitObjectIndices) {
  // p1 onto p2, then p2 onto p5: the second quad loses two corners and goes; the first becomes
  // the quad 0-5-4-3.
  PolygonObject* op = Strip();
  Modeling* m = Modeling::Alloc();
  ASSERT_TRUE(m->InitObject(op));
  ASSERT_TRUE(m->WeldPoints(op, 1, 2));
  EXPECT_FALSE(m->WeldPoints(op, 1, 0));  // p1 is welded away
  ASSERT_TRUE(m->WeldPoints(op, 2, 5));
  ASSERT_TRUE(m->Commit(op));
  EXPECT_EQ(op->GetPointCount(), 4);
  EXPECT_EQ(PolygonsOf(op), (Polys{CPolygon(0, 3, 2, 1)}));
  Modeling::Free(m);
  PolygonObject::Free(op);
}

TEST(ModelingWeld, RefusalsLeaveTheObjectUntouched) {
  StripScene s;
  Modeling* m = Modeling::Alloc();
  Vector p;
  // Not initialised yet.
  EXPECT_FALSE(m->GetPoint(s.op, 0, &p));
  EXPECT_FALSE(m->SetPoint(s.op, 0, p));
  EXPECT_FALSE(m->WeldPoints(s.op, 0, 1));
  EXPECT_FALSE(m->Commit(s.op));
  ASSERT_TRUE(m->InitObject(s.op));
  const LONG bad[][2] = {{-1, 0}, {0, -1}, {6, 0}, {0, 6}, {3, 3}};
  for (const auto& b : bad) EXPECT_FALSE(m->WeldPoints(s.op, b[0], b[1])) << b[0] << " onto " << b[1];
  EXPECT_FALSE(m->GetPoint(s.op, 6, &p));
  EXPECT_FALSE(m->SetPoint(s.op, -1, p));
  EXPECT_FALSE(m->GetPoint(s.op, 0, nullptr));
  BaseObject* other = PolygonObject::Alloc(1, 0);
  EXPECT_FALSE(m->WeldPoints(other, 0, 1));
  BaseObject::Free(other);
  // A reserved result object is refused.
  EXPECT_FALSE(m->Commit(s.op, 0, s.op));
  // Only polygon objects, and only ones whose corners name points.
  BaseObject* null = BaseObject::Alloc(Onull);
  EXPECT_FALSE(m->InitObject(null));
  EXPECT_FALSE(m->InitObject(nullptr));
  BaseObject::Free(null);
  PolygonObject* broken = PolygonObject::Alloc(3, 1);
  broken->GetPolygonW()[0] = CPolygon(0, 1, 7);
  EXPECT_FALSE(m->InitObject(broken));
  PolygonObject::Free(broken);
  // An object changed behind the kernel's back is not committed.
  ASSERT_TRUE(m->WeldPoints(s.op, 1, 2));
  ASSERT_TRUE(s.op->ResizeObject(7, 2));
  EXPECT_FALSE(m->Commit(s.op));
  EXPECT_EQ(s.op->GetPointCount(), 7);
  Modeling::Free(m);
  EXPECT_EQ(s.doc->GetUndoCount(), 0);
}

TEST(ModelingWeld, MemoryShortWeldsCompletelyOrNotAtAll) {
  StripScene s;
  const State before(s.op);
  StripScene reference;
  ASSERT_TRUE(WeldStrip(reference.op, MODELING_COMMIT_ADDUNDO));
  const State welded(reference.op);
  const LLONG blocks = hostctl::OutstandingBlocks();
  LLONG failures = 0;
  hostctl::SweepAllocationFailures([&](LLONG k) {
    const LONG undo = s.doc->GetUndoCount();
    if (WeldStrip(s.op, MODELING_COMMIT_ADDUNDO)) {
      EXPECT_TRUE(State(s.op) == welded) << "allocation " << k;
      EXPECT_EQ(s.doc->GetUndoCount(), undo + 1);
      hostctl::StopFailing();  // the undo itself is not under test
      ASSERT_TRUE(s.doc->DoUndo());
    } else {
      ++failures;
      EXPECT_EQ(s.doc->GetUndoCount(), undo) << "allocation " << k;
    }
    EXPECT_TRUE(State(s.op) == before) << "allocation " << k;
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << "allocation " << k;
  });
  EXPECT_GT(failures, 0);
}

}  // namespace

namespace {

TEST(EditObject, NoneUnlessTheViewAreaSetsOne) {
  PolygonObject* op = Strip();
  BaseObject* sds = op;  // must be overwritten
  EXPECT_EQ(op->GetEditObject(&sds, 1), nullptr);
  EXPECT_EQ(sds, nullptr);
  EXPECT_EQ(SDSObject::GetDivision(nullptr, op), 0);

  PolygonObject* edit = Strip();
  BaseObject* subdivider = BaseObject::Alloc(Onull);
  hostctl::SetEditObject(op, edit, subdivider, 2);
  EXPECT_EQ(op->GetEditObject(&sds, 1), edit);
  EXPECT_EQ(sds, subdivider);
  EXPECT_EQ(op->GetEditObject(nullptr, 0), edit);
  EXPECT_EQ(SDSObject::GetDivision(subdivider, op), 2);
  EXPECT_EQ(SDSObject::GetDivision(subdivider, edit), 0);  // per object
  EXPECT_EQ(SDSObject::GetDivision(op, op), 0);            // only the named subdivider
  // Objects are kept by identity: freed ones read NULL.
  PolygonObject::Free(edit);
  BaseObject::Free(subdivider);
  EXPECT_EQ(op->GetEditObject(&sds, 1), nullptr);
  EXPECT_EQ(sds, nullptr);
  hostctl::SetEditObject(op, nullptr, nullptr, 0);
  PolygonObject::Free(op);
}

}  // namespace
