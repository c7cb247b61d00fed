// The tool class: sub-tool switching, defaults, state and the manipulator refresh.
#include "kelvane.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "hostctl.h"
#include "kelvane_scene.h"

using namespace kelvanetest;

namespace {

// Sentinel for "setting 3000 was not written by this call".
constexpr LONG kUntouched = 99;

// Names the operation by its dynamic type so a step can compare it with a string: "none" when
// there is no operation, "?" for a type not listed here. The casts are tried in this order and the
// first that matches wins.
const char* OperationName(const GlobOperation* op) {
  if (!op) return "none";
  if (dynamic_cast<const GlobScaleOperation*>(op)) return "Scale";
  if (dynamic_cast<const GlobRotateOperation*>(op)) return "Rotate";
  if (dynamic_cast<const GlobShearOperation*>(op)) return "Shear";
  if (dynamic_cast<const GlobMoveOperation*>(op)) return "Move";
  if (dynamic_cast<const GlobMovePivotOperation*>(op)) return "MovePivot";
  return "?";
}

// One call of SetActiveToolId: the id passed in, then the active and primary ids and the operation
// name the tool must hold afterwards.
struct Step {
  LONG id;
  LONG active, primary;
  const char* operation;
  LONG written;        // setting 3000 after the call, kUntouched when it was not written
  bool sameOperation;  // the call kept the previous operation object
};

struct SwitchCase {
  std::string name;
  std::vector<Step> steps;
};

class SetActiveToolId : public ::testing::TestWithParam<SwitchCase> {};

// Each step runs on the same tool and container, so a step sees the state that the steps before it
// left.
TEST_P(SetActiveToolId, Transitions) {
  KelvaneData tool;
  BaseContainer data;
  int n = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE(n++);
    // Resetting setting 3000 before every call means a step that expects kUntouched proves this
    // call wrote nothing, not just that it wrote 99.
    data.SetLong(KELVANE_ACTIVE_TOOL, kUntouched);
    const GlobOperation* before = tool.operation.Get();
    tool.SetActiveToolId(s.id, data);
    EXPECT_EQ(tool.activeId, s.active);
    EXPECT_EQ(tool.primaryId, s.primary);
    EXPECT_STREQ(OperationName(tool.operation.Get()), s.operation);
    EXPECT_EQ(data.GetLong(KELVANE_ACTIVE_TOOL), s.written);
    if (s.sameOperation) {
      EXPECT_EQ(tool.operation.Get(), before);
    }
    // Whenever an operation exists, the tool must hold the only reference to it, so a replaced
    // operation is not kept alive anywhere.
    if (tool.operation) {
      EXPECT_EQ(tool.operation->refCount, 1);
    }
  }
}

