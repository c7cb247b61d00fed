// Views bound to documents: several views per document, scene cameras, DrawViews with the
// objects' drawing passes, picking, point picking and snapping.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "c4d.h"
#include "hostctl_scene.h"
#include "c4d_view_document.h"
#include "c4d_view_pick.h"
#include "generator_fixtures.h"
#include "hostctl_raster.h"
#include "hostctl_view.h"
#include "testmeshes.h"

namespace {

// A cube polygon object of half size h at offset o.
PolygonObject* MakeCube(Real h, const Vector& o) {
  PolygonObject* cube = testmeshes::MakePolygonObject(testmeshes::Cube(Vector(h, h, h)));
  if (!cube) return nullptr;
  cube->SetMg(MatrixMove(o));
  return cube;
}

// A parallel front view, one unit per pixel, the origin on pixel (320, 240).
ViewCamera FrontParallel() {
  ViewCamera c;
  c.projection = PROJECTION_PARALLEL;
  c.mg = FrontCameraMatrix(LVector(), 1000);
  return c;
}

ViewFrame Frame641() {
  ViewFrame f;
  f.right = 640;
  f.bottom = 480;
  return f;
}

class DocumentViews : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = BaseDocument::Alloc();
    ASSERT_NE(doc, nullptr);
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    const ViewCamera cam = FrontParallel();
    bd = hostctl::AddView(doc, Frame641(), &cam);
    hostctl::ClearDrawViewsLog();
  }
  void TearDown() override { KillDocument(doc); }
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
};

TEST_F(DocumentViews, SeveralViewsFirstIsActive) {
  BaseDraw* second = hostctl::AddView(doc);
  EXPECT_EQ(GetBaseDrawCount(doc), 2);
  EXPECT_EQ(GetBaseDraw(doc, 0), bd);
  EXPECT_EQ(GetBaseDraw(doc, 1), second);
  EXPECT_EQ(GetBaseDraw(doc, 2), nullptr);
  EXPECT_EQ(doc->GetBaseDraw(1), second);
  EXPECT_EQ(doc->GetBaseDraw(-1), nullptr);
  EXPECT_EQ(doc->GetActiveBaseDraw(), bd);
  EXPECT_EQ(bd->GetDocument(), doc);
  EXPECT_TRUE(hostctl::SetActiveView(doc, second));
  EXPECT_EQ(doc->GetActiveBaseDraw(), second);
  BaseDraw stranger;
  EXPECT_FALSE(hostctl::SetActiveView(doc, &stranger));
  BaseObject* op = BaseObject::Alloc(Onull);
  doc->InsertObject(op, nullptr, nullptr);
  EXPECT_EQ(op->GetHighlightHandle(bd), -1);
  hostctl::SetHighlightHandle(bd, op, 3);
  EXPECT_EQ(op->GetHighlightHandle(bd), 3);
  EXPECT_EQ(op->GetHighlightHandle(second), -1);  // per view
  EXPECT_EQ(op->GetHighlightHandle(nullptr), -1);
  ULONG a, b, c, d;
  ASSERT_TRUE(GetNodeIdentity(bd, a, b));
  ASSERT_TRUE(GetNodeIdentity(second, c, d));
  EXPECT_TRUE(a != c || b != d);
}

TEST(StandardViews, FourViewsPerspectiveActive) {
  BaseDocument* doc = BaseDocument::Alloc();
  ASSERT_TRUE(hostctl::AddStandardViews(doc));
  ASSERT_EQ(GetBaseDrawCount(doc), 4);
  EXPECT_EQ(doc->GetActiveBaseDraw(), doc->GetBaseDraw(0));
  const LONG projections[4] = {PROJECTION_PERSPECTIVE, PROJECTION_PARALLEL, PROJECTION_PARALLEL, PROJECTION_PARALLEL};
  for (LONG i = 0; i < 4; ++i) EXPECT_EQ(doc->GetBaseDraw(i)->GetProjection(), projections[i]) << i;
  // Every view looks at the origin: it projects to the frame centre.
  for (LONG i = 0; i < 4; ++i) {
    const Vector s = doc->GetBaseDraw(i)->WS(Vector());
    EXPECT_NEAR(s.x, 319.5f, 1e-3f) << i;
    EXPECT_NEAR(s.y, 239.5f, 1e-3f) << i;
  }
  BaseDocument::Free(doc);
}

