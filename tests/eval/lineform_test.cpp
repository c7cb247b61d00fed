// Spline parameters, the line forms the pass builds for splines, and the soft-tangents command.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "c4d.h"
#include "expect.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "hostctl_eval.h"

namespace {

using namespace genfix;

// A spline of the given type through the points, with interpolation and count set.
SplineObject* Spline(LONG type, std::vector<Vector> pts, LONG interpolation, LONG count = 1) {
  // Alloc sizes the point array from pts, so the copy below writes into exactly pts.size() points;
  // type also becomes the stored SPLINEOBJECT_TYPE, as the defaults test checks.
  SplineObject* sp = SplineObject::Alloc(LONG(pts.size()), type);
  std::copy(pts.begin(), pts.end(), sp->GetPointW());
  sp->SetParameter(DescID(SPLINEOBJECT_INTERPOLATION), GeData(interpolation), 0);
  // SPLINEOBJECT_SUB is the per-span count the tests vary: interpolation 1 or 2 with count 1 adds
  // one midpoint per span, and interpolation 2 with count 8 adds eight, as the counts table shows.
  sp->SetParameter(DescID(SPLINEOBJECT_SUB), GeData(count), 0);
  return sp;
}

// Two spans that meet at a right angle at (100, 0, 0); the cubic, adaptive and soft-tangent tests
// derive their expected points from these three corners.
const std::vector<Vector> kCorner = {Vector(0, 0, 0), Vector(100, 0, 0), Vector(100, 100, 0)};

constexpr double kTol = 1e-3;  // float arithmetic on coordinates of about 100

class LineForms : public ::testing::Test {
 protected:
  void SetUp() override { doc = BaseDocument::Alloc(); }
  void TearDown() override { BaseDocument::Free(doc); }
  // The line form of sp after one pass (sp goes into the document).
  const LineObject* Line(SplineObject* sp) {
    doc->InsertObject(sp, nullptr, nullptr);
    EXPECT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    // The cast gives null when the deform cache is missing or is not a LineObject, which is why
    // every caller asserts before reading the result.
    return dynamic_cast<const LineObject*>(sp->GetDeformCache());
  }
  std::vector<Segment> Segments(const LineObject* l) {
    const Segment* s = l->GetSegmentR();
    // Copies the segment records so a test can compare them by index; GetSegmentCount bounds the
    // read.
    return std::vector<Segment>(s, s + l->GetSegmentCount());
  }
  BaseDocument* doc = nullptr;
};

TEST(SplineParameters, AllocWritesTheDefaultsAndShortSplinesAreLinear) {
  SplineObject* sp = SplineObject::Alloc(2, SPLINETYPE_BEZIER);
  const BaseContainer* bc = sp->GetDataInstance();
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_TYPE), SPLINETYPE_BEZIER);
  // Interpolation 3 is also the mode the adaptive test drives through SPLINEOBJECT_ANGLE.
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_INTERPOLATION), 3);
  EXPECT_FALSE(bc->GetBool(SPLINEOBJECT_CLOSED));
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_SUB), 8);
  // Compared exactly, so the default must be stored as this very float value.
  EXPECT_EQ(bc->GetReal(SPLINEOBJECT_ANGLE), 0.08726646f);
  // With only two points the spline reports linear interpolation, although its stored type is
  // Bezier; after resizing to three points the stored type is reported.
  EXPECT_EQ(sp->GetInterpolationType(), SPLINETYPE_LINEAR);
  ASSERT_TRUE(sp->ResizeObject(3));
  EXPECT_EQ(sp->GetInterpolationType(), SPLINETYPE_BEZIER);
  sp->SetParameter(DescID(SPLINEOBJECT_CLOSED), GeData(TRUE), 0);
  EXPECT_TRUE(sp->IsClosed());
  BaseObject* o = sp;
  // Freed through a BaseObject pointer because the spline was never inserted into a document.
  BaseObject::Free(o);
}

