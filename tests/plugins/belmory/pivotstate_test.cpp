// What a drag of the pivot and edge tools works on, without loading the module: the nearest edge,
// the pivot frames, the working points and the saved states.
#include <gtest/gtest.h>

#include <cstring>

#include "belmory_scene.h"
#include "c4d.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "pivotstate.h"
#include "testmeshes.h"


using namespace belmorytest;
using namespace testmeshes;

namespace {

class PivotScene : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = BaseDocument::Alloc();
    bd = AddFrontView(doc);
  }
  void TearDown() override { KillDocument(doc); }

  PolygonObject* Add(const TestMesh& m) {
    PolygonObject* op = MakePolygonObject(m);
    doc->InsertObject(op, nullptr, nullptr);
    return op;
  }
  // The quad (0, 0), (100, 0), (100, 100), (0, 100) in the x-y plane.
  PolygonObject* Hinge() {
    return Add({"hinge", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, {Quad(0, 1, 2, 3)}});
  }
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
};

struct EdgeFound {
  LONG a, b;
  Vector position, direction;
};

void ExpectEdge(PolygonObject* op, BaseDraw* bd, Real x, Real y, const EdgeFound& want) {
  LONG a = 7, b = 7;
  Vector pos, dir;
  EXPECT_EQ(FindNearestEdge(op, bd, x, y, a, b, pos, dir), want.a >= 0);
  EXPECT_EQ(a, want.a);
  EXPECT_EQ(b, want.b);
  if (want.a < 0) return;
  ExpectNear(pos, want.position, 1e-3);
  ExpectNear(dir, want.direction, 1e-4);
}

TEST_F(PivotScene, NearestEdgeInWorldSpace) {
  PolygonObject* op = Hinge();
  op->SetMg(MatrixMove(Vector(10, 0, 0)));
  // (50, -3) from the object's origin: side a-b; the closest point is on the edge.
  ExpectEdge(op, bd, kCx + 60, kCy + 3, {0, 1, Vector(60, 0, 0), Vector(-100, 0, 0)});
  // Side d-a (tried before c-d) near the left.
  ExpectEdge(op, bd, kCx + 12, kCy - 40, {3, 0, Vector(10, 40, 0), Vector(0, 100, 0)});
  ExpectEdge(op, bd, kCx + 60, kCy - 104, {2, 3, Vector(60, 100, 0), Vector(100, 0, 0)});
}

TEST_F(PivotScene, NearestEdgeSkipsHiddenBrokenAndDegenerateElements) {
  // Polygon 0 is hidden, polygon 1 names a point that does not exist, polygon 2 has only
  // zero-length sides right under the mouse; only polygon 3 (a triangle, whose third side runs
  // c-a) counts.
  TestMesh m{"broken",
             {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {50, 2, 0}, {300, 0, 0}, {50, 2, 0}},
             {Quad(0, 1, 2, 3), Quad(0, 1, 9, 3), Quad(4, 6, 6, 4), Tri(1, 5, 2)}};
  PolygonObject* op = Add(m);
  op->GetPolygonH()->Select(0);
  // At (50, 1) the skipped polygons' sides would be nearest; of the triangle, side c-a at x = 100
  // is 50 away, side a-b from (100, 0) a little more.
  ExpectEdge(op, bd, kCx + 50, kCy - 1, {2, 1, Vector(100, 1, 0), Vector(0, 100, 0)});
  // Nothing is left when every polygon is skipped.
  op->GetPolygonH()->SelectAll(0, 3);
  ExpectEdge(op, bd, kCx + 50, kCy - 1, {-1, -1, Vector(), Vector()});
}

TEST_F(PivotScene, ScreenPivotFrameFacesTheCameraThroughThePivot) {
  const Matrix f = ScreenPivotFrame(bd, kCx + 200, kCy, Vector(7, 9, 30));
  ExpectNear(f, Matrix(Vector(200, 0, 30), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), 1e-3);
}

// Working points per mode, from a selection of point 0 (point mode; point 3 is always selected),
// edge 4 (side 0 of polygon 1: points 1 and 2) or polygon 1 (points 1, 2, 5, 4) of two quads side
// by side; the point selection is the same afterwards.
struct ModeCase {
  const char* name;
  LONG mode;
  bool selected;
  bool ok;
  std::vector<LONG> working;
};

