// The highlight the tool draws: the exact calls, and the mesh they are drawn on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostctl_modeling.h"
#include "miskel_scene.h"

using namespace miskeltest;

namespace {

using hostctl::DragScript;

// Draws the tool alone into the view, as one pass of DrawViews would; returns Draw's result.
LONG DrawTool(WeldScene& s, LONG flags = MISKEL_REDRAW) {
  // The recording is cleared first, so it holds only this call's draws; the tests expect Draw to
  // return 4 when it drew and 0 when it did not.
  hostctl::ClearRecording(s.bd);
  return s.tool.Draw(s.doc, s.data, s.bd, nullptr, nullptr, flags);
}

std::vector<DrawCallKind> Kinds(const BaseDraw* bd) {
  std::vector<DrawCallKind> kinds;
  for (const DrawCall& c : hostctl::Recording(bd)) kinds.push_back(c.kind);
  return kinds;
}

TEST(MiskelDraw, PathAfterAnEscapedDragExactly) {
  WeldScene s;
  // Two draw parameters are given known values before the draw, so the test can see them put back
  // afterwards.
  s.bd->SetDrawParam(1000, GeData(LONG(7)));
  s.bd->SetDrawParam(2, GeData(LONG(0)));
  ASSERT_TRUE(s.DragFromP1(DragScript({{100, 0, 0}}, true)));
  ASSERT_EQ(DrawTool(s), 4);
  const std::vector<DrawCall>& rec = hostctl::Recording(s.bd);
  // Two handles and one line, drawn twice: at indices 3 to 5 and again at 8 to 10, with one
  // parameter and one option change in between.
  const std::vector<DrawCallKind> once = {DRAWCALL_HANDLE, DRAWCALL_HANDLE, DRAWCALL_LINE};
  std::vector<DrawCallKind> want = {DRAWCALL_SETPEN, DRAWCALL_SETDRAWOPTION, DRAWCALL_SETMATRIX_MATRIX};
  want.insert(want.end(), once.begin(), once.end());
  want.insert(want.end(), {DRAWCALL_SETDRAWPARAM, DRAWCALL_SETDRAWOPTION2});
  want.insert(want.end(), once.begin(), once.end());
  want.insert(want.end(), {DRAWCALL_SETDRAWPARAM, DRAWCALL_SETDRAWPARAM, DRAWCALL_SETDRAWPARAM});
  ASSERT_EQ(Kinds(s.bd), want);
  EXPECT_EQ(rec[0].points[0], Vector(1, 1, 0));
  EXPECT_EQ(rec[1].ints[0], 4);
  // The matrix is the strip's global one, so the handle and line points below are the strip's own
  // point positions.
  EXPECT_EQ(rec[2].object, s.strip);
  EXPECT_EQ(rec[2].arg, s.strip->GetMg());
  // Both copies draw the same path: handles at p1 and p2 and a line between them.
  for (size_t first : {size_t(3), size_t(8)}) {
    EXPECT_EQ(rec[first].points[0], Vector(100, 0, 0));
    EXPECT_EQ(rec[first + 1].points[0], Vector(200, 0, 0));
    EXPECT_EQ(rec[first].ints[0], 2);
    EXPECT_EQ(rec[first + 1].ints[0], 2);
    EXPECT_EQ(rec[first + 2].points, (std::vector<Vector>{Vector(100, 0, 0), Vector(200, 0, 0)}));
  }
  // Between the two copies, parameter 2 is set to 1 and option 128 is set.
  EXPECT_EQ(rec[6].ints[0], 2);
  EXPECT_EQ(rec[6].param.GetLong(), 1);
  EXPECT_EQ(rec[7].ints[0], 128);
  // The three parameters are put back as they were (1002 was never set).
  EXPECT_EQ(rec[11].ints[0], 1000);
  EXPECT_EQ(rec[11].param.GetLong(), 7);
  EXPECT_EQ(rec[12].ints[0], 1002);
  // A nil value puts 1002 back to unset, as it was before the draw.
  EXPECT_EQ(rec[12].param.GetType(), DA_NIL);
  EXPECT_EQ(rec[13].ints[0], 2);
  EXPECT_EQ(rec[13].param.GetLong(), 0);
}

TEST(MiskelDraw, HoveredPointAloneBeforeADrag) {
  WeldScene s;
  // Hovering with no drag draws p1 twice and draws no line.
  s.Hover(ScreenX(100), ScreenY(0));
  ASSERT_EQ(DrawTool(s), 4);
  std::vector<Vector> handles;
  for (const DrawCall& c : hostctl::Recording(s.bd)) {
    EXPECT_NE(c.kind, DRAWCALL_LINE);
    if (c.kind == DRAWCALL_HANDLE) handles.push_back(c.points[0]);
  }
  EXPECT_EQ(handles, (std::vector<Vector>{Vector(100, 0, 0), Vector(100, 0, 0)}));
}

TEST(MiskelDraw, NothingWithoutAHoveredPointOrTheHandlePass) {
  WeldScene s;
  EXPECT_EQ(DrawTool(s), 0);  // nothing hovered yet
  s.Hover(ScreenX(100), ScreenY(0));
  EXPECT_EQ(DrawTool(s, 1), 0);  // flags without 2
  // The hovered object left the document.
  s.strip->Remove();
  EXPECT_EQ(DrawTool(s), 0);
  // The last call drew nothing at all, even after the hover.
  EXPECT_TRUE(hostctl::Recording(s.bd).empty());
  // Once removed, the strip no longer belongs to the document, so the test frees it before the
  // scene is torn down.
  PolygonObject::Free(s.strip);
}

// The strip has points 0 to 5. An index outside that range drops its handle, and the line needs
// both ends; (6, -1) draws nothing.
TEST(MiskelDraw, PathEndsInAndOutOfRange) {
  WeldScene s;
  const struct {
    LONG a, b;
    std::vector<DrawCallKind> kinds;
  } cases[] = {{1, 2, {DRAWCALL_HANDLE, DRAWCALL_HANDLE, DRAWCALL_LINE}},
               {1, 6, {DRAWCALL_HANDLE}},
               {-1, 5, {DRAWCALL_HANDLE}},
               {6, -1, {}}};
  for (const auto& c : cases) {
    hostctl::ClearRecording(s.bd);
    DrawPathEnds(s.bd, s.strip, c.a, c.b, 2);
    EXPECT_EQ(Kinds(s.bd), c.kinds) << c.a << " " << c.b;
  }
  hostctl::ClearRecording(s.bd);
  // A null object and an object without points both draw nothing.
  DrawPathEnds(s.bd, nullptr, 0, 1, 2);
  BaseObject* null = BaseObject::Alloc(Onull);
  DrawPathEnds(s.bd, null, 0, 1, 2);
  BaseObject::Free(null);
  EXPECT_TRUE(hostctl::Recording(s.bd).empty());
}

// Deformers registered for this suite: one moves every point by (0, 10, 0), one also drops the
// last point (so the deformed counts differ from the object's).
constexpr LONG kLiftDeformer = 1990001;
constexpr LONG kDropDeformer = 1990002;

class LiftDeformer : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew LiftDeformer; }
  Bool ModifyObject(BaseObject*, BaseDocument*, BaseObject* op, const Matrix&, const Matrix&, Real, LONG,
                    BaseThread*) override {
    // The cast assumes a point object; in these tests the deformed object is the strip.
    PointObject* po = static_cast<PointObject*>(op);
    // Adds 10 to y of every point of the object it deforms.
    for (LONG i = 0; i < po->GetPointCount(); ++i) po->GetPointW()[i].y += 10;
    return TRUE;
  }
};

