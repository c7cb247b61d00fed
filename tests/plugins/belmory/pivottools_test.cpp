// The loaded pivot and edge tools driven as a user drives them: scripted drags in a front view,
// their status texts, Escape and undo, states, settings, dialogs, drawing during a drag, start-up
// with resources missing, and drags that run out of memory.
// The scene: belmory_scene.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "belmory_scene.h"
#include "c4d.h"
#include "c4d_registry.h"
#include "c4d_view_document.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "hostctl_view.h"
#include "module_copy.h"
#include "plugin_paths.h"
#include "testmeshes.h"

using namespace belmorytest;
using namespace testmeshes;

namespace {

// Plugin ids of the three pivot tools and the edge tool; the start-up test looks for shear's id,
// 1011373, in the console's refusal line.
constexpr LONG kRotate = 1011289, kShear = 1011373, kScale = 1011374, kEdge = 1012113;
// SetUp resets the settings of every id in this list, so a step changed by one test cannot reach
// the next.
constexpr LONG kTools[] = {kRotate, kShear, kScale, kEdge};
// The id under which each tool keeps its step value, both in its settings container and as the
// dialog's edit field.
constexpr LONG kStep = 1000;
// Given as a drag step's third value, it holds Shift during that step, as the snapped rotation
// case does.
constexpr LONG kShift = QUALIFIER_SHIFT;
// A single byte, not UTF-8: the in-host status texts end their angles with it.
const std::string kDegree = "\xB0";
// Held as a long real for the dialog ranges: kPi / 2 is the 90 degree maximum and kPi / 180 the 1
// degree step.
constexpr LReal kPi = 3.141592653589793;

using Steps = std::vector<hostctl::DragStep>;

// With escape set, the scripted drag ends with Escape instead of a release, and the tests expect
// everything restored.
hostctl::DragScript Script(const Steps& steps, bool escape = false) {
  hostctl::DragScript s;
  s.steps = steps;
  s.escape = escape;
  return s;
}

// Copies the points, so later comparisons are not affected when the tool writes into the object's
// own array.
std::vector<Vector> Points(const PointObject* op) {
  return std::vector<Vector>(op->GetPointR(), op->GetPointR() + op->GetPointCount());
}

// Byte-wise comparison, stricter than ExpectNear or ==: any rounding left by a transform and its
// reversal fails it.
bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The status text is cleared when a drag ends, so the tests read the last text the history
// recorded; with no history this gives an empty string.
std::string LastStatus() {
  const std::vector<std::string> h = hostctl::StatusHistory();
  return h.empty() ? std::string() : h.back();
}

class PivotTools : public ::testing::Test {
 protected:
  // The plugin is loaded once for the whole suite and the host is shut down after it; the start-up
  // tests shut the host down themselves before loading their own module.
  static void SetUpTestSuite() { ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("belmory"))); }
  static void TearDownTestSuite() { hostctl::ShutdownHost(); }

  // Two views are made: drags go to the front view bd, and other only serves to show that drawing
  // stays in the active view.
  void SetUp() override {
    for (LONG id : kTools) hostctl::ResetToolSettings(id);
    doc = BaseDocument::Alloc();
    bd = AddFrontView(doc);
    other = hostctl::AddView(doc);
    hostctl::ClearStatus();
  }
  // The draw observer is cleared because the tests' lambdas capture locals by reference, which end
  // with the test.
  void TearDown() override {
    hostctl::DeactivateTool();
    hostctl::SetDrawObserver(nullptr);
    KillDocument(doc);
  }

  // A polygon object of the given points as one polygon, selected, in point mode.
  PolygonObject* AddPolygon(const std::vector<Vector>& pts) {
    // One quad polygon over the four points in their given order.
    PolygonObject* op = MakePolygonObject({"quad", pts, {Quad(0, 1, 2, 3)}});
    doc->InsertObject(op, nullptr, nullptr);
    doc->SetSelection(op, SELECTION_NEW);
    doc->SetMode(Mpoints);
    return op;
  }
  // AddQuad is a 100-unit square centred on the origin; AddHinge has a corner at the origin, so
  // its edge 0-1 lies on the x axis.
  PolygonObject* AddQuad() { return AddPolygon({{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}); }
  PolygonObject* AddHinge() { return AddPolygon({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}); }
  // A Bezier spline of four points with tangents, selected, in point mode.
  SplineObject* AddCurve() {
    SplineObject* sp = SplineObject::Alloc(4, 4);
    doc->InsertObject(sp, nullptr, nullptr);
    for (LONG i = 0; i < 4; ++i) {
      // Point i is (0.1 i² − 30, 0.3 i + 7, 0.7); for example, i = 2 gives (−29.6, 7.6, 0.7). The
      // float factors leave rounded coordinates, which makes the bit-exact restore checks
      // meaningful.
      sp->GetPointW()[i] = Vector(0.1f * Real(i * i) - 30, 0.3f * Real(i) + 7, 0.7f);
      // Each point gets different tangents, and the right one has a z part, so a transform changes
      // every tangent.
      sp->GetTangentW()[i] = {Vector(-0.3f, 0.1f * Real(i), 0), Vector(0.3f, -0.1f * Real(i), 0.01f)};
    }
    doc->SetSelection(sp, SELECTION_NEW);
    doc->SetMode(Mpoints);
    return sp;
  }

  // The activation is only expected, not asserted, so the press is still sent; the result is
  // SendMouse's, true when the scripted drag ran.
  Bool Drag(LONG tool, Real x, Real y, const Steps& steps, bool escape = false) {
    EXPECT_TRUE(hostctl::ActivateTool(doc, tool));
    return hostctl::SendMouse(bd, x, y, BFM_INPUT_MOUSELEFT, 0, Script(steps, escape));
  }

  // Owned by the test and freed in TearDown; bd and other are views of this document.
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
  BaseDraw* other = nullptr;
};

