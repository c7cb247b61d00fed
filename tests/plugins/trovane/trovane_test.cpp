// The spline noise deformer as the host loads it: the winding displacement along straight and
// bent lines, the profile, the noise it asks for, segments, bad settings, cancellation, dirty
// checks, enabling, the preview and short memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_bitmapbutton.h"
#include "hostctl_eval.h"
#include "hostctl_noise.h"
#include "loaded_deformer.h"
#include "trovaneids.h"

namespace {

// A line object of the points, in segments of the given counts (one segment of all without).
BaseObject* Line(const std::vector<Vector>& points, std::vector<LONG> counts = {}) {
  // With no counts, the whole list is one segment. Counts are written as given even when they add
  // up to more than the points; the segment-cutting test relies on that.
  if (counts.empty()) counts.push_back(LONG(points.size()));
  BaseObject* op = LineObject::Alloc(LONG(points.size()), LONG(counts.size()));
  // The points go straight into the point tag's storage and the counts into the segment tag's
  // storage, so no deformer code is involved in building the input.
  Vector* p = static_cast<Vector*>(op->GetTagDataW(Tpoint));
  for (size_t i = 0; i < points.size(); ++i) p[i] = points[i];
  Segment* s = static_cast<Segment*>(op->GetTagDataW(Tsegment));
  for (size_t k = 0; k < counts.size(); ++k) s[k].cnt = counts[k];
  return op;
}

// n points spaced step apart along +X from the origin; XLine(5, 50) gives x = 0, 50, 100, 150,
// 200.
std::vector<Vector> XLine(LONG n, Real step) {
  std::vector<Vector> p;
  for (LONG i = 0; i < n; ++i) p.push_back(Vector(Real(i) * step, 0, 0));
  return p;
}

const Vector* PointsOf(const BaseObject* op) { return static_cast<const Vector*>(op->GetTagDataR(Tpoint)); }

class Trovane : public LoadedDeformer {
 protected:
  static void SetUpTestSuite() { Load(ID_TROVANE, "trovane"); }
  void SetUp() override { Make(ID_TROVANE); }
  // Identity matrices are used, so points are deformed where they lie. The thread, when given, is
  // the one the deformer is expected to poll for a break.
  Bool Deform(BaseObject* op, BaseThread* thread = nullptr) {
    return Data()->ModifyObject(mod, doc, op, Matrix(), Matrix(), 1, 0, thread);
  }
  // The points of a line after deforming it with the constant noise (N = 1).
  std::vector<Vector> Helix(const std::vector<Vector>& points, std::vector<LONG> counts = {}) {
    // Constant noise makes the displacement depend only on the path, so the expected points below
    // can be worked out by hand.
    bc->SetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NONE);
    BaseObject* op = Line(points, counts);
    EXPECT_TRUE(Deform(op));
    // The points are copied out before the object is freed.
    std::vector<Vector> out(PointsOf(op), PointsOf(op) + points.size());
    BaseObject::Free(op);
    return out;
  }
};

// Compares point by point within 1e-4; the index goes into the trace so a failure names the point.
void ExpectPoints(const std::vector<Vector>& got, const std::vector<Vector>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectNear(got[i], want[i], 1e-4);
  }
}

// The expected points fit 10 × (cos θ · v1 + sin θ · v2), with θ = 2π · s / 200 and the X-line
// frame v1 = (0, 0, 1), v2 = (0, -1, 0). For example, at s = 50 the angle is a quarter turn and
// the point moves by (0, -10, 0).
TEST_F(Trovane, WindsOnceAroundAStraightLinePerTurnLength) {
  ExpectPoints(Helix(XLine(5, 50)), {Vector(0, 0, 10), Vector(50, -10, 0), Vector(100, 0, -10), Vector(150, 10, 0),
                                     Vector(200, 0, 10)});
}

// After the corner at (100, 0, 0), the carried frame has v2 = (1, 0, 0). At s = 150 the angle is
// three quarters of a turn, so (100, 50, 0) moves by -v2 to (90, 50, 0) and the winding goes on
// without a jump.
TEST_F(Trovane, FollowsABendContinuously) {
  ExpectPoints(Helix({Vector(0, 0, 0), Vector(50, 0, 0), Vector(100, 0, 0), Vector(100, 50, 0), Vector(100, 100, 0)}),
               {Vector(0, 0, 10), Vector(50, -10, 0), Vector(100, 0, -10), Vector(90, 50, 0), Vector(100, 100, 10)});
}