TEST_F(LineForms, BezierSpanFollowsItsTangents) {
  SplineObject* sp = Spline(SPLINETYPE_BEZIER, {Vector(0, 0, 0), Vector(100, 0, 0)}, 2);
  Tangent* t = sp->GetTangentW();
  // vr of the first point and vl of the second are offsets from their points, giving control
  // points (0, 30, 0) and (100, 30, 0); at t = 0.5 the Bezier is (P0 + 3 C1 + 3 C2 + P3) / 8 =
  // (50, 22.5, 0).
  t[0].vr = Vector(0, 30, 0);
  t[1].vl = Vector(0, 30, 0);
  const LineObject* line = Line(sp);
  ASSERT_NE(line, nullptr);
  // Interpolation 2 with count 1 adds one point to the single span: 2 ends + 1 = 3.
  ASSERT_EQ(line->GetPointCount(), 3);
  ExpectNear(line->GetPointR()[1], Vector(50, 22.5f, 0), kTol);
  EXPECT_EQ(line->GetPointR()[2], Vector(100, 0, 0));
}

TEST_F(LineForms, CubicSpansThroughThePointsOpenAndClosed) {
  for (Bool closed : {FALSE, TRUE}) {
    SplineObject* sp = Spline(SPLINETYPE_CUBIC, kCorner, 1);
    sp->SetParameter(DescID(SPLINEOBJECT_CLOSED), GeData(closed), 0);
    const LineObject* line = Line(sp);
    ASSERT_NE(line, nullptr);
    // One midpoint per span: open has 2 spans, 3 + 2 = 5 points; closed adds the span back to the
    // start, 3 + 3 = 6, without repeating the first point.
    ASSERT_EQ(line->GetPointCount(), closed ? 6 : 5);
    const Vector* p = line->GetPointR();
    EXPECT_EQ(p[0], kCorner[0]);
    // Control points keep their exact place at every second index.
    EXPECT_EQ(p[2], kCorner[1]);
    EXPECT_EQ(p[4], kCorner[2]);
    // The closing span runs from (100, 100, 0) to (0, 0, 0) with tangents (p0 - p1) / 2 = (-50, 0)
    // and (p1 - p2) / 2 = (0, -50), so its midpoint is (50, 50) + (-50, 50) / 8 = (43.75, 56.25).
    if (closed) {
      // Closed, the tangents at the ends wrap around.
      ExpectNear(p[5], Vector(43.75f, 56.25f, 0), kTol);
    } else {
      // A Hermite midpoint is (p0 + p1) / 2 + (m0 - m1) / 8; with end tangent (p1 - p0) / 2 = (50,
      // 0) and inner tangent (p2 - p0) / 2 = (50, 50) this gives (50, 0) + (0, -50) / 8 = (50,
      // -6.25); the second span gives (100, 50) + (50, 0) / 8 = (106.25, 50).
      ExpectNear(p[1], Vector(50, -6.25f, 0), kTol);
      ExpectNear(p[3], Vector(106.25f, 50, 0), kTol);
    }
    ASSERT_EQ(line->GetSegmentCount(), 1);
    // The whole line form is one segment that covers every point and carries the spline's closed
    // flag.
    EXPECT_EQ(line->GetSegmentR()[0].cnt, line->GetPointCount());
    EXPECT_EQ(line->GetSegmentR()[0].closed, closed);
  }
}

TEST_F(LineForms, PointCountsByTypeAndInterpolation) {
  struct Case {
    LONG type, interpolation, count;
    Bool closed;
    LONG points;
  };
  // Points = spans × (count + 1), plus 1 when open: cubic open is 2 × 9 + 1 = 19, closed 3 × 9 =
  // 27, and Akima with interpolation 1 also uses the count; count 0 or interpolation 0 keeps only
  // the 3 corners, and a linear spline stays at 3 despite interpolation 2 and count 8.
  const Case cases[] = {
      {SPLINETYPE_CUBIC, 2, 8, FALSE, 19},  {SPLINETYPE_CUBIC, 2, 8, TRUE, 27},
      {SPLINETYPE_AKIMA, 1, 8, FALSE, 19},  {SPLINETYPE_BSPLINE, 2, 0, TRUE, 3},
      {SPLINETYPE_LINEAR, 2, 8, FALSE, 3},  {SPLINETYPE_CUBIC, 0, 8, TRUE, 3},
  };
  for (const Case& c : cases) {
    SplineObject* sp = Spline(c.type, kCorner, c.interpolation, c.count);
    sp->SetParameter(DescID(SPLINEOBJECT_CLOSED), GeData(c.closed), 0);
    const LineObject* line = Line(sp);
    ASSERT_NE(line, nullptr);
    // Type and interpolation are streamed so that a failing row can be told apart.
    EXPECT_EQ(line->GetPointCount(), c.points) << "type " << c.type << " interpolation " << c.interpolation;
  }
}

