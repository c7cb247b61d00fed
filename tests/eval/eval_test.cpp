// The document evaluation pass: execution order, deformers applied to fresh copies, dirty
// tracking, cancellation and the vertex maps of restriction tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_eval.h"

namespace {

// Plug-in IDs under which SetUpTestSuite registers the test classes below; BaseObject::Alloc and
// MakeTag create nodes of these kinds by ID.
constexpr LONG kShiftDeformer = 1999301;
constexpr LONG kExecObject = 1999302;
constexpr LONG kExecTag = 1999303;
constexpr LONG kPlacedTag = 1999304;
constexpr LONG kSelfDirtying = 1999305;
constexpr LONG kFailing = 1999306;
constexpr LONG kShiftParam = 1000;  // Real: how far the deformer moves points along x

// Ordered record of deformer and execution calls, which the tests compare whole against expected
// sequences. SetUp clears it so that no test sees entries from an earlier one.
std::vector<std::string> gLog;

// Moves every point by the parameter along x, each point scaled by the restriction's weight.
class ShiftDeformer : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew ShiftDeformer; }
  Bool Init(GeListNode* node) override {
    // The default shift of 1.0 is what a deformer gets when nothing else writes the parameter, as
    // with b in DeformersWorkOnAFreshCopyInChildOrder.
    static_cast<BaseList2D*>(node)->GetDataInstance()->SetReal(kShiftParam, 1.0f);
    return TRUE;
  }
  Bool ModifyObject(BaseObject* mod, BaseDocument*, BaseObject* op, const Matrix&, const Matrix&, Real, LONG,
                    BaseThread*) override {
    PointObject* po = static_cast<PointObject*>(op);
    // A null result means no restriction applies, and the loop then uses full weight 1. For
    // example, a weight of 0.5 with dx 1 moves a point by 0.5.
    Real* w = po->CalcVertexMap(mod);
    const Real dx = mod->GetDataInstance()->GetReal(kShiftParam);
    // The points written here are the pass's copy. DeformersWorkOnAFreshCopyInChildOrder checks
    // that the mesh's own points keep their values.
    Vector* p = po->GetPointW();
    for (LONG i = 0; i < po->GetPointCount(); ++i) p[i].x += dx * (w ? w[i] : 1.0f);
    // Releases the weight array that CalcVertexMap handed back.
    GeFree(w);
    // Logged after the points are moved, so the order of entries is the order in which the pass
    // applied the deformers.
    gLog.push_back("modify " + mod->GetName().std());
    return TRUE;
  }
};

// Marks itself dirty on every pass, as a deformer does whose inputs lie outside the hierarchy.
class SelfDirtying : public ShiftDeformer {
 public:
  static NodeData* Alloc() { return gNew SelfDirtying; }
  // Called on every pass, so the deformer is always dirty and CheckDirtyCanAskForARebuild expects
  // one rebuild on each pass, not only the first.
  void CheckDirty(BaseObject* op, BaseDocument*) override { op->SetDirty(DIRTY_DATA); }
};

// Moves the points, then answers that it failed.
class Failing : public ShiftDeformer {
 public:
  static NodeData* Alloc() { return gNew Failing; }
  Bool ModifyObject(BaseObject* mod, BaseDocument* doc, BaseObject* op, const Matrix& opMg, const Matrix& modMg,
                    Real lod, LONG flags, BaseThread* bt) override {
    // The points are shifted before FALSE is returned. AFailedDeformerIsNamed expects point 1 at x
    // 2 (1 from the triangle plus the shift of 1) in the kept result.
    ShiftDeformer::ModifyObject(mod, doc, op, opMg, modMg, lod, flags, bt);
    return FALSE;
  }
};

