// The spline-joining generator through the loaded module: the joined spline in both source modes,
// the edge cases of its inputs, which parameters it enables, when it rebuilds, and what a pass
// that runs out of memory leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_description.h"
#include "expect.h"
#include "generator_testing.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "lorvexids.h"

namespace {

// One expected segment of the output: its point count and closed flag, compared entry by entry
// with the output's segment array in ExpectSegments.
struct Seg {
  LONG cnt;
  Bool closed;
};

// Allocates a spline of the given type with one point per entry of pts, then sets its closed flag
// through the container, its name and its local matrix; the caller owns the result until Insert
// places it in the document.
SplineObject* MakeSpline(const char* name, LONG type, const std::vector<Vector>& pts, Bool closed = FALSE,
                         const Matrix& ml = Matrix()) {
  SplineObject* sp = SplineObject::Alloc(LONG(pts.size()), type);
  std::copy(pts.begin(), pts.end(), sp->GetPointW());
  sp->GetDataInstance()->SetBool(SPLINEOBJECT_CLOSED, closed);
  sp->SetName(name);
  sp->SetMl(ml);
  return sp;
}

// A line object without segment tag: one run of points the host has not made.
LineObject* MakeLine(const char* name, const std::vector<Vector>& pts) {
  LineObject* line = LineObject::Alloc(LONG(pts.size()), 0);
  std::copy(pts.begin(), pts.end(), line->GetPointW());
  line->SetName(name);
  return line;
}

// Copies the point array out, so one object's points can serve as the expected list for another's.
std::vector<Vector> Points(const SplineObject* sp) {
  return std::vector<Vector>(sp->GetPointR(), sp->GetPointR() + sp->GetPointCount());
}

void ExpectSegments(const SplineObject* sp, const std::vector<Seg>& want) {
  // The count is asserted first so the loop never reads past the segment array; a failed ASSERT in
  // a void helper leaves only the helper, and the test carries on.
  ASSERT_EQ(sp->GetSegmentCount(), LONG(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(sp->GetSegmentR()[i].cnt, want[i].cnt) << "segment " << i;
    EXPECT_EQ(sp->GetSegmentR()[i].closed, want[i].closed) << "segment " << i;
  }
}

void ExpectPoints(const SplineObject* sp, const std::vector<Vector>& want) {
  // Same guard as in ExpectSegments; the tolerance absorbs rounding from the matrix products
  // applied to each point.
  ASSERT_EQ(sp->GetPointCount(), LONG(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    ExpectNear(sp->GetPointR()[i], want[i], 1e-4);
  }
}

void ExpectZeroTangents(const SplineObject* sp, LONG from, LONG to) {
  // Checks both tangents of the points from `from` up to, but not including, `to`.
  for (LONG i = from; i < to; ++i) {
    EXPECT_EQ(sp->GetTangentR()[i].vl, Vector()) << i;
    EXPECT_EQ(sp->GetTangentR()[i].vr, Vector()) << i;
  }
}

// Runs each test on a generator of ID_LORVEX; gen, doc, Insert, Set and Pass used below come from
// GeneratorTest.
class Lorvex : public GeneratorTest {
 protected:
  Lorvex() : GeneratorTest(ID_LORVEX, "lorvex") {}

  // Gives null when there is no cache or the cache is not a spline, so the tests assert on null
  // before they read from it.
  SplineObject* Output() {
    BaseObject* c = gen->GetCache();
    return c && c->GetType() == Ospline ? static_cast<SplineObject*>(c) : nullptr;
  }

  // Child A: a Bezier of three points with tangents, at (10, 0, 0) scaled by 2; below A, B: a
  // closed linear square without segment tag at (0, 50, 0); then child C: a cubic of three points
  // without tangents.
  void Fixture() {
    // The matrix scales by 2 and then moves by (10, 0, 0): A's point (100, 100, 0) becomes (210,
    // 200, 0) in the output.
    a = MakeSpline("A", SPLINETYPE_BEZIER, {Vector(0, 0, 0), Vector(100, 0, 0), Vector(100, 100, 0)}, FALSE,
                   MatrixMove(Vector(10, 0, 0)) * MatrixScale(Vector(2, 2, 2)));
    Tangent* t = a->GetTangentW();
    for (LONG i = 0; i < 3; ++i) {
      // Tangents are directions, so only the scale reaches them: vl (-(i+1), 0, 3) becomes
      // (-2(i+1), 0, 6) and vr (i+1, 2, 0) becomes (2(i+1), 4, 0), with no move.
      t[i].vl = Vector(-Real(i + 1), 0, 3);
      t[i].vr = Vector(Real(i + 1), 2, 0);
    }
    Insert(a);
    b = MakeSpline("B", SPLINETYPE_LINEAR, {Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 10, 0), Vector(0, 10, 0)}, TRUE,
                   MatrixMove(Vector(0, 50, 0)));
    // B sits below A, so its points take B's move and then A's matrix: (10, 10, 0) goes to (10,
    // 60, 0) and then to (30, 120, 0).
    Insert(b, a);
    // C gets no tangents written; the joined output builds them from the neighbouring points.
    c = MakeSpline("C", SPLINETYPE_CUBIC, {Vector(0, 0, 0), Vector(30, 0, 0), Vector(30, 30, 0)});
    Insert(c);
  }
  // What the fixture joins to in spline mode.
  void ExpectFixtureJoined(const SplineObject* out) {
    // Indices 0 to 2 come from A, 3 to 6 from B and 7 to 9 from C, in the order the children
    // stand.
    ExpectPoints(out, {Vector(10, 0, 0), Vector(210, 0, 0), Vector(210, 200, 0), Vector(10, 100, 0),
                       Vector(30, 100, 0), Vector(30, 120, 0), Vector(10, 120, 0), Vector(0, 0, 0), Vector(30, 0, 0),
                       Vector(30, 30, 0)});
    ExpectSegments(out, {{3, FALSE}, {4, TRUE}, {3, FALSE}});
    // There is one tangent per point, although only A and C are curves.
    ASSERT_EQ(out->GetTagDataCount(Ttangent), 10);
    const Tangent* t = out->GetTangentR();
    for (LONG i = 0; i < 3; ++i) {
      ExpectNear(t[i].vl, Vector(-2 * Real(i + 1), 0, 6), 1e-5);
      ExpectNear(t[i].vr, Vector(2 * Real(i + 1), 4, 0), 1e-5);
    }
    ExpectZeroTangents(out, 3, 7);
    // Each built vr is one sixth of the difference of the point's neighbours, or of the point and
    // its one neighbour at an end: (30, 30, 0) - (0, 0, 0) gives (5, 5, 0) at C's middle point.
    const Vector built[] = {Vector(5, 0, 0), Vector(5, 5, 0), Vector(0, 5, 0)};
    for (LONG i = 0; i < 3; ++i) {
      ExpectNear(t[7 + i].vr, built[i], 1e-5);
      ExpectNear(t[7 + i].vl, -built[i], 1e-5);
    }
    // The output carries no point selection.
    EXPECT_EQ(out->GetPointS()->GetCount(), 0);
  }

  // These stay null until Fixture or a test sets them; the tests keep them to change children
  // after they have been inserted.
  SplineObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Lorvex, DefaultsAndMenuPrepare) {
  const BaseContainer* bc = gen->GetDataInstance();
  EXPECT_EQ(bc->GetLong(LORVEX_TYPE), 4);
  EXPECT_EQ(bc->GetLong(LORVEX_INTERPOLATION), 3);
  EXPECT_FALSE(bc->GetBool(LORVEX_CLOSED));
  EXPECT_EQ(bc->GetLong(LORVEX_SUB), 8);
  EXPECT_EQ(bc->GetReal(LORVEX_ANGLE), 0.08726646f);
  EXPECT_EQ(bc->GetLong(LORVEX_SOURCE), LORVEX_SOURCE_LINES);
  EXPECT_EQ(bc->GetDataPointer(LORVEX_PASSTHROUGH), nullptr);
  // Deform mode is turned off first, so the MSG_MENUPREPARE step can be seen to turn it back on.
  gen->SetDeformMode(FALSE);
  EXPECT_TRUE(gen->Message(MSG_MENUPREPARE));
  EXPECT_TRUE(gen->GetDeformMode());
  EXPECT_TRUE(gen->Message(MSG_UPDATE));
}

TEST_F(Lorvex, SplineModeJoinsChildrenInTheGeneratorsSpace) {
  Fixture();
  Set(LORVEX_SOURCE, GeData(LORVEX_SOURCE_SPLINES));
  Set(LORVEX_INTERPOLATION, GeData(LONG(2)));
  // The flag is stored as a LONG, and GetBool on the output reads it back.
  Set(LORVEX_CLOSED, GeData(LONG(TRUE)));
  Set(LORVEX_SUB, GeData(LONG(5)));
  Set(LORVEX_ANGLE, GeData(Real(0.25f)));
  // In spline mode this id is copied to the output's container; the lines-mode test finds it unset
  // there.
  Set(LORVEX_PASSTHROUGH, GeData(LONG(42)));
  // Where the generator stands does not matter: the output lies in its space.
  gen->SetMl(MatrixMove(Vector(0, 0, 500)) * MatrixRotZ(0.5f));
  ASSERT_TRUE(Pass());
  const SplineObject* out = Output();
  ASSERT_NE(out, nullptr);
  ExpectFixtureJoined(out);
  const BaseContainer* bc = out->GetDataInstance();
  // The type and interpolation on the output follow the generator's settings, here the default
  // type and the interpolation set above.
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_TYPE), 4);
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_INTERPOLATION), 2);
  EXPECT_TRUE(bc->GetBool(SPLINEOBJECT_CLOSED));
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_SUB), 5);
  EXPECT_EQ(bc->GetReal(SPLINEOBJECT_ANGLE), 0.25f);
  EXPECT_EQ(bc->GetLong(LORVEX_PASSTHROUGH), 42);
  // The children are consumed: only the joined spline is shown.
  EXPECT_TRUE(a->GetBit(BIT_CONTROLOBJECT));
  EXPECT_TRUE(b->GetBit(BIT_CONTROLOBJECT));
  EXPECT_TRUE(c->GetBit(BIT_CONTROLOBJECT));
}

