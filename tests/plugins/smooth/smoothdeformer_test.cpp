// The smoothing deformer through the host's evaluation: repeatable results, the weights from
// vertex maps, its falloff and effectors, dirty tracking, cancellation and short memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_eval.h"
#include "hostctl_view.h"
#include "randomfalloff.h"
#include "smoothdeformer.h"
#include "smoothoperator.h"
#include "testmeshes.h"

namespace {

constexpr LONG kEffector = 1999501;

// An effector whose falloff is the host's "no falloff": it gives 1 everywhere.
class Effector : public ObjectData {
 public:
  static NodeData* Alloc() {
    Effector* e = gNew Effector;
    if (e) e->falloff = C4D_Falloff::Alloc();
    return e;
  }
  ~Effector() override { C4D_Falloff::Free(falloff); }
  Bool Message(GeListNode*, LONG type, void* data) override {
    if (type != MSG_GET_EFFECTOR_FALLOFF) return TRUE;
    static_cast<EffectorQuery*>(data)->falloff = falloff;
    return TRUE;
  }
  C4D_Falloff* falloff = nullptr;
};

// A 4 x 4 grid of unit quads in the x-y plane with its centre point lifted along z.
PolygonObject* LiftedGrid() {
  testmeshes::TestMesh m = testmeshes::Grid(4, 4);
  for (Vector& p : m.points) p -= Vector(2, 2, 0);
  m.points[12].z = 1;
  return testmeshes::MakePolygonObject(m);
}

bool SameBits(const Vector* a, const Vector* b, LONG n) { return std::memcmp(a, b, sizeof(Vector) * size_t(n)) == 0; }

class Deformer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // In-process registrations have no res folder, so no icon.
    ASSERT_TRUE(RegisterObjectPlugin(ID_SMOOTH_DEFORMER, "Smooth Deformer", OBJECT_MODIFIER, SmoothDeformer::Alloc,
                                     "", "", 0));
    ASSERT_TRUE(RegisterFalloffPlugin(ID_CONE_FALLOFF, "Cone", 0, RandomFalloff::Alloc, ""));
    ASSERT_TRUE(RegisterObjectPlugin(kEffector, "Effector", 0, Effector::Alloc, "", "", 0));
  }
  void SetUp() override {
    doc = BaseDocument::Alloc();
    mesh = LiftedGrid();
    doc->InsertObject(mesh, nullptr, nullptr);
    mod = BaseObject::Alloc(ID_SMOOTH_DEFORMER);
    ASSERT_NE(mod, nullptr);
    doc->InsertObject(mod, mesh, nullptr);
    bc = mod->GetDataInstance();
    bc->SetBool(SMOOTHDEFORMER_FIXBORDER, TRUE);
  }
  void TearDown() override { BaseDocument::Free(doc); }

  SmoothDeformer* Data() const { return static_cast<SmoothDeformer*>(mod->GetNodeData()); }
  const Vector* Evaluate() {
    EXPECT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    BaseObject* c = mesh->GetDeformCache();
    return c ? static_cast<PointObject*>(c)->GetPointR() : mesh->GetPointR();
  }
  BaseObject* AddEffector(BaseObject* parent = nullptr) {
    BaseObject* e = BaseObject::Alloc(kEffector);
    doc->InsertObject(e, parent, nullptr);
    return e;
  }
  void ListEffectors(std::vector<BaseObject*> objects) {
    InExcludeData list;
    for (BaseObject* o : objects) list.InsertObject(o, 1);
    bc->SetData(SMOOTHDEFORMER_EFFECTORS, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
    mod->Message(MSG_UPDATE);
  }

  BaseDocument* doc = nullptr;
  PolygonObject* mesh = nullptr;
  BaseObject* mod = nullptr;
  BaseContainer* bc = nullptr;
};