// --- Drags -------------------------------------------------------------------------------------

struct DragCase {
  const char* name;
  LONG tool;
  Real x, y;
  Steps steps;
  // Maps each starting corner to where the drag must leave it.
  std::function<Vector(const Vector&)> moved;
  // The last status text of the drag, read from the history.
  std::string status;
};

// A 750-pixel horizontal rotate drag turns by 0.5 radians, so one pixel is 1/1500 radian; kThirty
// is 30 degrees in radians.
const Real kHalfRadian = 0.5f, kThirty = 0.5235988f;

// A turn by w radians about the z axis through the origin; z is kept.
Vector Turned(const Vector& p, Real w) {
  return Vector(p.x * std::cos(w) - p.y * std::sin(w), p.x * std::sin(w) + p.y * std::cos(w), p.z);
}

// The expected values show the scale of the drags: shear is pixels / 1000 (100 gives 0.1), scale
// is 1 + pixels / 1000 (500 and −250 give 1.5 and 0.75), and rotate is pixels / 1500 radians. The
// view has one unit per pixel: a press at kCx + 200 puts the pivot at x = 200, hence the (p.x −
// 200) term.
const DragCase kDrags[] = {
    {"ShearAlongX", kShear, kCx + 200, kCy, {{100, 0}, {0, 0}},
     [](const Vector& p) { return Vector(p.x + 0.1f * p.y, p.y, 0); }, "Shear x:0.1 y:0"},
    {"ShearAlongY", kShear, kCx + 200, kCy, {{0, 100}, {0, 0}},
     [](const Vector& p) { return Vector(p.x, p.y + 0.1f * (p.x - 200), 0); }, "Shear x:0 y:0.1"},
    // Pressed within pick range of the corner (50, 50): the pivot moves onto it.
    {"ShearAboutAPickedCorner", kShear, 372.5f, 189.5f, {{0, 100}, {0, 0}},
     [](const Vector& p) { return Vector(p.x, p.y + 0.1f * (p.x - 50), 0); }, "Shear x:0 y:0.1"},
    {"Scale", kScale, kCx, kCy, {{500, -250}, {0, 0}},
     [](const Vector& p) { return Vector(1.5f * p.x, 0.75f * p.y, 0); }, "Scale x:1.5 y:0.75"},
    {"Rotate", kRotate, kCx, kCy, {{750, 0}, {0, 0}}, [](const Vector& p) { return Turned(p, kHalfRadian); },
     "Rotate 28.648" + kDegree},
    // Shift with the 15 degree step: 19.1 degrees snap down to 15, another 11.5 make 30.
    {"RotateSnapped", kRotate, kCx, kCy, {{500, 0, kShift}, {300, 0, kShift}, {0, 0, kShift}},
     [](const Vector& p) { return Turned(p, kThirty); }, "Rotate 30" + kDegree},
};