TEST_F(LineForms, AdaptiveHalvesUntilTheChordsTurnLittle) {
  // A straight span needs nothing between its ends; a bend needs more points the smaller the
  // angle, at most 255 per span (256 pieces).
  SplineObject* straight = Spline(SPLINETYPE_CUBIC, {Vector(0, 0, 0), Vector(50, 0, 0), Vector(100, 0, 0)}, 3);
  // Three collinear points need nothing inserted, so only the controls remain.
  EXPECT_EQ(Line(straight)->GetPointCount(), 3);
  LONG previous = 0;
  // The angle falls from 0.5 to 0; each smaller angle must give strictly more points than the one
  // before, and even 0 stays bounded.
  for (Real angle : {0.5f, 0.08726646f, 0.01f, 0.0f}) {
    SplineObject* sp = Spline(SPLINETYPE_CUBIC, kCorner, 3);
    sp->SetParameter(DescID(SPLINEOBJECT_ANGLE), GeData(angle), 0);
    const LONG n = Line(sp)->GetPointCount();
    EXPECT_GT(n, previous) << angle;
    previous = n;
  }
  // Two spans of kCorner with at most 255 inserted points each, plus the 3 controls.
  EXPECT_LE(previous, 3 + 2 * 255);
}

TEST_F(LineForms, SegmentsAreKeptAndCutAtThePoints) {
  // Linear with interpolation 0, so the line form holds exactly the five input points and only the
  // segment records are under test.
  SplineObject* sp = Spline(SPLINETYPE_LINEAR, {Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0), Vector(3, 0, 0), Vector(4, 0, 0)}, 0);
  // Three segment records whose counts total 11 against 5 points, to check how they are cut.
  VariableTag* seg = sp->MakeVariableTag(Tsegment, 3);
  Segment* s = static_cast<Segment*>(seg->GetDataAddressW());
  s[0] = Segment{2, TRUE};
  s[1] = Segment{5, FALSE};  // only three points are left
  s[2] = Segment{4, TRUE};   // none are left
  const LineObject* line = Line(sp);
  ASSERT_NE(line, nullptr);
  const std::vector<Segment> segs = Segments(line);
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[0].cnt, 2);
  EXPECT_TRUE(segs[0].closed);
  // Counts are cut in order: the first takes points 0 and 1, the second wants 5 but gets the
  // remaining 3, and the third gets 0 yet keeps its closed flag.
  EXPECT_EQ(segs[1].cnt, 3);
  EXPECT_EQ(segs[2].cnt, 0);
  EXPECT_TRUE(segs[2].closed);
  // Cutting the segments neither drops nor adds points.
  EXPECT_EQ(line->GetPointCount(), 5);
}

TEST_F(LineForms, VertexMapsFollowOnlyControlPoints) {
  // Interpolation 0 keeps the line form's points one-to-one with the control points, so the map is
  // copied; interpolation 2 inserts points the map has no values for, and the line form gets no
  // map.
  for (LONG interpolation : {0, 2}) {
    SplineObject* sp = Spline(SPLINETYPE_CUBIC, kCorner, interpolation);
    VariableTag* map = sp->MakeVariableTag(Tvertexmap, 3);
    map->SetName("w");
    // A value at the last index lets the copy be checked at the same index.
    static_cast<Real*>(map->GetDataAddressW())[2] = 0.5f;
    const LineObject* line = Line(sp);
    ASSERT_NE(line, nullptr);
    const BaseTag* copy = line->GetTag(Tvertexmap);
    if (interpolation == 0) {
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->GetName(), String("w"));
      EXPECT_EQ(static_cast<const Real*>(static_cast<const VariableTag*>(copy)->GetDataAddressR())[2], 0.5f);
    } else {
      EXPECT_EQ(copy, nullptr);
    }
  }
}

