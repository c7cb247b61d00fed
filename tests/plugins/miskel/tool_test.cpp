// The point-welding tool driven in-process: hover, the weld drag, what does not weld, the pick
// cache's rebuilds and its failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "c4d_registry.h"
#include "miskel_scene.h"

using namespace miskeltest;

namespace {

using hostctl::DragScript;
using Polys = std::vector<CPolygon>;

const std::vector<Vector> kStripPoints = {Vector(0, 0, 0),   Vector(100, 0, 0),   Vector(200, 0, 0),
                                          Vector(0, 100, 0), Vector(100, 100, 0), Vector(200, 100, 0)};
const Polys kStripPolygons = {CPolygon(0, 1, 4, 3), CPolygon(1, 2, 5, 4)};
// p1 welded onto p2, worked out by hand: p1 goes, later points move down, the second quad
// loses its side 1-2 and is the triangle 2-5-4.
const std::vector<Vector> kWeldedPoints = {Vector(0, 0, 0), Vector(200, 0, 0), Vector(0, 100, 0),
                                           Vector(100, 100, 0), Vector(200, 100, 0)};
const Polys kWeldedPolygons = {CPolygon(0, 1, 3, 2), CPolygon(1, 4, 3, 3)};

// Two steps of 50 pixels to the right: from p1 onto p2.
DragScript OntoP2(LONG firstQualifier = 0, LONG lastQualifier = 0) {
  return DragScript({{50, 0, firstQualifier}, {50, 0, lastQualifier}}, false);
}

// The cursor sits 3 pixels right of p1 and 4 above it, so it is 5 pixels from p1. That is inside
// the default pick radius of 10 seen in the settings test, so p1 is hovered. A hover alone never
// sets a target, and the one change of hovered point posts exactly one highlight event.
TEST(MiskelHover, PicksThePointUnderTheCursorAndAsksForARedraw) {
  WeldScene s;
  s.Hover(ScreenX(100) + 3, ScreenY(0) - 4);
  EXPECT_EQ(s.tool.hovered.object, s.strip);
  EXPECT_EQ(s.tool.hovered.index, 1);
  EXPECT_EQ(s.tool.link->GetLink(s.doc), s.strip);
  EXPECT_EQ(s.tool.target.index, -1);
  ASSERT_EQ(hostctl::Events().size(), 1u);
  EXPECT_EQ(hostctl::Events()[0].special, 1);
  EXPECT_EQ(hostctl::Events()[0].id, MISKEL_HIGHLIGHT_EVENT);
  // The same point again: no redraw. Leaving the view changes nothing.
  hostctl::ClearEvents();
  // Hovering the same point again, even at a different pixel, posts no event: an event is posted
  // only when the hovered point changes. Leaving the view keeps the hovered point.
  s.Hover(ScreenX(100), ScreenY(0));
  s.Leave();
  EXPECT_TRUE(hostctl::Events().empty());
  EXPECT_EQ(s.tool.hovered.index, 1);
  // Empty space: hovered is none, and that is a change.
  s.Hover(ScreenX(50), ScreenY(50));
  EXPECT_EQ(s.tool.hovered.object, nullptr);
  EXPECT_EQ(s.tool.hovered.index, -1);
  EXPECT_EQ(hostctl::Events().size(), 1u);
}

// Hovering first is not needed for the press to pick p1. Clearing the draw log here makes sure
// that only the redraws of the press and the drag are counted.
TEST(MiskelWeld, DragFromP1OntoP2Welds) {
  WeldScene s;
  s.Hover(ScreenX(100), ScreenY(0));
  hostctl::ClearDrawViewsLog();
  ASSERT_TRUE(s.Press(ScreenX(100), ScreenY(0), OntoP2()));
  EXPECT_EQ(PointsOf(s.strip), kWeldedPoints);
  EXPECT_EQ(PolygonsOf(s.strip), kWeldedPolygons);
  // The weld is one undo step. After it, both hovered and target are reset to none, so no stale
  // index into the shrunken point list survives.
  EXPECT_EQ(s.doc->GetUndoCount(), 1);
  EXPECT_EQ(s.tool.hovered.object, nullptr);
  EXPECT_EQ(s.tool.target.object, nullptr);
  // The press redraws, and so does the target's one change (none to p2); the weld is announced.
  EXPECT_EQ(hostctl::DrawViewsLog(), (std::vector<LONG>{MISKEL_REDRAW, MISKEL_REDRAW_DRAG_STEP}));
  // The drag is started once, with the left button. The last event posted carries special 0 rather
  // than the highlight's 1.
  const std::vector<hostctl::DragStart> starts = hostctl::DragStarts(&s.win);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].button, KEY_MLEFT);
  EXPECT_EQ(starts[0].flags, 1);
  EXPECT_EQ(hostctl::Events().back().special, 0);
}