TEST(EditorCamera, IsANodeWhoseCountersFollowTheView) {
  BaseDraw bd;
  BaseObject* cam = bd.GetEditorCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->GetType(), Ocamera);
  EXPECT_EQ(cam->GetDocument(), nullptr);
  EXPECT_EQ(cam->GetMg(), bd.GetMg());
  ULONG a, b;
  ASSERT_TRUE(GetNodeIdentity(cam, a, b));
  const ULONG dirty = cam->GetDirty(DIRTY_MATRIX | DIRTY_DATA);
  ViewCamera c = bd.GetEditorViewCamera();
  c.mg.off = LVector(0, 0, -300);
  hostctl::SetEditorCamera(&bd, c);
  EXPECT_GT(cam->GetDirty(DIRTY_MATRIX | DIRTY_DATA), dirty);
  EXPECT_EQ(bd.GetMg().off, Vector(0, 0, -300));
  ULONG a2, b2;
  GetNodeIdentity(cam, a2, b2);
  EXPECT_TRUE(a == a2 && b == b2);
}

TEST_F(DocumentViews, SceneCameraReplacesTheEditorCamera) {
  BaseObject* op = BaseObject::Alloc(Ocamera);
  ASSERT_NE(dynamic_cast<CameraObject*>(op), nullptr);
  op->GetDataInstance()->SetReal(CAMERAOBJECT_PROJECTION, 2.0f);  // parallel
  op->GetDataInstance()->SetReal(CAMERAOBJECT_ZOOM, 2.0f);
  op->SetMg(MatrixMove(Vector(50, 50, -50)));
  doc->InsertObject(op, nullptr, nullptr);
  EXPECT_FALSE(bd->TestView());
  const LONG dirty = bd->GetDirty();
  hostctl::SetSceneCamera(bd, op);
  EXPECT_GT(bd->GetDirty(), dirty);
  EXPECT_TRUE(bd->TestView());
  EXPECT_EQ(bd->GetMg().off, Vector(50, 50, -50));
  EXPECT_EQ(bd->GetProjection(), PROJECTION_PARALLEL);
  // (50, 50) is the view centre; one unit is two pixels.
  EXPECT_EQ(bd->WS(Vector(60, 50, 0)), Vector(340, 240, 50));
  BaseObject::Free(op);
  EXPECT_FALSE(bd->TestView());  // a freed camera falls back to the editor camera
  EXPECT_EQ(bd->WS(Vector(10, 0, 0)).x, 330.0f);
}

// An object plug-in that logs its drawing passes.
struct PassLog {
  std::vector<std::pair<std::string, LONG>> calls;
  std::vector<Bool> nested;  // answers of DrawViews asked for from inside a pass
};
PassLog g_passes;

class PassTag : public TagData {
 public:
  static NodeData* Alloc() { return gNew PassTag; }
  Bool Draw(BaseTag* tag, BaseObject* op, BaseDraw*, BaseDrawHelp* bh) override {
    g_passes.calls.push_back({"tag on " + op->GetName().std(), tag->GetType()});
    EXPECT_EQ(bh->GetMg(), op->GetMg());
    return TRUE;
  }
};

class PassObject : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew PassObject; }
  LONG Draw(BaseObject* op, LONG type, BaseDraw* bd, BaseDrawHelp* bh) override {
    g_passes.calls.push_back({op->GetName().std(), type});
    g_passes.nested.push_back(DrawViews(DRAWVIEWS_TOOL_REDRAW));
    bd->SetMatrix_Matrix(op, bh->GetMg());
    bd->DrawHandle(Vector(0, 0, 0), 1, 0);
    return 1;
  }
};

constexpr LONG kPassObjectId = 1990001;
// A tool's redraw of one drag step.
constexpr LONG kDragStepRedraw = DRAWVIEWS_TOOL_REDRAW | DRAWVIEWS_DRAG_STEP;
constexpr LONG kPassTagId = 1990004;