class PivotDrag : public PivotTools, public ::testing::WithParamInterface<DragCase> {};

// Each case drags the quad with one tool, then checks every corner, the status text and the undo
// count.
TEST_P(PivotDrag, MovesTheQuadAndReportsTheAmount) {
  const DragCase& c = GetParam();
  PolygonObject* op = AddQuad();
  const std::vector<Vector> before = Points(op);
  ASSERT_TRUE(Drag(c.tool, c.x, c.y, c.steps));
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectNear(op->GetPointR()[i], c.moved(before[i]), 1e-3);
  }
  EXPECT_EQ(LastStatus(), c.status);
  EXPECT_EQ(hostctl::StatusText(), "");  // cleared when the drag ends
  // The whole drag is a single undo step, however many steps the script has.
  EXPECT_EQ(doc->GetUndoCount(), 1);
}

// Tests are named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Tools, PivotDrag, ::testing::ValuesIn(kDrags),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Spot values: shear x 0.1 takes corner 0 (−50, −50) to (−50 + 0.1 × −50, −50) = (−55, −50). Shear
// y about x = 200 takes corner 1 to y = −50 + 0.1 × (50 − 200) = −65. A 0.5 radian turn takes
// corner 1 to (50 cos 0.5 + 50 sin 0.5, 50 sin 0.5 − 50 cos 0.5) = (67.85, −19.91).
TEST_F(PivotTools, ExactCornersOfTheDocumentedDrags) {
  PolygonObject* op = AddQuad();
  ASSERT_TRUE(Drag(kShear, kCx + 200, kCy, {{100, 0}, {0, 0}}));
  ExpectNear(op->GetPointR()[0], Vector(-55, -50, 0), 1e-4);
  // Undoing between the drags lets each one start from the original corners.
  ASSERT_TRUE(doc->DoUndo(FALSE));
  ASSERT_TRUE(Drag(kShear, kCx + 200, kCy, {{0, 100}, {0, 0}}));
  ExpectNear(op->GetPointR()[1], Vector(50, -65, 0), 1e-4);
  ASSERT_TRUE(doc->DoUndo(FALSE));
  ASSERT_TRUE(Drag(kRotate, kCx, kCy, {{750, 0}, {0, 0}}));
  ExpectNear(op->GetPointR()[1], Vector(67.850405f, -19.907851f, 0), 1e-4);
}

TEST_F(PivotTools, EdgeRotateTurnsAboutTheEdgeUnderTheMouse) {
  PolygonObject* op = AddHinge();
  std::vector<DrawCall> lines;  // the axes drawn in the active view at the rest step
  // Only the front view's 3D lines are kept, and only when there are some, so the last frame drawn
  // during the drag survives the redraw after it.
  hostctl::SetDrawObserver([&](BaseDraw* v, LONG) {
    if (v != bd) return;
    std::vector<DrawCall> now;
    for (const DrawCall& c : hostctl::Recording(v))
      if (c.kind == DRAWCALL_LINE3D) now.push_back(c);
    if (!now.empty()) lines = now;
  });
  // (50, -3) lies nearest to edge 0-1, whose direction point 0 minus point 1 is the axis.
  ASSERT_TRUE(Drag(kEdge, 369.5f, 242.5f, {{750, 0}, {0, 0}}));
  // Points 0 and 1 lie on the hinge and stay put. Points 2 and 3 turn 0.5 radian about (−1, 0, 0):
  // y = 100 cos 0.5 = 87.758 and z = −100 sin 0.5 = −47.943.
  ExpectNear(op->GetPointR()[0], Vector(0, 0, 0), 1e-4);
  ExpectNear(op->GetPointR()[1], Vector(100, 0, 0), 1e-4);
  ExpectNear(op->GetPointR()[2], Vector(100, 87.758256f, -47.942554f), 1e-3);
  ExpectNear(op->GetPointR()[3], Vector(0, 87.758256f, -47.942554f), 1e-3);
  EXPECT_EQ(LastStatus(), "Rotate 28.648" + kDegree);
  // The frame: offset (50, 0, 0), x axis (0, 0, 1), y axis (0, 1, 0), z axis (-1, 0, 0).
  ASSERT_EQ(lines.size(), 3u);
  // Each axis line's two ends and its pen, in x, y, z order.
  const struct {
    Vector from, to, pen;
  } want[] = {{{50, 0, 0}, {50, 0, 100}, GetViewColor(VIEWCOLOR_XAXIS)},
              {{50, 0, 0}, {50, 100, 0}, GetViewColor(VIEWCOLOR_YAXIS)},
              {{100, 0, 0}, {-1, 0, 0}, GetViewColor(VIEWCOLOR_ZAXIS)}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // at() throws when a line has fewer than two points, failing the test instead of reading past
    // the end.
    ExpectNear(lines[i].points.at(0), want[i].from, 1e-3);
    ExpectNear(lines[i].points.at(1), want[i].to, 1e-3);
    EXPECT_EQ(lines[i].pen, want[i].pen);
  }
}