TEST_F(Trovane, FixedFramesForZLinesAndSinglePoints) {
  // Along Z the frame is X, Y: the first point moves along X.
  ExpectNear(Helix({Vector(0, 0, 0), Vector(0, 0, 100)})[0], Vector(10, 0, 0), 1e-5);
  // A segment of one point moves along the unit frame's X; the next segment starts afresh.
  ExpectPoints(Helix({Vector(5, 5, 5), Vector(0, 0, 0), Vector(50, 0, 0)}, {1, 2}),
               {Vector(15, 5, 5), Vector(0, 0, 10), Vector(50, -10, 0)});
}

// The profile scales the radius along the line. At s = 10 the angle is π/10, and the offset (0,
// -1.5451, 4.7553) is 5 × (0, -sin, cos): half the radius. The last point has weight 0 and the
// middle point has full weight.
TEST_F(Trovane, TheProfileFadesInAndOut) {
  bc->SetBool(TROVANE_USE_PROFILE, TRUE);
  const std::vector<Vector> out = Helix(XLine(21, 10));
  ExpectNear(out[1], Vector(10, -1.5451f, 4.7553f), 1e-4);
  ExpectNear(out[20], Vector(200, 0, 0), 1e-4);
  ExpectNear(out[10], Vector(100, 0, -10), 1e-4);
}

TEST_F(Trovane, AsksTheNoiseAtTheScaledPosition) {
  bc->SetVector(TROVANE_OFFSET, Vector(1, 2, 3));
  bc->SetReal(TROVANE_SCALE, 2.0f);
  bc->SetReal(TROVANE_TIME_OFFSET, 0.5f);
  bc->SetReal(TROVANE_SPEED, 3.0f);
  doc->SetTime(BaseTime(2.0));
  // The probe answers 0.3 for fBm and 0.8 for every other kind, so each case shows both which kind
  // was asked for and how its answer is mapped to a move.
  hostctl::SetNoiseProbe([](const hostctl::NoiseCall& c) { return c.kind == hostctl::NoiseCall::FBM ? 0.3f : 0.8f; });
  struct Case { LONG type; hostctl::NoiseCall::Kind kind; Bool velocity, animate; Vector at; Real time, moved; };
  // The expected moves along X fit 20 × (N − 0.5): N = 0.8 gives 6, and fBm's mapped 0.65 gives 3.
  // A single-point segment moves along the unit frame's X.
  const Case cases[] = {
      {TROVANE_NOISE_NOISE, hostctl::NoiseCall::RENDER_NOISE, FALSE, FALSE, Vector(55, 10, 15), 1.5f, 6},
      {TROVANE_NOISE_TURBULENCE, hostctl::NoiseCall::TURBULENCE, FALSE, TRUE, Vector(55, 10, 15), 7.5f, 6},
      // fBm's F of 0.3 counts as (0.3 + 1) / 2.
      {TROVANE_NOISE_FBM, hostctl::NoiseCall::FBM, TRUE, FALSE, Vector(-1945, 10, 15), 1.5f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    bc->SetLong(TROVANE_NOISE_TYPE, c.type);
    bc->SetBool(TROVANE_USE_VELOCITY, c.velocity);
    bc->SetBool(TROVANE_ANIMATE, c.animate);
    hostctl::ClearNoiseCalls();
    BaseObject* op = Line({Vector(10, 0, 0)});
    ASSERT_TRUE(Deform(op));
    const std::vector<hostctl::NoiseCall> calls = hostctl::NoiseCalls();
    // A single point means exactly one noise call per deform.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, c.kind);
    ExpectNear(calls[0].p, c.at, 1e-3);
    EXPECT_FLOAT_EQ(calls[0].t, c.time);
    // Turbulence and fBm are asked for 3 octaves; turbulence is also asked for its absolute form.
    if (c.kind != hostctl::NoiseCall::RENDER_NOISE) {
      EXPECT_EQ(calls[0].octaves, 3.0f);
    }
    if (c.kind == hostctl::NoiseCall::TURBULENCE) {
      EXPECT_TRUE(calls[0].absolute);
    }
    ExpectNear(PointsOf(op)[0], Vector(10 + c.moved, 0, 0), 1e-4);
    BaseObject::Free(op);
  }
}

// Counts {3, 10} on five points: the second segment is cut down to points 3 and 4, and its winding
// starts afresh at angle 0 on point 3.
TEST_F(Trovane, SegmentCountsPastThePointsAreCut) {
  const std::vector<Vector> out = Helix(XLine(5, 50), {3, 10});
  ExpectNear(out[0], Vector(0, 0, 10), 1e-4);
  // The second segment holds the last two points only.
  ExpectNear(out[3], Vector(150, 0, 10), 1e-4);
  ExpectNear(out[4], Vector(200, -10, 0), 1e-4);
  // No segment tag: nothing is deformed.
  BaseObject* op = Line(XLine(3, 50));
  op->KillTag(Tsegment);
  // Even with no segment tag the deform reports success; doing nothing is not treated as a
  // failure.
  ASSERT_TRUE(Deform(op));
  EXPECT_EQ(PointsOf(op)[1], Vector(50, 0, 0));
  BaseObject::Free(op);
}

TEST_F(Trovane, BadSettingsAndOtherObjectsLeaveThePoints) {
  bc->SetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NONE);
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case { LONG id; Real value; };
  const Case cases[] = {{TROVANE_SCALE, 0},       {TROVANE_SCALE, -1},       {TROVANE_SCALE, nan},
                        {TROVANE_TURN_LENGTH, 0}, {TROVANE_TURN_LENGTH, nan}};
  for (const Case& c : cases) {
    // Each bad value is put back after its case, so every case tests one bad setting alone.
    const GeData keep = bc->GetData(c.id);
    bc->SetReal(c.id, c.value);
    BaseObject* op = Line(XLine(3, 50));
    // A refused setting still returns TRUE; only the points show that nothing was done.
    EXPECT_TRUE(Deform(op));
    EXPECT_EQ(PointsOf(op)[1], Vector(50, 0, 0)) << c.id << " " << c.value;
    BaseObject::Free(op);
    bc->SetData(c.id, keep);
  }
  // A spline object, not a line object, is also left untouched, and Deform still returns TRUE.
  BaseObject* spline = SplineObject::Alloc(3, 0);
  ASSERT_TRUE(Deform(spline));
  EXPECT_EQ(PointsOf(spline)[0], Vector(0, 0, 0));
  BaseObject::Free(spline);
}