TEST_F(DocumentViews, DrawViewsDrawsTheSceneWireAndRecordsFlags) {
  doc->InsertObject(MakeCube(50, Vector()), nullptr, nullptr);
  PolygonObject* hidden = MakeCube(10, Vector(200, 0, 0));
  hidden->SetEditorMode(1);
  doc->InsertObject(hidden, nullptr, nullptr);
  bd->SetPen(Vector(1, 1, 1));  // left over from an earlier pass: cleared by the redraw
  ASSERT_TRUE(DrawViews(DRAWVIEWS_TOOL_REDRAW));
  EXPECT_TRUE(hostctl::Recording(bd).empty());
  EXPECT_EQ(hostctl::SceneSegments(bd).size(), 6u * 4u * 2u);  // the visible cube's edges only
  ASSERT_TRUE(DrawViews(kDragStepRedraw, bd));
  EXPECT_EQ(hostctl::DrawViewsLog(), (std::vector<LONG>{DRAWVIEWS_TOOL_REDRAW, kDragStepRedraw}));
}

// What the scene wireframe draws of a parametric cylinder (radius 50, height 200) at x 100: the
// polygon form the last pass left as its cache, 32 triangles on each cap and 32 side quads, so
// its right side runs down pixel column 470.
struct PrimitiveWireCase {
  const char* name;
  bool evaluated;       // a pass ran after the cylinder went in
  Bool deformMode;
  LONG editorMode;
  bool underGenerator;  // the child of a generator that shows a clone of it in its cache
  size_t segmentEnds;   // of the scene wireframe
};

void PrintTo(const PrimitiveWireCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveWire : public DocumentViews, public ::testing::WithParamInterface<PrimitiveWireCase> {};

TEST_P(PrimitiveWire, DrawsTheCacheTheLastPassLeft) {
  const PrimitiveWireCase& c = GetParam();
  BaseObject* cylinder = BaseObject::Alloc(Ocylinder);
  ASSERT_NE(cylinder, nullptr);
  cylinder->SetMg(MatrixMove(Vector(100, 0, 0)));
  cylinder->SetDeformMode(c.deformMode);
  cylinder->SetEditorMode(c.editorMode);
  BaseObject* parent = c.underGenerator ? genfix::MakeGenerator("gen") : nullptr;
  if (parent) doc->InsertObject(parent, nullptr, nullptr);
  doc->InsertObject(cylinder, parent, nullptr);
  if (c.evaluated) {
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  }
  ASSERT_TRUE(DrawViews(DRAWVIEWS_TOOL_REDRAW));
  EXPECT_EQ(hostctl::SceneSegments(bd).size(), c.segmentEnds);
  EXPECT_TRUE(hostctl::Recording(bd).empty());  // the host's own wireframe, not a plug-in's drawing
  hostctl::ViewImage img;
  hostctl::RasterizeDrawing(*bd, img);
  // The object colour (0.6, 0.75, 0.9) where the side is drawn, else the background grey 0.35.
  EXPECT_EQ(img.At(470, 240), c.segmentEnds ? 0x99bfe6u : 0x595959u);
}

INSTANTIATE_TEST_SUITE_P(
    Views, PrimitiveWire,
    ::testing::Values(PrimitiveWireCase{"Evaluated", true, TRUE, 0, false, 640},
                      // As a spline never evaluated: nothing yet.
                      PrimitiveWireCase{"NeverEvaluated", false, TRUE, 0, false, 0},
                      PrimitiveWireCase{"SwitchedOff", true, FALSE, 0, false, 0},
                      PrimitiveWireCase{"HiddenInTheEditor", true, TRUE, 1, false, 0},
                      // The consumed child is not drawn; its clone in the cache is, by its own cache.
                      PrimitiveWireCase{"ClonedByAGenerator", true, TRUE, 0, true, 640}),
    [](const ::testing::TestParamInfo<PrimitiveWireCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentViews, DrawViewsRunsObjectPasses) {
  static const bool registered =
      RegisterObjectPlugin(kPassObjectId, "Pass object", 0, PassObject::Alloc, "", "", 0);
  ASSERT_TRUE(registered);
  BaseObject* probe = BaseObject::Alloc(kPassObjectId);
  if (!probe) GTEST_SKIP() << "the scene model makes no plug-in objects yet";
  BaseObject::Free(probe);
  const char* names[] = {"plain", "selected", "hidden"};
  BaseObject* ops[3];
  for (int i = 0; i < 3; ++i) {
    ops[i] = BaseObject::Alloc(kPassObjectId);
    ASSERT_NE(ops[i], nullptr);
    ops[i]->SetName(names[i]);
    ops[i]->SetMg(MatrixMove(Vector(Real(10 * i), 0, 0)));
    doc->InsertObject(ops[i], nullptr, nullptr);
  }
  doc->SetSelection(ops[1], SELECTION_NEW);
  ops[2]->SetEditorMode(1);
  static const bool tagRegistered = RegisterTagPlugin(kPassTagId, "Pass tag", 0, PassTag::Alloc, "", "", 0);
  ASSERT_TRUE(tagRegistered);
  ASSERT_NE(ops[0]->MakeTag(kPassTagId), nullptr);
  ASSERT_NE(ops[2]->MakeTag(kPassTagId), nullptr);  // on a hidden object: not drawn
  g_passes.calls.clear();
  g_passes.nested.clear();
  hostctl::ClearDrawViewsLog();
  ASSERT_TRUE(DrawViews(DRAWVIEWS_TOOL_REDRAW));
  // Each object went in first, so document order is hidden, selected, plain.
  const std::vector<std::pair<std::string, LONG>> expected = {
      {"selected", DRAWPASS_OBJECT}, {"selected", DRAWPASS_HANDLES}, {"plain", DRAWPASS_OBJECT},
      {"tag on plain", kPassTagId}};
  EXPECT_EQ(g_passes.calls, expected);
  EXPECT_EQ(hostctl::Recording(bd).size(), 6u);  // a matrix and a handle per pass
  // Redraws asked for from inside a pass are ignored: no recursion, no cleared recording.
  EXPECT_EQ(g_passes.nested, std::vector<Bool>(3, FALSE));  // the object passes asked
  EXPECT_EQ(hostctl::DrawViewsLog(), std::vector<LONG>{DRAWVIEWS_TOOL_REDRAW});
}

TEST_F(DocumentViews, SelectionListIsNearestFirst) {
  PolygonObject* far = MakeCube(40, Vector(0, 0, 200));
  PolygonObject* near = MakeCube(20, Vector(0, 0, -100));
  far->SetName("far");
  near->SetName("near");
  doc->InsertObject(far, nullptr, nullptr);
  doc->InsertObject(near, nullptr, nullptr);
  C4DObjectList* list = C4DObjectList::Alloc();
  ASSERT_TRUE(SelectionListCreate(doc, nullptr, bd, 320, 240, nullptr, list));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetObject(0), near);
  EXPECT_EQ(list->GetObject(1), far);
  EXPECT_FLOAT_EQ(list->GetZ(0), 1000 - 100 - 20);  // the near cube's front face
  // Only the far cube reaches 30 px off centre; the exclude argument skips an object.
  ASSERT_TRUE(SelectionListCreate(doc, nullptr, bd, 350, 240, nullptr, list));
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetObject(0), far);
  ASSERT_TRUE(SelectionListCreate(doc, nullptr, bd, 320, 240, near, list));
  EXPECT_EQ(list->GetCount(), 1);
  ASSERT_TRUE(SelectionListCreate(doc, nullptr, bd, 5, 5, nullptr, list));
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(SelectionListCreate(doc, nullptr, nullptr, 0, 0, nullptr, list));
  // A freed object reads NULL from a list that still names it.
  ASSERT_TRUE(SelectionListCreate(doc, nullptr, bd, 320, 240, nullptr, list));
  BaseObject* gone = near;
  BaseObject::Free(gone);
  EXPECT_EQ(list->GetObject(0), nullptr);
  C4DObjectList::Free(list);
}