class ExecObject : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew ExecObject; }
  Bool AddToExecution(BaseObject* op, PriorityList* list) override {
    // The offset comes from container ID 1, which the exec helper in
    // ExecutionListRunsByPriorityThenDocumentOrder writes. That test expects -10 to land at 4990
    // and 10 at 5010.
    list->Add(op, EXECUTION_GENERATOR, op->GetDataInstance()->GetLong(1));
    return TRUE;
  }
  LONG Execute(BaseObject* op, BaseDocument*, BaseThread*, LONG priority, LONG) override {
    // Logs the priority the list finally assigned, so the tests see the base plus offset, not the
    // offset alone.
    gLog.push_back(op->GetName().std() + "@" + std::to_string(priority));
    return EXECUTION_RESULT_OK;
  }
};

class ExecTag : public TagData {
 public:
  static NodeData* Alloc() { return gNew ExecTag; }
  // ExecTag itself never calls AddToExecution, so it runs at the host's default place for tags.
  // The priority test expects that place to be 3000.
  LONG Execute(BaseTag* tag, BaseDocument*, BaseObject* op, BaseThread*, LONG priority, LONG) override {
    gLog.push_back(tag->GetName().std() + " on " + op->GetName().std() + "@" + std::to_string(priority));
    return EXECUTION_RESULT_OK;
  }
};

class PlacedTag : public ExecTag {
 public:
  static NodeData* Alloc() { return gNew PlacedTag; }
  Bool AddToExecution(BaseTag* tag, PriorityList* list) override {
    // Offset 5 on EXECUTION_INITIAL; the priority test expects "placed" at 1005, ahead of every
    // other entry.
    list->Add(tag, EXECUTION_INITIAL, 5);
    return TRUE;
  }
};

// Only points 1 and 2 are set. The tests read point 1, whose x starts at 1, so a total shift of dx
// shows as x = 1 + dx.
PolygonObject* Triangle() {
  PolygonObject* op = PolygonObject::Alloc(3, 1);
  Vector* p = op->GetPointW();
  p[1] = Vector(1, 0, 0);
  p[2] = Vector(0, 1, 0);
  op->GetPolygonW()[0] = CPolygon(0, 1, 2);
  op->SetName("mesh");
  return op;
}