TEST_F(Deformer, DefaultsAndRegistration) {
  EXPECT_EQ(bc->GetReal(SMOOTHDEFORMER_STRENGTH), 100.0f);
  EXPECT_EQ(bc->GetLong(SMOOTHDEFORMER_ITERATIONS), 1);
  EXPECT_EQ(bc->GetLong(SMOOTHDEFORMER_MODE), SMOOTH_MODE_EDGELENGTH);
  EXPECT_TRUE(bc->GetBool(SMOOTHDEFORMER_FIXBORDER));
  EXPECT_FALSE(bc->GetBool(SMOOTHDEFORMER_SQUARED));
  EXPECT_EQ(mod->GetInfo(), OBJECT_MODIFIER);
  PriorityList list;
  EXPECT_TRUE(Data()->AddToExecution(mod, &list));
  const std::vector<hostctl::ExecutionEntry> order = hostctl::ExecutionOrder(list);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0].priority, EXECUTION_GENERATOR - 1000);
}

TEST_F(Deformer, EvaluatingTwiceGivesTheSamePoints) {
  const std::vector<Vector> original(mesh->GetPointR(), mesh->GetPointR() + 25);
  const Vector* deformed = Evaluate();
  const std::vector<Vector> first(deformed, deformed + 25);
  EXPECT_LT(first[12].z, 0.5f);                 // the bump is smoothed away
  EXPECT_EQ(first[0], original[0]);             // the border is kept
  EXPECT_TRUE(SameBits(mesh->GetPointR(), original.data(), 25));  // the object's own points stay
  mod->SetDirty(DIRTY_DATA);                    // a forced rebuild starts from them again
  EXPECT_TRUE(SameBits(Evaluate(), first.data(), 25));
  EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 1);
}

TEST_F(Deformer, SwitchedOffOrOnOtherObjectsItChangesNothing) {
  mod->SetDeformMode(FALSE);
  EXPECT_EQ(Evaluate()[12].z, 1.0f);
  EXPECT_EQ(mesh->GetDeformCache(), nullptr);

  SplineObject* spline = SplineObject::Alloc(3, 0);
  spline->GetPointW()[1] = Vector(0, 1, 0);
  EXPECT_TRUE(Data()->ModifyObject(mod, doc, spline, Matrix(), Matrix(), 1, 0, nullptr));
  EXPECT_EQ(spline->GetPointR()[1], Vector(0, 1, 0));
  BaseObject* s = spline;
  BaseObject::Free(s);
  EXPECT_TRUE(Data()->ModifyObject(mod, doc, nullptr, Matrix(), Matrix(), 1, 0, nullptr));
}

// Weighting: a vertex map restricts, the falloff scales, effectors sum.
TEST_F(Deformer, WeightsFromAVertexMap) {
  VariableTag* map = mesh->MakeVariableTag(Tvertexmap, 25);
  map->SetName("w");
  BaseTag* r = mod->MakeTag(Trestriction);
  r->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "w");
  EXPECT_EQ(Evaluate()[12].z, 1.0f);  // every weight 0: nothing moves
  static_cast<Real*>(map->GetDataAddressW())[12] = 1.0f;
  EXPECT_LT(Evaluate()[12].z, 0.5f);
}

TEST_F(Deformer, WeightsFromItsFalloff) {
  // A cone along z, 2 units wide at the default size 100 scaled by 0.02: the bump lies inside.
  bc->SetLong(SMOOTHDEFORMER_FALLOFFTYPE, ID_CONE_FALLOFF);
  bc->SetReal(FALLOFF_SCALE, 0.02f);
  bc->SetBool(FALLOFF_CLAMP, TRUE);
  ASSERT_TRUE(Data()->falloff->SetMode(ID_CONE_FALLOFF, bc));
  mod->Message(MSG_UPDATE);
  EXPECT_LT(Evaluate()[12].z, 0.5f);
  EXPECT_EQ(Data()->GetHandleCount(mod), 8);

  // Moved away, the cone leaves every point at weight 0.
  mod->SetMl(MatrixMove(Vector(50, 0, 0)));
  EXPECT_EQ(Evaluate()[12].z, 1.0f);

  // With a vertex map as well, each weight is the product: a map of 0 keeps the bump.
  mod->SetMl(Matrix());
  VariableTag* map = mesh->MakeVariableTag(Tvertexmap, 25);
  map->SetName("w");
  mod->MakeTag(Trestriction)->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "w");
  EXPECT_EQ(Evaluate()[12].z, 1.0f);
}

