// The loaded tool driven as a user drives it, through the stand-in's scripted input in a front
// view: buttons, shortcuts, handle drags with quantising and Escape, picking, the box menu and
// the status-bar help.
//
// The view is parallel at one pixel per unit, 640 × 480: world (x, y, z) lies at screen
// (319.5 + x, 239.5 - y) with depth z + 500.
#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl_scene.h"
#include "c4d_view_document.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "kelvane_scene.h"
#include "module_copy.h"

using namespace kelvanetest;

namespace {

// A tool's redraw of one drag step.
constexpr LONG kDragStepRedraw = DRAWVIEWS_TOOL_REDRAW | DRAWVIEWS_DRAG_STEP;
// The redraws of a drag that moves in two steps: one at the press, one per moving step, one at the end.
const std::vector<LONG> kPressDragRelease{DRAWVIEWS_TOOL_REDRAW, kDragStepRedraw, kDragStepRedraw,
                                          DRAWVIEWS_TOOL_REDRAW};

constexpr LONG kToolId = 1025505;
constexpr Real kCx = 319.5f, kCy = 239.5f;
constexpr LONG kActiveTool = 3000;

// Top-left corners of the bar's buttons (32 × 32 pixels each) for one cube of half size 100 at
// the origin: the bar ends at the corner (+1, +1, -1), screen (419.5, 139.5), and its top edge
// is ceil(139.5 - 1.4 × 32) = 95.
struct BarButton {
  LONG id;
  Real x;
};
const BarButton kBar[6] = {{2, 388}, {0, 356}, {1, 324}, {3, 292}, {4, 260}, {5, 228}};
constexpr Real kBarTop = 95;

Vector Screen(const Vector& w) { return Vector(kCx + w.x, kCy - w.y, w.z + 500); }

class ToolInput : public ::testing::Test {
 protected:
  ModuleCopy module{"kelvane", "input"};  // shuts the host down last
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;

  void SetUp() override {
    ASSERT_TRUE(hostctl::LoadPlugin(module.Module()));
    doc = BaseDocument::Alloc();
    bd = ActivateWithFrontView(doc, 1);
    hostctl::ResetToolSettings(kToolId);
    hostctl::ClearPopups();
    hostctl::ClearStatus();
  }
  void TearDown() override {
    hostctl::DeactivateTool();
    hostctl::ClearPopups();
    KillDocument(doc);
  }

