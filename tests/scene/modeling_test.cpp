// Modelling commands and the polygon adjacency on the quad-and-triangle mesh.
#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl.h"
#include "scene_fixtures.h"

namespace {

using fixtures::Indices;
using Idx = std::vector<LONG>;

struct SelectAllCase {
  const char* name;
  LONG mode;
  Bool ok;
  Idx points, edges, polygons;
};

class SelectAll : public ::testing::TestWithParam<SelectAllCase> {};

// Each run builds a fresh mesh and records its select and data dirty counters before sending the
// command. Selecting all must bump the select counter by exactly one on success and by nothing on
// failure. The data counter must not move, since no geometry changes.
TEST_P(SelectAll, SelectsEveryElementOfTheMode) {
  const SelectAllCase& c = GetParam();
  PolygonObject* op = fixtures::QuadAndTriangle();
  const ULONG select = op->GetDirty(DIRTY_SELECT), data = op->GetDirty(DIRTY_DATA);
  ModelingCommandData md;
  md.op = op;
  md.mode = c.mode;
  EXPECT_EQ(SendModelingCommand(MCOMMAND_SELECTALL, md), c.ok);
  // All three selections are checked, so a mode must leave the other two element kinds unselected.
  EXPECT_EQ(Indices(*op->GetPointS()), c.points);
  EXPECT_EQ(Indices(*op->GetEdgeS()), c.edges);
  EXPECT_EQ(Indices(*op->GetPolygonS()), c.polygons);
  EXPECT_EQ(op->GetDirty(DIRTY_SELECT) - select, c.ok ? 1u : 0u);
  EXPECT_EQ(op->GetDirty(DIRTY_DATA), data);
  PolygonObject::Free(op);
}

// Edge indices are 4 × polygon + side. The quad gives 0-3 and the triangle gives 4, 5 and 7. Index
// 6 belongs to the triangle's unused third side, so it never appears. Mode 0 fails and selects
// nothing.
INSTANTIATE_TEST_SUITE_P(Modes, SelectAll,
                         ::testing::Values(SelectAllCase{"Points", 1, TRUE, {0, 1, 2, 3, 4}, {}, {}},
                                           SelectAllCase{"Polygons", 2, TRUE, {}, {}, {0, 1}},
                                           SelectAllCase{"Edges", 3, TRUE, {}, {0, 1, 2, 3, 4, 5, 7}, {}},
                                           SelectAllCase{"All", 0, FALSE, {}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the target is md.arr instead of md.op, so the command runs over every member of the array.
TEST(SelectAllCommand, WorksOnEveryObjectOfAnArray) {
  PolygonObject* a = fixtures::QuadAndTriangle();
  BaseObject* null = BaseObject::Alloc(Onull);
  SplineObject* spline = SplineObject::Alloc(3, 0);
  AtomArray arr;
  arr.Append(a);
  arr.Append(spline);
  ModelingCommandData md;
  md.arr = &arr;
  md.mode = MODELINGCOMMANDMODE_POINTSELECTION;
  EXPECT_TRUE(SendModelingCommand(MCOMMAND_SELECTALL, md));
  EXPECT_EQ(a->GetPointS()->GetCount(), 5);
  EXPECT_EQ(spline->GetPointS()->GetCount(), 3);
  arr.Append(null);  // not a point object: FALSE, the others still done
  // The point selection is cleared first, so the count of 5 afterwards proves the mesh was still
  // processed even though the array as a whole failed.
  a->GetPointS()->DeselectAll();
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_SELECTALL, md));
  EXPECT_EQ(a->GetPointS()->GetCount(), 5);
  // A command with no op and no array, and an unknown command id, both return FALSE.
  ModelingCommandData none;
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_SELECTALL, none));
  EXPECT_FALSE(SendModelingCommand(99999, md));
  BaseObject::Free(null);
  BaseObject* s = spline;
  BaseObject::Free(s);
  PolygonObject::Free(a);
}

// from and to use the codes 0 = points, 1 = edges, 2 = polygons, which also index sel below and go
// into LEFT and RIGHT. source is selected before the command, and result is the expected target
// selection afterwards.
struct ConvertCase {
  const char* name;
  LONG from, to;
  Bool tolerant;
  Idx source, result;
};