TEST_F(PivotTools, DrawShowsTheFrameOnlyDuringTheDragAndOnlyInTheActiveView) {
  AddQuad();
  struct Pass {
    BaseDraw* view;
    size_t lines;
  };
  std::vector<Pass> passes;
  // Every redraw of every view is recorded with its number of 3D lines.
  hostctl::SetDrawObserver([&](BaseDraw* v, LONG) {
    size_t n = 0;
    for (const DrawCall& c : hostctl::Recording(v)) n += c.kind == DRAWCALL_LINE3D;
    passes.push_back({v, n});
  });
  ASSERT_TRUE(Drag(kScale, kCx, kCy, {{100, 0}, {0, 0}}));
  // The redraw at the press, the one at the rest step, the one after the drag.
  ASSERT_EQ(passes.size(), 6u);
  // The front view shows two lines at the press and at the rest step; the other view shows none,
  // and nothing is drawn after the drag.
  const size_t want[] = {2, 0, 2, 0, 0, 0};
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(i);
    // The passes alternate: the front view first, then the other view.
    EXPECT_EQ(passes[i].view, i % 2 ? other : bd);
    EXPECT_EQ(passes[i].lines, want[i]);
  }
}

// The press at kCx + 100 puts the pivot at (100, 0, 0), and both selected objects turn about it as
// rigid bodies.
TEST_F(PivotTools, ObjectModeTurnsTheSelectedObjectsAboutThePointUnderTheMouse) {
  PolygonObject* a = AddQuad();
  PolygonObject* b = AddQuad();
  b->SetMg(MatrixMove(Vector(100, 50, 0)));
  doc->SetSelection(a, SELECTION_NEW);
  doc->SetSelection(b, SELECTION_ADD);
  doc->SetMode(Mmodel);
  ASSERT_TRUE(Drag(kRotate, kCx + 100, kCy, {{750, 0}, {0, 0}}));
  const Vector pivot(100, 0, 0);
  ExpectNear(a->GetMg(), MatrixMove(pivot) * MatrixRotZ(kHalfRadian) * MatrixMove(-pivot), 1e-4);
  // b's offset relative to the pivot is (100, 50, 0) − (100, 0, 0) = (0, 50, 0), which stays to
  // the right of the turn.
  ExpectNear(b->GetMg(), MatrixMove(pivot) * MatrixRotZ(kHalfRadian) * MatrixMove(Vector(0, 50, 0)), 1e-4);
  // In model mode the status text is worded differently from point mode.
  EXPECT_EQ(LastStatus(), "Rotation Angle: 28.648" + kDegree);
  ASSERT_TRUE(doc->DoUndo(FALSE));
  EXPECT_EQ(a->GetMg(), Matrix());
  EXPECT_EQ(b->GetMg(), MatrixMove(Vector(100, 50, 0)));
}