class Evaluation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A failing ASSERT returns from SetUpTestSuite, so the registrations after it are skipped.
    ASSERT_TRUE(RegisterObjectPlugin(kShiftDeformer, "Shift", OBJECT_MODIFIER, ShiftDeformer::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterObjectPlugin(kSelfDirtying, "Dirty", OBJECT_MODIFIER, SelfDirtying::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterObjectPlugin(kFailing, "Failing", OBJECT_MODIFIER, Failing::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterObjectPlugin(kExecObject, "Exec", 0, ExecObject::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterTagPlugin(kExecTag, "ExecTag", 0, ExecTag::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterTagPlugin(kPlacedTag, "Placed", 0, PlacedTag::Alloc, "", "", 0));
  }
  void SetUp() override {
    // Cleared here rather than in TearDown so that each test starts from an empty log, whatever
    // the test before it left behind.
    gLog.clear();
    doc = BaseDocument::Alloc();
    mesh = Triangle();
    doc->InsertObject(mesh, nullptr, nullptr);
  }
  void TearDown() override { BaseDocument::Free(doc); }

  BaseObject* AddDeformer(LONG type, const char* name, Real shift = 1.0f) {
    BaseObject* d = BaseObject::Alloc(type);
    d->SetName(name);
    d->GetDataInstance()->SetReal(kShiftParam, shift);
    // The last argument is the predecessor: the new deformer goes right after mesh's first child,
    // or becomes the only child when mesh has none.
    doc->InsertObject(d, mesh, static_cast<BaseObject*>(mesh->GetDown() ? mesh->GetDown() : nullptr));
    return d;
  }
  const Vector* Deformed() const {
    // Null when the pass made no deform cache, for example with caches off or every deformer
    // switched off.
    BaseObject* c = mesh->GetDeformCache();
    return c ? static_cast<PointObject*>(c)->GetPointR() : nullptr;
  }

  BaseDocument* doc = nullptr;
  PolygonObject* mesh = nullptr;
};

TEST_F(Evaluation, DeformersWorkOnAFreshCopyInChildOrder) {
  BaseObject* a = AddDeformer(kShiftDeformer, "a", 1.0f);
  // Inserted after a with the default shift of 1, so a and b together move point 1 from x 1 to x
  // 3.
  doc->InsertObject(BaseObject::Alloc(kShiftDeformer), mesh, a);  // b after a
  mesh->GetDown()->GetNext()->SetName("b");
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  EXPECT_EQ(gLog, (std::vector<std::string>{"modify a", "modify b"}));
  ASSERT_NE(Deformed(), nullptr);
  // 1 from the triangle, plus 1 from a, plus 1 from b.
  EXPECT_EQ(Deformed()[1], Vector(3, 0, 0));
  EXPECT_EQ(mesh->GetPointR()[1], Vector(1, 0, 0));  // the object's own points stay

  // A pass with nothing changed keeps the cache; a forced one rebuilds it from the original.
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // Nothing changed since the previous pass, so it rebuilds no deform cache.
  EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 0);
  a->SetDirty(DIRTY_DATA);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 1);
  // Still 3 and not 5: the rebuild starts again from the mesh's own points instead of from the
  // previous cache.
  EXPECT_EQ(Deformed()[1], Vector(3, 0, 0));
}

// A deformer that fails is named on the console, an unnamed one by its plug-in's name; what it
// made is kept.
TEST_F(Evaluation, AFailedDeformerIsNamed) {
  // Each round removes and frees its deformer at the end, so every pass sees exactly one failing
  // deformer under mesh.
  for (const char* name : {"bend", ""}) {
    SCOPED_TRACE(name);
    hostctl::ClearConsole();
    BaseObject* d = AddDeformer(kFailing, name);
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    // An empty name falls back to "Failing", the name the plug-in was registered under.
    const std::string label = *name ? name : "Failing";
    EXPECT_EQ(hostctl::ConsoleLines(), (std::vector<std::string>{"Evaluation: deformer " + label + " failed on mesh"}));
    ASSERT_NE(Deformed(), nullptr);
    // 1 + 1: the points the failing deformer moved are kept even though it answered FALSE.
    EXPECT_EQ(Deformed()[1], Vector(2, 0, 0));
    d->Remove();
    BaseObject::Free(d);
  }
}

TEST_F(Evaluation, ChangesThatRebuildTheCache) {
  BaseObject* d = AddDeformer(kShiftDeformer, "d");
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  struct Case {
    const char* what;
    std::function<void()> change;
    LONG rebuilt;
  };
  // The cases run in order on the state the previous case left. Each expected count is for that
  // case's own pass only.
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"a point", [&] { mesh->GetPointW()[0] = Vector(0, 0, 1); }, 1},
      {"the object's matrix", [&] { mesh->SetMl(MatrixMove(Vector(5, 0, 0))); }, 1},
      {"the deformer's parameter", [&] { d->SetParameter(DescID(kShiftParam), GeData(Real(2)), 0); }, 1},
      {"the deformer's matrix", [&] { d->SetMl(MatrixMove(Vector(0, 1, 0))); }, 1},
      {"an unrelated object", [&] { doc->InsertObject(BaseObject::Alloc(Onull), nullptr, nullptr); }, 0},
  };
  for (const Case& c : cases) {
    c.change();
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, c.rebuilt) << c.what;
  }
  // The fourth case set d's shift to 2. Point 1 was never written, so it ends at x 1 + 2 = 3.
  EXPECT_EQ(Deformed()[1], Vector(3, 0, 0));
}

TEST_F(Evaluation, CheckDirtyCanAskForARebuild) {
  AddDeformer(kSelfDirtying, "self");
  // Both passes rebuild, because CheckDirty sets DIRTY_DATA again on every pass.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 1);
  }
}

TEST_F(Evaluation, SwitchedOffDeformersAndCachesOffChangeNothing) {
  BaseObject* d = AddDeformer(kShiftDeformer, "d");
  // With the fourth flag FALSE the pass leaves mesh without a deform cache, and gLog shows it
  // never called ModifyObject.
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, FALSE, 0));
  EXPECT_EQ(mesh->GetDeformCache(), nullptr);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  ASSERT_NE(mesh->GetDeformCache(), nullptr);
  // Switching off the only deformer makes the next pass drop the deform cache instead of keeping a
  // stale one.
  d->SetDeformMode(FALSE);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  EXPECT_EQ(mesh->GetDeformCache(), nullptr);
  // Of the three passes, only the one with caches on and the deformer on called ModifyObject.
  EXPECT_EQ(gLog.size(), 1u);
}

