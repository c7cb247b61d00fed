// The tool's drawing during real drags: the tool is registered in this process, the host's
// scripted input drives it, and the drawing of every drag-step redraw (DRAWVIEWS_TOOL_REDRAW |
// DRAWVIEWS_DRAG_STEP) is kept.
//
// Front view, parallel, one pixel per unit, 640 × 480: world (x, y, z) lies at screen
// (319.5 + x, 239.5 - y) with depth z + 500.
#include <gtest/gtest.h>

#include "hostctl_scene.h"
#include "c4d_view_document.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "kelvane_icons.h"
#include "kelvane_scene.h"

using namespace kelvanetest;

namespace {

// Keeps the recording of each view as it stands when the tool has drawn a drag step.
class RecordingTool : public KelvaneData {
 public:
  struct Step {
    BaseDraw* bd;
    std::vector<DrawCall> calls;
  };
  std::vector<Step> dragSteps;

  LONG Draw(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, BaseDrawHelp* bh, BaseThread* bt,
            LONG flags) override {
    const LONG r = KelvaneData::Draw(doc, data, bd, bh, bt, flags);
    if (flags == KELVANE_REDRAW_DRAG_STEP) dragSteps.push_back({bd, hostctl::Recording(bd)});
    return r;
  }
};

// A selected cube of half size 100 at the origin, in two front views of which the first is
// active, with the tool active on the document.
struct DragScene {
  Icons icons;
  BaseDocument* doc = BaseDocument::Alloc();
  BaseDraw* bd = nullptr;
  BaseDraw* other = nullptr;
  RecordingTool* tool = gNew RecordingTool;
  LONG id;

  explicit DragScene(LONG subTool) {
    // Each scene registers a tool of its own, so no state carries over between tests.
    static LONG nextId = 1990000;
    id = nextId++;
    RegisterToolPlugin(id, String("Box"), 0, String(), String(), tool);
    bd = ActivateWithFrontView(doc, 1);
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 500);
    cam.projection = PROJECTION_PARALLEL;
    other = hostctl::AddView(doc, ViewFrame(), &cam);
    PolygonObject* cube = MakeCube(Vector(100, 100, 100));
    doc->InsertObject(cube, nullptr, nullptr);
    doc->SetSelection(cube, SELECTION_NEW);
    hostctl::ActivateTool(doc, id);
    hostctl::ToolSettings(id)->SetLong(KELVANE_ACTIVE_TOOL, subTool);
    tool->SetActiveToolId(subTool, *hostctl::ToolSettings(id));
    DrawViews(KELVANE_REDRAW);
  }
  ~DragScene() {
    hostctl::DeactivateTool();
    KillDocument(doc);
  }
  void Drag(const Vector& world, const hostctl::DragScript& script) {
    hostctl::SendMouse(bd, 319.5f + world.x, 239.5f - world.y, 1, 0, script);
  }
};

std::vector<DrawCallKind> Kinds(const std::vector<DrawCall>& calls) {
  std::vector<DrawCallKind> k;
  for (const DrawCall& c : calls) k.push_back(c.kind);
  return k;
}

// The alpha of pixel (x, y) of a texture call's image.
int Alpha(const DrawCall& c, LONG x, LONG y) { return c.image.rgba[size_t((y * c.image.width + x) * 4 + 3)]; }