TEST_F(PivotTools, PressesWithNothingToTransformChangeNothing) {
  // Model mode without a selection; point mode on a polygon object without points; edge rotate
  // away from any edge of a hidden polygon.
  doc->SetMode(Mmodel);
  // The press is still accepted even when there is nothing to move.
  EXPECT_TRUE(Drag(kRotate, kCx, kCy, {{750, 0}, {0, 0}}));
  PolygonObject* empty = PolygonObject::Alloc(0, 0);
  doc->InsertObject(empty, nullptr, nullptr);
  doc->SetSelection(empty, SELECTION_NEW);
  doc->SetMode(Mpoints);
  EXPECT_TRUE(Drag(kShear, kCx, kCy, {{100, 0}, {0, 0}}));
  PolygonObject* hinge = AddHinge();
  // With the hinge's only polygon hidden, edge rotate has no edge to pick, even though the centre
  // press lands on its corner at the origin.
  hinge->GetPolygonH()->Select(0);
  EXPECT_TRUE(Drag(kEdge, kCx, kCy, {{750, 0}, {0, 0}}));
  // None of the three presses left an undo step, a status text or a moved point.
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_TRUE(hostctl::StatusHistory().empty());
  EXPECT_EQ(hinge->GetPointR()[2], Vector(100, 100, 0));
}

TEST_F(PivotTools, OnlyRestingStepsApplyAndNothingAccumulates) {
  PolygonObject* op = AddQuad();
  const std::vector<Vector> before = Points(op);
  // A release right after a move leaves the move unapplied.
  ASSERT_TRUE(Drag(kShear, kCx, kCy, {{100, 0}}));
  EXPECT_EQ(Points(op), before);
  // Scale's first rest step compares (1, 1, 1) with nothing moved yet (0, 0, 0): not applied.
  ASSERT_TRUE(Drag(kScale, kCx, kCy, {{0, 0}}));
  EXPECT_EQ(Points(op), before);
  EXPECT_TRUE(hostctl::StatusHistory().empty());
  // Shear's first rest step compares 0 with 0: it applies the identity.
  ASSERT_TRUE(Drag(kShear, kCx, kCy, {{0, 0}}));
  EXPECT_EQ(Points(op), before);
  EXPECT_EQ(LastStatus(), "Shear x:0 y:0");
  // Resting for many steps gives the very same points as resting once.
  ASSERT_TRUE(Drag(kRotate, kCx, kCy, {{750, 0}, {0, 0}}));
  const std::vector<Vector> once = Points(op);
  ASSERT_TRUE(doc->DoUndo(FALSE));
  // The move followed by 40 rests. Bit-equal points show that repeated rests neither turn further
  // nor add rounding.
  Steps rests(40, hostctl::DragStep{0, 0, 0});
  rests.insert(rests.begin(), hostctl::DragStep{750, 0, 0});
  ASSERT_TRUE(Drag(kRotate, kCx, kCy, rests));
  EXPECT_TRUE(SameBits(Points(op).data(), once.data(), once.size() * sizeof(Vector)));
}

// Escape, or one undo after the drag, restores points and tangents bit for bit and keeps the
// user's earlier undo step.
TEST_F(PivotTools, EscapeAndUndoRestoreExactlyAndKeepTheEarlierStep) {
  SplineObject* sp = AddCurve();
  // An undo step of the user's, made before any drag, which the drags and their undos must leave
  // in place.
  doc->StartUndo();
  doc->AddUndo(UNDO_CHANGE_NOCHILDS, sp);
  sp->SetMg(MatrixMove(Vector(0, 0, 10)));
  doc->EndUndo();
  const std::vector<Vector> pts = Points(sp);
  const std::vector<Tangent> tans(sp->GetTangentR(), sp->GetTangentR() + 4);
  auto unchanged = [&] {
    EXPECT_TRUE(SameBits(sp->GetPointR(), pts.data(), pts.size() * sizeof(Vector)));
    EXPECT_TRUE(SameBits(sp->GetTangentR(), tans.data(), tans.size() * sizeof(Tangent)));
  };
  // The edge tool is left out here; only the three pivot tools run.
  for (LONG tool : {kRotate, kShear, kScale}) {
    SCOPED_TRACE(tool);
    // Escaped: the points and tangents are unchanged, and only the user's undo step exists.
    ASSERT_TRUE(Drag(tool, kCx + 13, kCy - 7, {{333, -77}, {0, 0}}, true));
    unchanged();
    EXPECT_EQ(doc->GetUndoCount(), 1);
    ASSERT_TRUE(Drag(tool, kCx + 13, kCy - 7, {{333, -77}, {0, 0}}));
    // Without Escape, the tangents change too, so the restore below has something to undo.
    EXPECT_FALSE(SameBits(sp->GetTangentR(), tans.data(), tans.size() * sizeof(Tangent)));
    ASSERT_TRUE(doc->DoUndo(FALSE));
    unchanged();
  }
  EXPECT_EQ(sp->GetMg().off, Vector(0, 0, 10));
  // The user's step is still the next one to undo, and it returns the spline's matrix to identity.
  ASSERT_TRUE(doc->DoUndo(FALSE));
  EXPECT_EQ(sp->GetMg(), Matrix());
}