TEST_F(Trovane, ABreakSkipsTheRestOfItsSegment) {
  bc->SetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NONE);
  // Two segments of 150 points each, 1 unit apart, so a point has moved exactly when it differs
  // from (i, 0, 0).
  BaseObject* op = Line(XLine(300, 1), {150, 150});
  BaseThread thread;
  hostctl::BreakThreadAt(&thread, 2);
  ASSERT_TRUE(Deform(op, &thread));
  for (LONG i = 0; i < 300; ++i) {
    // The pattern stops work at every 128th point overall. At 128, the rest of the first segment
    // is skipped; the second segment still starts at 150 and runs until 256, where it stops too.
    const bool moved = i < 128 || (i >= 150 && i < 256);
    EXPECT_EQ(PointsOf(op)[i] != Vector(Real(i), 0, 0), moved) << i;
  }
  BaseObject::Free(op);
}

TEST_F(Trovane, DirtyWhenTimeMatters) {
  struct Case { Bool animate, velocity, dirty; };
  const Case cases[] = {{TRUE, FALSE, TRUE}, {FALSE, TRUE, TRUE}, {FALSE, FALSE, FALSE}};
  // t rises in every case, so each dirty check sees a time that has changed.
  Real t = 1;
  for (const Case& c : cases) {
    bc->SetBool(TROVANE_ANIMATE, c.animate);
    bc->SetBool(TROVANE_USE_VELOCITY, c.velocity);
    EXPECT_EQ(DirtyAfterTime(t += 1), c.dirty);
  }
  // Both vectors start non-zero, so a call that left them untouched would fail the checks below.
  Vector mp(1, 1, 1), rad(1, 1, 1);
  Data()->GetDimension(mod, &mp, &rad);
  EXPECT_EQ(mp, Vector(0, 0, 0));
  EXPECT_EQ(rad, Vector(0, 0, 0));
}

TEST_F(Trovane, Enabling) {
  struct Case { LONG type; Bool velocity, animate, profile; };
  const Case cases[] = {{3012, FALSE, FALSE, FALSE}, {3012, TRUE, TRUE, TRUE}, {3011, TRUE, TRUE, TRUE},
                        {3014, TRUE, FALSE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << c.velocity << c.animate << c.profile);
    bc->SetLong(TROVANE_NOISE_TYPE, c.type);
    bc->SetBool(TROVANE_USE_VELOCITY, c.velocity);
    bc->SetBool(TROVANE_ANIMATE, c.animate);
    bc->SetBool(TROVANE_USE_PROFILE, c.profile);
    // The profile's state follows only its own switch. Velocity and speed also need a type other
    // than TROVANE_NOISE_NONE. Amplitude and type are enabled in every case.
    const Bool noisy = c.type != TROVANE_NOISE_NONE;
    EXPECT_EQ(IsParameterEnabled(mod, DescID(TROVANE_PROFILE)), c.profile);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(TROVANE_VELOCITY)), c.velocity && noisy);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(TROVANE_SPEED)), c.animate && noisy);
    for (LONG id : {TROVANE_SCALE, TROVANE_ANIMATE, TROVANE_PREVIEW, TROVANE_USE_VELOCITY})
      EXPECT_EQ(IsParameterEnabled(mod, DescID(id)), noisy) << id;
    EXPECT_TRUE(IsParameterEnabled(mod, DescID(TROVANE_AMPLITUDE)));
    EXPECT_TRUE(IsParameterEnabled(mod, DescID(TROVANE_NOISE_TYPE)));
  }
}