// Only the qualifier of the step that ends the drag decides a halfway weld. With Ctrl there, the
// survivor lands at the midpoint of p1 (100, 0, 0) and p2 (200, 0, 0), which is (150, 0, 0). With
// Ctrl only at the press or on the first step, it keeps p2's place, (200, 0, 0). Either way it is
// now index 1.
TEST(MiskelWeld, CtrlOnTheLastStepWeldsHalfway) {
  struct Case {
    const char* name;
    LONG atPress, firstStep, lastStep;
    Vector survivor;
  };
  const Case cases[] = {{"last step", 0, 0, QUALIFIER_CTRL, Vector(150, 0, 0)},
                        {"press only", QUALIFIER_CTRL, 0, 0, Vector(200, 0, 0)},
                        {"first step only", 0, QUALIFIER_CTRL, 0, Vector(200, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeldScene s;
    ASSERT_TRUE(s.DragFromP1(OntoP2(c.firstStep, c.lastStep), c.atPress));
    ASSERT_EQ(s.strip->GetPointCount(), 5);
    EXPECT_EQ(s.strip->GetPointR()[1], c.survivor);
  }
}

// The first step moves 100 pixels onto p2, and the two steps after it do not move. Each step that
// does not move sleeps 50 ms. It also keeps p2 as the target instead of dropping it, so the drag
// still welds.
TEST(MiskelWeld, RestStepsSleepAndKeepTheTarget) {
  WeldScene s;
  hostctl::ClearThreadLog();
  ASSERT_TRUE(s.DragFromP1(DragScript({{100, 0, 0}, {0, 0, 0}, {0, 0, QUALIFIER_CTRL}}, false)));
  EXPECT_EQ(hostctl::SleepLog(), (std::vector<LONG>{50, 50}));
  // The Ctrl of the last (rest) step counts.
  EXPECT_EQ(s.strip->GetPointR()[1], Vector(150, 0, 0));
}

// The mesh is given a UVW tag with one entry per polygon, plus point, polygon and edge selections.
// A halfway weld changes points, polygons and the tag together.
TEST(MiskelWeld, OneUndoRestoresEverythingBitForBit) {
  WeldScene s;
  UVWTag* uvw = static_cast<UVWTag*>(s.strip->MakeVariableTag(Tuvw, 2));
  uvw->Set(0, UVWStruct(Vector(0.1f, 0.2f, 0), Vector(0.3f, 0.4f, 0), Vector(0.5f, 0.6f, 0), Vector(0.7f, 0.8f, 0)));
  uvw->Set(1, UVWStruct(Vector(1.1f, 1.2f, 0), Vector(1.3f, 1.4f, 0), Vector(1.5f, 1.6f, 0), Vector(1.7f, 1.8f, 0)));
  s.strip->GetPointS()->Select(1);
  s.strip->GetPointS()->Select(4);
  s.strip->GetPolygonS()->Select(1);
  s.strip->GetEdgeS()->Select(4);
  ASSERT_TRUE(s.DragFromP1(OntoP2(0, QUALIFIER_CTRL)));
  ASSERT_EQ(s.strip->GetPointCount(), 5);
  ASSERT_TRUE(s.doc->DoUndo());
  EXPECT_EQ(PointsOf(s.strip), kStripPoints);
  EXPECT_EQ(PolygonsOf(s.strip), kStripPolygons);
  // Undo puts back the same tag object rather than a new one, with its entries unchanged. The
  // second DoUndo fails because the weld recorded exactly one step.
  const UVWTag* after = static_cast<const UVWTag*>(s.strip->GetTag(Tuvw));
  ASSERT_EQ(after, uvw);
  ASSERT_EQ(after->GetDataCount(), 2);
  EXPECT_EQ(after->Get(1).a, Vector(1.1f, 1.2f, 0));
  EXPECT_EQ(after->Get(1).d, Vector(1.7f, 1.8f, 0));
  EXPECT_EQ(after->Get(0).c, Vector(0.5f, 0.6f, 0));
  BaseSelect points, polygons, edges;
  points.Select(1);
  points.Select(4);
  polygons.Select(1);
  edges.Select(4);
  EXPECT_TRUE(*s.strip->GetPointS() == points);
  EXPECT_TRUE(*s.strip->GetPolygonS() == polygons);
  EXPECT_TRUE(*s.strip->GetEdgeS() == edges);
  EXPECT_FALSE(s.doc->DoUndo());
}

// Drags that weld nothing and record no undo step.
struct NoWeldCase {
  const char* name;
  DragScript script;
  // The expected tool indices afterwards: -1 means none.
  LONG hovered, target;  // the tool's indices afterwards
};

class MiskelNoWeld : public ::testing::TestWithParam<NoWeldCase> {};

TEST_P(MiskelNoWeld, LeavesTheMeshAlone) {
  const NoWeldCase& c = GetParam();
  // The second strip is active too, so a release over its p1 shows that a weld is never made
  // across objects. A point of another object does not even become the target (-1).
  WeldScene s;
  // A second active strip 150 units below: its p1 lies at screen (419.5, 389.5).
  PolygonObject* other = ScaledGrid(2, 1, "Other");
  // The offset is 150 units down, which the drag of 150 pixels in the case list reaches. That
  // shows the scene draws one pixel per unit.
  other->SetMg(MatrixMove(Vector(0, -150, 0)));
  s.doc->InsertObject(other, nullptr, nullptr);
  s.doc->SetSelection(other, SELECTION_ADD);
  EXPECT_TRUE(s.DragFromP1(c.script));
  EXPECT_EQ(PointsOf(s.strip), kStripPoints);
  EXPECT_EQ(PolygonsOf(s.strip), kStripPolygons);
  EXPECT_EQ(other->GetPointCount(), 6);
  EXPECT_EQ(s.doc->GetUndoCount(), 0);
  EXPECT_EQ(s.tool.hovered.index, c.hovered);
  EXPECT_EQ(s.tool.target.index, c.target);
}

// Notes on the cases. A release 60 pixels up lands 40 pixels below p4 and outside the radius. A
// drag of +50, +50, then -100 ends back on p1, which stays the target (1) but is never welded onto
// itself. Escape keeps both indices and welds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MiskelNoWeld,
    ::testing::Values(NoWeldCase{"ClickWithoutMovement", DragScript(), 1, -1},
                      NoWeldCase{"ReleaseOverEmptySpace", DragScript({{0, -60, 0}}, false), 1, -1},
                      NoWeldCase{"ReleaseOverAnotherObjectsPoint", DragScript({{0, 150, 0}}, false), 1, -1},
                      NoWeldCase{"ReleaseOnThePressedPoint", DragScript({{50, 0, 0}, {50, 0, 0}, {-100, 0, 0}}, false), 1, 1},
                      NoWeldCase{"EscapeKeepsHoveredAndTarget", DragScript({{100, 0, 0}}, true), 1, 2}),
    [](const ::testing::TestParamInfo<NoWeldCase>& info) { return std::string(info.param.name); });

// After the escaped drag, target still holds p2. A press with no movement would weld onto it if
// the press did not clear the target itself.
TEST(MiskelWeld, AClickAfterAnEscapeDoesNotWeldOntoTheOldTarget) {
  WeldScene s;
  ASSERT_TRUE(s.DragFromP1(DragScript({{100, 0, 0}}, true)));
  ASSERT_EQ(s.tool.target.index, 2);
  // No cursor event in between: the press itself must forget the old target.
  EXPECT_TRUE(s.Press(ScreenX(100), ScreenY(0), DragScript()));
  EXPECT_EQ(s.strip->GetPointCount(), 6);
  EXPECT_EQ(s.doc->GetUndoCount(), 0);
}

// A right-button press is consumed (it returns true) but starts no drag. A left press over empty
// space starts no drag either, so the prepared script is never played.
TEST(MiskelWeld, OtherButtonsAndPressesOffPointsDoNothing) {
  WeldScene s;
  hostctl::SetDragScript(&s.win, OntoP2());
  EXPECT_TRUE(s.tool.MouseInput(s.doc, s.data, s.bd, &s.win,
                                hostctl::MakeMouseInput(ScreenX(100), ScreenY(0), BFM_INPUT_MOUSERIGHT, 0)));
  EXPECT_TRUE(s.Press(ScreenX(50), ScreenY(50), OntoP2()));
  EXPECT_TRUE(hostctl::DragStarts(&s.win).empty());
  EXPECT_EQ(s.strip->GetPointCount(), 6);
}

// The tool is enabled in point, edge and polygon modes, but only with the strip selected. It is
// disabled in model mode, with nothing selected, or with no document at all.
TEST(MiskelState, EnabledInComponentModesWithAnActivePolygonObject) {
  WeldScene s;
  const struct {
    LONG mode;
    bool selected;
    LONG state;
  } cases[] = {{Mpoints, true, CMD_ENABLED},   {Medges, true, CMD_ENABLED}, {Mpolygons, true, CMD_ENABLED},
               {Mmodel, true, CMD_DISABLED},   {Mpoints, false, CMD_DISABLED}};
  for (const auto& c : cases) {
    s.doc->SetMode(c.mode);
    s.doc->SetSelection(c.selected ? s.strip : nullptr, SELECTION_NEW);
    EXPECT_EQ(s.tool.GetState(s.doc), c.state) << c.mode << " " << c.selected;
  }
  EXPECT_EQ(s.tool.GetState(nullptr), CMD_DISABLED);
}

// Registration reports success even though it registers nothing when the name is empty. So a
// missing string table does not fail the plugin's start-up.
TEST(MiskelRegistration, WithoutItsNameRegistersNothing) {
  // In-process no string table is loaded, so the name is empty.
  EXPECT_TRUE(RegisterMiskel());
  EXPECT_EQ(FindPluginRecord(ID_MISKEL), nullptr);
}

// The defaults are only-visible on (1) and a pick radius of 10 pixels, in a container that carries
// the tool's plugin id.
TEST(MiskelSettings, DefaultsAndIdentity) {
  MkToolData tool;
  BaseContainer data;
  tool.InitDefaultSettings(nullptr, data);
  EXPECT_EQ(data.GetId(), ID_MISKEL);
  EXPECT_EQ(data.GetLong(MISKEL_ONLY_VISIBLE, -1), 1);
  EXPECT_EQ(data.GetLong(MISKEL_PICK_RADIUS, -1), 10);
  EXPECT_EQ(tool.GetResourceSymbol().std(), "toolmiskel");
  EXPECT_EQ(tool.GetToolPluginId(), 1005985);
}

// --- The pick cache -----------------------------------------------------------------------------

const char kRebuilt[] = "<< full update needed >>";

// The change function alters one input of the pick cache and returns the view that the next hover
// should use. rebuilds is how many rebuilds that hover should cause, either 0 or 1.
struct RebuildCase {
  const char* name;
  std::function<BaseDraw*(WeldScene&)> change;  // returns the view of the next cursor event
  LONG rebuilds;
};

class MiskelRebuild : public ::testing::TestWithParam<RebuildCase> {};

// The first hover builds the cache once. After the change, the next hover must rebuild at most
// once, and a second identical hover must not rebuild again. So the count is the same after both.
TEST_P(MiskelRebuild, OnceOnTheNextCursorEvent) {
  WeldScene s;
  s.Hover(ScreenX(100), ScreenY(0));
  ASSERT_EQ(CountLines(kRebuilt), 1);
  hostctl::ClearConsole();
  BaseDraw* view = GetParam().change(s);
  s.Hover(ScreenX(100), ScreenY(0), view);
  EXPECT_EQ(CountLines(kRebuilt), GetParam().rebuilds);
  s.Hover(ScreenX(100), ScreenY(0), view);
  EXPECT_EQ(CountLines(kRebuilt), GetParam().rebuilds);
}

// The camera is placed 500 units in front of the strip on -z and made the view's scene camera. The
// tests check that both setting it and moving it later count as view changes.
BaseObject* SceneCamera(WeldScene& s) {
  BaseObject* cam = BaseObject::Alloc(Ocamera);
  cam->GetDataInstance()->SetReal(CAMERAOBJECT_PROJECTION, 1);
  cam->SetMg(MatrixMove(Vector(0, 0, -500)));
  s.doc->InsertObject(cam, nullptr, nullptr);
  hostctl::SetSceneCamera(s.bd, cam);
  return cam;
}

// Every listed input forces one rebuild except PickRadiusAlone. The radius is read at pick time
// and is not part of the cache's key.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MiskelRebuild,
    ::testing::Values(
        RebuildCase{"Unchanged", [](WeldScene& s) { return s.bd; }, 0},
        RebuildCase{"AnotherActiveObject",
                    [](WeldScene& s) {
                      // An extra active object changes the set of objects the cache covers.
                      PolygonObject* o = ScaledGrid(1, 1, "More");
                      s.doc->InsertObject(o, nullptr, nullptr);
                      s.doc->SetSelection(o, SELECTION_ADD);
                      return s.bd;
                    },
                    1},
        RebuildCase{"ObjectData", [](WeldScene& s) { s.strip->GetPointW()[5].z = 1; return s.bd; }, 1},
        RebuildCase{"ObjectMatrix", [](WeldScene& s) { s.strip->SetMg(MatrixMove(Vector(0, 0, 1))); return s.bd; }, 1},
        RebuildCase{"AnotherView", [](WeldScene& s) { return hostctl::AddView(s.doc, ViewFrame(), nullptr); }, 1},
        RebuildCase{"ViewDirty", [](WeldScene& s) { hostctl::SetDisplayFilter(s.bd, 1); return s.bd; }, 1},
        RebuildCase{"SceneCameraSet", [](WeldScene& s) { SceneCamera(s); return s.bd; }, 1},
        RebuildCase{"EditorCameraMoved",
                    [](WeldScene& s) {
                      // Pulling the editor camera 10 units back along z changes the view's camera
                      // words.
                      ViewCamera cam = s.bd->GetEditorViewCamera();
                      cam.mg.off.z -= 10;
                      hostctl::SetEditorCamera(s.bd, cam);
                      return s.bd;
                    },
                    1},
        RebuildCase{"ViewFrame",
                    [](WeldScene& s) {
                      // This frame differs from the default in its right edge.
                      ViewFrame f;
                      f.right = 699;
                      hostctl::SetViewFrame(s.bd, f);
                      return s.bd;
                    },
                    1},
        RebuildCase{"Mode", [](WeldScene& s) { s.doc->SetMode(Medges); return s.bd; }, 1},
        RebuildCase{"OnlyVisibleSetting", [](WeldScene& s) { s.data.SetBool(MISKEL_ONLY_VISIBLE, FALSE); return s.bd; }, 1},
        RebuildCase{"PickRadiusAlone", [](WeldScene& s) { s.data.SetLong(MISKEL_PICK_RADIUS, 3); return s.bd; }, 0}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

// This is the scene camera's own matrix moving, not a new camera being set. It must still count as
// a view change.
TEST(MiskelRebuild, SceneCameraMovedRebuilds) {
  WeldScene s;
  BaseObject* cam = SceneCamera(s);
  s.Hover(ScreenX(100), ScreenY(0));
  hostctl::ClearConsole();
  cam->SetMg(MatrixMove(Vector(0, 0, -400)));
  s.Hover(ScreenX(100), ScreenY(0));
  EXPECT_EQ(CountLines(kRebuilt), 1);
}

// The edit state set on the view reaches the select that picking uses. The cursor, 6 pixels right
// of p1, is inside the radius of 10.
TEST(MiskelRebuild, PickRadiusAndEditStateReachThePicking) {
  WeldScene s;
  hostctl::SetEditState(s.bd, 7);
  s.Hover(ScreenX(100) + 6, ScreenY(0));
  EXPECT_EQ(s.tool.hovered.index, 1);
  EXPECT_EQ(s.tool.active->select->GetEditState(), 3);
  // Setting 1001 alone changes the radius without a rebuild.
  s.data.SetLong(MISKEL_PICK_RADIUS, 5);
  hostctl::ClearConsole();
  // The same 6 pixels now lie outside the new radius of 5, so nothing is hovered. The radius has
  // reached the cache's record without a rebuild.
  s.Hover(ScreenX(100) + 6, ScreenY(0));
  EXPECT_EQ(s.tool.hovered.index, -1);
  EXPECT_EQ(s.tool.active->pickRadius, 5);
  EXPECT_EQ(CountLines(kRebuilt), 0);
}

// A rebuild that fails leaves no select to pick on and is tried again on the next event.
struct FailedRebuildCase {
  const char* name;
  std::function<void(WeldScene&)> fail, heal;
};

class MiskelFailedRebuild : public ::testing::TestWithParam<FailedRebuildCase> {};

// Marking the mesh dirty forces the next hover to rebuild, and that rebuild fails. With no select
// there is no hover, and the press returns false and welds nothing. Once healed, the next hover
// rebuilds exactly once, picks p1 again, and the weld goes through.
TEST_P(MiskelFailedRebuild, PicksNothingAndRetries) {
  const FailedRebuildCase& c = GetParam();
  WeldScene s;
  s.Hover(ScreenX(100), ScreenY(0));
  ASSERT_EQ(s.tool.hovered.index, 1);
  s.strip->SetDirty(DIRTY_DATA);
  c.fail(s);
  s.Hover(ScreenX(100), ScreenY(0));
  EXPECT_EQ(s.tool.hovered.object, nullptr);
  EXPECT_FALSE(s.Press(ScreenX(100), ScreenY(0), OntoP2()));
  c.heal(s);
  EXPECT_EQ(s.strip->GetPointCount(), 6);
  hostctl::ClearConsole();
  s.Hover(ScreenX(100), ScreenY(0));
  EXPECT_EQ(CountLines(kRebuilt), 1);
  EXPECT_EQ(s.tool.hovered.index, 1);
  EXPECT_TRUE(s.Press(ScreenX(100), ScreenY(0), OntoP2()));
  EXPECT_EQ(s.strip->GetPointCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MiskelFailedRebuild,
    ::testing::Values(FailedRebuildCase{"MemoryShort",
                                        [](WeldScene&) {
                                          // From here on allocations fail, which starves the
                                          // rebuild of memory.
                                          hostctl::ResetAllocator();
                                          hostctl::FailAllocationsFrom(1);
                                        },
                                        [](WeldScene&) { hostctl::ResetAllocator(); }},
                      FailedRebuildCase{"InitRefused",
                                        [](WeldScene& s) {
                                          // A frame whose right edge is -1 is empty, and the
                                          // select's initialisation refuses it.
                                          ViewFrame empty;
                                          empty.right = -1;
                                          hostctl::SetViewFrame(s.bd, empty);
                                        },
                                        [](WeldScene& s) { hostctl::SetViewFrame(s.bd, ViewFrame()); }}),
    [](const ::testing::TestParamInfo<FailedRebuildCase>& info) { return std::string(info.param.name); });

// For k = 1, 2, ..., the k-th allocation InitTool makes fails. InitTool still returns true. The
// loop ends at the first k that fails nothing, which is one past the number of allocations
// InitTool makes.
TEST(MiskelCache, APartlyMadeCacheCountsAsNone) {
  // Each allocation InitTool makes (link, cache record, select, array) fails in turn.
  for (LLONG k = 1;; ++k) {
    SCOPED_TRACE(k);
    WeldScene s;
    // Freeing first makes InitTool build its state from nothing, so every one of its allocations
    // is counted.
    s.tool.FreeTool(s.doc, s.data);
    hostctl::ResetAllocator();
    hostctl::FailAllocation(k);
    EXPECT_TRUE(s.tool.InitTool(s.doc, s.data, nullptr));
    const bool hit = hostctl::FailedCount() > 0;
    hostctl::ResetAllocator();
    if (!hit) break;
    // With the cache only partly made, hover picks nothing, and the press is consumed but welds
    // nothing. Draw reports 0 instead of using a half-made record.
    s.Hover(ScreenX(100), ScreenY(0));
    EXPECT_EQ(s.tool.hovered.object, nullptr);
    EXPECT_TRUE(s.Press(ScreenX(100), ScreenY(0), OntoP2()));
    EXPECT_EQ(s.strip->GetPointCount(), 6);
    EXPECT_EQ(s.tool.Draw(s.doc, s.data, s.bd, nullptr, nullptr, MISKEL_REDRAW), 0);
  }
}

// Allocation k fails during a cursor event and a weld drag, for k = 1, 2, ... until the two run
// without a failing allocation; the scene is made afresh, without failures, for each k.
TEST(MiskelMemory, CursorEventAndWeldDragCompleteOrChangeNothing) {
  // Each scene is destroyed at the end of its block. The count of outstanding blocks must then
  // return to this starting value for every k, so a failure in the middle leaks nothing.
  const LLONG blocks = hostctl::OutstandingBlocks();
  for (LLONG k = 1;; ++k) {
    SCOPED_TRACE(k);
    bool hit = false;
    {
      WeldScene s;
      hostctl::ResetAllocator();
      hostctl::FailAllocation(k);
      s.Hover(ScreenX(100), ScreenY(0));
      s.Press(ScreenX(100), ScreenY(0), OntoP2());
      hit = hostctl::FailedCount() > 0;
      hostctl::ResetAllocator();
      // With any one allocation failing, the weld either completes with its single undo step or
      // changes nothing at all: points, polygons and undo stack all stay as they were.
      if (s.strip->GetPointCount() == 5) {
        EXPECT_EQ(PointsOf(s.strip), kWeldedPoints);
        EXPECT_EQ(PolygonsOf(s.strip), kWeldedPolygons);
        EXPECT_EQ(s.doc->GetUndoCount(), 1);
      } else {
        EXPECT_EQ(PointsOf(s.strip), kStripPoints);
        EXPECT_EQ(PolygonsOf(s.strip), kStripPolygons);
        EXPECT_EQ(s.doc->GetUndoCount(), 0);
      }
      // The next cursor event picks on a select that matches the mesh: p2 is point 1 after the
      // weld, point 2 before it.
      s.Hover(ScreenX(200), ScreenY(0));
      EXPECT_EQ(s.tool.hovered.index, s.strip->GetPointCount() == 5 ? 1 : 2);
    }
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
    if (!hit) break;
  }
}

}  // namespace