TEST_F(Evaluation, ExecutionListRunsByPriorityThenDocumentOrder) {
  // Each call inserts at the top of the document, so an object added later comes earlier in
  // document order.
  auto exec = [&](const char* name, LONG priority) {
    BaseObject* op = BaseObject::Alloc(kExecObject);
    op->SetName(name);
    op->GetDataInstance()->SetLong(1, priority);
    doc->InsertObject(op, nullptr, nullptr);
    return op;
  };
  exec("late", 10);
  exec("early", -10);
  exec("tie", -10);  // inserted first at the top: comes before "early" in document order
  BaseTag* t = mesh->MakeTag(kExecTag);
  t->SetName("tag");
  // "placed" follows "tag" on the mesh, yet it runs first because its priority of 1005 is lower.
  BaseTag* p = mesh->MakeTag(kPlacedTag, t);
  p->SetName("placed");
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // Ascending priority; "tie" and "early" share 4990 and keep their document order.
  EXPECT_EQ(gLog, (std::vector<std::string>{"placed on mesh@1005", "tag on mesh@3000", "tie@4990", "early@4990",
                                            "late@5010"}));
}

// An EXECUTION_INITIAL entry with the lowest LONG offset is expected exactly at -MAXLONGl + 999.
// An EXECUTION_GENERATOR entry with offset MAXLONGl is expected held at MAXLONGl while keeping its
// place last.
TEST(ExecutionList, PlacesAtTheEndsOfTheLongRangeKeepTheirOrder) {
  BaseObject* low = BaseObject::Alloc(Onull);
  BaseObject* mid = BaseObject::Alloc(Onull);
  BaseObject* high = BaseObject::Alloc(Onull);
  PriorityList list;
  list.Add(high, EXECUTION_GENERATOR, MAXLONGl);
  list.Add(mid, EXECUTION_INITIAL, 0);
  list.Add(low, EXECUTION_INITIAL, -MAXLONGl - 1);
  const std::vector<hostctl::ExecutionEntry> sorted = hostctl::ExecutionOrder(list);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0].node, low);
  EXPECT_EQ(sorted[0].priority, -MAXLONGl + 999);
  EXPECT_EQ(sorted[1].node, mid);
  EXPECT_EQ(sorted[2].node, high);
  EXPECT_EQ(sorted[2].priority, MAXLONGl);
  // These nodes never entered a document, so the test frees them itself.
  for (BaseObject* op : {low, mid, high}) BaseObject::Free(op);
}

TEST_F(Evaluation, ABreakEndsThePassAndTheNextPassRebuilds) {
  AddDeformer(kShiftDeformer, "d");
  BaseThread thread;
  // The pass is expected to stop before any deformer runs (gLog stays empty) and to report the
  // break in its stats.
  hostctl::BreakThreadAt(&thread, 1);
  EXPECT_FALSE(doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0));
  EXPECT_TRUE(hostctl::LastEvalStats(doc).broken);
  EXPECT_TRUE(gLog.empty());
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 1);
  // The next pass without a thread rebuilds the deform cache in full: 1 + 1.
  EXPECT_EQ(Deformed()[1], Vector(2, 0, 0));

  BaseThread ended;
  hostctl::EndThread(&ended);
  EXPECT_TRUE(ended.TestBreak());
  BaseThread never;
  // A thread that was never ended answers FALSE every time and still counts each of the five
  // questions.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(never.TestBreak());
  EXPECT_EQ(hostctl::ThreadQuestionCount(&never), 5);
}

// The host program's progress lines hang on every TestBreak question of every thread.
std::vector<const BaseThread*> gAsked;
// Appends each thread asked, so the test can check which questions the observer saw and in what
// order.
void RecordQuestion(const BaseThread* bt) { gAsked.push_back(bt); }