// Scale corner (+1, -1, -1) by (+100, +100) pixels in one step: factors 1.5 about (-100, 100, 100).
TEST(ToolDrawing, ScaleDragStepRecordedExactly) {
  DragScene s(SUBTOOL_SCALE);
  s.Drag(Vector(100, -100, -100), hostctl::DragScript({{100, 100, 0}}, false));

  // The non-active view gets nothing, in the drag step as outside it.
  ASSERT_EQ(s.tool->dragSteps.size(), 2u);
  EXPECT_EQ(s.tool->dragSteps[1].bd, s.other);
  EXPECT_TRUE(s.tool->dragSteps[1].calls.empty());
  EXPECT_TRUE(hostctl::Recording(s.other).empty());

  ASSERT_EQ(s.tool->dragSteps[0].bd, s.bd);
  const std::vector<DrawCall>& calls = s.tool->dragSteps[0].calls;
  std::vector<DrawCallKind> expected = {DRAWCALL_SETMATRIX_MATRIX, DRAWCALL_BOX, DRAWCALL_SETPEN};
  expected.insert(expected.end(), 14, DRAWCALL_HANDLE);
  expected.push_back(DRAWCALL_SETMATRIX_SCREEN);
  expected.insert(expected.end(), 6, DRAWCALL_TEXTURE);
  // The operation's drag drawing (its frame and red pen; Scale draws nothing more), then the
  // info box in screen space.
  expected.insert(expected.end(), {DRAWCALL_SETMATRIX_MATRIX, DRAWCALL_SETPEN, DRAWCALL_SETMATRIX_SCREEN,
                                   DRAWCALL_TEXTURE});
  ASSERT_EQ(Kinds(calls), expected);

  // The box as the step left it: centre (50, -50, 0), half sizes 150, 150, 100.
  EXPECT_EQ(calls[1].arg, Matrix(Vector(50, -50, 0), Vector(150, 0, 0), Vector(0, 150, 0), Vector(0, 0, 100)));
  EXPECT_EQ(calls[3].points[0], Vector(-100, -200, -100));
  EXPECT_EQ(calls[3].ints, (std::vector<LONG>{3, 2}));
  // The bar follows the box: it ends at the corner (200, 100, -100), screen (519.5, 139.5).
  EXPECT_EQ(calls[18].points[0], Vector(488, 95, 400));
  EXPECT_EQ(calls[19].points[4], GetViewColor(12));
  EXPECT_EQ(calls[24].arg, Matrix(Vector(-100, 100, 100), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  EXPECT_EQ(calls[25].points[0], Vector(0.9f, 0.1f, 0.1f));

  // "x: 1.50 y: 1.50": 15 characters, a 480 × 32 canvas; the box is 105 + 8 by 12 + 4 pixels,
  // centred above the box centre (369.5, 289.5): (ceil(369.5 - 56.5), ceil(289.5 - 32)).
  const DrawCall& info = calls[27];
  EXPECT_EQ(info.points[0], Vector(313, 258, 500));
  EXPECT_EQ(info.points[2], Vector(313 + 480, 258 + 32, 500));
  ASSERT_EQ(info.image.width, 480);
  ASSERT_EQ(info.image.height, 32);
  EXPECT_EQ(Alpha(info, 0, 0), 180);
  EXPECT_EQ(Alpha(info, 112, 15), 180);
  EXPECT_EQ(Alpha(info, 113, 0), 0);
  EXPECT_EQ(Alpha(info, 0, 16), 0);
  EXPECT_EQ(Alpha(info, 5, 4), 255);   // the block of the first character, 'x'

  // Outside a drag step (the plain redraw after the drag) there is no drag drawing.
  std::vector<DrawCallKind> plain(expected.begin(), expected.begin() + 24);
  EXPECT_EQ(Kinds(hostctl::Recording(s.bd)), plain);
}

// Each sub-tool's drag step shows its value; Rotate also draws its circle.
TEST(ToolDrawing, InfoBoxPerSubTool) {
  const struct {
    LONG subTool;
    Vector handle;
    hostctl::DragStep step;
    LONG infoLength;  // characters of the value's text
    bool circle;
  } cases[] = {
      {SUBTOOL_ROTATE, Vector(100, 0, 0), {-100, -100, 0}, 12, true},   // "Angle: 90.00"
      {SUBTOOL_SHEAR, Vector(100, 0, 0), {0, -100, 0}, 11, false},      // "Slope: 0.50"
      {SUBTOOL_MOVE, Vector(100, 0, 0), {10, 0, 0}, 16, false},         // "x: 10.00 y: 0.00"
  };
  for (const auto& c : cases) {
    DragScene s(c.subTool);
    s.Drag(c.handle, hostctl::DragScript({c.step}, false));
    ASSERT_EQ(s.tool->dragSteps.size(), 2u) << c.subTool;
    const std::vector<DrawCall>& calls = s.tool->dragSteps[0].calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, DRAWCALL_TEXTURE);
    EXPECT_EQ(calls.back().image.width, c.infoLength * 32) << c.subTool;
    bool circle = false;
    for (const DrawCall& d : calls) circle = circle || d.kind == DRAWCALL_CIRCLE;
    EXPECT_EQ(circle, c.circle) << c.subTool;
  }
}

// The pivot sub-tool: dragging moves the pivot with the mouse, nothing else, and the tool
// returns to its last primary sub-tool; Escape puts the pivot back and stays.
TEST(ToolDrawing, PivotDragMovesThePivotOnly) {
  DragScene s(SUBTOOL_MOVE);
  s.tool->SetActiveToolId(SUBTOOL_PIVOT, *hostctl::ToolSettings(s.id));
  BaseObject* cube = s.doc->GetFirstObject();
  s.Drag(Vector(30, 20, 0), hostctl::DragScript({{20, -10, 0}}, false));
  EXPECT_EQ(s.tool->activeId, SUBTOOL_MOVE);
  EXPECT_EQ(cube->GetMg(), Matrix());
  const Manipulator& m = *s.tool->manipulator;
  EXPECT_EQ(m.pivotMode, PIVOT_PLACED);
  EXPECT_EQ(m.GetScaledMatrix() * m.pivot, LVector(20, 10, 0));

  s.tool->SetActiveToolId(SUBTOOL_PIVOT, *hostctl::ToolSettings(s.id));
  const LVector before = m.pivot;
  s.Drag(Vector(0, 0, 0), hostctl::DragScript({{50, 50, 0}}, true));
  EXPECT_EQ(s.tool->activeId, SUBTOOL_PIVOT);
  EXPECT_EQ(s.tool->manipulator->pivot, before);
}

// Whatever allocation of a whole drag fails, the drag neither crashes, leaks nor half-transforms
// the cube: its corner is either where it was or where the scaling puts it.
TEST(ToolDrawing, DragSurvivesEveryFailedAllocation) {
  for (LLONG k = 1;; ++k) {
    DragScene s(SUBTOOL_SCALE);
    BaseObject* cube = s.doc->GetFirstObject();
    const LLONG blocks = hostctl::OutstandingBlocks();
    hostctl::ResetAllocator();
    hostctl::FailAllocation(k);
    s.Drag(Vector(100, -100, -100), hostctl::DragScript({{100, 100, 0}}, false));
    const bool hit = hostctl::FailedCount() > 0;
    hostctl::StopFailing();
    const Vector corner = cube->GetMg() * static_cast<PolygonObject*>(cube)->GetPointR()[1];
    EXPECT_TRUE(corner == Vector(100, -100, -100) || corner == Vector(200, -200, -100))
        << k << ": " << corner.x << " " << corner.y;
    // The undo group is the only thing the drag leaves in the host's memory.
    s.doc->DoUndo(FALSE);
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << k;
    if (!hit) break;
  }
  hostctl::ResetAllocator();
}

}  // namespace