TEST_F(DocumentViews, ViewportSelectFindsVisiblePoints) {
  PolygonObject* cube = MakeCube(50, Vector());
  doc->InsertObject(cube, nullptr, nullptr);
  AtomArray* arr = AtomArray::Alloc();
  arr->Append(cube);
  ViewportSelect* vs = ViewportSelect::Alloc();
  // Corner 2 (-50, 50, -50) faces the camera at pixel (270, 190); corner 6 lies behind it.
  ASSERT_TRUE(vs->Init(641, 481, bd, arr, VIEWPORTSELECT_POINTS, TRUE, 0));
  ViewportPixel* px = vs->GetNearestPoint(nullptr, 273, 192, 10);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->op, cube);
  EXPECT_EQ(px->i, 2);
  EXPECT_FLOAT_EQ(px->z, 950);
  const LONG ignore[] = {2};
  EXPECT_EQ(vs->GetNearestPoint(cube, 273, 192, 10, FALSE, ignore, 1), nullptr);  // 6 is hidden
  EXPECT_EQ(vs->GetNearestPoint(nullptr, 273, 192, 3), nullptr);                  // out of radius
  ASSERT_TRUE(vs->Init(641, 481, bd, arr, VIEWPORTSELECT_POINTS, FALSE, 0));
  px = vs->GetNearestPoint(cube, 273, 192, 10, FALSE, ignore, 1);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->i, 6);
  cube->GetPointS()->Select(6);
  px = vs->GetNearestPoint(cube, 273, 192, 10, TRUE);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->i, 6);
  EXPECT_FALSE(vs->Init(641, 481, bd, arr, 6, FALSE, 0));  // edge mode is not offered
  ViewportSelect::Free(vs);
  AtomArray::Free(arr);
}