TEST_F(Lorvex, LinesModeJoinsTheLineFormsLinearly) {
  Set(LORVEX_CLOSED, GeData(LONG(TRUE)));
  Set(LORVEX_SUB, GeData(LONG(5)));
  // B is inserted at the top level here, so its points are only moved by (0, 50, 0).
  b = MakeSpline("B", SPLINETYPE_LINEAR, {Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 10, 0), Vector(0, 10, 0)}, TRUE,
                 MatrixMove(Vector(0, 50, 0)));
  Insert(b);
  // L has no segment tag; its scale by 2 takes (5, 5, 0) to (10, 10, 0).
  LineObject* line = MakeLine("L", {Vector(0, 0, 0), Vector(5, 0, 0), Vector(5, 5, 0)});
  line->SetMl(MatrixScale(Vector(2, 2, 2)));
  Insert(line);
  ASSERT_TRUE(Pass());
  const SplineObject* out = Output();
  ASSERT_NE(out, nullptr);
  ExpectPoints(out, {Vector(0, 50, 0), Vector(10, 50, 0), Vector(10, 60, 0), Vector(0, 60, 0), Vector(0, 0, 0),
                     Vector(10, 0, 0), Vector(10, 10, 0)});
  // B keeps its closed flag; L becomes one open run of three points.
  ExpectSegments(out, {{4, TRUE}, {3, FALSE}});
  ExpectZeroTangents(out, 0, out->GetPointCount());
  const BaseContainer* bc = out->GetDataInstance();
  // Lines mode gives a linear output with type 0 and interpolation 0, whatever the generator's
  // type and interpolation are, while closed and subdivision still come from the generator.
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_TYPE), 0);
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_INTERPOLATION), 0);
  EXPECT_TRUE(bc->GetBool(SPLINEOBJECT_CLOSED));
  EXPECT_EQ(bc->GetLong(SPLINEOBJECT_SUB), 5);
  EXPECT_EQ(bc->GetDataPointer(LORVEX_PASSTHROUGH), nullptr);
}