class DropDeformer : public LiftDeformer {
 public:
  static NodeData* Alloc() { return gNew DropDeformer; }
  Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& a, const Matrix& b, Real l,
                    LONG f, BaseThread* t) override {
    PointObject* po = static_cast<PointObject*>(op);
    // The object shrinks by one point before the lift; if the resize fails, && skips the lift and
    // the deformer returns FALSE.
    return po->ResizeObject(po->GetPointCount() - 1) && LiftDeformer::ModifyObject(mod, doc, op, a, b, l, f, t);
  }
};

// What the view shows of the strip, and where the hovered p1 is drawn then (none: nothing).
struct MeshCase {
  // editState and filter go to the view's setters, setUp builds the edit object or the deformer,
  // and drawn and at give the expected handles.
  const char* name;
  LONG editState, filter;
  std::function<void(WeldScene&)> setUp;
  bool drawn;
  Vector at;
};

class MiskelMeshChoice : public ::testing::TestWithParam<MeshCase> {
 protected:
  // Both deformers are registered once, before any case of the suite runs.
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterObjectPlugin(kLiftDeformer, "Lift", OBJECT_MODIFIER, LiftDeformer::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterObjectPlugin(kDropDeformer, "Drop", OBJECT_MODIFIER, DropDeformer::Alloc, "", "", 0));
  }
};