TEST_F(DocumentViews, SnappingToScriptedTargets) {
  hostctl::SetSnapping(true, {Vector(10, 0, 0), Vector(100, 0, 0)});
  DetectSnapping* snap = DetectSnapping::Alloc();
  ASSERT_NE(snap, nullptr);
  Vector delta(1, 1, 1);
  EXPECT_FALSE(snap->SnapTo(Vector(12, 1, 0), &delta));  // before Init
  EXPECT_EQ(delta, Vector());
  ASSERT_TRUE(snap->Init(doc, bd, nullptr, Vector(0, 0, 0), 0, 0, 0, 0));
  EXPECT_TRUE(DetectSnapping::IsEnabled(doc));
  EXPECT_FALSE(DetectSnapping::IsEnabled(nullptr));
  ASSERT_TRUE(snap->SnapTo(Vector(12, 1, 0), &delta));
  EXPECT_EQ(delta, Vector(-2, -1, 0));
  EXPECT_FALSE(snap->SnapTo(Vector(50, 0, 0), &delta));  // 40 px from either target
  hostctl::SetSnapping(false, {Vector(10, 0, 0)});
  EXPECT_FALSE(snap->SnapTo(Vector(10, 0, 0), &delta));
  DetectSnapping::Free(snap);
  EXPECT_EQ(hostctl::SnapInits().back().doc, doc);
  hostctl::ClearSnapping();
}

}  // namespace

namespace {

// An object with two handles: 0 sets a radius along x (it moves on the x axis), 1 is a free
// point.
class HandleObject : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew HandleObject; }
  LONG GetHandleCount(BaseObject*) override { return 2; }
  void GetHandle(BaseObject* op, LONG i, Vector& p, Vector& dir) override {
    const BaseContainer* bc = op->GetDataInstance();
    if (i == 0) {
      p = Vector(bc->GetReal(1000, 50), 0, 0);
      dir = Vector(1, 0, 0);
    } else {
      p = bc->GetVector(1001, Vector(0, 30, 0));
      dir = Vector();
    }
  }
  void SetHandle(BaseObject* op, LONG i, Vector p) override {
    if (i == 0) op->GetDataInstance()->SetReal(1000, p.x);
    else op->GetDataInstance()->SetVector(1001, p);
  }
};

constexpr LONG kHandleObjectId = 1990002;

BaseObject* MakeHandleObject(BaseDocument* doc) {
  static const bool registered =
      RegisterObjectPlugin(kHandleObjectId, "Handle object", 0, HandleObject::Alloc, "", "", 0);
  if (!registered) return nullptr;
  BaseObject* op = BaseObject::Alloc(kHandleObjectId);
  if (op) doc->InsertObject(op, nullptr, nullptr);
  return op;
}

TEST_F(DocumentViews, HandleDragFollowsTheMouseOnTheHandlesLine) {
  BaseObject* op = MakeHandleObject(doc);
  ASSERT_NE(op, nullptr);
  // Handle 0 sits on pixel (370, 240); the press is 1.4 px off it.
  const hostctl::DragScript drag({{10, 5, 0}, {0, 0, 0}, {5, 0, 0}}, false);
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 371, 241, drag), 0);
  EXPECT_FLOAT_EQ(op->GetDataInstance()->GetReal(1000), 65);  // the y movement is dropped
  // Handle 1 at pixel (320, 210) moves freely.
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 320, 210, hostctl::DragScript({{-10, -10, 0}}, false)), 1);
  EXPECT_EQ(op->GetDataInstance()->GetVector(1001), Vector(-10, 40, 0));
  // Escape undoes the drag; a press away from every handle does nothing.
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 385, 240, hostctl::DragScript({{30, 0, 0}}, true)), 0);
  EXPECT_FLOAT_EQ(op->GetDataInstance()->GetReal(1000), 65);
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 100, 100, hostctl::DragScript({{30, 0, 0}}, false)), -1);
  EXPECT_EQ(hostctl::DragObjectHandle(bd, nullptr, 370, 240, hostctl::DragScript()), -1);
}

