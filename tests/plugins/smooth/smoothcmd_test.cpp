// The smoothing command driven as the host and the user would: picked from the menu, its dialog
// opened, gadgets set and the button pressed on a document with polygon objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl_scene.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "smoothcmd.h"
#include "smoothmeshes.h"
#include "smoothregistration.h"

namespace {

// Names the object after its mesh, so messages that quote the object's name show the mesh's name,
// as the vertex-map size test expects with "grid".
PolygonObject* MakeObject(const TestMesh& m) { return testmeshes::MakePolygonObject(m, m.name.c_str()); }

// Copies the points by value, so a later run or undo cannot change a snapshot taken before it.
std::vector<Vector> Points(const PolygonObject* op) {
  return std::vector<Vector>(op->GetPointR(), op->GetPointR() + op->GetPointCount());
}

// Reads the tag's data as one float per entry; GetDataCount gives the number of entries, not
// bytes.
std::vector<float> MapValues(const VariableTag* t) {
  const float* v = static_cast<const float*>(t->GetDataAddressR());
  return std::vector<float>(v, v + t->GetDataCount());
}

// Compares exactly, with no tolerance, so any movement at all counts as moved.
bool Same(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The plug-in's own resource folder, loaded once into this program's global resource.
bool LoadSmoothResource() {
  // The static is set on the first call only; every later call returns that first result, even a
  // failed one.
  static const bool loaded = resource.Init(Filename(SMOOTH_PLUGIN_SOURCE));
  return loaded;
}

// A document with the command registered as the host does; the dialog comes from the plug-in's
// own resource folder.
class SmoothCommand : public ::testing::Test {
 protected:
  BaseDocument* doc = nullptr;
  SmoothCmdData* cmd = nullptr;

  // The resource must load before the command registers, and the document is inserted and made
  // active so that picking the command finds it. The command instance is handed to the
  // registration and is not deleted here; the host's shutdown in TearDown frees it.
  void SetUp() override {
    ASSERT_TRUE(LoadSmoothResource());
    doc = BaseDocument::Alloc();
    ASSERT_NE(doc, nullptr);
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    cmd = gNew SmoothCmdData;
    ASSERT_NE(cmd, nullptr);
    ASSERT_TRUE(RegisterCommandPlugin(ID_SMOOTHCMD, String("Smooth"), 0, static_cast<const BaseBitmap*>(nullptr),
                                      String("Smooth"), cmd));
  }
  void TearDown() override {
    // Documents go first, while the host that owns the command and its dialog still exists.
    hostctl::FreeAllDocuments();
    hostctl::ShutdownHost();  // frees the command and its dialog
  }

  // Picks the command as the menu would, on this document, and returns the command's own dialog
  // member, which stays valid until TearDown.
  SmoothDialog& OpenDialog() {
    EXPECT_TRUE(hostctl::PickCommand(ID_SMOOTHCMD, doc));
    return cmd->dialog;
  }
  // A noisy 6 x 6 grid, active, in the given mode.
  PolygonObject* AddGrid(LONG mode) {
    // The 6 x 6 grid has 49 points and 36 polygons, the counts the run cases and the vertex-map
    // tests rely on.
    PolygonObject* op = MakeObject(NoisyGrid(6, 6, 0.3f));
    doc->InsertObject(op, nullptr, nullptr);
    doc->SetActiveObject(op);
    doc->SetMode(mode);
    return op;
  }
  // Returns a copy of the settings the command keeps in the document under its plugin ID.
  BaseContainer Stored() const { return doc->GetDataInstance()->GetContainer(ID_SMOOTHCMD); }
};

TEST_F(SmoothCommand, OpensNonModalWithTheDefaultsOfANewDocument) {
  // A fresh document has no stored settings, so every value read below comes from the dialog's
  // defaults.
  SmoothDialog& dlg = OpenDialog();
  hostctl::DialogOpenState st = hostctl::OpenState(dlg);
  EXPECT_TRUE(st.open);
  EXPECT_EQ(st.dlgtype, 1);
  EXPECT_EQ(st.pluginid, ID_SMOOTHCMD);
  EXPECT_EQ(st.xpos, -1);
  EXPECT_EQ(st.ypos, -1);
  EXPECT_EQ(st.defaultw, 0);
  EXPECT_EQ(st.subid, 0);
  EXPECT_EQ(hostctl::LayoutCalls(dlg).front(), "LoadDialogResource(100000)");
  Real strength = 0;
  LONG iterations = 0, mode = 0;
  // Starts each flag at the opposite of its expected value, so a passing check proves the read
  // actually wrote it.
  Bool fix = FALSE, squared = TRUE;
  dlg.GetReal(SMOOTH_STRENGTH, strength);
  dlg.GetLong(SMOOTH_ITERATIONS, iterations);
  dlg.GetLong(SMOOTH_MODE, mode);
  dlg.GetBool(SMOOTH_FIXBORDER, fix);
  dlg.GetBool(SMOOTH_SQUARED, squared);
  // These defaults, 100, 1, 3002, border fixed and not squared, are the same ones the gadget test
  // expects stored beside each changed value.
  EXPECT_EQ(strength, 100.0f);
  EXPECT_EQ(iterations, 1);
  EXPECT_EQ(mode, 3002);
  EXPECT_TRUE(fix);
  EXPECT_FALSE(squared);
  hostctl::GadgetState g;
  ASSERT_TRUE(hostctl::FindGadget(dlg, SMOOTH_STRENGTH, &g));
  EXPECT_EQ(g.min, 0.0);
  // Strength has a lower limit of 0 and this very large upper one; iterations run from 1 to 20.
  EXPECT_EQ(g.max, LReal(9.0e18f));
  EXPECT_EQ(g.format, FORMAT_REAL);
  ASSERT_TRUE(hostctl::FindGadget(dlg, SMOOTH_ITERATIONS, &g));
  EXPECT_EQ(g.min, 1.0);
  EXPECT_EQ(g.max, 20.0);
  // Opening alone stores nothing in the document.
  EXPECT_EQ(doc->GetDataInstance()->FindIndex(ID_SMOOTHCMD), -1);
  // The host restores the dialog with its layout.
  dlg.Close();
  int layout = 0;
  EXPECT_TRUE(hostctl::RestoreCommandLayout(ID_SMOOTHCMD, &layout));
  EXPECT_TRUE(hostctl::OpenState(dlg).restored);
}

TEST_F(SmoothCommand, ReopeningReadsTheDocumentsSettings) {
  // Only strength and mode are stored; iterations is missing and falls back to its default of 1.
  BaseContainer bc;
  bc.SetReal(SMOOTH_STRENGTH, 7.0f);
  bc.SetLong(SMOOTH_MODE, 3004);
  doc->GetDataInstance()->SetContainer(ID_SMOOTHCMD, bc);
  SmoothDialog& dlg = OpenDialog();
  Real strength = 0;
  LONG mode = 0, iterations = 0;
  dlg.GetReal(SMOOTH_STRENGTH, strength);
  dlg.GetLong(SMOOTH_MODE, mode);
  dlg.GetLong(SMOOTH_ITERATIONS, iterations);
  EXPECT_EQ(strength, 7.0f);
  EXPECT_EQ(mode, 3004);
  EXPECT_EQ(iterations, 1);
}

// Any gadget change writes all five settings into the document.
struct GadgetChange {
  const char* name;
  LONG id;
  GeData value;
};

class SmoothGadgets : public SmoothCommand, public ::testing::WithParamInterface<GadgetChange> {};

TEST_P(SmoothGadgets, ChangeStoresAllFive) {
  const GadgetChange& c = GetParam();
  SmoothDialog& dlg = OpenDialog();
  // Simulates the user's edit; the dialog then writes all five settings, the four defaults plus
  // the changed one, so the stored container has exactly five entries.
  ASSERT_TRUE(hostctl::UserSetGadget(dlg, c.id, c.value));
  const BaseContainer s = Stored();
  EXPECT_EQ(s.GetEntryCount(), 5);
  BaseContainer expected;
  expected.SetReal(SMOOTH_STRENGTH, 100.0f);
  expected.SetLong(SMOOTH_MODE, 3002);
  expected.SetLong(SMOOTH_ITERATIONS, 1);
  expected.SetBool(SMOOTH_FIXBORDER, TRUE);
  expected.SetBool(SMOOTH_SQUARED, FALSE);
  expected.SetData(c.id, c.value);
  for (LONG id : {SMOOTH_STRENGTH, SMOOTH_MODE, SMOOTH_ITERATIONS, SMOOTH_FIXBORDER, SMOOTH_SQUARED})
    EXPECT_TRUE(s.GetData(id) == expected.GetData(id)) << id;
  // The dialog's own copy must match what it wrote into the document.
  EXPECT_TRUE(dlg.settings == s);
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Gadgets, SmoothGadgets,
    ::testing::Values(GadgetChange{"Strength", SMOOTH_STRENGTH, GeData(Real(2.5f))},
                      GadgetChange{"Iterations", SMOOTH_ITERATIONS, GeData(LONG(4))},
                      GadgetChange{"Mode", SMOOTH_MODE, GeData(LONG(3005))},
                      GadgetChange{"Boundary", SMOOTH_FIXBORDER, GeData(LONG(0))},
                      GadgetChange{"Squared", SMOOTH_SQUARED, GeData(LONG(1))}),
    [](const ::testing::TestParamInfo<GadgetChange>& i) { return std::string(i.param.name); });

// The strength each mode smooths with.
struct StrengthCase {
  const char* name;
  // A negative strength leaves the key out of the container, as does a mode of 0.
  Real strength;  // < 0: missing
  LONG mode;      // 0: missing
  LONG squared;
  Real expected;
  LONG expectedMode;
};

class SmoothStrength : public ::testing::TestWithParam<StrengthCase> {};

// The expected values show how ReadRunSettings scales the strength: mode 3002 multiplies it by
// 100, mode 3003 by 20, and the others keep it; squared then squares the scaled value. For
// example, 0.5 in mode 3003 with squared gives (0.5 × 20)² = 100. With no strength and no mode,
// the result is strength 10 in mode 3001.
TEST_P(SmoothStrength, Scaling) {
  const StrengthCase& c = GetParam();
  BaseContainer bc;
  if (c.strength >= 0) bc.SetReal(SMOOTH_STRENGTH, c.strength);
  if (c.mode) bc.SetLong(SMOOTH_MODE, c.mode);
  bc.SetLong(SMOOTH_SQUARED, c.squared);
  SmoothRunSettings rs = ReadRunSettings(bc);
  EXPECT_EQ(rs.strength, c.expected);
  EXPECT_EQ(rs.mode, c.expectedMode);
  EXPECT_EQ(rs.squared, c.squared ? TRUE : FALSE);
  // No key for the border is set, so fixing the border is the default.
  EXPECT_TRUE(rs.fixBorder);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SmoothStrength,
    ::testing::Values(StrengthCase{"Uniform", 1.0f, 3001, 0, 1.0f, 3001},
                      StrengthCase{"InverseLengthTimes100", 1.0f, 3002, 0, 100.0f, 3002},
                      StrengthCase{"CotangentTimes20", 1.0f, 3003, 0, 20.0f, 3003},
                      StrengthCase{"FaceArea", 2.0f, 3004, 0, 2.0f, 3004},
                      StrengthCase{"NormalisedCotangent", 2.0f, 3005, 0, 2.0f, 3005},
                      StrengthCase{"InverseLengthSquared", 1.0f, 3002, 1, 10000.0f, 3002},
                      StrengthCase{"CotangentSquared", 0.5f, 3003, 1, 100.0f, 3003},
                      StrengthCase{"MissingIsUniformTen", -1.0f, 0, 0, 10.0f, 3001}),
    [](const ::testing::TestParamInfo<StrengthCase>& i) { return std::string(i.param.name); });

// The button's state for the active object and the document mode.
struct EnableCase {
  const char* name;
  LONG objectType;  // 0: no active object
  LONG mode;
  bool enabled;
};

// The table enables the button only for a polygon object in point, edge or polygon mode.
class SmoothButton : public SmoothCommand, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(SmoothButton, EnableTable) {
  const EnableCase& c = GetParam();
  if (c.objectType) {
    BaseObject* op = BaseObject::Alloc(c.objectType);
    ASSERT_NE(op, nullptr);
    doc->InsertObject(op, nullptr, nullptr);
    doc->SetActiveObject(op);
  }
  doc->SetMode(c.mode);
  SmoothDialog& dlg = OpenDialog();
  EXPECT_EQ(hostctl::IsGadgetEnabled(dlg, SMOOTH_BUTTON), c.enabled);
  // The state follows the document on the host's change message.
  doc->SetMode(c.mode == Mmodel ? Mpoints : Mmodel);
  hostctl::SendCoreMessage(EVMSG_CHANGE);
  EXPECT_EQ(hostctl::IsGadgetEnabled(dlg, SMOOTH_BUTTON), c.mode == Mmodel && c.objectType == Opolygon);
}

INSTANTIATE_TEST_SUITE_P(
    States, SmoothButton,
    ::testing::Values(EnableCase{"PolygonPoints", Opolygon, Mpoints, true},
                      EnableCase{"PolygonEdges", Opolygon, Medges, true},
                      EnableCase{"PolygonPolygons", Opolygon, Mpolygons, true},
                      EnableCase{"PolygonModel", Opolygon, Mmodel, false},
                      EnableCase{"PolygonObjectMode", Opolygon, Mobject, false},
                      EnableCase{"NullObject", Onull, Mpoints, false},
                      EnableCase{"Primitive", Ocube, Mpolygons, false},
                      EnableCase{"NoObject", 0, Mpoints, false}),
    [](const ::testing::TestParamInfo<EnableCase>& i) { return std::string(i.param.name); });

// Smoothing a selection moves only points of weight 1, and one undo restores every point.
struct RunCase {
  const char* name;
  LONG mode;
  std::vector<LONG> selected;
  std::vector<LONG> moving;  // points with weight 1 away from the border
};

class SmoothRun : public SmoothCommand, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SmoothRun, MovesOnlySelectedPoints) {
  const RunCase& c = GetParam();
  PolygonObject* op = AddGrid(c.mode);
  // Each mode smooths through its own selection: points, edges, or polygons in every other mode.
  BaseSelect* sel = c.mode == Mpoints ? op->GetPointS() : (c.mode == Medges ? op->GetEdgeS() : op->GetPolygonS());
  // The selections include out-of-range indices (500, 9999, 700) and border point 0; the run must
  // ignore them, since none appears among the moving points.
  for (LONG i : c.selected) sel->Select(i);
  const std::vector<Vector> before = Points(op);
  SmoothDialog& dlg = OpenDialog();
  ASSERT_TRUE(hostctl::UserPress(dlg, SMOOTH_BUTTON));
  const std::vector<Vector> after = Points(op);
  // Every point is checked both ways: a listed point must move and any other point must stay
  // exactly where it was.
  for (LONG i = 0; i < LONG(before.size()); ++i) {
    const bool moving = std::find(c.moving.begin(), c.moving.end(), i) != c.moving.end();
    EXPECT_EQ(!Same(before[i], after[i]), moving) << "point " << i;
  }
  // The whole run is one undo step, and undoing it restores each point exactly.
  EXPECT_EQ(doc->GetUndoCount(), 1);
  ASSERT_TRUE(doc->DoUndo());
  const std::vector<Vector> undone = Points(op);
  for (LONG i = 0; i < LONG(before.size()); ++i) EXPECT_TRUE(Same(before[i], undone[i])) << i;
}

// The 6 x 6 grid: point (x, y) is y * 7 + x, polygon (x, y) is y * 6 + x, edge e is side e % 4
// of polygon e / 4. The border stays fixed.
INSTANTIATE_TEST_SUITE_P(
    Modes, SmoothRun,
    ::testing::Values(
        RunCase{"Points", Mpoints, {8, 9, 24, 0, 500}, {8, 9, 24}},
        // Side 1 of polygon (1, 1) runs from point 9 to 16.
        RunCase{"Edges", Medges, {7 * 4 + 1, 9999}, {9, 16}},
        // The 3 x 3 block of polygons around point 16 keeps only its four inner points.
        RunCase{"Polygons", Mpolygons, {7, 8, 9, 13, 14, 15, 19, 20, 21, 700}, {16, 17, 23, 24}},
        RunCase{"NothingSelected", Mpoints, {}, {}}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

TEST_F(SmoothCommand, SmoothsTheFirstActiveVertexMapInsteadOfThePoints) {
  PolygonObject* op = AddGrid(Mpoints);
  const LONG n = op->GetPointCount();
  VariableTag* maps[3];
  // Made in reverse, index 2 first. The test expects maps[1], not maps[2], to be taken as the
  // first active map, with maps[0] coming before both in tag order.
  for (LONG k = 2; k >= 0; --k) {
    maps[k] = op->MakeVariableTag(Tvertexmap, n);
    ASSERT_NE(maps[k], nullptr);
    float* v = static_cast<float*>(maps[k]->GetDataAddressW());
    // Gives quarter steps that differ between neighbours. For example, point 15 gets 0, point 16
    // gets 0.5 and point 17 gets 1.0, so smoothing a selected entry changes it.
    for (LONG i = 0; i < n; ++i) v[i] = (i * 7 % 5) * 0.25f;
  }
  maps[1]->SetBit(BIT_ACTIVE);
  maps[2]->SetBit(BIT_ACTIVE);
  for (LONG i : {15, 16, 17}) op->GetPointS()->Select(i);
  const std::vector<Vector> points = Points(op);
  std::vector<float> values[3];
  for (int k = 0; k < 3; ++k) values[k] = MapValues(maps[k]);

  ASSERT_TRUE(hostctl::UserPress(OpenDialog(), SMOOTH_BUTTON));
  // When a map is smoothed, the points themselves stay untouched.
  EXPECT_EQ(Points(op), points);
  EXPECT_EQ(MapValues(maps[0]), values[0]);  // not active
  EXPECT_EQ(MapValues(maps[2]), values[2]);  // active, but not the first
  const std::vector<float> smoothed = MapValues(maps[1]);
  // Only the selected entries 15 to 17 of the chosen map may change.
  for (LONG i = 0; i < n; ++i) EXPECT_EQ(smoothed[i] != values[1][i], i >= 15 && i <= 17) << i;

  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(MapValues(maps[1]), values[1]);
  EXPECT_EQ(Points(op), points);
}

TEST_F(SmoothCommand, AVertexMapOfAnotherSizeIsLeftAlone) {
  PolygonObject* op = AddGrid(Mpoints);
  // One value short of the 49 points; the run must skip this map rather than read past its end.
  VariableTag* map = op->MakeVariableTag(Tvertexmap, op->GetPointCount() - 1);
  ASSERT_NE(map, nullptr);
  map->SetName(String("Weights"));
  map->SetBit(BIT_ACTIVE);
  op->GetPointS()->SelectAll(0, op->GetPointCount() - 1);
  const std::vector<Vector> points = Points(op);
  hostctl::ClearConsole();
  ASSERT_TRUE(hostctl::UserPress(OpenDialog(), SMOOTH_BUTTON));
  EXPECT_EQ(Points(op), points);
  // The new tag starts at zero and is left so, with no undo recorded and one console line naming
  // the map, the object and both counts.
  EXPECT_EQ(MapValues(map), std::vector<float>(48, 0.0f));
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_EQ(hostctl::ConsoleText(),
            "Smooth: vertex map \"Weights\" of \"grid\" has 48 values for 49 points; not smoothed");
}

TEST_F(SmoothCommand, EverySelectedPolygonObjectInOneUndoStep) {
  PolygonObject* a = AddGrid(Mpoints);
  PolygonObject* b = MakeObject(NoisyGrid(6, 6, 0.3f));
  doc->InsertObject(b, nullptr, nullptr);
  doc->SetActiveObject(b, SELECTION_ADD);
  BaseObject* null = BaseObject::Alloc(Onull);
  doc->InsertObject(null, nullptr, a);  // last, so the active object stays a polygon object
  doc->SetActiveObject(null, SELECTION_ADD);
  a->GetPointS()->Select(16);
  b->GetPointS()->Select(24);
  const std::vector<Vector> pa = Points(a), pb = Points(b);
  // Both polygon objects are smoothed, the null object is passed over, and everything is recorded
  // as a single undo step.
  ASSERT_TRUE(hostctl::UserPress(OpenDialog(), SMOOTH_BUTTON));
  EXPECT_FALSE(Same(Points(a)[16], pa[16]));
  EXPECT_FALSE(Same(Points(b)[24], pb[24]));
  EXPECT_EQ(doc->GetUndoCount(), 1);
  // The run must also post at least one event.
  EXPECT_FALSE(hostctl::Events().empty());
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(Points(a), pa);
  EXPECT_EQ(Points(b), pb);
}

TEST_F(SmoothCommand, TheRunWithoutADocumentOrOutsideElementModesChangesNothing) {
  // With no document, the run still reports success and does nothing.
  EXPECT_TRUE(SmoothSelected(nullptr, BaseContainer()));
  PolygonObject* op = AddGrid(Mmodel);
  // Selects all 49 points, yet model mode is not an element mode, so no point may move and no undo
  // is recorded.
  op->GetPointS()->SelectAll(0, 48);
  const std::vector<Vector> points = Points(op);
  EXPECT_TRUE(SmoothSelected(doc, BaseContainer()));
  EXPECT_EQ(Points(op), points);
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

// Every allocation of a run may fail: an object is then either left exactly as it was or
// smoothed exactly as without failures, nothing leaks, and undo still restores it.
TEST_F(SmoothCommand, AllocationFailuresLeaveObjectsWholeOrSmoothed) {
  PolygonObject* op = AddGrid(Mpolygons);
  for (LONG i : {7, 8, 13, 14}) op->GetPolygonS()->Select(i);
  BaseContainer settings;
  settings.SetLong(SMOOTH_MODE, 3003);
  const std::vector<Vector> before = Points(op);
  // A reference run with mode 3003 and default settings records the fully smoothed result, then
  // undo brings back the start.
  ASSERT_TRUE(SmoothSelected(doc, settings));
  const std::vector<Vector> smoothed = Points(op);
  ASSERT_NE(smoothed, before);
  ASSERT_TRUE(doc->DoUndo());
  // The block count is taken after the undo, so each swept run must return to exactly this number.
  const LLONG blocks = hostctl::OutstandingBlocks();
  // The sweep calls the lambda once per failing allocation k. Each run must still report success,
  // give either the starting or the fully smoothed points, and be undone back to the start when it
  // recorded an undo.
  hostctl::SweepAllocationFailures([&](LLONG k) {
    EXPECT_TRUE(SmoothSelected(doc, settings));
    const std::vector<Vector> now = Points(op);
    EXPECT_TRUE(now == before || now == smoothed) << "failing allocation " << k;
    if (doc->GetUndoCount() > 0) doc->DoUndo();
    EXPECT_EQ(Points(op), before) << "failing allocation " << k;
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << "failing allocation " << k;
  });
}

TEST(SmoothRegistration, TheCommandsInstanceMustBeMade) {
  ASSERT_TRUE(LoadSmoothResource());
  hostctl::ResetAllocator();
  // With the first allocation failing, registration must fail and leave no plugin record behind.
  hostctl::FailAllocation(1);
  EXPECT_FALSE(RegisterTestTool());
  hostctl::StopFailing();
  EXPECT_EQ(FindPluginRecord(ID_SMOOTHCMD), nullptr);
  EXPECT_TRUE(RegisterTestTool());
  const PluginRecord* rec = FindPluginRecord(ID_SMOOTHCMD);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->name.std(), "Smooth");
  // This test has no fixture, so it shuts the host down itself.
  hostctl::ShutdownHost();
}

// The command, then the deformer, then the falloff; the entry layer runs the table in order and
// stops at the first failure (tests/host/entry_test.cpp).
TEST(SmoothRegistrationOrder, CommandThenDeformerThenFalloff) {
  std::vector<std::string> names;
  // Collects the table's names in order, since their order is what the entry layer runs.
  for (const PluginRegistration& r : kSmoothRegistrations) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"RegisterTestTool", "RegisterSmoothDeform", "RegisterRandomFalloff"}));
}

}  // namespace