TEST_F(PivotTools, EscapeRestoresTheObjectsMatrices) {
  PolygonObject* a = AddQuad();
  // An offset with a 0.6/0.8 rotation, whose values leave rounding if the matrix is recomputed
  // rather than restored.
  a->SetMg(Matrix(Vector(1.1f, 2.2f, 3.3f), Vector(0.6f, 0.8f, 0), Vector(-0.8f, 0.6f, 0), Vector(0, 0, 1)));
  const Matrix before = a->GetMg();
  doc->SetMode(Mobject);
  ASSERT_TRUE(Drag(kRotate, kCx + 31, kCy + 17, {{333, 0}, {0, 0}}, true));
  const Matrix after = a->GetMg();
  EXPECT_TRUE(SameBits(&before, &after, sizeof(Matrix)));
  // An escaped drag in object mode leaves no undo step at all.
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

// --- States and settings -----------------------------------------------------------------------

// Per kind of active object, the modes (1, 2, 5, 6, 7, 11) in which each tool is enabled, as a
// string of x (enabled) and - (disabled).
struct StateRow {
  const char* kind;
  // One character per mode, in the order of the modes array below.
  const char *shear, *scale, *rotate, *edge;
};

TEST_F(PivotTools, StateByModeObjectAndTool) {
  const LONG modes[] = {Mcamera, Mobject, Mpoints, Medges, Mpolygons, Mmodel};
  const StateRow rows[] = {
      {"none", "------", "------", "xx---x", "------"},
      {"polygon", "--xxx-", "--xxx-", "xxxxxx", "--xxx-"},
      {"spline", "--x---", "--x---", "xxx--x", "------"},
      {"null", "------", "------", "xx---x", "------"},
  };
  for (const StateRow& r : rows) {
    BaseObject* op = nullptr;
    // For "none", op stays null, so the row runs with no object in the document.
    if (!std::strcmp(r.kind, "polygon")) op = MakePolygonObject(Cube());
    if (!std::strcmp(r.kind, "spline")) op = SplineObject::Alloc(3, 1);
    if (!std::strcmp(r.kind, "null")) op = BaseObject::Alloc(Onull);
    if (op) {
      doc->InsertObject(op, nullptr, nullptr);
      doc->SetSelection(op, SELECTION_NEW);
    }
    const struct {
      LONG id;
      const char* want;
    } tools[] = {{kShear, r.shear}, {kScale, r.scale}, {kRotate, r.rotate}, {kEdge, r.edge}};
    for (const auto& t : tools) {
      std::string got;
      for (LONG m : modes) {
        doc->SetMode(m);
        // The tool's state is read anew after each mode change.
        got += hostctl::ToolState(doc, t.id) == CMD_ENABLED ? 'x' : '-';
      }
      EXPECT_EQ(got, t.want) << r.kind << " " << t.id;
    }
    // The row's object is removed, so each row starts from an empty document.
    if (op) {
      op->Remove();
      BaseObject::Free(op);
    }
  }
}

TEST_F(PivotTools, InitToolWritesTheDefaultsOnceAndKeepsTheUsersStep) {
  const struct {
    LONG id;
    Real step;
  } defaults[] = {{kRotate, 0.2617994f}, {kShear, 0.1f}, {kScale, 0.1f}, {kEdge, 0.2617994f}};
  for (const auto& d : defaults) {
    SCOPED_TRACE(d.id);
    ASSERT_TRUE(hostctl::ActivateTool(doc, d.id));
    BaseContainer* bc = hostctl::ToolSettings(d.id);
    EXPECT_EQ(bc->GetReal(kStep), d.step);
    EXPECT_TRUE(bc->GetBool(1));
    // A value of the user's, which reactivating must not overwrite with the default.
    bc->SetReal(kStep, 0.5f);
    hostctl::DeactivateTool();
    ASSERT_TRUE(hostctl::ActivateTool(doc, d.id));
    EXPECT_EQ(hostctl::ToolSettings(d.id)->GetReal(kStep), 0.5f);
  }
}

TEST_F(PivotTools, CursorInfoNamesTheTool) {
  const struct {
    LONG id;
    const char* name;
  } names[] = {{kRotate, "Pivot Rotate"}, {kShear, "Shear"}, {kScale, "Pivot Scale"}, {kEdge, "Edge Rotate"}};
  for (const auto& n : names) {
    ASSERT_TRUE(hostctl::ActivateTool(doc, n.id));
    ASSERT_TRUE(hostctl::MoveCursor(bd, 10, 10));
    // The tool's name is read from field 2 of the cursor info.
    EXPECT_EQ(hostctl::LastCursorInfo().GetString(2).std(), n.name);
  }
}

// What the user types into each tool's dialog and what the settings keep; the field's range as
// the host keeps it (an angle field's in radians: 0 .. 90 degrees in steps of 1).
struct DialogCase {
  LONG id;
  Real typed, kept;
  LReal min, max, step;
  LONG format;
};

TEST_F(PivotTools, DialogsClampAndStoreTheStep) {
  // Rotate's typed 2 radians are clamped to 90 degrees (1.5707964); edge's 0.1 lies in range and
  // is kept; shear's −1 is clamped to 0, under a 9e18 maximum; scale's 150 is clamped to 100.
  const DialogCase cases[] = {
      {kRotate, 2.0f, 1.5707964f, 0, kPi / 2, kPi / 180, FORMAT_DEGREE},
      {kEdge, 0.1f, 0.1f, 0, kPi / 2, kPi / 180, FORMAT_DEGREE},
      {kShear, -1, 0, 0, 9e18, 0.1, FORMAT_REAL},
      {kScale, 150, 100, 0, 100, 1, FORMAT_REAL},
  };
  // Every tool's dialog has the same layout.
  const std::vector<std::string> layout = {"GroupBegin(0, 1 columns)", "GroupBegin(0, 2 columns)", "GroupSpace(2, 1)",
                                           "AddStaticText(0)",         "AddEditNumberArrows(1000)", "GroupEnd()",
                                           "GroupEnd()"};
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(hostctl::ActivateTool(doc, c.id));
    SubDialog* dlg = hostctl::ToolDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(hostctl::LayoutCalls(*dlg), layout);
    hostctl::GadgetState g;
    ASSERT_TRUE(hostctl::FindGadget(*dlg, kStep, &g));
    EXPECT_EQ(g.type, "editnumberarrows");
    EXPECT_NEAR(g.min, c.min, 1e-6);
    // The tolerance is relative, because shear's 9e18 maximum dwarfs an absolute 1e-6.
    EXPECT_NEAR(g.max, c.max, c.max * 1e-6);
    EXPECT_NEAR(g.step, c.step, 1e-6);
    EXPECT_EQ(g.format, c.format);
    // −1 lies outside every field's range, so a value that is never written fails the comparison.
    Real shown = -1;
    ASSERT_TRUE(dlg->GetReal(kStep, shown));
    EXPECT_NEAR(shown, hostctl::ToolSettings(c.id)->GetReal(kStep), 1e-6);
    // Set as a user would type it; the settings must receive the clamped value.
    ASSERT_TRUE(hostctl::UserSetGadget(*dlg, kStep, GeData(c.typed)));
    EXPECT_NEAR(hostctl::ToolSettings(c.id)->GetReal(kStep), c.kept, 1e-6);
  }
}