TEST_F(Deformer, WeightsFromEffectors) {
  BaseObject* plain = BaseObject::Alloc(Onull);
  doc->InsertObject(plain, nullptr, nullptr);
  ListEffectors({plain});
  EXPECT_EQ(Evaluate()[12].z, 1.0f);  // only non-effectors: every weight 0

  BaseObject* a = AddEffector();
  BaseObject* b = AddEffector();
  ListEffectors({plain, a, b});
  GeArray<float> weights;
  ASSERT_TRUE(Data()->ApplyEffectors(mod, doc, mesh, Matrix(), Matrix(), nullptr, weights));
  ASSERT_EQ(weights.count, 25);
  for (LONG i = 0; i < 25; ++i) EXPECT_EQ(weights[i], 2.0f);  // overlapping effectors add up
  EXPECT_LT(Evaluate()[12].z, 0.5f);
}

TEST_F(Deformer, EffectorsAndTheirParentsMarkItDirty) {
  BaseObject* parent = BaseObject::Alloc(Onull);
  doc->InsertObject(parent, nullptr, nullptr);
  BaseObject* e = AddEffector(parent);
  BaseObject* unrelated = BaseObject::Alloc(Onull);
  doc->InsertObject(unrelated, nullptr, nullptr);
  ListEffectors({e});
  Data()->CheckDirty(mod, doc);
  struct Case {
    const char* what;
    BaseObject* moved;
    bool dirty;
  };
  for (const Case& c : {Case{"effector", e, true}, Case{"its parent", parent, true}, Case{"unrelated", unrelated, false},
                        Case{"nothing", nullptr, false}}) {
    if (c.moved) c.moved->SetMl(MatrixMove(Vector(1, 2, 3)) * c.moved->GetMl());
    const ULONG before = mod->GetDirty(DIRTY_DATA);
    Data()->CheckDirty(mod, doc);
    EXPECT_EQ(mod->GetDirty(DIRTY_DATA) != before, c.dirty) << c.what;
  }
}

