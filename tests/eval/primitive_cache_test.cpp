// The polygon forms the pass keeps as the caches of parametric primitives: their shapes reach the
// primitives' bounds and face outwards, and they follow the parameters and the primitive's switch.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"
#include "hostctl.h"

namespace {

class PrimitiveCaches : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = BaseDocument::Alloc();
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override { BaseDocument::Free(doc); }
  BaseObject* Add(LONG type) {
    BaseObject* op = BaseObject::Alloc(type);
    if (op) doc->InsertObject(op, nullptr, nullptr);
    return op;
  }
  Bool Pass() { return doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0); }
  BaseDocument* doc = nullptr;
};

struct FormCase {
  const char* name;
  LONG type;
  std::vector<std::pair<LONG, Real>> params;  // set before the pass
  LONG points, polygons;
  bool closed;  // a solid; else flat, facing +y
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveForms : public PrimitiveCaches, public ::testing::WithParamInterface<FormCase> {};

TEST_P(PrimitiveForms, ReachTheBoundsAndFaceOutwards) {
  const FormCase& c = GetParam();
  BaseObject* op = Add(c.type);
  ASSERT_NE(op, nullptr);
  op->SetMg(MatrixMove(Vector(10, 20, 30)));
  for (const auto& p : c.params) ASSERT_TRUE(op->SetParameter(DescID(p.first), GeData(p.second), 0));
  ASSERT_TRUE(Pass());
  const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op->GetCache());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->GetName(), op->GetName());
  EXPECT_EQ(poly->GetMl(), Matrix());  // placed by the primitive's matrix, as a generator's cache
  ASSERT_EQ(poly->GetPointCount(), c.points);
  ASSERT_EQ(poly->GetPolygonCount(), c.polygons);
  const Vector* p = poly->GetPointR();
  const CPolygon* v = poly->GetPolygonR();
  ASSERT_TRUE(CornersInRange(v, c.polygons, c.points));

  // The points span exactly the primitive's bounds.
  Vector lo = p[0], hi = p[0];
  for (LONG i = 1; i < c.points; ++i) lo = VectorMin(lo, p[i]), hi = VectorMax(hi, p[i]);
  EXPECT_EQ(hi, op->GetRad());
  EXPECT_EQ(lo, -op->GetRad());

  // (b - a) × (c - a) points outwards: a solid's signed volume is positive and every directed
  // edge meets its reverse once; a flat shape faces +y.
  LReal volume = 0;
  std::map<std::pair<LONG, LONG>, LONG> edges;
  for (LONG i = 0; i < c.polygons; ++i) {
    const LONG n = v[i].IsTriangle() ? 3 : 4;
    for (LONG k = 0; k < n; ++k) ++edges[{v[i][k], v[i][(k + 1) % n]}];
    for (LONG k = 1; k + 1 < n; ++k) {
      const LVector a(p[v[i].a]), b(p[v[i][k]]), d(p[v[i][k + 1]]);
      volume += a * (b % d) / 6;
      if (!c.closed) {
        EXPECT_GT(((b - a) % (d - a)).y, 0) << "polygon " << i;
      }
    }
  }
  if (c.closed) {
    EXPECT_GT(volume, 0);
    for (const auto& e : edges) {
      const auto back = edges.find(std::make_pair(e.first.second, e.first.first));
      EXPECT_EQ(back == edges.end() ? 0 : back->second, e.second) << e.first.first << "-" << e.first.second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Eval, PrimitiveForms,
    ::testing::Values(
        FormCase{"Cube", Ocube, {}, 8, 6, true},
        // 32 steps round the axis, 16 from pole to pole.
        FormCase{"Sphere", Osphere, {}, 482, 512, true},
        FormCase{"Platonic", Oplatonic, {}, 6, 8, true},
        FormCase{"Cone", Ocone, {}, 34, 64, true},
        FormCase{"ConeFrustum", Ocone, {{PRIM_CONE_TRAD, 30}}, 66, 96, true},
        FormCase{"Torus", Otorus, {}, 1024, 1024, true},
        FormCase{"Disc", Odisc, {}, 33, 32, false},
        FormCase{"DiscRing", Odisc, {{PRIM_DISC_IRAD, 40}}, 64, 32, false},
        FormCase{"Tube", Otube, {}, 128, 128, true},
        FormCase{"TubeInnerRadiusLarger", Otube, {{PRIM_TUBE_IRAD, 150}}, 128, 128, true},
        // Shapes the stand-in does not model are their bounding boxes.
        FormCase{"Figure", Ofigure, {}, 8, 6, true},
        FormCase{"Pyramid", Opyramid, {}, 5, 5, true},
        FormCase{"Plane", Oplane, {}, 4, 1, false},
        FormCase{"Landscape", Ofractal, {}, 8, 6, true},
        FormCase{"Cylinder", Ocylinder, {}, 66, 96, true},
        FormCase{"NegativeSizes", Ocylinder, {{PRIM_CYLINDER_RADIUS, -50}, {PRIM_CYLINDER_HEIGHT, -120}}, 66, 96,
                 true},
        FormCase{"Capsule", Ocapsule, {}, 514, 544, true},
        // Caps that meet leave no body between them: a sphere.
        FormCase{"CapsuleShorterThanItsCaps", Ocapsule, {{PRIM_CAPSULE_HEIGHT, 60}}, 482, 512, true},
        FormCase{"OilTank", Ooiltank, {}, 514, 544, true},
        FormCase{"Relief", Orelief, {}, 8, 6, true},
        FormCase{"SinglePolygon", Osinglepoly, {}, 4, 1, false}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(PrimitiveCaches, FollowTheParametersAndTheSwitch) {
  BaseObject* op = Add(Ocylinder);
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(Pass());
  const BaseObject* first = op->GetCache();
  ASSERT_NE(first, nullptr);
  const ULONG counter = op->GetDirty(DIRTY_CACHE);
  ASSERT_TRUE(Pass());
  EXPECT_EQ(op->GetCache(), first);  // nothing changed: kept
  EXPECT_EQ(op->GetDirty(DIRTY_CACHE), counter);
  EXPECT_EQ(op->GetCache()->GetDocument(), doc);

  ASSERT_TRUE(op->SetParameter(DescID(PRIM_CYLINDER_RADIUS), GeData(Real(80)), 0));
  EXPECT_EQ(op->GetCache(), first);  // until the next pass
  ASSERT_TRUE(Pass());
  const PolygonObject* rebuilt = dynamic_cast<const PolygonObject*>(op->GetCache());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_GT(op->GetDirty(DIRTY_CACHE), counter);
  EXPECT_EQ(rebuilt->GetPointR()[1], Vector(80, -100, 0));  // the bottom rim's first point

  op->SetDeformMode(FALSE);
  ASSERT_TRUE(Pass());
  EXPECT_EQ(op->GetCache(), nullptr);
  op->SetDeformMode(TRUE);
  ASSERT_TRUE(Pass());
  EXPECT_NE(op->GetCache(), nullptr);
}

// Every allocation of the pass may fail: the primitive then has no cache and the console says
// why, and the next pass builds it.
TEST_F(PrimitiveCaches, ShortMemoryLeavesNoCacheUntilTheNextPass) {
  BaseObject* op = Add(Ocylinder);
  ASSERT_NE(op, nullptr);
  bool without = false;
  hostctl::SweepAllocationFailures([&](LLONG k) {
    hostctl::ClearConsole();
    op->SetParameter(DescID(PRIM_CYLINDER_HEIGHT), GeData(Real(100 + k)), 0);
    Pass();
    const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op->GetCache());
    if (poly) {
      EXPECT_EQ(poly->GetPolygonCount(), 96) << "allocation " << k;
      return;
    }
    without = true;
    EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{"Evaluation: no memory for the polygons of Cylinder"})
        << "allocation " << k;
  });
  EXPECT_TRUE(without);
  ASSERT_TRUE(Pass());
  EXPECT_NE(op->GetCache(), nullptr);
}

}  // namespace