// --- Start-up -----------------------------------------------------------------------------------

TEST(BelmoryStart, AMissingIconStopsTheLaterRegistrations) {
  hostctl::ShutdownHost();
  // The icons are removed from copy.dir, and the load below uses that module.
  ModuleCopy copy("belmory", "icon");
  // Shear (second) and edge rotate (fourth) lose their icons: only shear's refusal is reported,
  // edge rotate is never tried, and the module does not start.
  std::filesystem::remove(copy.dir / "res" / "shear_icon.tif");
  std::filesystem::remove(copy.dir / "res" / "edgerotate_icon.tif");
  hostctl::ClearConsole();
  // With a registration refused, the module's start fails as a whole.
  EXPECT_FALSE(hostctl::LoadPlugin(copy.Module()));
  std::vector<std::string> refusals;
  for (const std::string& line : hostctl::ConsoleLines())
    if (line.find("not registered") != std::string::npos) refusals.push_back(line);
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("1011373"), std::string::npos) << refusals[0];
  // Not even rotate, whose icon was kept, has a record after the failed start.
  EXPECT_EQ(FindPluginRecord(kRotate), nullptr);
}

TEST(BelmoryStart, AnEmptyNameLeavesOnlyThatToolOut) {
  hostctl::ShutdownHost();
  ModuleCopy copy("belmory", "name");
  {
    std::ofstream strings(copy.dir / "res" / "strings.json", std::ios::trunc);
    // Scale's name is the one left empty; the other tools keep theirs.
    strings << R"({"10000": "Shear", "10001": "Pivot Rotate", "10003": "", "10004": "Edge Rotate"})";
  }
  // Unlike a missing icon, an empty name does not stop the start.
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  EXPECT_NE(FindPluginRecord(kShear), nullptr);
  EXPECT_EQ(FindPluginRecord(kScale), nullptr);
  EXPECT_NE(FindPluginRecord(kEdge), nullptr);
}