TEST_F(Evaluation, EveryBreakQuestionReachesTheObserver) {
  AddDeformer(kShiftDeformer, "d");
  BaseThread thread;
  // Every question during the pass goes to the observer. Once the observer is cleared, other's
  // second question is no longer recorded.
  hostctl::SetBreakObserver(RecordQuestion);
  ASSERT_TRUE(doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0));
  BaseThread other;
  other.TestBreak();
  hostctl::SetBreakObserver(nullptr);
  other.TestBreak();
  EXPECT_GT(hostctl::ThreadQuestionCount(&thread), 0);
  // Expected: one entry of &thread per question it was asked, then a single &other.
  std::vector<const BaseThread*> expected(size_t(hostctl::ThreadQuestionCount(&thread)), &thread);
  expected.push_back(&other);
  EXPECT_EQ(gAsked, expected);
}

TEST_F(Evaluation, FreedObjectsLoseTheirCache) {
  AddDeformer(kShiftDeformer, "d");
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  const LLONG before = hostctl::OutstandingBlocks();
  BaseObject* m = mesh;
  BaseObject::Free(m);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // Fewer blocks are outstanding after the pass, so the freed mesh's deform cache was released
  // too.
  EXPECT_LT(hostctl::OutstandingBlocks(), before);
}

// Vertex maps named by the modifier's restriction tag weigh its points.
TEST_F(Evaluation, RestrictionTagsSelectVertexMaps) {
  BaseObject* d = AddDeformer(kShiftDeformer, "d");
  // Creates a vertex-map tag on mesh with one weight per value. The restriction tag refers to the
  // map by this name.
  auto map = [&](const char* name, std::vector<Real> values) {
    VariableTag* t = mesh->MakeVariableTag(Tvertexmap, LONG(values.size()));
    t->SetName(name);
    std::copy(values.begin(), values.end(), static_cast<Real*>(t->GetDataAddressW()));
  };
  map("low", {0.25f, 0.5f, 0.0f});
  map("high", {0.75f, 0.0f, 0.0f});
  // Two weights while mesh has three points.
  map("short", {1.0f, 1.0f});
  EXPECT_EQ(mesh->CalcVertexMap(d), nullptr);  // no restriction tag
  BaseTag* r = d->MakeTag(Trestriction);
  ASSERT_NE(r, nullptr);
  struct Case {
    std::vector<const char*> names;
    std::vector<Real> expected;  // empty: no map
  };
  // With several names, the expected weight is the larger one at each point: 0.75 is max(0.25,
  // 0.75) and 0.5 is max(0.5, 0). A missing or wrong-length map contributes nothing.
  const Case cases[] = {
      {{"low"}, {0.25f, 0.5f, 0.0f}},
      {{"low", "high"}, {0.75f, 0.5f, 0.0f}},
      {{"missing"}, {}},
      {{"short"}, {}},  // a map of another length is not this object's
      {{"short", "high"}, {0.75f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    // Every name slot is written, and unused ones get "", so names left over from the previous
    // case cannot take part.
    for (LONG k = 0; k < RESTRICTIONTAG_NAME_COUNT; ++k)
      r->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01 + k, k < LONG(c.names.size()) ? c.names[size_t(k)] : "");
    Real* w = mesh->CalcVertexMap(d);
    if (c.expected.empty()) {
      EXPECT_EQ(w, nullptr) << c.names[0];
    } else {
      ASSERT_NE(w, nullptr) << c.names[0];
      // Compares three weights, one for each of mesh's points.
      EXPECT_EQ(std::vector<Real>(w, w + 3), c.expected) << c.names[0];
    }
    GeFree(w);
  }
  r->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "low");
  r->Message(MSG_UPDATE);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // Slot 1 still names "high", which gives point 1 weight 0. With "low" the weight is 0.5, so x =
  // 1 + 1 × 0.5.
  EXPECT_EQ(Deformed()[1], Vector(1.5f, 0, 0));
}

}  // namespace
