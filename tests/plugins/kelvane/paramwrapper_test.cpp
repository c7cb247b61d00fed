// Scaling parametric primitives through their size parameters: the wrappers, the analysis of
// how the extents grow, the solve, and the per-object scale step in object mode.
#include "paramwrapper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "globoperation.h"
#include "hostctl.h"
#include "kelvane_scene.h"
#include "opoperation.h"
#include "workingset.h"

using namespace kelvanetest;

namespace {

const BaseContainer kNoSettings;

LReal Param(BaseObject* op, LONG id) {
  GeData d;
  op->GetParameter(DescID(id), d, 0);
  return d.GetLReal();
}

Vector VectorParam(BaseObject* op, LONG id) {
  GeData d;
  op->GetParameter(DescID(id), d, 0);
  return d.GetVector();
}

void SetParam(BaseObject* op, LONG id, Real v) { op->SetParameter(DescID(id), GeData(v), 0); }

BaseObject* MakePrimitive(LONG type) {
  BaseObject* op = BaseObject::Alloc(type);
  if (op) op->SetName("Primitive");
  return op;
}

// --- Wrappers ---------------------------------------------------------------------------------

struct WrapperCase {
  const char* name;
  LONG type;
  LONG numDof;
  LVector value;   // get() on the defaults
};

class WrapperTable : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(WrapperTable, ReadsTheDefaultsAndWritesThemBack) {
  const WrapperCase& c = GetParam();
  BaseObject* op = MakePrimitive(c.type);
  ASSERT_TRUE(op);
  SmartPtr<ParamWrapper> w = ParamWrapper::alloc(op);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->getNumDof(), c.numDof);
  LVector v(-7, -7, -7);
  w->get(v);
  for (LONG i = 0; i < 3; ++i) EXPECT_EQ(v[i], i < c.numDof ? c.value[i] : -7.0) << i;
  // Writing a doubled value reads back doubled.
  w->set(v * 2.0);
  LVector back(-7, -7, -7);
  w->get(back);
  for (LONG i = 0; i < c.numDof; ++i) EXPECT_EQ(back[i], 2 * c.value[i]) << i;
  w.Release();
  BaseObject::Free(op);
}

const WrapperCase kWrapperCases[] = {
    {"Cube", Ocube, 3, LVector(200, 200, 200)},
    {"Sphere", Osphere, 1, LVector(100, 0, 0)},
    {"Cone", Ocone, 2, LVector(100, 200, 0)},         // larger radius, height
    {"Torus", Otorus, 2, LVector(120, 20, 0)},        // outer ring radius, pipe
    {"Disc", Odisc, 1, LVector(100, 0, 0)},
    {"Tube", Otube, 2, LVector(100, 100, 0)},
    {"Plane", Oplane, 2, LVector(400, 400, 0)},
    {"Landscape", Ofractal, 3, LVector(400, 100, 400)},
    {"Cylinder", Ocylinder, 2, LVector(50, 200, 0)},
    {"SinglePolygon", Osinglepoly, 2, LVector(200, 200, 0)},
    {"Null", Onull, 0, LVector()},
};

INSTANTIATE_TEST_SUITE_P(ParamWrapper, WrapperTable, ::testing::ValuesIn(kWrapperCases),
                         [](const ::testing::TestParamInfo<WrapperCase>& i) { return std::string(i.param.name); });

TEST(ParamWrapper, ConeScalesTheSmallerRadiusWithTheLarger) {
  BaseObject* op = MakePrimitive(Ocone);
  SetParam(op, 1130, 100);
  SetParam(op, 1131, 50);
  SmartPtr<ParamWrapper> w = ParamWrapper::alloc(op);
  w->set(LVector(200, 300, 0));
  EXPECT_EQ(Param(op, 1130), 200);
  EXPECT_EQ(Param(op, 1131), 100);
  EXPECT_EQ(Param(op, 1132), 300);
  // A zero smaller radius stays zero; the larger one takes the value.
  SetParam(op, 1130, 0);
  SetParam(op, 1131, 80);
  w->set(LVector(40, 300, 0));
  EXPECT_EQ(Param(op, 1130), 0);
  EXPECT_EQ(Param(op, 1131), 40);
  w.Release();
  BaseObject::Free(op);
}

// --- Analysis ---------------------------------------------------------------------------------

// Growth per unit of each degree of freedom, column by column, on the defaults; the analysis
// works on a clone, so the object keeps its parameters.
TEST(AnalzeParameters, GrowthOfTheHalfExtents) {
  const struct {
    LONG type;
    LMatrix growth;
  } cases[] = {
      {Ocube, LMatrix(LVector(), LVector(0.5, 0, 0), LVector(0, 0.5, 0), LVector(0, 0, 0.5))},
      {Otorus, LMatrix(LVector(), LVector(1, 0, 1), LVector(0, 1, 0), LVector())},
      {Ocone, LMatrix(LVector(), LVector(1, 0, 1), LVector(0, 0.5, 0), LVector())},
  };
  for (const auto& c : cases) {
    BaseObject* op = MakePrimitive(c.type);
    const BaseContainer before = op->GetData();
    EXPECT_EQ(AnalzeParameters(op), c.growth) << c.type;
    EXPECT_TRUE(op->GetData() == before) << c.type;
    BaseObject::Free(op);
  }
}

