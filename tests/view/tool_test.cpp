// A small test tool driven by the host the way the host drives a real tool: activation with its
// settings, a scripted drag with rest steps and Escape, own redraws, drawing, keys and cursor.
#include <gtest/gtest.h>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl_scene.h"
#include "c4d_view_document.h"
#include "hostctl_view.h"

namespace {

constexpr LONG kProbeToolId = 1990010;
// A tool's redraw of one drag step.
constexpr LONG kDragStepRedraw = DRAWVIEWS_TOOL_REDRAW | DRAWVIEWS_DRAG_STEP;

struct Step {
  Real dx, dy;
  LONG qualifier;
  bool operator==(const Step& o) const { return dx == o.dx && dy == o.dy && qualifier == o.qualifier; }
};

// Drags a marker from the pressed point; Escape puts it back. Draws a line from the press to the
// marker and the marker itself in screen pixels, and a world x axis, in the active view only.
class ProbeTool : public ToolData {
 public:
  void InitDefaultSettings(BaseDocument*, BaseContainer& data) override {
    ++defaults;
    data.SetLong(1000, 7);
  }
  Bool InitTool(BaseDocument*, BaseContainer&, BaseThread*) override {
    ++inits;
    return TRUE;
  }
  void FreeTool(BaseDocument*, BaseContainer&) override { ++frees; }
  Bool MouseInput(BaseDocument* doc, BaseContainer&, BaseDraw* bd, EditorWindow* win, const BaseContainer& msg) override {
    if (msg.GetLong(BFM_INPUT_CHANNEL) != BFM_INPUT_MOUSELEFT) return TRUE;
    StopAllThreads();
    HostLock(&lock);
    start = marker = Vector(msg.GetReal(BFM_INPUT_X), msg.GetReal(BFM_INPUT_Y), 0);
    win->MouseDragStart(KEY_MLEFT, start.x, start.y, 3);
    Real dx, dy;
    BaseContainer ch;
    while (win->MouseDrag(&dx, &dy, &ch) == MOUSEDRAG_CONTINUE) {
      steps.push_back({dx, dy, ch.GetLong(BFM_INPUT_QUALIFIER)});
      if (dx == 0 && dy == 0) {
        GeSleep(50);
        continue;
      }
      marker += Vector(dx, dy, 0);
      inOwnRedraw = true;
      DrawViews(kDragStepRedraw, nullptr);
      inOwnRedraw = false;
    }
    endResult = win->MouseDragEnd();
    if (endResult == MOUSEDRAG_ESCAPE) marker = start;
    inOwnRedraw = true;
    DrawViews(DRAWVIEWS_TOOL_REDRAW, nullptr);
    inOwnRedraw = false;
    HostUnlock(&lock);
    (void)doc;
    (void)bd;
    return TRUE;
  }
  Bool KeyboardInput(BaseDocument*, BaseContainer&, BaseDraw*, EditorWindow*, const BaseContainer& msg) override {
    keys.push_back({Real(msg.GetLong(BFM_INPUT_CHANNEL)), 0, msg.GetLong(BFM_INPUT_QUALIFIER)});
    return FALSE;
  }
  LONG Draw(BaseDocument* doc, BaseContainer&, BaseDraw* bd, BaseDrawHelp*, BaseThread*, LONG flags) override {
    if (bd != doc->GetActiveBaseDraw()) return 0;
    // A draw the tool did not start itself must wait for the lock; its own redraws skip it.
    if (!inOwnRedraw) HostLock(&lock);
    drawFlags.push_back(flags);
    bd->SetMatrix_Screen();
    bd->SetPen(Vector(1, 0, 0));
    bd->DrawLine(start, marker, 0);
    bd->DrawHandle(marker, 2, 0);
    bd->SetMatrix_Matrix(nullptr, Matrix());
    bd->SetPen(GetViewColor(VIEWCOLOR_XAXIS));
    bd->Line3D(Vector(0, 0, 0), Vector(100, 0, 0));
    if (!inOwnRedraw) HostUnlock(&lock);
    return 4;
  }
  Bool GetCursorInfo(BaseDocument*, BaseContainer&, BaseDraw*, Real x, Real y, BaseContainer& bc) override {
    cursorIds.push_back(bc.GetId());
    if (bc.GetId() == BFM_CURSORINFO_REMOVE) return TRUE;
    bc.SetString(2, String("probe at ") + LongToString(LONG(x)) + "," + LongToString(LONG(y)));
    return TRUE;
  }