  PolygonObject* AddCube(const Vector& half, const Vector& centre, const char* name) {
    PolygonObject* op = MakeCube(half, centre);
    op->SetName(name);
    BaseObject* last = doc->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    doc->InsertObject(op, nullptr, last);
    return op;
  }
  // A selected cube of half size 100 at the origin, the tool active and drawn once (the bar
  // exists only after the first draw).
  PolygonObject* StartWithCube() {
    PolygonObject* cube = AddCube(Vector(100, 100, 100), Vector(), "Cube");
    doc->SetSelection(cube, SELECTION_NEW);
    EXPECT_TRUE(hostctl::ActivateTool(doc, kToolId));
    DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
    return cube;
  }
  LONG SubTool() { return hostctl::ToolSettings(kToolId)->GetLong(kActiveTool); }
  // A click in the middle of the button of a sub-tool.
  void ClickButton(LONG id) {
    for (const BarButton& b : kBar)
      if (b.id == id) Click(b.x + 16, kBarTop + 16);
  }
  void Click(Real x, Real y, LONG qualifier = 0) { hostctl::SendMouse(bd, x, y, 1, qualifier); }
  // The last recorded box of the tool (its scaled matrix).
  Matrix RecordedBox() {
    for (const DrawCall& c : hostctl::Recording(bd))
      if (c.kind == DRAWCALL_BOX) return c.arg;
    ADD_FAILURE() << "no box drawn";
    return Matrix();
  }
  std::vector<const DrawCall*> Textures() {
    std::vector<const DrawCall*> out;
    for (const DrawCall& c : hostctl::Recording(bd))
      if (c.kind == DRAWCALL_TEXTURE) out.push_back(&c);
    return out;
  }
  BaseObject* Selected() {
    AtomArray* arr = AtomArray::Alloc();
    doc->GetActiveObjects(*arr, FALSE);
    BaseObject* op = arr->GetCount() == 1 ? static_cast<BaseObject*>(arr->GetIndex(0)) : nullptr;
    AtomArray::Free(arr);
    return op;
  }
};

void ExpectWorldPoints(PolygonObject* op, const Vector& lo, const Vector& hi) {
  const Matrix mg = op->GetMg();
  for (LONG i = 0; i < 8; ++i) {
    const Vector p = mg * op->GetPointR()[i];
    EXPECT_EQ(p, Vector(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)) << i;
  }
}

TEST_F(ToolInput, ButtonsSelectTheirSubTools) {
  StartWithCube();
  EXPECT_EQ(SubTool(), 0);
  for (LONG k : {3, 1, 0, 4, 2, 0}) {
    Click(kBar[k].x + 16, kBarTop + 16);
    EXPECT_EQ(SubTool(), kBar[k].id) << k;
    // The click redraws, with the new sub-tool's button tinted.
    std::vector<const DrawCall*> tex = Textures();
    ASSERT_EQ(tex.size(), 6u);
    EXPECT_EQ(tex[size_t(k)]->points[4], GetViewColor(12)) << k;
  }
  // A click on a button's border is no hit: the sub-tool stays.
  Click(kBar[3].x, kBarTop + 16);
  EXPECT_EQ(SubTool(), 2);
  // Other buttons of the mouse do nothing.
  hostctl::SendMouse(bd, kBar[3].x + 16, kBarTop + 16, BFM_INPUT_MOUSERIGHT, 0);
  EXPECT_EQ(SubTool(), 2);
}

TEST_F(ToolInput, AltDigitsSwitchSubTools) {
  StartWithCube();
  const struct {
    LONG key, qualifier, expected;
  } cases[] = {
      {'1', QUALIFIER_ALT, 3}, {'2', QUALIFIER_CMD, 1}, {'4', QUALIFIER_ALT, 2},
      {'3', QUALIFIER_ALT, 0}, {'1', QUALIFIER_ALT | QUALIFIER_SHIFT, 0}, {'1', 0, 0},
      {'5', QUALIFIER_ALT, 0},
  };
  for (const auto& c : cases) {
    hostctl::SendKey(bd, c.key, c.qualifier);
    EXPECT_EQ(SubTool(), c.expected) << char(c.key) << " " << c.qualifier;
  }
  // The switch redraws at once, with Move (the left end of the four) tinted.
  hostctl::SendKey(bd, '1', QUALIFIER_ALT);
  std::vector<const DrawCall*> tex = Textures();
  ASSERT_EQ(tex.size(), 6u);
  EXPECT_EQ(tex[3]->points[0], Vector(kBar[3].x, kBarTop, 400));
  EXPECT_EQ(tex[3]->points[4], GetViewColor(12));
  EXPECT_EQ(tex[1]->points[4], Vector(1, 1, 1));
}

// Corner (+1, -1, -1) dragged by (+100, +100) pixels about the opposite corner (-100, 100, 100):
// both factors are (200 + 100) / 200 = 1.5.
TEST_F(ToolInput, ScaleCornerDragGivesExactFactors) {
  PolygonObject* cube = StartWithCube();
  const Vector h = Screen(Vector(100, -100, -100));
  hostctl::ClearDrawViewsLog();
  hostctl::ClearThreadLog();
  hostctl::SendMouse(bd, h.x, h.y, 1, 0, hostctl::DragScript({{50, 50, 0}, {0, 0, 0}, {50, 50, 0}}, false));
  // The host's other threads are stopped before the drag changes the document.
  EXPECT_EQ(hostctl::StopAllThreadsCount(), 1);
  ExpectWorldPoints(cube, Vector(-100, -200, -100), Vector(200, 100, 100));
  // One plain redraw before the drag, one per moving step, one after; each moving step tells
  // the host's editor ('edmv').
  EXPECT_EQ(hostctl::DrawViewsLog(), kPressDragRelease);
  const std::vector<hostctl::SyncMessage> sync = hostctl::SyncMessages();
  ASSERT_EQ(sync.size(), 2u);
  EXPECT_EQ(sync[1].id, 0x65646d76);
  // The whole drag is one undo group.
  EXPECT_TRUE(doc->DoUndo(FALSE));
  ExpectWorldPoints(cube, Vector(-100, -100, -100), Vector(100, 100, 100));
}

// A handle is hit within 15 pixels of the press, the border excluded; a press beyond it starts a
// drag on empty space, which changes nothing.
TEST_F(ToolInput, HandleHitRadius) {
  PolygonObject* cube = StartWithCube();
  const Vector h = Screen(Vector(100, 0, 0));   // the +x face's handle
  hostctl::SendMouse(bd, h.x, h.y + 15, 1, 0, hostctl::DragScript({{50, 0, 0}}, false));
  ExpectWorldPoints(cube, Vector(-100, -100, -100), Vector(100, 100, 100));
  hostctl::SendMouse(bd, h.x, h.y + 14.5f, 1, 0, hostctl::DragScript({{50, 0, 0}}, false));
  ExpectWorldPoints(cube, Vector(-100, -100, -100), Vector(150, 100, 100));
}

// With Shift, the factor 257 / 200 = 1.285 comes down to a multiple of the scale step 0.1; the
// qualifier is read per step, so a last step without Shift gives 258 / 200 = 1.29 as it is.
TEST_F(ToolInput, ShiftQuantisesPerStep) {
  PolygonObject* cube = StartWithCube();
  const Vector h = Screen(Vector(100, -100, -100));
  hostctl::SendMouse(bd, h.x, h.y, 1, 0, hostctl::DragScript({{57, 57, QUALIFIER_SHIFT}}, false));
  const Matrix mg = cube->GetMg();
  EXPECT_NEAR((mg * cube->GetPointR()[7]).x, -100 + 200 * 1.2f, 1e-3f);
  EXPECT_NEAR((mg * cube->GetPointR()[0]).y, 100 - 200 * 1.2f, 1e-3f);
  ASSERT_TRUE(doc->DoUndo(FALSE));

  hostctl::SendMouse(bd, h.x, h.y, 1, 0, hostctl::DragScript({{57, 57, QUALIFIER_SHIFT}, {1, 1, 0}}, false));
  ExpectWorldPoints(cube, Vector(-100, -158, -100), Vector(158, 100, 100));
}

// A parametric cube dragged by its +x face handle to twice its width about the opposite face:
// its size parameter follows and its origin moves; the solve reports its parameter matrix.
TEST_F(ToolInput, ScalingAPrimitiveChangesItsSize) {
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc->InsertObject(cube, nullptr, nullptr);
  doc->SetSelection(cube, SELECTION_NEW);
  ASSERT_TRUE(hostctl::ActivateTool(doc, kToolId));
  DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
  hostctl::ClearConsole();
  const Vector h = Screen(Vector(100, 0, 0));
  hostctl::SendMouse(bd, h.x, h.y, 1, 0, hostctl::DragScript({{100, 0, 0}, {100, 0, 0}}, false));
  GeData size;
  cube->GetParameter(DescID(1100), size, 0);
  EXPECT_EQ(size.GetVector(), Vector(400, 200, 200));
  EXPECT_EQ(cube->GetMg(), MatrixMove(Vector(100, 0, 0)));
  EXPECT_EQ(hostctl::ConsoleLines(),
            (std::vector<std::string>{"P 0.500000 0.000000 0.000000", "P 0.000000 0.500000 0.000000",
                                      "P 0.000000 0.000000 0.500000"}));
  // Undo puts the size and the matrix back.
  ASSERT_TRUE(doc->DoUndo(FALSE));
  cube->GetParameter(DescID(1100), size, 0);
  EXPECT_EQ(size.GetVector(), Vector(200, 200, 200));
  EXPECT_EQ(cube->GetMg(), Matrix());
}

TEST_F(ToolInput, EscapeRestoresPointsMatricesAndBox) {
  PolygonObject* cube = StartWithCube();
  BaseObject* child = MakeNull("Child");
  doc->InsertObject(child, cube, nullptr);
  child->SetMl(MatrixMove(Vector(0, 30, 0)));
  DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
  const Matrix box = RecordedBox();
  const Matrix childMg = child->GetMg();
  for (LONG subTool : {0, 1, 2, 3}) {
    ClickButton(subTool);
    ASSERT_EQ(SubTool(), subTool);
    // The handle of the +x face, which every sub-tool offers.
    const Vector h = Screen(Vector(100, 0, 0));
    hostctl::ClearDrawViewsLog();
    hostctl::SendMouse(bd, h.x, h.y, 1, 0, hostctl::DragScript({{30, -10, 0}, {20, 40, 0}}, true));
    // The drag took its steps before Escape.
    EXPECT_EQ(hostctl::DrawViewsLog(), kPressDragRelease) << subTool;
    EXPECT_EQ(cube->GetMg(), Matrix()) << subTool;
    EXPECT_EQ(child->GetMg(), childMg) << subTool;
    for (LONG i = 0; i < 8; ++i) EXPECT_EQ(cube->GetPointR()[i], CubeCorner(i, Vector(100, 100, 100))) << i;
    EXPECT_EQ(RecordedBox(), box) << subTool;
  }
}

// In point mode a shear leaves the box sheared until the next refresh refits it to the moved
// points (axis-aligned again); with setting 2001 off the sheared box stays.
TEST_F(ToolInput, RefitAfterDragFollowsSetting2001) {
  for (const bool refit : {true, false}) {
    PolygonObject* cube = StartWithCube();
    doc->SetMode(5);
    cube->GetPointS()->SelectAll(0, 7);
    hostctl::ToolSettings(kToolId)->SetBool(2001, refit);
    ClickButton(2);
    const Vector h = Screen(Vector(100, 0, 0));
    hostctl::SendMouse(bd, h.x, h.y, 1, 0, hostctl::DragScript({{0, -100, 0}}, false));
    EXPECT_NE(cube->GetPointR()[1], CubeCorner(1, Vector(100, 100, 100)));
    DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
    EXPECT_EQ(RecordedBox().v1.y == 0, refit) << refit;
    hostctl::DeactivateTool();
    BaseObject* op = cube;
    BaseObject::Free(op);
    doc->SetMode(11);
  }
}

// Three cubes one behind the other: clicks without movement select them nearest first, then
// start again; a click on empty space selects nothing, and coming back starts at the first.
TEST_F(ToolInput, ClicksCycleThroughStackedObjects) {
  PolygonObject* cubes[3] = {AddCube(Vector(100, 100, 100), Vector(0, 0, 600), "Far"),
                             AddCube(Vector(100, 100, 100), Vector(0, 0, 0), "Near"),
                             AddCube(Vector(100, 100, 100), Vector(0, 0, 300), "Middle")};
  ASSERT_TRUE(hostctl::ActivateTool(doc, kToolId));
  // Away from every handle of the box around one cube (the nearest is 58 pixels off).
  const Real x = kCx + 50, y = kCy + 30;
  const PolygonObject* expected[4] = {cubes[1], cubes[2], cubes[0], cubes[1]};
  for (int k = 0; k < 4; ++k) {
    Click(x, y);
    EXPECT_EQ(Selected(), expected[k]) << k;
  }
  Click(5, 5);
  EXPECT_EQ(Selected(), cubes[1]);
  Click(x, y);
  EXPECT_EQ(Selected(), cubes[1]);
  Click(x, y);
  EXPECT_EQ(Selected(), cubes[2]);
  // Shift adds the picked object to the selection.
  Click(x, y, QUALIFIER_SHIFT);
  EXPECT_TRUE(cubes[0]->GetBit(BIT_ACTIVE));
  EXPECT_TRUE(cubes[2]->GetBit(BIT_ACTIVE));
}

// Pressing a handle and releasing without moving changes nothing and picks.
TEST_F(ToolInput, HandlePressWithoutMovePicks) {
  PolygonObject* cube = StartWithCube();
  PolygonObject* other = AddCube(Vector(100, 100, 100), Vector(0, 0, 300), "Behind");
  const Vector centre = Screen(Vector(0, 0, -100));   // the front face's handle
  Click(centre.x, centre.y);
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(cube->GetPointR()[i], CubeCorner(i, Vector(100, 100, 100))) << i;
  EXPECT_EQ(Selected(), cube);
  Click(centre.x, centre.y);
  EXPECT_EQ(Selected(), other);
}

TEST_F(ToolInput, BoxMenuRestrictsTheBoxToOneObject) {
  PolygonObject* a = AddCube(Vector(50, 50, 50), Vector(-100, 0, 0), "A");
  PolygonObject* b = AddCube(Vector(50, 50, 50), Vector(100, 0, 0), "Bee");
  BaseObject* child = MakeNull("Child");
  doc->InsertObject(child, b, nullptr);
  doc->SetSelection(a, SELECTION_NEW);
  doc->SetSelection(b, SELECTION_ADD);
  ASSERT_TRUE(hostctl::ActivateTool(doc, kToolId));
  DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
  EXPECT_EQ(RecordedBox(), Matrix(Vector(0, 0, 0), Vector(150, 0, 0), Vector(0, 50, 0), Vector(0, 0, 50)));

  // The bar ends at corner (+1, +1, -1), screen (469.5, 189.5): the menu button is the sixth
  // from the right, at x = ceil(469.5 - 4 × 32) - 2 × 32 = 278, top ceil(189.5 - 44.8) = 145.
  hostctl::QueuePopupChoice(900005 + 1);
  Click(278 + 16, 145 + 16);
  const std::vector<hostctl::PopupRecord> shown = hostctl::PopupsShown();
  ASSERT_EQ(shown.size(), 1u);
  const BaseContainer& menu = shown[0].menu;
  ASSERT_EQ(menu.GetEntryCount(), 3);
  EXPECT_EQ(menu.GetIndexId(0), 900002);
  EXPECT_EQ(menu.GetIndexData(0)->GetString().std(), "Auto Align Box&c&");
  EXPECT_EQ(menu.GetIndexData(1)->GetString().std(), "Reset Box");
  EXPECT_EQ(menu.GetIndexId(2), 900003);
  const BaseContainer* box = menu.GetIndexData(2)->GetContainer();
  ASSERT_NE(box, nullptr);
  const std::vector<std::pair<LONG, std::string>> entries = {
      {1, "Boundingbox"}, {900004, "All"}, {0, ""}, {900005, "A"}, {900006, "Bee"}};
  ASSERT_EQ(box->GetEntryCount(), 6);
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(box->GetIndexId(LONG(i)), entries[i].first) << i;
    EXPECT_EQ(box->GetIndexData(LONG(i))->GetString().std(), entries[i].second) << i;
  }
  // B's children in a sub-menu titled with spaces under B's name and a "+".
  EXPECT_EQ(box->GetIndexId(5), 0);
  const BaseContainer* sub = box->GetIndexData(5)->GetContainer();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetString(1).std(), "  +");
  EXPECT_EQ(sub->GetString(900007).std(), "Child");

  // The box fits B alone, and keeps doing so at the next draw.
  EXPECT_EQ(RecordedBox(), Matrix(Vector(100, 0, 0), Vector(50, 0, 0), Vector(0, 50, 0), Vector(0, 0, 50)));
  DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
  EXPECT_EQ(RecordedBox(), Matrix(Vector(100, 0, 0), Vector(50, 0, 0), Vector(0, 50, 0), Vector(0, 0, 50)));
  // "All" (900004) fits both again; a cancelled menu changes nothing.
  const BarButton menuButton = {5, 278};
  hostctl::QueuePopupChoice(900004);
  Click(menuButton.x + 16, 145 + 16);
  EXPECT_EQ(RecordedBox(), Matrix(Vector(0, 0, 0), Vector(150, 0, 0), Vector(0, 50, 0), Vector(0, 0, 50)));
  Click(menuButton.x + 16, 145 + 16);
  EXPECT_EQ(hostctl::PopupsShown().size(), 3u);
  // Auto-align is a toggle.
  hostctl::QueuePopupChoice(900002);
  Click(menuButton.x + 16, 145 + 16);
  EXPECT_FALSE(hostctl::ToolSettings(kToolId)->GetBool(2002));
}