// A zero parameter is measured at 0.001 with the step 0.0001 (in single precision).
TEST(AnalzeParameters, ZeroParameterIsMeasuredNearZero) {
  BaseObject* op = MakePrimitive(Osphere);
  SetParam(op, 1110, 0);
  const LMatrix r = AnalzeParameters(op);
  const LReal expected = (LReal(0.0011f) - LReal(0.001f)) / LReal(Real(0.0001));
  const LReal measured = (LReal(Real(0.001) + Real(0.0001)) - LReal(Real(0.001))) * (1.0 / LReal(Real(0.0001)));
  EXPECT_NEAR(r.v1.x, expected, 1e-3);
  EXPECT_EQ(r.v1.x, measured);
  BaseObject::Free(op);
}

TEST(AnalzeParameters, ObjectWithoutSizeParametersGivesZero) {
  BaseObject* op = MakeNull("Null");
  const LMatrix r = AnalzeParameters(op);
  EXPECT_EQ(r, LMatrix(LVector(), LVector(), LVector(), LVector()));
  BaseObject::Free(op);
}

// --- Solve ------------------------------------------------------------------------------------

TEST(ScaleSolve, InitPrintsTheParameterMatrixRows) {
  BaseObject* op = MakePrimitive(Otorus);
  hostctl::ClearConsole();
  ScaleSolve solve;
  solve.Init(op, LMatrix(), 0, -1);
  EXPECT_EQ(solve.numDof, 2);
  EXPECT_EQ(solve.params, LVector(120, 20, 0));
  const std::vector<std::string> expected = {"P 1.000000 0.000000 0.000000",
                                             "P 0.000000 1.000000 0.000000",
                                             "P 1.000000 0.000000 0.000000"};
  EXPECT_EQ(hostctl::ConsoleLines(), expected);
  solve.wrapper.Release();
  BaseObject::Free(op);
}

TEST(ScaleSolve, NullObjectHasNoDegreesOfFreedom) {
  BaseObject* op = MakeNull("Null");
  hostctl::ClearConsole();
  ScaleSolve solve;
  solve.Init(op, LMatrix(), 0, -1);
  EXPECT_EQ(solve.numDof, 0);
  EXPECT_TRUE(hostctl::ConsoleLines().empty());
  solve.wrapper.Release();
  BaseObject::Free(op);
}

// Hand-made matrices: the failures are reported and p stays as it was.
struct SolveFault {
  const char* name;
  LMatrix paramMatrix;
  LVector p;
  const char* line;
};

class SolveFaults : public ::testing::TestWithParam<SolveFault> {};

TEST_P(SolveFaults, ReportAndLeaveParametersUnchanged) {
  const SolveFault& c = GetParam();
  ScaleSolve solve;
  solve.numDof = 1;
  solve.paramMatrix = c.paramMatrix;
  solve.target = LVector(10, 10, 10);
  LVector p = c.p;
  hostctl::ClearConsole();
  EXPECT_EQ(solve.SolveAxis(0, p), 0);
  EXPECT_EQ(p, c.p);
  EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{c.line});
}

const SolveFault kSolveFaults[] = {
    // Zero extents: no corner lies on the positive side.
    {"ZeroExtent", LMatrix(LVector(), LVector(), LVector(), LVector()), LVector(5, 0, 0),
     "  bad parameter matrix"},
    // The extent along x shrinks as the parameter grows: the pivot entry is zero.
    {"ZeroPivotEntry", LMatrix(LVector(), LVector(-1, 0, 0), LVector(), LVector()),
     LVector(-5, 0, 0), "  bad parameter matrix"},
};

INSTANTIATE_TEST_SUITE_P(ScaleSolve, SolveFaults, ::testing::ValuesIn(kSolveFaults),
                         [](const ::testing::TestParamInfo<SolveFault>& i) { return std::string(i.param.name); });

// --- The scale step in object mode ---------------------------------------------------------

// One primitive in object mode, scaled about the world origin along the world axes.
struct PrimitiveScene : Doc {
  BaseObject* op;
  WorkingSet set;
  GlobScaleOperation scale;
  Settings settings;

  explicit PrimitiveScene(BaseObject* object, const Vector& at = Vector()) : op(Add(object)) {
    op->SetMg(MatrixMove(at));
    Select(op);
    settings.doc = doc;
    settings.mode = doc->GetMode();
    GetWorkingObjectsSet(doc, nullptr, kNoSettings, set, 1);
  }