TEST_F(Trovane, PreviewHasAWhiteBorderAndCountsTypeReads) {
  // The probe answers x / 10, so the preview's grey level follows the sample's x.
  hostctl::SetNoiseProbe([](const hostctl::NoiseCall& c) { return c.p.x / 10.0f; });
  BaseBitmap* bm = hostctl::RequestDescriptionBitmap(mod, DescID(TROVANE_PREVIEW));
  ASSERT_NE(bm, nullptr);
  ASSERT_EQ(bm->GetWidth(), 100);
  ASSERT_EQ(bm->GetHeight(), 100);
  UWORD r, g, b;
  for (LONG i = 0; i < 100; ++i)
    for (const auto& xy : {std::pair<LONG, LONG>{i, 0}, {i, 99}, {0, i}, {99, i}}) {
      bm->GetPixel(xy.first, xy.second, &r, &g, &b);
      EXPECT_EQ(r + g + b, 765) << xy.first << " " << xy.second;
    }
  // Inside, the sample at (x / 100, y / 100) scaled by 10: grey x / 100 x 255.
  bm->GetPixel(50, 30, &r, &g, &b);
  // 50 / 100 × 255 = 127.5, which reads back as 127.
  EXPECT_EQ(r, 127);
  BaseBitmap::Free(bm);
  // Only the preview parameter yields a bitmap; asking for any other parameter gives null.
  EXPECT_EQ(hostctl::RequestDescriptionBitmap(mod, DescID(TROVANE_SCALE)), nullptr);

  // The counter gives the number of type reads since it was last read, then starts over: two reads
  // of the type give 2, the scale read adds nothing, and the next read shows 0.
  auto counter = [&]() { return ReadPreviewButton(TROVANE_PREVIEW); };
  EXPECT_EQ(counter(), 1);
  GeData v;
  mod->GetParameter(DescID(TROVANE_NOISE_TYPE), v, 0);
  mod->GetParameter(DescID(TROVANE_NOISE_TYPE), v, 0);
  mod->GetParameter(DescID(TROVANE_SCALE), v, 0);
  EXPECT_EQ(counter(), 2);
  EXPECT_EQ(counter(), 0);
}

TEST_F(Trovane, ShortMemory) {
  bc->SetLong(TROVANE_NOISE_TYPE, TROVANE_NOISE_NONE);
  BaseObject* line = Line(XLine(4, 50));
  // A map of 0.5 per point, named by the restriction tag, halves the displacement: point 0 moves
  // by (0, 0, 5) instead of (0, 0, 10).
  VariableTag* map = line->MakeVariableTag(Tvertexmap, 4);
  map->SetName("w");
  for (LONG i = 0; i < 4; ++i) static_cast<Real*>(map->GetDataAddressW())[i] = 0.5f;
  mod->MakeTag(Trestriction)->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "w");
  // The expected result is made before any allocation is failed, from a clone of the same line.
  BaseObject* expected = static_cast<BaseObject*>(line->GetClone(0));
  ASSERT_TRUE(Deform(expected));
  ExpectNear(PointsOf(expected)[0], Vector(0, 0, 5), 1e-5);
  const LLONG before = hostctl::OutstandingBlocks();
  LLONG failed = 0;
  hostctl::SweepAllocationFailures([&](LLONG) {
    BaseObject* op = static_cast<BaseObject*>(line->GetClone(0));
    // Under the sweep the clone itself can fail; that round is then skipped.
    if (!op) return;
    const Bool ok = Deform(op);
    if (!ok) ++failed;
    // Each deform either completes with exactly the bytes of expected, or reports failure and
    // leaves the bytes of line as they were; a partial result fails this check.
    EXPECT_EQ(std::memcmp(PointsOf(op), PointsOf(ok ? expected : line), 4 * sizeof(Vector)), 0);
    BaseObject::Free(op);
  });
  // At least one round must reach the failure path, or the sweep has tested nothing.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  SweepPreviewAndAlloc(ID_TROVANE, TROVANE_PREVIEW, 100, TROVANE_AMPLITUDE, 10.0f);
  BaseObject::Free(expected);
  BaseObject::Free(line);
}

}  // namespace