TEST_F(ToolInput, StatusBarHelpOverTheButtons) {
  PolygonObject* cube = AddCube(Vector(100, 100, 100), Vector(), "Cube");
  doc->SetSelection(cube, SELECTION_NEW);
  ASSERT_TRUE(hostctl::ActivateTool(doc, kToolId));
  // Before the first draw there is no box, hence no bar.
  hostctl::MoveCursor(bd, kBar[0].x + 16, kBarTop + 16);
  EXPECT_EQ(hostctl::StatusText(), "");
  DrawViews(DRAWVIEWS_TOOL_REDRAW, bd);
  const char* texts[6] = {"Shear [ALT-4]", "Scale [ALT-3]", "Rotate [ALT-2]", "Move [ALT-1]",
                          "Move Pivot", "Bounding Box"};
  for (int k = 0; k < 6; ++k) {
    hostctl::MoveCursor(bd, kBar[k].x + 16, kBarTop + 16);
    EXPECT_EQ(hostctl::StatusText(), texts[k]) << k;
  }
  // Borders count: the edge Move shares with Rotate belongs to both, and the later button in
  // the list (Move) wins; just above the bar there is no text, on a bottom border there is.
  hostctl::MoveCursor(bd, kBar[3].x + 32, kBarTop);
  EXPECT_EQ(hostctl::StatusText(), "Move [ALT-1]");
  hostctl::MoveCursor(bd, kBar[3].x + 16, kBarTop - 1);
  EXPECT_EQ(hostctl::StatusText(), "");
  hostctl::MoveCursor(bd, kBar[2].x + 16, kBarTop + 32);
  EXPECT_EQ(hostctl::StatusText(), "Rotate [ALT-2]");
  hostctl::MoveCursor(bd, 10, 10);
  EXPECT_EQ(hostctl::StatusText(), "");
}

}  // namespace