class ConvertSelection : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertSelection, ReplacesTheTargetSelection) {
  const ConvertCase& c = GetParam();
  PolygonObject* op = fixtures::QuadAndTriangle();
  BaseSelect* sel[3] = {op->GetPointS(), op->GetEdgeS(), op->GetPolygonS()};
  fixtures::SelectIndices(*sel[c.from], c.source);
  // Most expected results leave out this preselected index, so those cases fail if the command
  // merges into the target instead of replacing it.
  sel[c.to]->Select(c.to == 1 ? 2 : 0);  // replaced by the result
  BaseContainer bc;
  bc.SetLong(MDATA_CONVERTSELECTION_LEFT, c.from);
  bc.SetLong(MDATA_CONVERTSELECTION_RIGHT, c.to);
  bc.SetBool(MDATA_CONVERTSELECTION_TOLERANT, c.tolerant);
  ModelingCommandData md;
  md.op = op;
  md.bc = &bc;
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_CONVERTSELECTION, md));
  EXPECT_EQ(Indices(*sel[c.to]), c.result);
  // The source selection must come through unchanged.
  EXPECT_EQ(Indices(*sel[c.from]), c.source);
  PolygonObject::Free(op);
}

// Tolerant chooses between "every corner or side" and "any". With points {1, 2, 4}, only the
// triangle has all its corners selected. Point 1 alone touches both polygons, so it gives {0, 1}
// when tolerant. Edges {1, 4, 5} select the triangle because the shared edge selected under the
// quad's index 1 also counts for the triangle's side 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertSelection,
    ::testing::Values(ConvertCase{"EdgesToPoints", 1, 0, FALSE, {1}, {1, 2}},
                      ConvertCase{"PolygonsToPoints", 2, 0, FALSE, {1}, {1, 2, 4}},
                      ConvertCase{"PointsToEdges", 0, 1, FALSE, {1, 2}, {1, 7}},
                      ConvertCase{"PolygonsToEdges", 2, 1, FALSE, {0}, {0, 1, 2, 3, 7}},
                      ConvertCase{"PointsToPolygons", 0, 2, FALSE, {1, 2, 4}, {1}},
                      ConvertCase{"PointsToPolygonsTolerant", 0, 2, TRUE, {1}, {0, 1}},
                      ConvertCase{"EdgesToPolygons", 1, 2, FALSE, {1, 4, 5}, {1}},
                      ConvertCase{"EdgesToPolygonsTolerant", 1, 2, TRUE, {4}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases are, in order: no settings container, LEFT set to 3 (outside 0-2), and a null object.
// LEFT is reset to 0 before the last case, so that failure comes from the object alone.
TEST(ConvertSelectionCommand, BadSettingsFail) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  ModelingCommandData md;
  md.op = op;
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_CONVERTSELECTION, md));  // no settings
  BaseContainer bc;
  bc.SetLong(MDATA_CONVERTSELECTION_LEFT, 3);
  md.bc = &bc;
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_CONVERTSELECTION, md));
  BaseObject* null = BaseObject::Alloc(Onull);
  bc.SetLong(MDATA_CONVERTSELECTION_LEFT, 0);
  md.op = null;
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_CONVERTSELECTION, md));
  BaseObject::Free(null);
  PolygonObject::Free(op);
}

// --- Neighbor ---------------------------------------------------------------------------------

Idx PointPolys(Neighbor& n, LONG pt) {
  // The returned vector copies the cnt entries that GetPointPolys writes to list.
  LONG* list = nullptr;
  LONG cnt = -1;
  n.GetPointPolys(pt, &list, &cnt);
  return Idx(list, list + cnt);
}