  int defaults = 0, inits = 0, frees = 0;
  LONG lock = 0;
  bool inOwnRedraw = false;
  Vector start, marker;
  std::vector<Step> steps, keys;
  LONG endResult = 0;
  std::vector<LONG> drawFlags, cursorIds;
};

ProbeTool* Probe() {
  static ProbeTool* tool = [] {
    ProbeTool* t = gNew ProbeTool;
    return RegisterToolPlugin(kProbeToolId, "Probe", 0, String(), "probe", t) ? t : nullptr;
  }();
  return tool;
}

class ToolHost : public ::testing::Test {
 protected:
  void SetUp() override {
    tool = Probe();
    ASSERT_NE(tool, nullptr);
    tool->steps.clear();
    tool->drawFlags.clear();
    doc = BaseDocument::Alloc();
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    ViewCamera cam;
    cam.projection = PROJECTION_PARALLEL;
    cam.mg = FrontCameraMatrix(LVector(), 1000);
    ViewFrame f;
    f.right = 640;
    f.bottom = 480;
    bd = hostctl::AddView(doc, f, &cam);
    other = hostctl::AddView(doc, f, &cam);
    ASSERT_TRUE(hostctl::ActivateTool(doc, kProbeToolId));
    hostctl::ClearDrawViewsLog();
    hostctl::ClearThreadLog();
  }
  void TearDown() override {
    hostctl::DeactivateTool();
    KillDocument(doc);
  }
  ProbeTool* tool = nullptr;
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
  BaseDraw* other = nullptr;
};

TEST_F(ToolHost, ScriptedDragDrivesTheToolExactly) {
  const auto script = hostctl::DragScript({{5, 0, 0}, {0, 0, 0}, {3, -2, QUALIFIER_SHIFT}, {0, 0, QUALIFIER_SHIFT}}, false);
  ASSERT_TRUE(hostctl::SendMouse(bd, 100, 50, BFM_INPUT_MOUSELEFT, 0, script));
  const std::vector<Step> expected = {{5, 0, 0}, {0, 0, 0}, {3, -2, 1}, {0, 0, 1}};
  EXPECT_EQ(tool->steps, expected);
  EXPECT_EQ(tool->endResult, MOUSEDRAG_FINISHED);
  EXPECT_EQ(tool->marker, Vector(108, 48, 0));
  EXPECT_EQ(hostctl::SleepLog(), (std::vector<LONG>{50, 50}));  // one per rest step
  EXPECT_EQ(hostctl::StopAllThreadsCount(), 1);
  // Two moving steps redraw as drag steps, then one plain redraw; the tool drew only in the
  // active view.
  const std::vector<LONG> redraws{kDragStepRedraw, kDragStepRedraw, DRAWVIEWS_TOOL_REDRAW};
  EXPECT_EQ(hostctl::DrawViewsLog(), redraws);
  EXPECT_EQ(tool->drawFlags, redraws);
  ASSERT_EQ(hostctl::DragStarts(bd->GetEditorWindow()).size(), 1u);
  EXPECT_EQ(hostctl::DragStarts(bd->GetEditorWindow())[0].flags, 3);
  EXPECT_TRUE(hostctl::Recording(other).empty());
}

TEST_F(ToolHost, RecordingOfTheToolsDrawingIsExact) {
  ASSERT_TRUE(hostctl::SendMouse(bd, 100, 50, BFM_INPUT_MOUSELEFT, 0, hostctl::DragScript({{8, -2, 0}}, false)));
  const std::vector<DrawCall>& r = hostctl::Recording(bd);
  const DrawCallKind kinds[] = {DRAWCALL_SETMATRIX_SCREEN, DRAWCALL_SETPEN, DRAWCALL_LINE, DRAWCALL_HANDLE,
                                DRAWCALL_SETMATRIX_MATRIX, DRAWCALL_SETPEN, DRAWCALL_LINE3D};
  ASSERT_EQ(r.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(r[i].kind, kinds[i]) << i << " " << DrawCallName(r[i].kind);
  EXPECT_EQ(r[2].points, (std::vector<Vector>{Vector(100, 50, 0), Vector(108, 48, 0)}));
  EXPECT_EQ(r[2].space, DRAWSPACE_SCREEN);
  EXPECT_EQ(r[2].pen, Vector(1, 0, 0));
  EXPECT_EQ(r[3].ints, (std::vector<LONG>{2, 0}));
  EXPECT_EQ(r[3].markers, std::vector<Vector>{Vector(108, 48, 0)});
  EXPECT_EQ(r[6].pen, GetViewColor(VIEWCOLOR_XAXIS));
  // World x axis from the origin (pixel 320, 240) 100 pixels to the right.
  EXPECT_EQ(r[6].segments, (std::vector<Vector>{Vector(320, 240, 1000), Vector(420, 240, 1000)}));
}

TEST_F(ToolHost, EscapeRestoresAndIsReportedEveryTime) {
  ASSERT_TRUE(hostctl::SendMouse(bd, 10, 10, BFM_INPUT_MOUSELEFT, 0, hostctl::DragScript({{4, 4, 0}, {0, 0, 0}}, true)));
  EXPECT_EQ(tool->endResult, MOUSEDRAG_ESCAPE);
  EXPECT_EQ(tool->marker, Vector(10, 10, 0));
  EXPECT_EQ(bd->GetEditorWindow()->MouseDragEnd(), MOUSEDRAG_ESCAPE);
  EXPECT_EQ(bd->GetEditorWindow()->MouseDragEnd(), MOUSEDRAG_ESCAPE);
}

TEST_F(ToolHost, OtherButtonsStartNoDrag) {
  ASSERT_TRUE(hostctl::SendMouse(bd, 10, 10, BFM_INPUT_MOUSERIGHT, 0, hostctl::DragScript({{4, 4, 0}}, false)));
  EXPECT_TRUE(tool->steps.empty());
  EXPECT_TRUE(hostctl::DrawViewsLog().empty());
}

TEST_F(ToolHost, HostDrawOutsideInputTakesTheLock) {
  // No fault: a redraw the tool did not start takes and releases the tool's lock, on this
  // thread or on a drawing thread.
  DrawViews(DRAWVIEWS_TOOL_REDRAW);
  ASSERT_TRUE(hostctl::DrawViewsOnThread(0x500));
  EXPECT_EQ(tool->drawFlags, (std::vector<LONG>{DRAWVIEWS_TOOL_REDRAW, 0x500}));
  EXPECT_EQ(tool->lock, 0);
}

TEST_F(ToolHost, KeysAndCursorReachTheTool) {
  EXPECT_FALSE(hostctl::SendKey(bd, '3', QUALIFIER_ALT));
  ASSERT_EQ(tool->keys.size(), 1u);
  EXPECT_EQ(tool->keys.back().dx, 51);
  EXPECT_EQ(tool->keys.back().qualifier, QUALIFIER_ALT);
  tool->cursorIds.clear();
  ASSERT_TRUE(hostctl::MoveCursor(bd, 12.7f, 30));
  EXPECT_EQ(hostctl::LastCursorInfo().GetString(2), String("probe at 12,30"));
  ASSERT_TRUE(hostctl::LeaveView(bd));
  EXPECT_EQ(tool->cursorIds, (std::vector<LONG>{BFM_CURSORINFO, BFM_CURSORINFO_REMOVE}));
}

TEST_F(ToolHost, SettingsSurviveReactivation) {
  EXPECT_EQ(hostctl::ActiveToolId(), kProbeToolId);
  BaseContainer* data = hostctl::ToolSettings(kProbeToolId);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetLong(1000), 7);
  data->SetLong(1000, 9);
  const int defaults = tool->defaults, frees = tool->frees, inits = tool->inits;
  hostctl::DeactivateTool();
  EXPECT_EQ(tool->frees, frees + 1);
  EXPECT_EQ(hostctl::ActiveToolId(), 0);
  EXPECT_FALSE(hostctl::SendMouse(bd, 1, 1, BFM_INPUT_MOUSELEFT, 0));  // no tool: the host does nothing
  ASSERT_TRUE(hostctl::ActivateTool(doc, kProbeToolId));
  EXPECT_EQ(tool->inits, inits + 1);
  EXPECT_EQ(tool->defaults, defaults);  // defaults only for a new settings container
  EXPECT_EQ(hostctl::ToolSettings(kProbeToolId)->GetLong(1000), 9);
  EXPECT_EQ(hostctl::ToolState(doc, kProbeToolId), CMD_ENABLED);
  EXPECT_FALSE(hostctl::ActivateTool(doc, 4242));  // not registered
}

}  // namespace