// PivotThenBack traced: id 2 gives Shear with primary 2, id 4 gives MovePivot but keeps primary 2,
// and id 5 goes back to the last primary, making a new Shear and writing 2. Before any primary
// exists, id 5 leaves active -1, no operation, and writes -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetActiveToolId,
    ::testing::Values(
        SwitchCase{"RepeatedIdMakesOneOperation",
                   {{1, 1, 1, "Rotate", 1, false}, {1, 1, 1, "Rotate", kUntouched, true}}},
        SwitchCase{"PivotThenBack",
                   {{2, 2, 2, "Shear", 2, false},
                    {4, 4, 2, "MovePivot", 4, false},
                    {5, 2, 2, "Shear", 2, false}}},
        SwitchCase{"LastPrimaryBeforeAnyPrimary",
                   {{4, 4, -1, "MovePivot", 4, false}, {5, -1, -1, "none", -1, false}}},
        SwitchCase{"EveryPrimary",
                   {{0, 0, 0, "Scale", 0, false},
                    {3, 3, 3, "Move", 3, false},
                    {5, 3, 3, "Move", kUntouched, true}}},
        SwitchCase{"UnknownIdLeavesNoOperation", {{3, 3, 3, "Move", 3, false}, {7, 7, 7, "none", 7, false}}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// InitTool fills in only the settings missing from the container. The move step of 2.0 and the
// false auto-align survive, the other steps get their defaults, and the missing active tool
// becomes 0, which selects Scale.
TEST(InitTool, WritesMissingDefaultsOnly) {
  KelvaneData tool;
  BaseContainer data;
  data.SetReal(KELVANE_MOVE_STEP, 2.0f);
  data.SetBool(KELVANE_AUTO_ALIGN, FALSE);
  EXPECT_TRUE(tool.InitTool(nullptr, data, nullptr));
  EXPECT_EQ(data.GetReal(KELVANE_MOVE_STEP), 2.0f);
  EXPECT_EQ(data.GetReal(KELVANE_SCALE_STEP), 0.1f);
  EXPECT_EQ(data.GetReal(KELVANE_ANGLE_STEP), 0.08726646f);
  EXPECT_EQ(data.GetReal(KELVANE_SHEAR_STEP), 0.1f);
  EXPECT_TRUE(data.GetBool(KELVANE_REFIT_AFTER_DRAG));
  EXPECT_FALSE(data.GetBool(KELVANE_AUTO_ALIGN));
  EXPECT_EQ(data.GetLong(KELVANE_ACTIVE_TOOL), 0);
  EXPECT_STREQ(OperationName(tool.operation.Get()), "Scale");
}

// With the pivot sub-tool stored, InitTool reselects it without a primary (-1). The second call
// must keep the same operation object.
TEST(InitTool, ReselectsTheStoredSubTool) {
  KelvaneData tool;
  BaseContainer data;
  data.SetLong(KELVANE_ACTIVE_TOOL, SUBTOOL_PIVOT);
  tool.InitTool(nullptr, data, nullptr);
  EXPECT_EQ(tool.activeId, SUBTOOL_PIVOT);
  EXPECT_EQ(tool.primaryId, -1);
  const GlobOperation* op = tool.operation.Get();
  tool.InitTool(nullptr, data, nullptr);  // a second activation changes nothing
  EXPECT_EQ(tool.operation.Get(), op);
}

// Without a document the tool is always disabled. Across modes 0 to 12, only 5, 6, 7 and 11 enable
// it.
TEST(GetState, EnabledInComponentAndObjectModes) {
  KelvaneData tool;
  EXPECT_EQ(tool.GetState(nullptr), CMD_DISABLED);
  Doc d;
  for (LONG mode = 0; mode <= 12; ++mode) {
    d.doc->SetMode(mode);
    const bool enabled = mode == 5 || mode == 6 || mode == 7 || mode == 11;
    EXPECT_EQ(tool.GetState(d.doc), enabled ? CMD_ENABLED : CMD_DISABLED) << mode;
  }
}

// With nothing selected a manipulator is still made, but it is not valid. After the cube of half
// size (1, 2, 3) is selected, the box is fitted to it.
TEST(RefreshManipulator, RefitsOnlyWhenTheChecksumChanges) {
  KelvaneData tool;
  BaseContainer data;
  tool.InitTool(nullptr, data, nullptr);
  Doc d;
  tool.RefreshManipulator(d.doc, nullptr, data, nullptr);
  ASSERT_TRUE(tool.manipulator);
  EXPECT_FALSE(tool.manipulator->valid);  // nothing selected: a manipulator without a box

  PolygonObject* cube = static_cast<PolygonObject*>(d.Add(MakeCube(Vector(1, 2, 3))));
  d.Select(cube);
  tool.RefreshManipulator(d.doc, nullptr, data, nullptr);
  EXPECT_TRUE(tool.manipulator->valid);
  EXPECT_EQ(tool.manipulator->halfSize, LVector(1, 2, 3));

  // Same objects, same counters: the box is left as it is.
  tool.manipulator->halfSize = LVector(7, 7, 7);
  tool.RefreshManipulator(d.doc, nullptr, data, nullptr);
  EXPECT_EQ(tool.manipulator->halfSize, LVector(7, 7, 7));

  // Inside the tool's own redraw nothing is rebuilt, whatever changed.
  cube->SetMg(MatrixMove(Vector(0, 0, 1)));
  tool.inOwnRedraw = TRUE;
  tool.RefreshManipulator(d.doc, nullptr, data, nullptr);
  EXPECT_EQ(tool.manipulator->halfSize, LVector(7, 7, 7));
  tool.inOwnRedraw = FALSE;
  tool.RefreshManipulator(d.doc, nullptr, data, nullptr);
  EXPECT_EQ(tool.manipulator->halfSize, LVector(1, 2, 3));
  EXPECT_EQ(tool.manipulator->box.off, LVector(0, 0, 1));
}

}  // namespace

namespace {

// Every allocation of activating the tool, fitting its box and drawing it may fail: the tool
// then draws less (or nothing) but never crashes, and leaves nothing behind.
TEST(KelvaneData, SurvivesEveryFailedAllocation) {
  // Polygon 2 is selected so that polygon mode also has a component selection to fit. The view is
  // made active so that Draw has one to draw into.
  Doc d;
  PolygonObject* cube = static_cast<PolygonObject*>(d.Add(MakeCube()));
  cube->GetPolygonS()->Select(2);
  d.Select(cube);
  BaseDraw bd;
  d.doc->SetActiveBaseDraw(&bd);
  for (LONG mode : {MODE_OBJECTS, MODE_POLYGONS}) {
    d.doc->SetMode(mode);
    const LLONG before = hostctl::OutstandingBlocks();
    hostctl::SweepAllocationFailures([&](LLONG) {
      KelvaneData* tool = gNew KelvaneData;
      if (!tool) return;
      BaseContainer data;
      tool->InitTool(d.doc, data, nullptr);
      // Draw is called twice, so a second draw over whatever the first one built, or failed to
      // build, is exercised too.
      tool->Draw(d.doc, data, &bd, nullptr, nullptr, 0);
      tool->Draw(d.doc, data, &bd, nullptr, nullptr, 0);
      delete tool;
    });
    // After the whole sweep, the block count must match the count from before it, for each mode
    // separately.
    EXPECT_EQ(hostctl::OutstandingBlocks(), before) << mode;
  }
  // The document is cleared of bd here because bd is destroyed before d at the end of the test.
  d.doc->SetActiveBaseDraw(nullptr);
}

}  // namespace