// --- Memory ------------------------------------------------------------------------------------

// Whatever allocation fails, a drag either completes or leaves everything as it was; nothing
// leaks and the user's earlier undo step is never undone.
TEST_F(PivotTools, DragsThatRunOutOfMemoryCompleteOrChangeNothing) {
  PolygonObject* a = AddQuad();
  PolygonObject* b = AddQuad();
  doc->SetSelection(a, SELECTION_NEW);
  doc->SetMode(Mpoints);
  doc->StartUndo();
  doc->AddUndo(UNDO_CHANGE_NOCHILDS, b);
  b->SetMg(MatrixMove(Vector(0, 0, 5)));
  doc->EndUndo();
  ASSERT_NE(doc->GetHelperAxis(), nullptr);  // kept by the document once made
  for (LONG mode : {Mpoints, Mmodel}) {
    SCOPED_TRACE(mode);
    doc->SetMode(mode);
    // In point mode b is left unselected and only a's points move; in model mode both objects are
    // selected and turn.
    doc->SetSelection(b, mode == Mmodel ? SELECTION_ADD : SELECTION_SUB);
    ASSERT_TRUE(hostctl::ActivateTool(doc, kRotate));
    const std::vector<Vector> before = Points(a);
    const Matrix mga = a->GetMg(), mgb = b->GetMg();
    // Counted before the sweep, to show that no failing drag leaks a block.
    const LLONG blocks = hostctl::OutstandingBlocks();
    hostctl::SweepAllocationFailures([&](LLONG) {
      const LONG undos = doc->GetUndoCount();
      const Bool ok = hostctl::SendMouse(bd, kCx, kCy, BFM_INPUT_MOUSELEFT, 0, Script({{750, 0}, {0, 0}}));
      // Points are compared in point mode and a's matrix in model mode.
      const bool moved = mode == Mpoints ? Points(a) != before : a->GetMg() != mga;
      hostctl::StopFailing();  // the undo below is the test's, not the drag's
      // A drag that succeeds adds exactly one step, which the test undoes; a failed drag moves
      // nothing and adds no step.
      if (ok) {
        EXPECT_TRUE(moved);
        EXPECT_EQ(doc->GetUndoCount(), undos + 1);
        ASSERT_TRUE(doc->DoUndo(FALSE));
      } else {
        EXPECT_FALSE(moved);
        EXPECT_EQ(doc->GetUndoCount(), undos);
      }
      // Either way, both objects are back to their state before the drag.
      EXPECT_EQ(Points(a), before);
      EXPECT_EQ(a->GetMg(), mga);
      EXPECT_EQ(b->GetMg(), mgb);
    });
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
    EXPECT_EQ(b->GetMg().off, Vector(0, 0, 5));  // the earlier step is still there
    // Only the user's earlier step remains after the whole sweep.
    EXPECT_EQ(doc->GetUndoCount(), 1);
  }
}

}  // namespace