// An object that finds its one handle itself (at its origin, not with Ctrl held) and moves an
// offset parameter by the drag vector from the value at the start of the drag.
class DetectingObject : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew DetectingObject; }
  LONG DetectHandle(BaseObject* op, BaseDraw* bd, LONG x, LONG y, LONG qualifier) override {
    if (qualifier & QUALIFIER_CTRL) return -1;
    return bd->PointInRange(op->GetMg().off, x, y) ? 0 : -1;
  }
  Bool MoveHandle(BaseObject* op, BaseObject* undo, const Matrix& tm, LONG hit, LONG qualifier) override {
    ++moves;
    lastQualifier = qualifier;
    op->GetDataInstance()->SetVector(1000, undo->GetDataInstance()->GetVector(1000) + tm.off);
    return hit == 0;
  }
  static int moves;
  static LONG lastQualifier;
};
int DetectingObject::moves = 0;
LONG DetectingObject::lastQualifier = 0;

constexpr LONG kDetectingObjectId = 1990003;

TEST_F(DocumentViews, ObjectsThatDetectTheirHandlesGetTheWholeDrag) {
  static const bool registered =
      RegisterObjectPlugin(kDetectingObjectId, "Detecting object", 0, DetectingObject::Alloc, "", "", 0);
  ASSERT_TRUE(registered);
  BaseObject* op = BaseObject::Alloc(kDetectingObjectId);
  ASSERT_NE(op, nullptr);
  doc->InsertObject(op, nullptr, nullptr);
  op->SetMg(MatrixMove(Vector(20, 0, 0)) * MatrixScale(Vector(2, 2, 2)));  // origin on pixel (340, 240)
  op->GetDataInstance()->SetVector(1000, Vector(1, 1, 1));
  DetectingObject::moves = 0;
  const hostctl::DragScript drag({{10, 0, 0}, {0, 0, 0}, {4, 6, QUALIFIER_SHIFT}}, false);
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 342, 241, drag), 0);
  EXPECT_EQ(DetectingObject::moves, 2);  // moving steps only
  EXPECT_EQ(DetectingObject::lastQualifier, QUALIFIER_SHIFT);
  // The drag (14, 6) pixels is (14, -6) world units, (7, -3) in the object's doubled frame,
  // added to the value at the start of the drag each time.
  EXPECT_EQ(op->GetDataInstance()->GetVector(1000), Vector(8, -2, 1));
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 340, 240, hostctl::DragScript({{10, 0, 0}}, true)), 0);
  EXPECT_EQ(op->GetDataInstance()->GetVector(1000), Vector(8, -2, 1));  // Escape undid it
  EXPECT_EQ(hostctl::DragObjectHandle(bd, op, 340, 240, drag, QUALIFIER_CTRL), -1);  // no GetHandle handles
}

TEST_F(DocumentViews, DefaultHandlePassDrawsTheHandles) {
  BaseObject* op = MakeHandleObject(doc);
  ASSERT_NE(op, nullptr);
  op->SetMg(MatrixMove(Vector(0, 0, 100)));
  DrawViews(DRAWVIEWS_TOOL_REDRAW);
  EXPECT_TRUE(hostctl::Recording(bd).empty());  // not selected: no handle pass
  doc->SetSelection(op, SELECTION_NEW);
  hostctl::SetHighlightHandle(bd, op, 1);
  DrawViews(DRAWVIEWS_TOOL_REDRAW);
  std::vector<DrawCall> handles;
  for (const DrawCall& c : hostctl::Recording(bd))
    if (c.kind == DRAWCALL_HANDLE3D) handles.push_back(c);
  ASSERT_EQ(handles.size(), 2u);
  EXPECT_EQ(handles[0].points[0], Vector(50, 0, 100));
  EXPECT_EQ(handles[0].pen, GetViewColor(VIEWCOLOR_ACTIVE));
  EXPECT_EQ(handles[1].points[0], Vector(0, 30, 100));
  EXPECT_EQ(handles[1].pen, GetViewColor(VIEWCOLOR_HIGHLIGHT));
}

}  // namespace
