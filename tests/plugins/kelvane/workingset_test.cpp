#include "workingset.h"

#include <gtest/gtest.h>

#include "hostctl.h"
#include "kelvane_scene.h"
#include "settings.h"

using namespace kelvanetest;

namespace {

const BaseContainer kNoSettings;

WorkingSet Build(BaseDocument* doc) {
  WorkingSet set;
  GetWorkingObjectsSet(doc, nullptr, kNoSettings, set, 1);
  return set;
}

// A selected null "Parent" with a cube and a null below it, and an unselected cube beside it.
struct Hierarchy : Doc {
  testmeshes::Hierarchy corpus = testmeshes::MakeHierarchy();
  BaseObject* parent = Add(corpus.root);
  PolygonObject* cube = corpus.cube;
  BaseObject* leaf = corpus.leaf;
  PolygonObject* other = static_cast<PolygonObject*>(Add(MakeCube(Vector(1, 1, 1), Vector(5, 0, 0))));
  Hierarchy() { Select(parent); }
};

TEST(WorkingSet, ObjectModeTakesTheSubtreeInDepthFirstOrder) {
  Hierarchy h;
  WorkingSet set = Build(h.doc);
  ASSERT_EQ(set.GetCount(), 3u);
  EXPECT_EQ(set[0]->object, h.parent);
  EXPECT_EQ(set[1]->object, h.cube);
  EXPECT_EQ(set[2]->object, h.leaf);
  for (LONG i = 0; i < 3; ++i) EXPECT_EQ(set[size_t(i)]->index, i);
  EXPECT_EQ(set[0]->parent, nullptr);
  EXPECT_EQ(set[0]->firstChild, set[1].Get());
  EXPECT_EQ(set[1]->nextSibling, set[2].Get());
  EXPECT_EQ(set[1]->parent, set[0].Get());
  EXPECT_EQ(set[2]->nextSibling, nullptr);
}

TEST(WorkingSet, SelectedRootsAreChainedInArrayOrder) {
  Hierarchy h;
  h.Select(h.other, true);
  WorkingSet set = Build(h.doc);
  ASSERT_EQ(set.GetCount(), 4u);
  EXPECT_EQ(set[0]->nextSibling, set[3].Get());
  EXPECT_EQ(set[3]->object, h.other);
}

TEST(WorkingSet, NullInObjectModeHasNoPoints) {
  Doc d;
  BaseObject* null = d.Add(MakeNull("Null"));
  d.Select(null);
  WorkingSet set = Build(d.doc);
  ASSERT_EQ(set.GetCount(), 1u);
  EXPECT_TRUE(set[0]->InitMore(d.doc, nullptr, kNoSettings));
  EXPECT_EQ(set[0]->points, nullptr);
}

// Point mode: a selected object without selected points is left out, but its child with
// selected points becomes a root of its own.
TEST(WorkingSet, RejectedParentDoesNotCutOffItsSubtree) {
  Doc d;
  PolygonObject* top = static_cast<PolygonObject*>(d.Add(MakeCube()));
  PolygonObject* child = static_cast<PolygonObject*>(d.Add(MakeCube(), top));
  child->GetPointS()->Select(3);
  d.Select(top);
  d.doc->SetMode(MODE_POINTS);
  WorkingSet set = Build(d.doc);
  ASSERT_EQ(set.GetCount(), 1u);
  EXPECT_EQ(set[0]->object, child);
  EXPECT_EQ(set[0]->parent, nullptr);
}

TEST(WorkingSet, EdgeModeNeedsPolygonObjects) {
  Doc d;
  SplineObject* spline = SplineObject::Alloc(4, 0);
  d.Add(spline);
  spline->GetPointS()->Select(0);
  d.Select(spline);
  d.doc->SetMode(MODE_EDGES);
  EXPECT_EQ(Build(d.doc).GetCount(), 0u);
  d.doc->SetMode(MODE_POINTS);
  EXPECT_EQ(Build(d.doc).GetCount(), 1u);
}

// Which points each mode hands to the transform: all, the point selection, or the points of
// the selected edges or polygons.
struct ModeCase {
  const char* name;
  LONG mode;
  LONG selectedCount;  // points expected
};

class WorkingSetPoints : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WorkingSetPoints, ChosenPerMode) {
  Doc d;
  PolygonObject* cube = static_cast<PolygonObject*>(d.Add(MakeCube()));
  cube->GetPointS()->Select(1);
  cube->GetPolygonS()->Select(0);  // quad 0, 2, 3, 1
  cube->GetEdgeS()->Select(0);     // first edge of quad 0: points 0 and 2
  d.Select(cube);
  d.doc->SetMode(GetParam().mode);
  WorkingSet set = Build(d.doc);
  ASSERT_EQ(set.GetCount(), 1u);
  ASSERT_TRUE(set[0]->InitMore(d.doc, nullptr, kNoSettings));
  ASSERT_NE(set[0]->points, nullptr);
  EXPECT_EQ(set[0]->points->GetCount(), GetParam().selectedCount);
  EXPECT_EQ(set[0]->pointArray, cube->GetPointR());
  EXPECT_EQ(set[0]->points == cube->GetPointS(), GetParam().mode == MODE_POINTS);
  EXPECT_EQ(set[0]->polygonObject != nullptr, GetParam().mode == MODE_EDGES || GetParam().mode == MODE_POLYGONS);
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkingSetPoints,
                         ::testing::Values(ModeCase{"Objects", MODE_OBJECTS, 8}, ModeCase{"Points", MODE_POINTS, 1},
                                           ModeCase{"Edges", MODE_EDGES, 2}, ModeCase{"Polygons", MODE_POLYGONS, 4}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// When a selection cannot be made the entry answers FALSE instead of leaving a NULL selection
// for the box fit to walk; nothing leaks.
TEST(WorkingSet, InitMoreFailsCleanlyWithoutMemory) {
  for (LONG mode : {MODE_OBJECTS, MODE_EDGES, MODE_POLYGONS}) {
    Doc d;
    PolygonObject* cube = static_cast<PolygonObject*>(d.Add(MakeCube()));
    cube->GetPolygonS()->Select(0);
    cube->GetEdgeS()->Select(0);
    d.Select(cube);
    d.doc->SetMode(mode);
    const LLONG before = hostctl::OutstandingBlocks();
    hostctl::SweepAllocationFailures([&](LLONG) {
      WorkingSet set = Build(d.doc);
      for (SmartPtr<ObjInfo>& r : set) {
        if (!r->InitMore(d.doc, nullptr, kNoSettings)) continue;
        ASSERT_NE(r->points, nullptr) << mode;
        EXPECT_GT(r->points->GetCount(), 0) << mode;
      }
    });
    EXPECT_EQ(hostctl::OutstandingBlocks(), before) << mode;
  }
}

TEST(Checksum, FollowsObjectsModeAndEditsButNotSelections) {
  Hierarchy h;
  const ULONG base = ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc));
  EXPECT_EQ(ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc)), base);

  h.cube->GetPointS()->Select(2);  // a component selection alone does not refit
  EXPECT_EQ(ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc)), base);

  h.doc->SetMode(MODE_POLYGONS);
  h.cube->GetPolygonS()->Select(0);
  const ULONG polygons = ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc));
  EXPECT_NE(polygons, base);
  h.doc->SetMode(MODE_OBJECTS);
  EXPECT_EQ(ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc)), base);

  h.cube->SetMg(MatrixMove(Vector(0, 1, 0)));  // the matrix counter moves
  const ULONG moved = ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc));
  EXPECT_NE(moved, base);
  h.cube->GetPointW()[0] = Vector(9, 9, 9);  // so does the data counter
  EXPECT_NE(ComputeChecksum(h.doc, nullptr, kNoSettings, Build(h.doc)), moved);
}