// A curved child in lines mode is joined as the host draws it: its line form's points.
TEST_F(Lorvex, LinesModeTakesTheLineFormOfACurve) {
  c = MakeSpline("C", SPLINETYPE_CUBIC, {Vector(0, 0, 0), Vector(30, 0, 0), Vector(30, 30, 0)});
  // C's own interpolation and subdivision decide how many points its line form has.
  c->GetDataInstance()->SetLong(SPLINEOBJECT_INTERPOLATION, 2);
  c->GetDataInstance()->SetLong(SPLINEOBJECT_SUB, 3);
  Insert(c);
  ASSERT_TRUE(Pass());
  const SplineObject* out = Output();
  ASSERT_NE(out, nullptr);
  // After the pass, the host's line form of C is its deform cache.
  ASSERT_NE(c->GetDeformCache(), nullptr);
  const SplineObject* lineForm = static_cast<SplineObject*>(c->GetDeformCache());
  // There are nine points: C's three, plus three added on each of its two spans.
  EXPECT_EQ(out->GetPointCount(), 3 + 2 * 3);
  ExpectPoints(out, Points(lineForm));
  ExpectSegments(out, {{9, FALSE}});
}

struct EdgeCase {
  const char* name;
  LONG source;
  // The table's lambdas cannot reach the fixture's protected Insert, so build receives it as a
  // callback, together with the generator to insert under.
  std::function<void(BaseObject* gen, std::function<void(BaseObject*, BaseObject*)> insert)> build;
  std::vector<Vector> points;
  std::vector<Seg> segments;
};