// The thread is asked once per iteration; a break keeps the iterations done. More iterations than
// the description allows (set past it) take the most it allows, 20: the thread is asked 20 times
// (a 21st question would break the run off). Either way the points are those of an unbroken run
// of the iterations done, at the strength they were given (the strength is spread over them).
TEST_F(Deformer, IterationsStopAtABreakOrAtTheDescriptionsMaximum) {
  bc->SetLong(SMOOTHDEFORMER_MODE, SMOOTH_MODE_UNIFORM);
  const struct {
    const char* name;
    LONG iterations;
    Real strength;
    LONG breakAt;
    LONG done;           // iterations done, one question each
    Real doneStrength;   // the strength of an unbroken run of them
  } cases[] = {
      {"BreakAfterTheFirstOfThree", 3, 3.0f, 1, 1, 1.0f},
      {"CountPastTheMaximum", 2147483647, 100.0f, 21, 20, 100.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bc->SetLong(SMOOTHDEFORMER_ITERATIONS, c.iterations);
    bc->SetReal(SMOOTHDEFORMER_STRENGTH, c.strength);
    PolygonObject* broken = LiftedGrid();
    BaseThread thread;
    hostctl::BreakThreadAt(&thread, c.breakAt);
    ASSERT_TRUE(Data()->ModifyObject(mod, doc, broken, Matrix(), Matrix(), 1, 0, &thread));
    EXPECT_EQ(hostctl::ThreadQuestionCount(&thread), c.done);

    bc->SetLong(SMOOTHDEFORMER_ITERATIONS, c.done);
    bc->SetReal(SMOOTHDEFORMER_STRENGTH, c.doneStrength);
    PolygonObject* unbroken = LiftedGrid();
    ASSERT_TRUE(Data()->ModifyObject(mod, doc, unbroken, Matrix(), Matrix(), 1, 0, nullptr));
    EXPECT_TRUE(SameBits(broken->GetPointR(), unbroken->GetPointR(), 25));
    EXPECT_LT(unbroken->GetPointR()[12].z, 1.0f);
    PolygonObject::Free(broken);
    PolygonObject::Free(unbroken);
  }
}

// Short memory anywhere in one deformation leaves the mesh either untouched or smoothed as with
// memory, never smoothed with the wrong weights.
TEST_F(Deformer, ShortMemoryLeavesTheMeshWholeOrWeighted) {
  bc->SetLong(SMOOTHDEFORMER_FALLOFFTYPE, ID_CONE_FALLOFF);
  bc->SetReal(FALLOFF_SCALE, 0.02f);
  bc->SetBool(FALLOFF_CLAMP, TRUE);
  ASSERT_TRUE(Data()->falloff->SetMode(ID_CONE_FALLOFF, bc));
  BaseObject* e = AddEffector();
  ListEffectors({e});
  PolygonObject* expected = LiftedGrid();
  ASSERT_TRUE(Data()->ModifyObject(mod, doc, expected, Matrix(), Matrix(), 1, 0, nullptr));
  PolygonObject* lifted = LiftedGrid();
  const LLONG before = hostctl::OutstandingBlocks();
  LLONG unchanged = 0;
  hostctl::SweepAllocationFailures([&](LLONG) {
    PolygonObject* op = static_cast<PolygonObject*>(lifted->GetClone(0));
    if (!op) return;
    EXPECT_TRUE(Data()->ModifyObject(mod, doc, op, Matrix(), Matrix(), 1, 0, nullptr));
    const bool same = SameBits(op->GetPointR(), lifted->GetPointR(), 25);
    if (same) ++unchanged;
    EXPECT_TRUE(same || SameBits(op->GetPointR(), expected->GetPointR(), 25));
    PolygonObject::Free(op);
  });
  EXPECT_GT(unchanged, 0);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  PolygonObject::Free(expected);
  PolygonObject::Free(lifted);
}

TEST_F(Deformer, DrawingAndHandlesFollowTheSwitch) {
  bc->SetLong(SMOOTHDEFORMER_FALLOFFTYPE, ID_CONE_FALLOFF);
  ASSERT_TRUE(Data()->falloff->SetMode(ID_CONE_FALLOFF, bc));
  BaseDraw bd;
  BaseDrawHelp bh(doc, mod->GetMg());
  Data()->Draw(mod, DRAWPASS_OBJECT, &bd, &bh);
  EXPECT_FALSE(hostctl::Recording(&bd).empty());
  Vector p, dir;
  Data()->GetHandle(mod, 1, p, dir);
  EXPECT_EQ(p, Vector(25, 0, 100));  // radius 0.25 and height 1 at the default size 100
  Data()->SetHandle(mod, 1, Vector(30, 0, 50));
  EXPECT_EQ(bc->GetReal(CONEFALLOFF_OUTER_RADIUSB), 0.3f);
  EXPECT_EQ(bc->GetReal(CONEFALLOFF_OUTER_HEIGHTB), 0.5f);

  mod->SetDeformMode(FALSE);
  hostctl::ClearRecording(&bd);
  EXPECT_EQ(Data()->Draw(mod, DRAWPASS_HANDLES, &bd, &bh), TRUE);
  EXPECT_TRUE(hostctl::Recording(&bd).empty());

  // A copy carries the falloff's state.
  BaseObject* copy = static_cast<BaseObject*>(mod->GetClone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<SmoothDeformer*>(copy->GetNodeData())->falloff->GetMode(), ID_CONE_FALLOFF);
  BaseObject::Free(copy);
}

}  // namespace
