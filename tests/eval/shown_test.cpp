// What the views show after a pass: the host's wireframe and the OBJ of the visible geometry
// draw generators' caches, deform caches and line forms instead of what they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl_scene.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "hostctl_view.h"

namespace {

using namespace genfix;

class Shown : public ::testing::Test {
 protected:
  void SetUp() override {
    Register();
    doc = BaseDocument::Alloc();
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 1000);
    cam.projection = PROJECTION_PARALLEL;
    bd = hostctl::AddView(doc, ViewFrame{0, 0, 639, 479}, &cam);
  }
  void TearDown() override { KillDocument(doc); }

  std::string Obj() {
    std::string text, error;
    EXPECT_TRUE(hostctl::WriteVisibleObjText(doc, &text, &error)) << error;
    return text;
  }
  // The wireframe's segments as sorted screen point pairs.
  std::vector<std::vector<Real>> Wire() {
    EXPECT_TRUE(DrawViews(0));
    const std::vector<Vector>& s = hostctl::SceneSegments(bd);
    std::vector<std::vector<Real>> out;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      std::vector<Real> e = {s[i].x, s[i].y, s[i + 1].x, s[i + 1].y};
      if (std::make_pair(e[2], e[3]) < std::make_pair(e[0], e[1])) e = {e[2], e[3], e[0], e[1]};
      out.push_back(e);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The same for the edges of a polygon object placed at mg.
  std::vector<std::vector<Real>> Edges(const PolygonObject* op, const Matrix& mg) {
    std::vector<std::vector<Real>> out;
    const Vector* p = op->GetPointR();
    for (LONG i = 0; i < op->GetPolygonCount(); ++i) {
      const CPolygon& v = op->GetPolygonR()[i];
      const LONG n = v.IsTriangle() ? 3 : 4;
      for (LONG k = 0; k < n; ++k) {
        const Vector a = bd->WS(mg * p[v[k]]), b = bd->WS(mg * p[v[(k + 1) % n]]);
        std::vector<Real> e = {a.x, a.y, b.x, b.y};
        if (std::make_pair(e[2], e[3]) < std::make_pair(e[0], e[1])) e = {e[2], e[3], e[0], e[1]};
        out.push_back(e);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
};

TEST_F(Shown, TheWireframeDrawsTheDeformedCacheInsteadOfTheInputs) {
  BaseObject* gen = MakeGenerator("gen");
  gen->SetMl(MatrixMove(Vector(0, 100, 0)));
  doc->InsertObject(gen, nullptr, nullptr);
  doc->InsertObject(Triangle("t"), gen, nullptr);
  doc->InsertObject(MakeShift("shift", 50.0f), gen, static_cast<BaseObject*>(gen->GetDown()));
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  const BaseObject* clone = gen->GetCache()->GetDown();
  ASSERT_NE(clone, nullptr);
  const PolygonObject* deformed = dynamic_cast<const PolygonObject*>(clone->GetDeformCache());
  ASSERT_NE(deformed, nullptr);
  EXPECT_EQ(Wire(), Edges(deformed, gen->GetMg() * gen->GetCache()->GetMl() * clone->GetMl()));
  // Written in the file's convention: z negated, the triangle's corners turned round.
  EXPECT_EQ(Obj(), "o t\nv 50 100 0\nv 60 100 0\nv 50 110 0\nf 1 3 2\n");

  // Switched off, the child is shown where it is.
  gen->SetDeformMode(FALSE);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  EXPECT_EQ(Obj(), "o t\nv 0 100 0\nv 10 100 0\nv 0 110 0\nf 1 3 2\n");
  EXPECT_EQ(Wire(), Edges(static_cast<PolygonObject*>(gen->GetDown()), gen->GetDown()->GetMg()));
}

// A segment is drawn closed when its own flag or the spline's closed parameter is set.
TEST_F(Shown, SplinesShowTheirLineFormsAsLines) {
  struct Case {
    Bool closed;
    std::vector<Segment> segments;  // none: no segment tag
    const char* lines;
    size_t wire;
  };
  const Case cases[] = {
      {FALSE, {}, "l 1 2 3\n", 2},
      {TRUE, {}, "l 1 2 3 1\n", 3},
      {FALSE, {{3, FALSE}, {2, TRUE}}, "l 1 2 3\nl 4 5 4\n", 3},
      {TRUE, {{3, FALSE}, {2, TRUE}}, "l 1 2 3 1\nl 4 5 4\n", 4},
      {TRUE, {{3, FALSE}, {2, FALSE}}, "l 1 2 3 1\nl 4 5 4\n", 4},
  };
  for (const Case& c : cases) {
    const LONG n = c.segments.empty() ? 3 : 5;
    SplineObject* sp = SplineObject::Alloc(n, SPLINETYPE_LINEAR);
    sp->SetName("s");
    const Vector pts[] = {Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 10, 0), Vector(20, 0, 0), Vector(30, 0, 0)};
    const char* vs[] = {"v 0 0 0\n", "v 10 0 0\n", "v 10 10 0\n", "v 20 0 0\n", "v 30 0 0\n"};
    std::copy(pts, pts + n, sp->GetPointW());
    std::string obj = "o s\n";
    for (LONG i = 0; i < n; ++i) obj += vs[i];
    if (!c.segments.empty()) {
      VariableTag* seg = sp->MakeVariableTag(Tsegment, LONG(c.segments.size()));
      std::copy(c.segments.begin(), c.segments.end(), static_cast<Segment*>(seg->GetDataAddressW()));
    }
    sp->SetParameter(DescID(SPLINEOBJECT_CLOSED), GeData(c.closed), 0);
    doc->InsertObject(sp, nullptr, nullptr);
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    EXPECT_EQ(Obj(), obj + c.lines) << c.lines;
    EXPECT_EQ(Wire().size(), c.wire) << c.lines;
    BaseObject* o = sp;
    BaseObject::Free(o);
  }
}

TEST_F(Shown, ConsumedAndHiddenObjectsAreLeftOut) {
  // gen consumes a and its child; b is hidden with its child; c is shown.
  BaseObject* gen = MakeGenerator("gen");
  doc->InsertObject(gen, nullptr, nullptr);
  doc->InsertObject(Triangle("a"), gen, nullptr);
  doc->InsertObject(Triangle("a1"), static_cast<BaseObject*>(gen->GetDown()), nullptr);
  gen->SetParameter(DescID(GEN_RESULT), GeData(RESULT_NULL), 0);
  PolygonObject* b = Triangle("b");
  b->SetEditorMode(1);
  doc->InsertObject(b, nullptr, nullptr);
  doc->InsertObject(Triangle("b1"), b, nullptr);
  doc->InsertObject(Triangle("c", Vector(0, 0, 5)), nullptr, nullptr);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // gen returned nothing and touched nothing: its children are shown.
  EXPECT_EQ(Obj(), "o c\nv 0 0 -5\nv 10 0 -5\nv 0 10 -5\nf 1 3 2\no a\nv 0 0 0\nv 10 0 0\nv 0 10 0\nf 4 6 5\n"
                   "o a1\nv 0 0 0\nv 10 0 0\nv 0 10 0\nf 7 9 8\n");
  gen->SetParameter(DescID(GEN_RESULT), GeData(RESULT_CLONES), 0);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  const std::string obj = Obj();
  EXPECT_EQ(std::count(obj.begin(), obj.end(), 'f'), 3);  // c, and a with a1 as gen's clones
  EXPECT_EQ(obj.find("o b"), std::string::npos);
}

// A parametric primitive is shown by the polygon form the pass keeps as its cache, placed by its
// matrix; before any pass it shows nothing.
TEST_F(Shown, PrimitivesShowTheirPolygonForms) {
  BaseObject* op = BaseObject::Alloc(Osinglepoly);
  ASSERT_NE(op, nullptr);
  op->SetMl(MatrixMove(Vector(0, 0, 10)));
  doc->InsertObject(op, nullptr, nullptr);
  EXPECT_TRUE(Wire().empty());
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  const PolygonObject* cache = dynamic_cast<const PolygonObject*>(op->GetCache());
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(Wire(), Edges(cache, op->GetMg()));
  EXPECT_EQ(Obj(), "o Polygon\nv -100 0 90\nv -100 0 -110\nv 100 0 -110\nv 100 0 90\nf 1 4 3 2\n");
}

TEST(ObjLines, AFileOfOnlyLinesReadsAsALinearSpline) {
  std::string error;
  BaseObject* op = hostctl::ReadObjGeometryText("o wire\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 5 5 5\nl 1 2 3 1\nl 3/1 2\n", "w.obj", &error);
  SplineObject* sp = dynamic_cast<SplineObject*>(op);
  ASSERT_NE(sp, nullptr) << error;
  EXPECT_EQ(sp->GetName(), String("wire"));
  EXPECT_EQ(sp->GetDataInstance()->GetLong(SPLINEOBJECT_TYPE), SPLINETYPE_LINEAR);
  ASSERT_EQ(sp->GetPointCount(), 5);  // the unnamed point is left out
  EXPECT_EQ(sp->GetPointR()[3], Vector(1, 1, 0));
  EXPECT_EQ(sp->GetPointR()[4], Vector(1, 0, 0));
  ASSERT_EQ(sp->GetSegmentCount(), 2);
  EXPECT_EQ(sp->GetSegmentR()[0].cnt, 3);
  EXPECT_TRUE(sp->GetSegmentR()[0].closed);
  EXPECT_EQ(sp->GetSegmentR()[1].cnt, 2);
  EXPECT_FALSE(sp->GetSegmentR()[1].closed);
  BaseObject::Free(op);

  // With faces the file is a polygon object; bad lines are errors.
  op = hostctl::ReadObjGeometryText("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nl 1 2\n", "f.obj", &error);
  EXPECT_NE(dynamic_cast<PolygonObject*>(op), nullptr);
  BaseObject::Free(op);
  struct Case {
    const char* text;
    const char* error;
  };
  const Case bad[] = {
      {"v 0 0 0\nl 1\n", "b.obj:2: a line needs at least two points"},
      {"v 0 0 0\nl 1 x\n", "b.obj:2: bad vertex reference 'x'"},
      {"v 0 0 0\nl 1 3\n", "b.obj:2: vertex 3 does not exist (1 vertices)"},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(hostctl::ReadObjGeometryText(c.text, "b.obj", &error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(Shown, VisibleLinesReadBackAsTheSpline) {
  SplineObject* sp = SplineObject::Alloc(4, SPLINETYPE_LINEAR);
  sp->SetName("s");
  for (LONG i = 0; i < 4; ++i) sp->GetPointW()[i] = Vector(Real(i), Real(i * i), 0);
  sp->SetParameter(DescID(SPLINEOBJECT_CLOSED), GeData(TRUE), 0);
  doc->InsertObject(sp, nullptr, nullptr);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  std::string error;
  BaseObject* back = hostctl::ReadObjGeometryText(Obj(), "s.obj", &error);
  SplineObject* bs = dynamic_cast<SplineObject*>(back);
  ASSERT_NE(bs, nullptr) << error;
  ASSERT_EQ(bs->GetPointCount(), 4);
  for (LONG i = 0; i < 4; ++i) EXPECT_EQ(bs->GetPointR()[i], sp->GetPointR()[i]);
  ASSERT_EQ(bs->GetSegmentCount(), 1);
  EXPECT_TRUE(bs->GetSegmentR()[0].closed);
  BaseObject::Free(back);
}

}  // namespace