  // One drag step with the given factors; the first call makes each entry's step.
  void Step(const LVector& factors, LONG lead = 0, LONG other = -1) {
    scale.factors = factors;
    scale.leadAxis = lead;
    scale.otherAxis = other;
    for (SmartPtr<ObjInfo>& r : set) {
      if (!r->op && r->InitMore(doc, nullptr, kNoSettings)) r->op = scale.AllocOpOperation(settings, *r);
      if (r->op) r->op->Apply(*r, scale, settings);
    }
  }
};

TEST(ScalePrimitive, CubeTimesTwoAlongXDoublesItsXSize) {
  PrimitiveScene s(MakePrimitive(Ocube), Vector(10, 5, 0));
  s.Step(LVector(2, 1, 1));
  EXPECT_EQ(VectorParam(s.op, 1100), Vector(400, 200, 200));
  EXPECT_EQ(s.op->GetMg(), MatrixMove(Vector(20, 5, 0)));
  // Steps start from the drag-start parameters: they do not accumulate.
  s.Step(LVector(1.5, 1, 1));
  EXPECT_EQ(VectorParam(s.op, 1100), Vector(300, 200, 200));
  EXPECT_EQ(s.op->GetMg(), MatrixMove(Vector(15, 5, 0)));
}

TEST(ScalePrimitive, ConeLargerRadiusFollowsTheDrag) {
  BaseObject* cone = MakePrimitive(Ocone);
  SetParam(cone, 1130, 100);
  SetParam(cone, 1131, 50);
  PrimitiveScene s(cone);
  s.Step(LVector(2, 1, 1));
  EXPECT_EQ(Param(cone, 1130), 200);
  EXPECT_EQ(Param(cone, 1131), 100);
  EXPECT_EQ(Param(cone, 1132), 200);
}

TEST(ScalePrimitive, TorusInTheRingPlaneKeepsItsPipe) {
  PrimitiveScene s(MakePrimitive(Otorus));
  hostctl::ClearConsole();
  s.Step(LVector(2, 1, 1));
  EXPECT_EQ(Param(s.op, 1150), 220);
  EXPECT_EQ(Param(s.op, 1151), 20);
  // The analysis runs once per drag.
  s.Step(LVector(2, 1, 1));
  EXPECT_EQ(hostctl::ConsoleLines().size(), 3u);
}

// A corner drag solves the other axis first and the lead axis last, which wins for a sphere.
TEST(ScalePrimitive, SphereTakesTheLeadAxis) {
  PrimitiveScene s(MakePrimitive(Osphere));
  s.Step(LVector(2, 3, 1), 1, 0);
  EXPECT_EQ(Param(s.op, 1110), 300);
  PrimitiveScene t(MakePrimitive(Osphere));
  t.Step(LVector(2, 3, 1), 0, 1);
  EXPECT_EQ(Param(t.op, 1110), 200);
}

TEST(ScalePrimitive, NullObjectOnlyMoves) {
  PrimitiveScene s(MakeNull("Null"), Vector(4, 4, 0));
  const BaseContainer before = s.op->GetData();
  s.Step(LVector(2, 0.5, 1));
  EXPECT_EQ(s.op->GetMg(), MatrixMove(Vector(8, 2, 0)));
  EXPECT_TRUE(s.op->GetData() == before);
}

// A negative edge length makes the extent shrink as the parameter grows: the solve refuses
// instead of dividing by zero, and the cube keeps its size while its origin still moves.
TEST(ScalePrimitive, ZeroPivotLeavesParametersUnchanged) {
  BaseObject* cube = MakePrimitive(Ocube);
  cube->SetParameter(DescID(1100), GeData(Vector(-200, 200, 200)), 0);
  PrimitiveScene s(cube, Vector(10, 0, 0));
  hostctl::ClearConsole();
  s.Step(LVector(2, 1, 1));
  EXPECT_EQ(VectorParam(cube, 1100), Vector(-200, 200, 200));
  EXPECT_EQ(cube->GetMg().off, Vector(20, 0, 0));
  const std::vector<std::string> lines = hostctl::ConsoleLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "  bad parameter matrix");
}

// Whatever allocation of the step fails, it never writes a parameter that is not a number.
TEST(ScalePrimitive, AllocationFailuresLeaveFiniteParameters) {
  for (LLONG k = 1;; ++k) {
    PrimitiveScene s(MakePrimitive(Ocube));
    hostctl::ResetAllocator();
    hostctl::FailAllocation(k);
    s.Step(LVector(2, 1, 1));
    const bool hit = hostctl::FailedCount() > 0;
    hostctl::StopFailing();
    const Vector v = VectorParam(s.op, 1100);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << k;
    EXPECT_TRUE(v.x == 200 || v.x == 400) << k << " " << v.x;
    if (!hit) break;
  }
  hostctl::ResetAllocator();
}

}  // namespace