TEST(Checksum, DependsOnObjectOrder) {
  Doc d;
  BaseObject* a = d.Add(MakeNull("A"));
  BaseObject* b = d.Add(MakeNull("B"));
  d.Select(a);
  d.Select(b, true);
  WorkingSet set = Build(d.doc);
  const ULONG ab = ComputeChecksum(d.doc, nullptr, kNoSettings, set);
  WorkingSet reversed;
  reversed.append(set[1]);
  reversed.append(set[0]);
  EXPECT_NE(ComputeChecksum(d.doc, nullptr, kNoSettings, reversed), ab);
}

TEST(Checksum, EmptySetCoversDocumentAndMode) {
  Doc d;
  const ULONG objects = ComputeChecksum(d.doc, nullptr, kNoSettings, Build(d.doc));
  d.doc->SetMode(MODE_POINTS);
  EXPECT_NE(ComputeChecksum(d.doc, nullptr, kNoSettings, Build(d.doc)), objects);
  Doc other;
  EXPECT_NE(ComputeChecksum(other.doc, nullptr, kNoSettings, Build(other.doc)), objects);
}

}  // namespace

namespace {

// Point mode: P has a child A without selected points (rejected) holding B, and a second child
// C. B and C both attach to P, in document order, and B's own child D stays under B.
TEST(WorkingSet, DescendantsOfRejectedObjectsAttachToTheNearestAccepted) {
  Doc d;
  PolygonObject* p = static_cast<PolygonObject*>(d.Add(MakeCube()));
  PolygonObject* a = static_cast<PolygonObject*>(d.Add(MakeCube(), p));
  PolygonObject* b = static_cast<PolygonObject*>(d.Add(MakeCube(), a));
  PolygonObject* dd = static_cast<PolygonObject*>(d.Add(MakeCube(), b));
  PolygonObject* c = static_cast<PolygonObject*>(d.Add(MakeCube(), p));
  for (PolygonObject* op : {p, b, dd, c}) op->GetPointS()->Select(0);
  d.Select(p);
  d.doc->SetMode(MODE_POINTS);
  WorkingSet set = Build(d.doc);
  ASSERT_EQ(set.GetCount(), 4u);
  EXPECT_EQ(set[0]->object, p);
  EXPECT_EQ(set[1]->object, b);
  EXPECT_EQ(set[2]->object, dd);
  EXPECT_EQ(set[3]->object, c);
  EXPECT_EQ(set[0]->firstChild, set[1].Get());
  EXPECT_EQ(set[1]->nextSibling, set[3].Get());
  EXPECT_EQ(set[1]->firstChild, set[2].Get());
  EXPECT_EQ(set[2]->nextSibling, nullptr);
  EXPECT_EQ(set[3]->parent, set[0].Get());
  EXPECT_EQ(set[3]->nextSibling, nullptr);
}

}  // namespace