class LorvexEdges : public Lorvex, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LorvexEdges, Join) {
  const EdgeCase& k = GetParam();
  Set(LORVEX_SOURCE, GeData(k.source));
  // Forwards to Insert, so build can put an object under gen or under another inserted object.
  k.build(gen, [this](BaseObject* op, BaseObject* parent) { Insert(op, parent); });
  ASSERT_TRUE(Pass());
  const SplineObject* out = Output();
  ASSERT_NE(out, nullptr);
  ExpectPoints(out, k.points);
  ExpectSegments(out, k.segments);
  // None of these inputs is a curve of three or more points, so every tangent must stay zero.
  ExpectZeroTangents(out, 0, out->GetPointCount());
}

// A two-point open run that several cases use as a child and as the expected points.
const std::vector<Vector> kPair = {Vector(0, 0, 0), Vector(10, 0, 0)};

// The name generator uses each case's name, so the names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LorvexEdges,
    ::testing::Values(
        EdgeCase{"DisabledChildItsChildStillCounts", LORVEX_SOURCE_SPLINES,
                 [](BaseObject* g, auto insert) {
                   // off is disabled: its own two points must not appear, yet its child "on" is
                   // still joined.
                   SplineObject* off = MakeSpline("off", SPLINETYPE_LINEAR, {Vector(1, 1, 1), Vector(2, 2, 2)});
                   off->SetDeformMode(FALSE);
                   insert(off, g);
                   insert(MakeSpline("on", SPLINETYPE_LINEAR, kPair, FALSE, MatrixMove(Vector(0, 5, 0))), off);
                 },
                 {Vector(0, 5, 0), Vector(10, 5, 0)},
                 {{2, FALSE}}},
        EdgeCase{"DisabledChildInLinesMode", LORVEX_SOURCE_LINES,
                 [](BaseObject* g, auto insert) {
                   SplineObject* off = MakeSpline("off", SPLINETYPE_LINEAR, {Vector(1, 1, 1), Vector(2, 2, 2)});
                   off->SetDeformMode(FALSE);
                   insert(off, g);
                   // In lines mode too, only the child of the disabled object shows.
                   insert(MakeSpline("on", SPLINETYPE_LINEAR, kPair), off);
                 },
                 kPair,
                 {{2, FALSE}}},
        EdgeCase{"ZeroPointChildAddsAnEmptySegment", LORVEX_SOURCE_SPLINES,
                 [](BaseObject* g, auto insert) {
                   // A closed spline without points still adds a segment, {0, TRUE}, ahead of the
                   // pair's segment.
                   insert(MakeSpline("empty", SPLINETYPE_LINEAR, {}, TRUE), g);
                   insert(MakeSpline("pair", SPLINETYPE_LINEAR, kPair), g);
                 },
                 kPair,
                 {{0, TRUE}, {2, FALSE}}},
        EdgeCase{"NoChildrenGiveAnEmptySpline", LORVEX_SOURCE_LINES, [](BaseObject*, auto) {}, {}, {}},
        EdgeCase{"NoSplineAmongTheChildren", LORVEX_SOURCE_SPLINES,
                 [](BaseObject* g, auto insert) { insert(BaseObject::Alloc(Onull), g); }, {}, {}},
        // Two points make no curve: the host reports type 0, so tangents stay zero.
        EdgeCase{"LoneTwoPointBezier", LORVEX_SOURCE_SPLINES,
                 [](BaseObject* g, auto insert) {
                   SplineObject* sp = MakeSpline("bezier", SPLINETYPE_BEZIER, kPair);
                   // These tangents are written on purpose; the table expects zeros in their
                   // place.
                   sp->GetTangentW()[0].vr = Vector(3, 3, 3);
                   sp->GetTangentW()[1].vl = Vector(-3, 3, 3);
                   insert(sp, g);
                 },
                 kPair,
                 {{2, FALSE}}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(Lorvex, EnablingFollowsModeTypeAndInterpolation) {
  struct Case {
    LONG source, type, interpolation;
    // Enabled: type, interpolation, closed, count, angle, source.
    bool enabled[6];
  };
  // The ids are in the same order as the flags in enabled[].
  const LONG ids[6] = {LORVEX_TYPE, LORVEX_INTERPOLATION, LORVEX_CLOSED, LORVEX_SUB, LORVEX_ANGLE, LORVEX_SOURCE};
  // In lines mode only closed and source are enabled. In spline mode, across these rows, the count
  // is enabled only at type 1 with interpolation 1 or 2, and the angle only at type 4 with
  // interpolation 3.
  const Case cases[] = {
      {LORVEX_SOURCE_LINES, 4, 1, {false, false, true, false, false, true}},
      {LORVEX_SOURCE_SPLINES, 4, 3, {true, true, true, false, true, true}},
      {LORVEX_SOURCE_SPLINES, 0, 3, {true, true, true, false, false, true}},
      {LORVEX_SOURCE_SPLINES, 1, 1, {true, true, true, true, false, true}},
      {LORVEX_SOURCE_SPLINES, 1, 2, {true, true, true, true, false, true}},
      {LORVEX_SOURCE_SPLINES, 1, 0, {true, true, true, false, false, true}},
  };
  // Each row sets all three inputs, so no setting from an earlier row carries over.
  for (const Case& k : cases) {
    Set(LORVEX_SOURCE, GeData(k.source));
    Set(LORVEX_TYPE, GeData(k.type));
    Set(LORVEX_INTERPOLATION, GeData(k.interpolation));
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(bool(IsParameterEnabled(gen, DescID(ids[i]))), k.enabled[i])
          << "source " << k.source << " type " << k.type << " interpolation " << k.interpolation << " id " << ids[i];
  }
}

TEST_F(Lorvex, RebuildsWhenChildrenOrItsOwnParametersChange) {
  Fixture();
  ASSERT_TRUE(Pass());
  // The steps run in order and their changes accumulate. Putting closed back still rebuilds.
  // Moving the generator does not rebuild, because the output lies in its space.
  ExpectRebuilds({
      {"nothing", [] {}, false},
      {"closed", [&] { Set(LORVEX_CLOSED, GeData(LONG(TRUE))); }, true},
      {"closed again", [&] { Set(LORVEX_CLOSED, GeData(LONG(FALSE))); }, true},
      {"source mode", [&] { Set(LORVEX_SOURCE, GeData(LORVEX_SOURCE_SPLINES)); }, true},
      {"type", [&] { Set(LORVEX_TYPE, GeData(LONG(1))); }, true},
      {"a child moved", [&] { c->SetMl(MatrixMove(Vector(0, 7, 0))); }, true},
      {"a grandchild's points", [&] { b->GetPointW()[0] = Vector(1, 1, 1); }, true},
      {"the generator moved", [&] { gen->SetMl(MatrixMove(Vector(100, 0, 0))); }, false},
      {"nothing again", [] {}, false},
  });
  // The type set in the "type" step persists through the later steps.
  EXPECT_EQ(Output()->GetDataInstance()->GetLong(SPLINEOBJECT_TYPE), 1);
  // Point 7 is C's first point, (0, 0, 0), moved by C's new matrix; C has no parent besides the
  // generator.
  ExpectNear(Output()->GetPointR()[7], Vector(0, 7, 0), 1e-5);
}

// Every allocation of a rebuilding pass may fail: the generator then shows nothing, leaks nothing,
// and the next pass without a failure builds the whole result.
TEST_F(Lorvex, RunningOutOfMemoryShowsNothingAndRecovers) {
  Fixture();
  Set(LORVEX_SOURCE, GeData(LORVEX_SOURCE_SPLINES));
  // Counts the passes that ended with no cache.
  LONG failures = 0;
  hostctl::SweepAllocationFailures([&](LLONG k) {
    // Each sweep step gives the count a new value, so the pass rebuilds instead of keeping its
    // cache; the count is not checked by ExpectFixtureJoined, so the expected points stay the
    // same.
    gen->SetParameter(DescID(LORVEX_SUB), GeData(LONG(k)), 0);
    // The result is not checked, since this pass is allowed to fail.
    Pass();
    if (!gen->GetCache()) {
      ++failures;
      std::string text, error;
      // Failing is stopped before the scene is written, so the writer's own allocations succeed.
      hostctl::StopFailing();
      ASSERT_TRUE(hostctl::WriteVisibleObjText(doc, &text, &error)) << error;
      // Between them, these two checks find no object line, neither after a newline nor at the
      // very start of the text.
      EXPECT_EQ(text.find("\no "), std::string::npos) << "allocation " << k << " shows\n" << text;
      EXPECT_NE(text.find("o "), 0u) << "allocation " << k << " shows\n" << text;
    } else {
      // A pass that kept a cache must hold the whole result, never part of it.
      ExpectFixtureJoined(Output());
    }
    hostctl::StopFailing();
    // With failing stopped, a new pass must build the complete join again.
    ASSERT_TRUE(Pass());
    ASSERT_NE(Output(), nullptr) << "allocation " << k;
    ExpectFixtureJoined(Output());
  });
  // At least one pass must have failed, so the sweep did reach the generator's allocations.
  EXPECT_GT(failures, 0);
}

}  // namespace