class WorkingPoints : public PivotScene, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WorkingPoints, PerModeAndSelection) {
  const ModeCase& c = GetParam();
  PolygonObject* op = Add({"pair",
                           {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                           {Quad(0, 1, 4, 3), Quad(1, 2, 5, 4)}});
  op->GetPointS()->Select(3);
  if (c.selected) {
    op->GetPointS()->Select(0);
    op->GetEdgeS()->Select(4);
    op->GetPolygonS()->Select(1);
  }
  BaseSelect before;
  op->GetPointS()->CopyTo(&before);
  BaseSelect working, all;
  ASSERT_EQ(GetWorkingPoints(c.mode, op, &working, &all), Bool(c.ok));
  EXPECT_EQ(*op->GetPointS(), before);
  if (!c.ok) return;
  std::vector<LONG> got;
  for (LONG i = 0; i < 6; ++i)
    if (working.IsSelected(i)) got.push_back(i);
  EXPECT_EQ(got, c.working);
  EXPECT_EQ(all.GetCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WorkingPoints,
    ::testing::Values(ModeCase{"PointsSelected", Mpoints, true, true, {0, 3}},
                      ModeCase{"PointsStale", Mpoints, false, true, {3}},
                      ModeCase{"EdgesSelected", Medges, true, true, {1, 2}},
                      ModeCase{"EdgesNone", Medges, false, true, {0, 1, 2, 3, 4, 5}},
                      ModeCase{"PolygonsSelected", Mpolygons, true, true, {1, 2, 4, 5}},
                      ModeCase{"PolygonsNone", Mpolygons, false, true, {0, 1, 2, 3, 4, 5}},
                      ModeCase{"Model", Mmodel, true, false, {}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(PivotScene, WorkingPointsOfOtherObjects) {
  SplineObject* spline = SplineObject::Alloc(3, 1);
  ASSERT_NE(spline, nullptr);
  doc->InsertObject(spline, nullptr, nullptr);
  BaseSelect working, all;
  EXPECT_TRUE(GetWorkingPoints(Mpoints, spline, &working, &all));
  EXPECT_EQ(working.GetCount(), 3);
  EXPECT_FALSE(GetWorkingPoints(Medges, spline, &working, &all));
  EXPECT_FALSE(GetWorkingPoints(Mpoints, nullptr, &working, &all));
}

// A spline's tangents follow its points only from a tangent tag of one pair per point: a cubic
// spline (no tag) and a tag of another count leave the tangents alone.
TEST_F(PivotScene, TangentsComeOnlyFromATagOfThePointCount) {
  for (LONG tagCount : {-1, 4, 2, 5}) {
    SCOPED_TRACE(tagCount);
    SplineObject* spline = SplineObject::Alloc(4, tagCount < 0 ? 1 : 4);
    ASSERT_NE(spline, nullptr);
    doc->InsertObject(spline, nullptr, nullptr);
    if (tagCount >= 0 && tagCount != 4) {
      spline->KillTag(Ttangent);
      ASSERT_NE(spline->MakeVariableTag(Ttangent, tagCount), nullptr);
    }
    Vector* pts = spline->GetPointW();
    for (LONG i = 0; i < 4; ++i) pts[i] = Vector(Real(10 * i), 0, 0);
    Tangent* tan = static_cast<Tangent*>(static_cast<VariableTag*>(spline->GetTag(Ttangent)) ?
                                          static_cast<VariableTag*>(spline->GetTag(Ttangent))->GetDataAddressW() : nullptr);
    const LONG tcount = tagCount < 0 ? 0 : tagCount;
    for (LONG i = 0; i < tcount; ++i) tan[i] = {Vector(-1, 0, 0), Vector(1, 0, 0)};

    PointState st;
    ASSERT_EQ(st.Init(spline, Mpoints), PointState::kReady);
    ExpectNear(st.Centroid(), Vector(15, 0, 0), 1e-5);
    st.Apply(MatrixRotZ(1.5707964f));  // about the origin
    ExpectNear(spline->GetPointR()[3], Vector(0, 30, 0), 1e-4);
    for (LONG i = 0; i < tcount; ++i) {
      const Tangent& t = spline->GetTangentR()[i];
      ExpectNear(t.vr, tagCount == 4 ? Vector(0, 1, 0) : Vector(1, 0, 0), 1e-5);
      ExpectNear(t.vl, tagCount == 4 ? Vector(0, -1, 0) : Vector(-1, 0, 0), 1e-5);
    }
    BaseObject* gone = spline;
    gone->Remove();
    BaseObject::Free(gone);
  }
}

TEST_F(PivotScene, PointStateAppliesFromTheSavedPositionsToTheWorkingPointsOnly) {
  PolygonObject* op = Hinge();
  op->SetMg(MatrixMove(Vector(0, 0, 40)));
  op->GetPointS()->Select(2);
  op->GetPointS()->Select(3);
  PointState st;
  ASSERT_EQ(st.Init(op, Mpoints), PointState::kReady);
  ExpectNear(st.Centroid(), Vector(50, 100, 40), 1e-5);
  // The same transformation twice gives the same points: nothing builds on the last result.
  for (int i = 0; i < 2; ++i) st.Apply(MatrixMove(Vector(0, 5, 0)));
  const Vector* p = op->GetPointR();
  EXPECT_EQ(p[0], Vector(0, 0, 0));
  EXPECT_EQ(p[1], Vector(100, 0, 0));
  EXPECT_EQ(p[2], Vector(100, 105, 0));
  EXPECT_EQ(p[3], Vector(0, 105, 0));
  ExpectNear(st.Centroid(), Vector(50, 105, 40), 1e-5);
}

TEST_F(PivotScene, PickTakesTheFirstPointWithinRange) {
  // Points 1 and 2 both lie within range of the press; the lower index wins.
  PolygonObject* op = Add({"close", {{0, 0, 0}, {50, 0, 0}, {54, 0, 0}}, {Tri(0, 1, 2)}});
  PointState st;
  ASSERT_EQ(st.Init(op, Mpoints), PointState::kReady);
  Vector pos(1, 2, 3);
  Real sx = 0, sy = 0;
  LONG index = 9;
  EXPECT_TRUE(st.Pick(bd, kCx + 52, kCy, pos, sx, sy, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(pos, Vector(50, 0, 0));
  EXPECT_FLOAT_EQ(sx, kCx + 50);
  EXPECT_FLOAT_EQ(sy, kCy);
  pos = Vector(1, 2, 3);
  EXPECT_FALSE(st.Pick(bd, kCx + 200, kCy, pos, sx, sy, index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(pos, Vector(1, 2, 3));
}

TEST_F(PivotScene, NothingToDoWithoutPointsOrWorkingPoints) {
  PolygonObject* empty = PolygonObject::Alloc(0, 0);
  doc->InsertObject(empty, nullptr, nullptr);
  PointState st;
  EXPECT_EQ(st.Init(empty, Mpoints), PointState::kNothingToDo);
  // Edge mode on an object without polygons keeps the stale point selection: here none.
  PolygonObject* loose = PolygonObject::Alloc(3, 0);
  doc->InsertObject(loose, nullptr, nullptr);
  EXPECT_EQ(st.Init(loose, Medges), PointState::kNothingToDo);
  EXPECT_EQ(st.Init(loose, Mmodel), PointState::kNothingToDo);
}

TEST_F(PivotScene, ObjectStateTurnsTheSelectionAndTheHelperAxis) {
  PolygonObject* a = Hinge();
  PolygonObject* b = Hinge();
  a->SetMg(MatrixMove(Vector(10, 0, 0)));
  b->SetMg(MatrixMove(Vector(0, 20, 0)));
  ObjectState st;
  EXPECT_EQ(st.Init(doc), ObjectState::kNothingToDo);
  doc->SetSelection(b, SELECTION_NEW);
  doc->SetSelection(a, SELECTION_ADD);
  ASSERT_EQ(st.Init(doc), ObjectState::kReady);
  // The helper axis stands on the first selected object in document order.
  EXPECT_EQ(st.HelperMatrix().off, Vector(0, 20, 0));
  doc->StartUndo();
  EXPECT_TRUE(st.AddUndos(doc));
  doc->EndUndo();
  for (int i = 0; i < 2; ++i) st.Apply(MatrixMove(Vector(1, 1, 1)), doc);
  EXPECT_EQ(a->GetMg().off, Vector(11, 1, 1));
  EXPECT_EQ(b->GetMg().off, Vector(1, 21, 1));
  ASSERT_TRUE(doc->DoUndo(FALSE));
  EXPECT_EQ(a->GetMg().off, Vector(10, 0, 0));
  EXPECT_EQ(b->GetMg().off, Vector(0, 20, 0));
}

// Every allocation of a state may fail, the helper axis's included (a document makes it on first
// use): the state then holds nothing, and nothing is left behind.
TEST_F(PivotScene, StatesRefuseWhenMemoryIsShort) {
  const LLONG blocks = hostctl::OutstandingBlocks();
  BaseDocument* fresh = BaseDocument::Alloc();
  PolygonObject* op = MakePolygonObject({"hinge", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, {Quad(0, 1, 2, 3)}});
  fresh->InsertObject(op, nullptr, nullptr);
  fresh->SetSelection(op, SELECTION_NEW);
  int pointRefusals = 0, objectRefusals = 0;
  hostctl::SweepAllocationFailures([&](LLONG) {
    PointState ps;
    const PointState::Status s = ps.Init(op, Mpoints);
    EXPECT_TRUE(s == PointState::kReady || s == PointState::kFailed);
    pointRefusals += s == PointState::kFailed;
    ObjectState os;
    const ObjectState::Status o = os.Init(fresh);
    EXPECT_TRUE(o == ObjectState::kReady || o == ObjectState::kFailed);
    objectRefusals += o == ObjectState::kFailed;
  });
  EXPECT_GT(pointRefusals, 0);
  EXPECT_GT(objectRefusals, 0);
  BaseDocument::Free(fresh);
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
}

}  // namespace