TEST(Neighbor, QuadAndTriangle) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  Neighbor n;
  ASSERT_TRUE(n.Init(op->GetPointCount(), op->GetPolygonR(), op->GetPolygonCount(), nullptr));
  // There are six edges, not seven, because the side shared by the quad and the triangle is
  // counted once.
  EXPECT_EQ(n.GetEdgeCount(), 6);
  const PolyInfo* q = n.GetPolyInfo(0);
  const PolyInfo* t = n.GetPolyInfo(1);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Idx(q->face, q->face + 4), (Idx{-1, 1, -1, -1}));
  EXPECT_EQ(Idx(q->edge, q->edge + 4), (Idx{0, 1, 2, 3}));
  EXPECT_EQ(Idx(t->face, t->face + 4), (Idx{-1, -1, -1, 0}));
  // face holds the polygon across each side, or -1. edge holds the side's edge number. The
  // triangle's unused side 2 gets -1, and its shared side 3 reuses the quad's edge 1.
  EXPECT_EQ(Idx(t->edge, t->edge + 4), (Idx{4, 5, -1, 1}));
  // mark is TRUE only on the triangle's sides 0 and 1, whose edges 4 and 5 were first numbered at
  // this polygon.
  EXPECT_EQ(Idx(t->mark, t->mark + 4), (Idx{TRUE, TRUE, FALSE, FALSE}));
  EXPECT_EQ(PointPolys(n, 1), (Idx{0, 1}));
  EXPECT_EQ(PointPolys(n, 4), (Idx{1}));
  EXPECT_EQ(PointPolys(n, 9), Idx{});
  // GetNeighbor returns the polygon on the far side of edge a-b from the given polygon. Boundary
  // edge 0-1 has none, so it gives NOTOK.
  EXPECT_EQ(n.GetNeighbor(1, 2, 0), 1);
  EXPECT_EQ(n.GetNeighbor(2, 1, 1), 0);
  EXPECT_EQ(n.GetNeighbor(0, 1, 0), NOTOK);
  EXPECT_EQ(n.GetPolyInfo(2), nullptr);
  EXPECT_EQ(n.GetPolyInfo(-1), nullptr);
  PolygonObject::Free(op);
}

TEST(Neighbor, SelectionRestrictsThePolygons) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  op->GetPolygonW()[0] = CPolygon(0, 1, 2, 77);  // outside the selection: not checked
  BaseSelect only;
  only.Select(1);
  Neighbor n;
  ASSERT_TRUE(n.Init(op->GetPointCount(), op->GetPolygonR(), op->GetPolygonCount(), &only));
  // Only the triangle takes part, giving three edges. Its side 3 has no neighbour, the quad gets
  // no edge numbers, and point 0, which only the quad uses, lists no polygon.
  EXPECT_EQ(n.GetEdgeCount(), 3);
  EXPECT_EQ(n.GetPolyInfo(1)->face[3], -1);
  EXPECT_EQ(n.GetPolyInfo(0)->edge[0], -1);
  EXPECT_EQ(PointPolys(n, 1), (Idx{1}));
  EXPECT_EQ(PointPolys(n, 0), Idx{});
  PolygonObject::Free(op);
}

TEST(Neighbor, EdgesOfThreePolygonsHaveNoNeighbour) {
  const CPolygon fan[] = {CPolygon(0, 1, 2), CPolygon(1, 0, 3), CPolygon(0, 1, 4)};
  Neighbor n;
  ASSERT_TRUE(n.Init(5, fan, 3, nullptr));
  for (LONG i = 0; i < 3; ++i) EXPECT_EQ(n.GetPolyInfo(i)->face[0], -1);
  // Edge 0-1 is used by three triangles, so it gets no neighbour on any of them. The count is 1
  // shared edge plus 2 own edges × 3 triangles = 7.
  EXPECT_EQ(n.GetEdgeCount(), 7);
}

TEST(Neighbor, BadInputIsRefused) {
  const CPolygon bad[] = {CPolygon(0, 1, 2), CPolygon(1, 5, 2)};
  Neighbor n;
  // A corner index of 5 against a point count of 3 is refused. After the refusal, GetPolyInfo
  // returns null for every polygon.
  EXPECT_FALSE(n.Init(3, bad, 2, nullptr));
  EXPECT_EQ(n.GetPolyInfo(0), nullptr);
  EXPECT_FALSE(n.Init(-1, bad, 1, nullptr));
  EXPECT_FALSE(n.Init(3, nullptr, 1, nullptr));
  EXPECT_TRUE(n.Init(0, nullptr, 0, nullptr));
  const CPolygon negative[] = {CPolygon(0, -1, 2)};
  EXPECT_FALSE(n.Init(3, negative, 1, nullptr));
}

TEST(Neighbor, AllocationFailureLeaksNothing) {
  PolygonObject* op = fixtures::Grid(3, 3);
  const LLONG before = hostctl::OutstandingBlocks();
  // Allocations are made to fail in turn. Any Init that still succeeds must report the full 24
  // edges, and the block count must end where it started, so failed runs free what they allocated.
  hostctl::SweepAllocationFailures([&](LLONG) {
    Neighbor n;
    if (n.Init(op->GetPointCount(), op->GetPolygonR(), op->GetPolygonCount(), nullptr)) {
      EXPECT_EQ(n.GetEdgeCount(), 24);
    }
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  PolygonObject::Free(op);
}

}  // namespace