TEST_F(LineForms, DeformersWorkOnTheLineFormAndItFollowsTheSpline) {
  SplineObject* sp = Spline(SPLINETYPE_CUBIC, kCorner, 1);
  doc->InsertObject(sp, nullptr, nullptr);
  // The MakeShift deformer sits as the spline's child; the expected points show it moving the line
  // form by +10 in x.
  doc->InsertObject(MakeShift("shift", 10.0f), sp, nullptr);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  const LineObject* line = dynamic_cast<const LineObject*>(sp->GetDeformCache());
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->GetPointCount(), 5);
  // The undeformed first-span midpoint (50, -6.25, 0), shifted by 10 in x.
  ExpectNear(line->GetPointR()[1], Vector(60, -6.25f, 0), kTol);
  EXPECT_EQ(sp->GetPointR()[0], Vector(0, 0, 0));  // the spline itself is not written

  // An unchanged pass keeps both; a moved point rebuilds the line form and its deformed copy.
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // LastEvalStats describes the last pass: no line form built and nothing rebuilt when nothing
  // changed.
  EXPECT_EQ(hostctl::LastEvalStats(doc).lineForms, 0);
  EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 0);
  // The point is written directly, and the next pass must still see the change.
  sp->GetPointW()[2] = Vector(100, 200, 0);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  EXPECT_EQ(hostctl::LastEvalStats(doc).lineForms, 1);
  EXPECT_EQ(hostctl::LastEvalStats(doc).rebuilt, 1);
  // Index 4 is the last corner, now (100, 200, 0), shifted to (110, 200, 0).
  EXPECT_EQ(static_cast<const PointObject*>(sp->GetDeformCache())->GetPointR()[4], Vector(110, 200, 0));
}

TEST(SoftTangents, BezierSplinesGetTheCubicTangents) {
  SplineObject* sp = Spline(SPLINETYPE_BEZIER, kCorner, 2);
  ModelingCommandData md;
  md.op = sp;
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_SPLINE_SOFT, md));
  const Tangent* t = sp->GetTangentR();
  // Each vr is one third of the cubic tangent from the cubic test: (p2 - p0) / 6 = (100/6, 100/6)
  // at the corner, and (p1 - p0) / 6 and (p2 - p1) / 6 at the ends; vl mirrors vr.
  const Real third = 100.0f / 6.0f;
  ExpectNear(t[0].vr, Vector(third, 0, 0), kTol);
  ExpectNear(t[1].vr, Vector(third, third, 0), kTol);
  ExpectNear(t[2].vr, Vector(0, third, 0), kTol);
  ExpectNear(t[1].vl, Vector(-third, -third, 0), kTol);

  // Mode 1: only the selected points.
  sp->GetTangentW()[0] = Tangent();
  sp->GetTangentW()[1] = Tangent();
  // Only point 1 is selected, so point 0 must stay zero while point 1 gets its soft tangent back.
  sp->GetPointS()->Select(1);
  md.mode = MODELINGCOMMANDMODE_POINTSELECTION;
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_SPLINE_SOFT, md));
  EXPECT_EQ(sp->GetTangentR()[0].vr, Vector());
  ExpectNear(sp->GetTangentR()[1].vr, Vector(third, third, 0), kTol);

  // Other splines and objects are refused.
  SplineObject* cubic = Spline(SPLINETYPE_CUBIC, kCorner, 2);
  // The cubic spline is not Bezier and the polygon object is not a spline, so the command reports
  // failure for both.
  PolygonObject* poly = PolygonObject::Alloc(3, 1);
  for (BaseObject* o : {static_cast<BaseObject*>(cubic), static_cast<BaseObject*>(poly)}) {
    md.op = o;
    EXPECT_FALSE(SendModelingCommand(MCOMMAND_SPLINE_SOFT, md));
  }
  // None of these objects went into a document, so each one is freed here.
  for (BaseObject* o : {static_cast<BaseObject*>(sp), static_cast<BaseObject*>(cubic), static_cast<BaseObject*>(poly)}) BaseObject::Free(o);
}

}  // namespace