TEST_P(MiskelMeshChoice, DrawsOnTheMeshTheViewShows) {
  const MeshCase& c = GetParam();
  WeldScene s;
  hostctl::SetEditState(s.bd, c.editState);
  hostctl::SetDisplayFilter(s.bd, c.filter);
  c.setUp(s);
  s.Hover(ScreenX(100), ScreenY(0));
  // Every case hovers p1, so any difference comes from the mesh the draw chooses.
  ASSERT_EQ(s.tool.hovered.index, 1);
  EXPECT_EQ(DrawTool(s), c.drawn ? 4 : 0);
  std::vector<Vector> handles;
  for (const DrawCall& call : hostctl::Recording(s.bd))
    if (call.kind == DRAWCALL_HANDLE) handles.push_back(call.points[0]);
  const std::vector<Vector> want = c.drawn ? std::vector<Vector>{c.at, c.at} : std::vector<Vector>();
  EXPECT_EQ(handles, want);
  // The strip's edit object is reset before the scene is destroyed.
  hostctl::SetEditObject(s.strip, nullptr, nullptr, 0);
}

// An edit object: the strip's points moved 5 units back.
PolygonObject* EditMesh(WeldScene& s) {
  // The edit mesh has the same points as the strip, moved to z 5; the document owns it once it is
  // inserted.
  PolygonObject* e = ScaledGrid(2, 1, "Edit");
  for (LONG i = 0; i < e->GetPointCount(); ++i) e->GetPointW()[i].z = 5;
  s.doc->InsertObject(e, nullptr, nullptr);
  return e;
}

// When withSds is set, a null object is passed as the sds argument; otherwise that argument is
// null.
void Subdivided(WeldScene& s, LONG division, bool withSds) {
  BaseObject* sds = nullptr;
  if (withSds) {
    sds = BaseObject::Alloc(Onull);
    s.doc->InsertObject(sds, nullptr, nullptr);
  }
  hostctl::SetEditObject(s.strip, EditMesh(s), sds, division);
}

// The deformer goes under the strip, and the passes run so its deform cache exists before the
// hover.
void Deformed(WeldScene& s, LONG type) {
  s.doc->InsertObject(BaseObject::Alloc(type), s.strip, nullptr);
  ASSERT_TRUE(s.doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
}

// Edit-state and display-filter bits; one case sets kCage and kDeformed together.
constexpr LONG kCage = 1, kDeformed = 2, kSubdivision = 0x40000;

// With the filter bit on, the edit mesh (z 5) is used unless the division is 0 with an sds. The
// deform cache is used only in the deformed state and with equal point counts; with other counts
// nothing is drawn, even under an edit object.
INSTANTIATE_TEST_SUITE_P(
    Table, MiskelMeshChoice,
    ::testing::Values(
        MeshCase{"Object", 0, 0, [](WeldScene&) {}, true, Vector(100, 0, 0)},
        MeshCase{"EditObjectDivisionOne", kCage, kSubdivision, [](WeldScene& s) { Subdivided(s, 1, true); }, true,
                 Vector(100, 0, 5)},
        MeshCase{"EditObjectDivisionZero", kCage, kSubdivision, [](WeldScene& s) { Subdivided(s, 0, true); }, true,
                 Vector(100, 0, 0)},
        MeshCase{"EditObjectWithoutSds", kCage, kSubdivision, [](WeldScene& s) { Subdivided(s, 0, false); }, true,
                 Vector(100, 0, 5)},
        MeshCase{"EditObjectFilterOff", kCage, 0, [](WeldScene& s) { Subdivided(s, 1, true); }, true,
                 Vector(100, 0, 0)},
        MeshCase{"DeformCacheEqualCounts", kDeformed, 0, [](WeldScene& s) { Deformed(s, kLiftDeformer); }, true,
                 Vector(100, 10, 0)},
        MeshCase{"DeformCacheNotShown", 0, 0, [](WeldScene& s) { Deformed(s, kLiftDeformer); }, true,
                 Vector(100, 0, 0)},
        MeshCase{"DeformCacheOtherCounts", kDeformed, 0, [](WeldScene& s) { Deformed(s, kDropDeformer); }, false,
                 Vector()},
        MeshCase{"EditObjectOverDeformCacheOfOtherCounts", kCage | kDeformed, kSubdivision,
                 [](WeldScene& s) {
                   // The edit object is set first, and the deformer of other counts is added after
                   // it.
                   Subdivided(s, 1, true);
                   Deformed(s, kDropDeformer);
                 },
                 false, Vector()}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.name); });

}  // namespace
