// Hierarchy clones: what each conversion flag makes of a deformed mesh, a spline, a generator
// and a spline generator, and the report form of GetHierarchyClone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "c4d.h"
#include "generator_fixtures.h"
#include "hostctl.h"

namespace {

using namespace genfix;

// "type/points[children]" for a clone hierarchy; non-point objects have no "/points".
std::string Shape(const BaseObject* op) {
  std::ostringstream out;
  out << op->GetType();
  if (const PointObject* po = dynamic_cast<const PointObject*>(op)) out << "/" << po->GetPointCount();
  out << "[";
  for (const BaseObject* c = op->GetDown(); c; c = c->GetNext()) out << (c == op->GetDown() ? "" : " ") << Shape(c);
  out << "]";
  return out.str();
}

class HierarchyClones : public ::testing::Test {
 protected:
  void SetUp() override {
    Register();
    doc = BaseDocument::Alloc();
    // A mesh with an applied deformer and a switched-off one.
    mesh = Triangle("mesh");
    doc->InsertObject(mesh, nullptr, nullptr);
    doc->InsertObject(MakeShift("on", 5.0f), mesh, nullptr);
    BaseObject* off = MakeShift("off");
    off->SetDeformMode(FALSE);
    doc->InsertObject(off, mesh, static_cast<BaseObject*>(mesh->GetDown()));
    // A cubic spline of three points with one point per span: a line form of five.
    spline = SplineObject::Alloc(3, SPLINETYPE_CUBIC);
    spline->GetPointW()[1] = Vector(100, 0, 0);
    spline->GetPointW()[2] = Vector(100, 100, 0);
    spline->SetParameter(DescID(SPLINEOBJECT_INTERPOLATION), GeData(LONG(2)), 0);
    spline->SetParameter(DescID(SPLINEOBJECT_SUB), GeData(LONG(1)), 0);
    doc->InsertObject(spline, nullptr, nullptr);
    // A generator of a null holding the clone of its triangle; it sits 7 units up.
    gen = MakeGenerator("gen");
    gen->SetMl(MatrixMove(Vector(0, 7, 0)));
    doc->InsertObject(gen, nullptr, nullptr);
    doc->InsertObject(Triangle("t"), gen, nullptr);
    // A generator whose result is a linear spline of three points.
    splineGen = MakeGenerator("splinegen");
    splineGen->SetParameter(DescID(GEN_RESULT), GeData(RESULT_SPLINE), 0);
    doc->InsertObject(splineGen, nullptr, nullptr);
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    caller = BaseObject::Alloc(Onull);
  }
  void TearDown() override {
    BaseObject::Free(caller);
    BaseDocument::Free(doc);
  }
  std::string CloneShape(BaseObject* obj, LONG flags) {
    BaseObject* c = caller->GetHierarchyClone(nullptr, obj, flags, nullptr, nullptr);
    if (!c) return "NULL";
    const std::string s = Shape(c);
    BaseObject::Free(c);
    return s;
  }

  BaseDocument* doc = nullptr;
  PolygonObject* mesh = nullptr;
  SplineObject* spline = nullptr;
  BaseObject* gen = nullptr;
  BaseObject* splineGen = nullptr;
  BaseObject* caller = nullptr;
};

TEST_F(HierarchyClones, FlagsConvertWhatTheViewsShow) {
  const std::string shift = std::to_string(kShift) + "[]";
  const std::string generator = std::to_string(kGenerator);
  struct Case {
    const char* input;
    BaseObject* obj;
    LONG flags;
    std::string shape;
  };
  const std::string deformedMesh = "5100/3[" + shift + "]";  // the switched-off deformer stays
  const Case cases[] = {
      {"mesh", mesh, 1, "5100/3[" + shift + " " + shift + "]"},
      {"mesh", mesh, 2, deformedMesh},
      {"mesh", mesh, 4, deformedMesh},
      {"mesh", mesh, 8, deformedMesh},
      {"mesh", mesh, 6, deformedMesh},
      {"spline", spline, 1, "5101/3[]"},
      {"spline", spline, 2, "5101/3[]"},
      {"spline", spline, 4, "5137/5[]"},
      {"spline", spline, 8, "5101/3[]"},
      {"spline", spline, 6, "5137/5[]"},
      {"generator", gen, 1, generator + "[5100/3[]]"},
      {"generator", gen, 2, "5140[5100/3[]]"},
      {"generator", gen, 4, generator + "[5100/3[]]"},
      {"generator", gen, 8, generator + "[5100/3[]]"},
      {"generator", gen, 6, "5140[5100/3[]]"},
      {"spline generator", splineGen, 1, generator + "[]"},
      {"spline generator", splineGen, 2, "5101/3[]"},
      {"spline generator", splineGen, 4, "5137/3[]"},
      {"spline generator", splineGen, 8, "5101/3[]"},
      {"spline generator", splineGen, 6, "5137/3[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(CloneShape(c.obj, c.flags), c.shape) << c.input << " flags " << c.flags;
}

TEST_F(HierarchyClones, ConversionsKeepLocalMatricesDeformModesAndTheDeformedPoints) {
  BaseObject* m = caller->GetHierarchyClone(nullptr, mesh, HIERARCHYCLONEFLAGS_ASPOLY, nullptr, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(static_cast<PointObject*>(m)->GetPointR()[1], Vector(15, 0, 0));
  ASSERT_NE(m->GetDown(), nullptr);
  EXPECT_FALSE(m->GetDown()->GetDeformMode());
  EXPECT_FALSE(m->GetBit(BIT_CONTROLOBJECT));
  BaseObject::Free(m);
  BaseObject* g = caller->GetHierarchyClone(nullptr, gen, HIERARCHYCLONEFLAGS_ASPOLY, nullptr, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetMl().off, Vector(0, 7, 0));
  EXPECT_FALSE(g->GetDown()->GetBit(BIT_CONTROLOBJECT));
  BaseObject::Free(g);
}

TEST_F(HierarchyClones, TheReportFormReturnsNothingAndListsTheObject) {
  const LLONG blocks = hostctl::OutstandingBlocks();
  Bool dirty = FALSE;
  EXPECT_EQ(caller->GetHierarchyClone(nullptr, mesh, HIERARCHYCLONEFLAGS_ASPOLY, &dirty, nullptr), nullptr);
  EXPECT_TRUE(dirty);  // the first call for obj
  dirty = FALSE;
  EXPECT_EQ(caller->GetHierarchyClone(nullptr, mesh, HIERARCHYCLONEFLAGS_ASPOLY, &dirty, nullptr), nullptr);
  EXPECT_FALSE(dirty);
  mesh->SetMl(MatrixMove(Vector(1, 0, 0)));
  EXPECT_EQ(caller->GetHierarchyClone(nullptr, mesh, HIERARCHYCLONEFLAGS_ASPOLY, &dirty, nullptr), nullptr);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);

  // The calls listed mesh: touching the list marks it, a new list forgets it.
  caller->NewDependenceList();
  EXPECT_EQ(caller->GetHierarchyClone(nullptr, mesh, HIERARCHYCLONEFLAGS_ASPOLY, &dirty, nullptr), nullptr);
  caller->NewDependenceList();
  caller->TouchDependenceList();
  EXPECT_FALSE(mesh->GetBit(BIT_CONTROLOBJECT));
  EXPECT_EQ(caller->GetHierarchyClone(nullptr, mesh, HIERARCHYCLONEFLAGS_ASPOLY, &dirty, nullptr), nullptr);
  caller->TouchDependenceList();
  EXPECT_TRUE(mesh->GetBit(BIT_CONTROLOBJECT));
}

}  // namespace
