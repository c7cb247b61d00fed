// The point noise deformer as the host loads it: the displacement per direction, spaces,
// falloff and weights, the noise it asks for, cancellation, dirty checks, handles, drawing, the
// description and the preview image, and short memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "expect.h"
#include "fraskinids.h"
#include "hostctl.h"
#include "hostctl_bitmapbutton.h"
#include "hostctl_eval.h"
#include "hostctl_noise.h"
#include "hostctl_view.h"
#include "loaded_deformer.h"

namespace {

// Used only to build the quarter turn about x in DirectionsAreTheDeformersAxes; it is cast to Real
// at that call.
constexpr double kPi = 3.14159265358979323846;

// Builds a polygon object that holds the given points and, when passed, the polygons. The caller
// owns the result and must release it with PolygonObject::Free.
PolygonObject* Points(const std::vector<Vector>& points, const std::vector<CPolygon>& polys = {}) {
  PolygonObject* op = PolygonObject::Alloc(LONG(points.size()), LONG(polys.size()));
  Vector* p = op->GetPointW();
  for (size_t i = 0; i < points.size(); ++i) p[i] = points[i];
  CPolygon* v = op->GetPolygonW();
  for (size_t i = 0; i < polys.size(); ++i) v[i] = polys[i];
  return op;
}

// SetUpTestSuite loads the module once for the whole suite, and SetUp makes a fresh deformer for
// every test. The helpers below then act on the mod, doc and bc that LoadedDeformer provides, so
// settings written in one test never reach the next.
class Fraskin : public LoadedDeformer {
 protected:
  static void SetUpTestSuite() { Load(ID_FRASKIN, "fraskin"); }
  void SetUp() override { Make(ID_FRASKIN); }

  // Runs the deformer over op with the given matrices; answers ModifyObject's result.
  Bool Deform(PolygonObject* op, const Matrix& op_mg = Matrix(), const Matrix& mod_mg = Matrix(),
              BaseThread* thread = nullptr) {
    // The result is passed through unchanged, so tests can check both a refused deform (FALSE,
    // points untouched) and the moved points after a successful one.
    return Data()->ModifyObject(mod, doc, op, op_mg, mod_mg, 1, 0, thread);
  }
  // The noise-free displacement of 5 units (d0 = d1).
  void NoiseFree() {
    // With the minimum equal to the maximum, the band d0..d1 collapses. Every noise value then
    // gives the same move: 5 + (5 − 5) × N = 5.
    bc->SetReal(FRASKIN_DISPLACE_MIN, 5.0f);
    bc->SetReal(FRASKIN_DISPLACE_MAX, 5.0f);
  }
  // The position of one point at q after deforming it along direction.
  Vector Moved(const Vector& q, LONG direction, const Matrix& mod_mg = Matrix()) {
    // The direction must be stored in bc before Deform runs, because ModifyObject reads it from
    // the container on each call.
    bc->SetLong(FRASKIN_DIRECTION, direction);
    PolygonObject* op = Points({q});
    // The object matrix is always the identity here, so only mod_mg can turn or move the
    // direction.
    EXPECT_TRUE(Deform(op, Matrix(), mod_mg));
    const Vector p = op->GetPointR()[0];
    PolygonObject::Free(op);
    return p;
  }
};

// Worked numbers for q = (3, 4, 12) with |q| = 13. Radial adds 5·q/13, which gives q·18/13 ≈
// (4.1538, 5.5385, 16.6154). From Z moves along (3, 4, 0)/5 to (6, 8, 12). From Y moves along (3,
// 0, 12)/√153, so x becomes 3 + 15/12.369 ≈ 4.2127. The unknown direction 1999 leaves the point
// where it was.
TEST_F(Fraskin, EachDirectionMovesThePointItsWay) {
  NoiseFree();
  const Vector q(3, 4, 12);
  struct Case { LONG direction; Vector want; };
  const Case cases[] = {{FRASKIN_DIR_RADIAL, Vector(4.1538f, 5.5385f, 16.6154f)},
                        {FRASKIN_DIR_Z, Vector(3, 4, 17)},
                        {FRASKIN_DIR_Y, Vector(3, 9, 12)},
                        {FRASKIN_DIR_X, Vector(8, 4, 12)},
                        {FRASKIN_DIR_FROM_Z, Vector(6, 8, 12)},
                        {FRASKIN_DIR_FROM_Y, Vector(4.2127f, 4, 16.8507f)},
                        {FRASKIN_DIR_FROM_X, Vector(3, 5.5811f, 16.7434f)},
                        {1999, q}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    ExpectNear(Moved(q, c.direction), c.want, 1e-4);
  }
}

// The quad winds so that its normal is −y. Every corner has this one face, so each point moves
// exactly 5 units down.
TEST_F(Fraskin, PointNormalsOfAQuad) {
  NoiseFree();
  const std::vector<Vector> quad = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 1), Vector(0, 0, 1)};
  PolygonObject* op = Points(quad, {CPolygon(0, 1, 2, 3)});
  ASSERT_TRUE(Deform(op));
  for (LONG i = 0; i < 4; ++i) ExpectNear(op->GetPointR()[i], quad[size_t(i)] + Vector(0, -5, 0), 1e-5);
  PolygonObject::Free(op);

  // Without polygons there are no normals: the object is left alone.
  PolygonObject* bare = Points(quad);
  // Deform still returns TRUE here, even though the object is left alone.
  ASSERT_TRUE(Deform(bare));
  EXPECT_EQ(bare->GetPointR()[2], quad[2]);
  PolygonObject::Free(bare);

  // A polygon naming a missing point is skipped; the others still give their normals.
  PolygonObject* bad = Points(quad, {CPolygon(0, 1, 2, 3), CPolygon(0, 1, 9, 3)});
  // The second polygon names point 9 of 4 and adds nothing. Point 0 gets the first face's −y
  // normal alone and moves to (0, −5, 0).
  ASSERT_TRUE(Deform(bad));
  ExpectNear(bad->GetPointR()[0], Vector(0, -5, 0), 1e-5);
  PolygonObject::Free(bad);
}

// Directions follow the deformer's own axes. A quarter turn about x carries its y axis onto the
// world's z, so "Y" lifts q by 5 in z.
TEST_F(Fraskin, DirectionsAreTheDeformersAxes) {
  NoiseFree();
  const Vector q(3, 4, 12);
  // In the second check, the point at x = 10 lies 10 units on the −x side of a deformer standing
  // at x = 20. The radial move of 5 therefore goes toward −x and ends at 5.
  ExpectNear(Moved(q, FRASKIN_DIR_Y, MatrixRotX(Real(kPi / 2))), q + Vector(0, 0, 5), 1e-4);
  // Moved along x, the deformer's origin moves with it.
  ExpectNear(Moved(Vector(10, 0, 0), FRASKIN_DIR_RADIAL, MatrixMove(Vector(20, 0, 0))), Vector(5, 0, 0), 1e-4);
}

// Distances are measured from the deformer's origin to the point (0, dist, 0), and each move is
// read along x. With inner 0 and outer 100, dist 50 gives the argument 0.5 and a move of 5 × 0.5 =
// 2.5. Dist 150 gives the full 5. With equal radii of 50 the falloff becomes a step: 0 up to 50,
// and 5 just past it.
TEST_F(Fraskin, FalloffOverTheRadiiAndVertexWeights) {
  NoiseFree();
  bc->SetBool(FRASKIN_USE_FALLOFF, TRUE);
  struct Case { Real inner, outer, dist, moved; };
  const Case cases[] = {{0, 100, 0, 0},   {0, 100, 50, 2.5f}, {0, 100, 150, 5},
                        {50, 50, 20, 0},  {50, 50, 50, 0},    {50, 50, 50.5f, 5}};
  for (const Case& c : cases) {
    bc->SetReal(FRASKIN_RADIUS_INNER, c.inner);
    bc->SetReal(FRASKIN_RADIUS_OUTER, c.outer);
    EXPECT_NEAR(Moved(Vector(0, c.dist, 0), FRASKIN_DIR_X).x, c.moved, 1e-5) << c.inner << " " << c.outer << " " << c.dist;
  }
  // Off, the radii do not limit anything.
  bc->SetBool(FRASKIN_USE_FALLOFF, FALSE);
  // With falloff off, even the point at the origin (argument 0) gets the full move.
  EXPECT_NEAR(Moved(Vector(0, 0, 0), FRASKIN_DIR_X).x, 5, 1e-6);

  // Point 0 gets weight 0.25 and moves 5 × 0.25 = 1.25. Point 1 keeps the map's initial value, and
  // the test expects it not to move at all.
  PolygonObject* op = Points({Vector(0, 0, 0), Vector(0, 1, 0)});
  VariableTag* map = op->MakeVariableTag(Tvertexmap, 2);
  map->SetName("w");
  static_cast<Real*>(map->GetDataAddressW())[0] = 0.25f;
  // The deformer finds the weights through a restriction tag whose first name matches the vertex
  // map's name "w".
  mod->MakeTag(Trestriction)->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "w");
  bc->SetLong(FRASKIN_DIRECTION, FRASKIN_DIR_X);
  ASSERT_TRUE(Deform(op));
  EXPECT_NEAR(op->GetPointR()[0].x, 1.25f, 1e-6);
  EXPECT_EQ(op->GetPointR()[1].x, 0.0f);
  PolygonObject::Free(op);
}

// Turned a quarter about z and moved along x: the object's x axis is the world's y.
const Matrix kObjectTurn(Vector(5, 0, 0), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1));
// Turned a quarter about x and moved along z: the deformer's y axis is the world's z.
const Matrix kDeformerTurn(Vector(0, 0, 7), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0));

// The probe answers 0.5 for every sample and records each call. Traced for "world space turned",
// the sample is (q + offset − velocity × T) / scale × 0.0775: ((5, −7, −10) + (3, −4, −1) − 2 ×
// (0, 0, −50)) / 2 = (4, −5.5, 44.5), times 0.0775 gives (0.31, −0.42625, 3.44875).
TEST_F(Fraskin, AsksTheNoiseAtTheScaledMovingPosition) {
  bc->SetVector(FRASKIN_OFFSET, Vector(1, 2, 3));
  bc->SetReal(FRASKIN_NOISE_SCALE, 2.0f);
  bc->SetLong(FRASKIN_DIRECTION, FRASKIN_DIR_X);
  doc->SetTime(BaseTime(2.0));
  hostctl::SetNoiseProbe([](const hostctl::NoiseCall&) { return 0.5f; });
  // The point (10, 0, 0) of the object, T = 2. Under the turned matrices it lies at q = (5, -7, -10)
  // in the deformer, the offset (a point of the object) at (3, -4, -1); the velocity (0, 50, 0)
  // is (0, 0, -50) there from the world, itself from the deformer, (-50, 0, 0) from the object.
  struct Case {
    const char* name;
    LONG type;
    Vector velocity;
    LONG space;
    Matrix op_mg, mod_mg;
    Real speed, timeOffset;
    Vector want;  // the noise's position
    Real time;    // the noise's time: (T + time offset) x speed, or the time offset when not animated
    Vector moved; // N = 0.5 between 0 and 20 moves 10 along the deformer's x
  };
  const Matrix unit;
  // With identity matrices, "still" samples at (10 + 1, 2, 3) / 2 × 0.0775. "Moving" also
  // subtracts 2 × 200 in x: (11 − 400) / 2 × 0.0775 = −15.07375. Each "ridged" coordinate is a
  // quarter of the plain one.
  const Case cases[] = {
      {"moving", 13, Vector(200, 0, 0), FRASKIN_SPACE_WORLD, unit, unit, 1, 0,
       Vector(-15.07375f, 0.0775f, 0.11625f), 2, Vector(20, 0, 0)},
      {"still", 13, Vector(0, 0, 0), FRASKIN_SPACE_WORLD, unit, unit, 1, 0,
       Vector(0.42625f, 0.0775f, 0.11625f), 2, Vector(20, 0, 0)},
      {"ridged", 4000, Vector(200, 0, 0), FRASKIN_SPACE_WORLD, unit, unit, 1, 0,
       Vector(-3.7684375f, 0.019375f, 0.0290625f), 2, Vector(20, 0, 0)},
      {"world space turned", 13, Vector(0, 50, 0), FRASKIN_SPACE_WORLD, kObjectTurn, kDeformerTurn, 1, 0,
       Vector(0.31f, -0.42625f, 3.44875f), 2, Vector(10, -10, 0)},
      {"deformer space turned", 13, Vector(0, 50, 0), FRASKIN_SPACE_DEFORMER, kObjectTurn, kDeformerTurn, 1, 0,
       Vector(0.31f, -4.30125f, -0.42625f), 2, Vector(10, -10, 0)},
      {"object space turned", 13, Vector(0, 50, 0), FRASKIN_SPACE_OBJECT, kObjectTurn, kDeformerTurn, 1, 0,
       Vector(4.185f, -0.42625f, -0.42625f), 2, Vector(10, -10, 0)},
      {"half speed", 13, Vector(200, 0, 0), FRASKIN_SPACE_WORLD, unit, unit, 0.5f, 0.75f,
       Vector(-15.07375f, 0.0775f, 0.11625f), 1.375f, Vector(20, 0, 0)},
      // Not animated: the time offset alone, while the velocity still moves over T.
      {"speed zero", 13, Vector(200, 0, 0), FRASKIN_SPACE_WORLD, unit, unit, 0, 0.75f,
       Vector(-15.07375f, 0.0775f, 0.11625f), 0.75f, Vector(20, 0, 0)},
      {"speed below the threshold", 13, Vector(200, 0, 0), FRASKIN_SPACE_WORLD, unit, unit, 1e-19f, 0.75f,
       Vector(-15.07375f, 0.0775f, 0.11625f), 0.75f, Vector(20, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bc->SetLong(FRASKIN_NOISE_TYPE, c.type);
    bc->SetVector(FRASKIN_VELOCITY, c.velocity);
    bc->SetLong(FRASKIN_VELOCITY_SPACE, c.space);
    bc->SetReal(FRASKIN_SPEED, c.speed);
    bc->SetReal(FRASKIN_TIME_OFFSET, c.timeOffset);
    // The recorded calls are cleared for each case, so the single call checked below belongs to
    // this case alone.
    hostctl::ClearNoiseCalls();
    PolygonObject* op = Points({Vector(10, 0, 0)});
    // In the turned cases the move of 10 runs along the deformer's x, which is the world's x. The
    // point's world position (5, 10, 0) becomes (15, 10, 0), and carried back through kObjectTurn
    // that is the object's (10, −10, 0).
    ASSERT_TRUE(Deform(op, c.op_mg, c.mod_mg));
    const std::vector<hostctl::NoiseCall> calls = hostctl::NoiseCalls();
    ASSERT_EQ(calls.size(), 1u);
    ExpectNear(calls[0].p, c.want, 1e-5);
    EXPECT_EQ(calls[0].t, c.time);
    EXPECT_EQ(calls[0].octaves, 3.0f);
    // Type 13 must reach the plain 3D noise with its own type number. 4000 instead selects the
    // ridged call, carrying the default ridged offset 0.5 and gain 10.
    if (c.type == 13) {
      EXPECT_EQ(calls[0].kind, hostctl::NoiseCall::NOISE);
      EXPECT_EQ(calls[0].type, 13);
      EXPECT_FALSE(calls[0].twoD);
    } else {
      EXPECT_EQ(calls[0].kind, hostctl::NoiseCall::RIDGED);
      EXPECT_EQ(calls[0].offset, 0.5f);
      EXPECT_EQ(calls[0].gain, 10.0f);
    }
    ExpectNear(op->GetPointR()[0], c.moved, 1e-5);
    PolygonObject::Free(op);
  }
}

// All 100 points start at the origin. With the break set for the thread's second question, the
// test expects points 0..63 to move and the rest to keep x = 0. ModifyObject still answers TRUE,
// and the thread is asked exactly twice.
TEST_F(Fraskin, ABreakKeepsThePointsDoneSoFar) {
  NoiseFree();
  bc->SetLong(FRASKIN_DIRECTION, FRASKIN_DIR_X);
  std::vector<Vector> points(100);
  PolygonObject* op = Points(points);
  BaseThread thread;
  hostctl::BreakThreadAt(&thread, 2);
  ASSERT_TRUE(Deform(op, Matrix(), Matrix(), &thread));
  for (LONG i = 0; i < 100; ++i) EXPECT_EQ(op->GetPointR()[i].x, i < 64 ? 5.0f : 0.0f) << i;
  EXPECT_EQ(hostctl::ThreadQuestionCount(&thread), 2);
  PolygonObject::Free(op);
}

// Each case writes one bad value, expects FALSE with the point untouched, and then restores the
// old entry. This way only one setting is bad at a time. The value 32.5 lies past the 0..32 octave
// range.
TEST_F(Fraskin, BadNoiseSettingsFailAndLeaveThePoints) {
  NoiseFree();
  bc->SetLong(FRASKIN_DIRECTION, FRASKIN_DIR_X);
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case { LONG id; Real value; };
  const Case cases[] = {{FRASKIN_OCTAVES, nan},  {FRASKIN_OCTAVES, 1e30f}, {FRASKIN_OCTAVES, -3e9f},
                        {FRASKIN_OCTAVES, 32.5f}, {FRASKIN_LACUNARITY, 0}, {FRASKIN_H, nan}};
  for (const Case& c : cases) {
    const GeData keep = bc->GetData(c.id);
    bc->SetReal(c.id, c.value);
    PolygonObject* op = Points({Vector(1, 2, 3)});
    EXPECT_FALSE(Deform(op)) << c.id << " " << c.value;
    EXPECT_EQ(op->GetPointR()[0], Vector(1, 2, 3));
    PolygonObject::Free(op);
    bc->SetData(c.id, keep);
  }
  bc->SetReal(FRASKIN_OCTAVES, -0.5f);  // rounds up to 0 octaves
  PolygonObject* op = Points({Vector(1, 2, 3)});
  EXPECT_TRUE(Deform(op));
  PolygonObject::Free(op);
}

TEST_F(Fraskin, DirtyWhenTimeMattersAndMoved) {
  struct Case { Vector velocity; Real speed; Bool dirty; };
  const Case cases[] = {{Vector(200, 0, 0), 0, TRUE}, {Vector(0, 0, 0), 1, TRUE}, {Vector(0, 0, 0), 0, FALSE}};
  // Time advances by one for every case (2, 3, 4). A nonzero velocity or a nonzero speed makes a
  // time change dirty; with both zero it is not.
  Real t = 1;
  for (const Case& c : cases) {
    bc->SetVector(FRASKIN_VELOCITY, c.velocity);
    bc->SetReal(FRASKIN_SPEED, c.speed);
    EXPECT_EQ(DirtyAfterTime(t += 1), c.dirty) << c.speed;
  }
}

// Handle 0 lies on +x at the outer radius and handle 1 at the inner radius; an index outside these
// gives the origin. Only x of the dragged point counts. Inner is clamped into [0, outer], and
// moving outer below inner pulls inner down: outer 20 takes inner from 40 to 20. Handle 3 changes
// nothing.
TEST_F(Fraskin, HandlesAndDimension) {
  ObjectData* d = Data();
  EXPECT_EQ(d->GetHandleCount(mod), 2);
  bc->SetReal(FRASKIN_RADIUS_INNER, 30.0f);
  Vector p, dir;
  d->GetHandle(mod, 0, p, dir);
  EXPECT_EQ(p, Vector(100, 0, 0));
  d->GetHandle(mod, 1, p, dir);
  EXPECT_EQ(p, Vector(30, 0, 0));
  d->GetHandle(mod, 5, p, dir);
  EXPECT_EQ(p, Vector(0, 0, 0));
  struct Case { LONG handle; Real x, outer, inner; };
  const Case cases[] = {{1, 150, 100, 100}, {1, -4, 100, 0}, {1, 40, 100, 40}, {0, 20, 20, 20},
                        {0, -7, 0, 0},      {0, 80, 80, 0},  {3, 55, 80, 0}};
  for (const Case& c : cases) {
    d->SetHandle(mod, c.handle, Vector(c.x, 9, 9));
    EXPECT_EQ(bc->GetReal(FRASKIN_RADIUS_OUTER), c.outer) << c.handle << " " << c.x;
    EXPECT_EQ(bc->GetReal(FRASKIN_RADIUS_INNER), c.inner) << c.handle << " " << c.x;
  }
  bc->SetReal(FRASKIN_RADIUS_OUTER, 70.0f);
  // The bounding box is a cube of the outer radius around the deformer's origin.
  EXPECT_EQ(mod->GetRad(), Vector(70, 70, 70));
  EXPECT_EQ(mod->GetMp(), Vector(0, 0, 0));
  // Validation clamps a typed inner radius into [0, outer].
  bc->SetReal(FRASKIN_RADIUS_INNER, 90.0f);
  DescID id(FRASKIN_RADIUS_INNER);
  // Only this message applies the clamp. Setting the value in bc alone leaves 90 in place until it
  // arrives.
  mod->Message(MSG_DESCRIPTION_POSTSETPARAMETER, &id);
  EXPECT_EQ(bc->GetReal(FRASKIN_RADIUS_INNER), 70.0f);
}

// The object pass draws one circle of the outer radius (100) in each axis plane, centred on the
// deformer's position and in its object colour. Each circle is given as a matrix whose two scaled
// axes span its plane.
TEST_F(Fraskin, DrawsThreeCirclesAndTwoHandles) {
  BaseDraw bd;
  const Matrix mg = MatrixMove(Vector(5, 6, 7));
  BaseDrawHelp bh(doc, mg);
  bc->SetReal(FRASKIN_RADIUS_INNER, 25.0f);
  Data()->Draw(mod, DRAWPASS_OBJECT, &bd, &bh);
  std::vector<Matrix> circles;
  for (const DrawCall& c : hostctl::Recording(&bd))
    if (c.kind == DRAWCALL_CIRCLE3D) {
      circles.push_back(c.arg);
      EXPECT_EQ(c.pen, bd.GetObjectColor(&bh, mod));
    }
  ASSERT_EQ(circles.size(), 3u);
  ExpectNear(circles[0], Matrix(Vector(5, 6, 7), Vector(100, 0, 0), Vector(0, 100, 0), Vector(0, 0, 100)), 1e-5);
  ExpectNear(circles[1], Matrix(Vector(5, 6, 7), Vector(100, 0, 0), Vector(0, 0, 100), Vector(0, 100, 0)), 1e-5);
  ExpectNear(circles[2], Matrix(Vector(5, 6, 7), Vector(0, 100, 0), Vector(0, 0, 100), Vector(100, 0, 0)), 1e-5);

  hostctl::ClearRecording(&bd);
  // Of the handles recorded in the handle pass, only those whose first int is 3 are kept. They sit
  // at the outer radius (5 + 100) and the inner radius (5 + 25) along x, and the first is drawn in
  // the active view colour.
  Data()->Draw(mod, DRAWPASS_HANDLES, &bd, &bh);
  std::vector<DrawCall> big;
  for (const DrawCall& c : hostctl::Recording(&bd))
    if (c.kind == DRAWCALL_HANDLE3D && c.ints[0] == 3) big.push_back(c);
  ASSERT_EQ(big.size(), 2u);
  EXPECT_EQ(big[0].points[0], Vector(105, 6, 7));
  EXPECT_EQ(big[1].points[0], Vector(30, 6, 7));
  EXPECT_EQ(big[0].pen, GetViewColor(VIEWCOLOR_ACTIVE));
}

TEST_F(Fraskin, EnablingFollowsTheNoiseType) {
  // Columns: octaves 6007, lacunarity and h 6008/6009, absolute 6010, ridged 6011/6012,
  // preview and scale 3002/3003/3004/3006.
  struct Case { LONG type; Bool octaves, fbm, absolute, ridged, preview; };
  const Case cases[] = {{0, FALSE, FALSE, FALSE, FALSE, TRUE},  {3, TRUE, TRUE, FALSE, FALSE, TRUE},
                        {8, TRUE, TRUE, FALSE, FALSE, TRUE},    {13, TRUE, FALSE, TRUE, FALSE, TRUE},
                        {99, FALSE, FALSE, FALSE, FALSE, FALSE}, {4000, TRUE, TRUE, FALSE, TRUE, TRUE}};
  // The seed stays enabled for every type, even 99, which switches off all the noise controls and
  // the preview.
  for (const Case& c : cases) {
    bc->SetLong(FRASKIN_NOISE_TYPE, c.type);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(FRASKIN_OCTAVES)), c.octaves);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(FRASKIN_LACUNARITY)), c.fbm);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(FRASKIN_H)), c.fbm);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(FRASKIN_ABSOLUTE)), c.absolute);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(FRASKIN_RIDGED_OFFSET)), c.ridged);
    EXPECT_EQ(IsParameterEnabled(mod, DescID(FRASKIN_RIDGED_GAIN)), c.ridged);
    for (LONG id : {FRASKIN_PREVIEW, FRASKIN_NOISE_SCALE, FRASKIN_OPTION_A, FRASKIN_OPTION_B})
      EXPECT_EQ(IsParameterEnabled(mod, DescID(id)), c.preview) << id;
    EXPECT_TRUE(IsParameterEnabled(mod, DescID(FRASKIN_SEED)));
  }
  // The falloff checkbox alone enables both radii and the curve.
  for (Bool on : {FALSE, TRUE}) {
    bc->SetBool(FRASKIN_USE_FALLOFF, on);
    for (LONG id : {FRASKIN_RADIUS_OUTER, FRASKIN_FALLOFF_CURVE, FRASKIN_RADIUS_INNER})
      EXPECT_EQ(IsParameterEnabled(mod, DescID(id)), on) << id;
  }
}

// The six choices must appear in this order, with the ridged entry 4000 last.
TEST_F(Fraskin, TheNoiseMenuComesFirstThenTheRidgedChoice) {
  Description* d = Description::Alloc();
  ASSERT_TRUE(GetNodeDescription(mod, d));
  const BaseContainer* type = d->GetParameter(DescID(FRASKIN_NOISE_TYPE));
  ASSERT_NE(type, nullptr);
  const BaseContainer cycle = type->GetContainer(DESC_CYCLE);
  const LONG order[] = {0, 3, 8, 13, 99, 4000};
  ASSERT_EQ(cycle.GetEntryCount(), 6);
  for (LONG i = 0; i < 6; ++i) EXPECT_EQ(cycle.GetIndexId(i), order[i]);
  Description::Free(d);
}

// Reading the button returns the count since the last read and starts it again from zero. Eight
// parameters are read below, but the test expects the button to report 6, not 8.
TEST_F(Fraskin, PreviewCounterCountsReadsOfItsSettings) {
  auto button = [&]() { return ReadPreviewButton(FRASKIN_PREVIEW); };
  EXPECT_EQ(button(), 1);  // after Init
  EXPECT_EQ(button(), 0);
  GeData v;
  for (LONG id : {FRASKIN_NOISE_TYPE, FRASKIN_NOISE_SCALE, FRASKIN_TIME_OFFSET, FRASKIN_OFFSET, FRASKIN_OCTAVES,
                  FRASKIN_SEED, FRASKIN_SPEED, FRASKIN_DIRECTION})
    mod->GetParameter(DescID(id), v, 0);
  EXPECT_EQ(button(), 6);
  // Writing the button stores nothing.
  EXPECT_TRUE(mod->SetParameter(DescID(FRASKIN_PREVIEW), GeData(LONG(5)), 0));
  EXPECT_EQ(bc->FindIndex(FRASKIN_PREVIEW), -1);
}

// The preview is 256 × 128 at 24 bits. A sparse grid of every 9th row and 7th column is enough to
// show the flat noise is black.
TEST_F(Fraskin, PreviewImage) {
  // A flat noise is black.
  bc->SetLong(FRASKIN_NOISE_TYPE, NOISE_NONE);
  BaseBitmap* bm = hostctl::RequestDescriptionBitmap(mod, DescID(FRASKIN_PREVIEW));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->GetWidth(), 256);
  EXPECT_EQ(bm->GetHeight(), 128);
  EXPECT_EQ(bm->GetBt(), 24);
  UWORD r, g, b;
  for (LONG y = 0; y < 128; y += 9)
    for (LONG x = 0; x < 256; x += 7) {
      bm->GetPixel(x, y, &r, &g, &b);
      EXPECT_EQ(r + g + b, 0);
    }
  BaseBitmap::Free(bm);

  // A noise that answers the pixel's column gives grey x in column x.
  bc->SetLong(FRASKIN_NOISE_TYPE, 13);
  // The probe inverts the preview's x step of 0.0775 per column. Column x therefore gets the value
  // x, which must appear as grey x; row 77 is just one row checked across its full width.
  hostctl::SetNoiseProbe([](const hostctl::NoiseCall& c) { return Real(std::lround(c.p.x / 0.0775f)); });
  bm = hostctl::RequestDescriptionBitmap(mod, DescID(FRASKIN_PREVIEW));
  ASSERT_NE(bm, nullptr);
  for (LONG x = 0; x < 256; ++x) {
    bm->GetPixel(x, 77, &r, &g, &b);
    EXPECT_EQ(r, x);
    EXPECT_EQ(g, x);
    EXPECT_EQ(b, x);
  }
  BaseBitmap::Free(bm);
  // Another parameter's request gets no image.
  EXPECT_EQ(hostctl::RequestDescriptionBitmap(mod, DescID(FRASKIN_NOISE_SCALE)), nullptr);
}

// Init must also store a falloff spline of two knots whose last knot has y = 1.
TEST_F(Fraskin, InitWritesTheDefaults) {
  EXPECT_EQ(bc->GetReal(FRASKIN_RADIUS_OUTER), 100.0f);
  EXPECT_EQ(bc->GetReal(FRASKIN_DISPLACE_MAX), 20.0f);
  EXPECT_EQ(bc->GetLong(FRASKIN_DIRECTION), FRASKIN_DIR_NORMAL);
  EXPECT_EQ(bc->GetLong(FRASKIN_NOISE_TYPE), 13);
  EXPECT_EQ(bc->GetVector(FRASKIN_VELOCITY), Vector(200, 0, 0));
  EXPECT_EQ(bc->GetReal(FRASKIN_OCTAVES), 3.0f);
  EXPECT_EQ(bc->GetReal(FRASKIN_RIDGED_OFFSET), 0.5f);
  EXPECT_EQ(bc->GetLong(FRASKIN_SEED), 12345);
  const SplineData* curve =
      static_cast<const SplineData*>(bc->GetCustomDataType(FRASKIN_FALLOFF_CURVE, CUSTOMDATATYPE_SPLINE));
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetKnotCount(), 2);
  EXPECT_EQ(curve->GetKnot(1)->y, 1.0f);
  // Deform mode is cleared first, so the check below shows that MSG_MENUPREPARE is what turns it
  // back on.
  mod->SetDeformMode(FALSE);
  mod->Message(MSG_MENUPREPARE);
  EXPECT_TRUE(mod->GetDeformMode());
}

// Short memory anywhere: the points are left whole or moved as with memory, nothing leaks, and
// the preview request hands over a whole image or none.
TEST_F(Fraskin, ShortMemory) {
  // Weights of 0.5 and a polygon bring both the restriction tag and the normals into every deform
  // the sweep runs.
  PolygonObject* mesh = Points({Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 1), Vector(0, 0, 1)},
                               {CPolygon(0, 1, 2, 3)});
  VariableTag* map = mesh->MakeVariableTag(Tvertexmap, 4);
  map->SetName("w");
  for (LONG i = 0; i < 4; ++i) static_cast<Real*>(map->GetDataAddressW())[i] = 0.5f;
  mod->MakeTag(Trestriction)->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "w");
  // The expected result is made once with memory to spare. A deform that succeeds under short
  // memory must match it byte for byte.
  PolygonObject* expected = static_cast<PolygonObject*>(mesh->GetClone(0));
  ASSERT_TRUE(Deform(expected));
  // Outstanding blocks are counted before the sweep, so that any leak from a failed pass shows as
  // a difference afterwards.
  const LLONG before = hostctl::OutstandingBlocks();
  LLONG failed = 0;
  hostctl::SweepAllocationFailures([&](LLONG) {
    PolygonObject* op = static_cast<PolygonObject*>(mesh->GetClone(0));
    // When the clone itself fails, there is nothing to deform for this allocation.
    if (!op) return;
    const Bool ok = Deform(op);
    if (!ok) ++failed;
    const Vector* want = ok ? expected->GetPointR() : mesh->GetPointR();
    EXPECT_EQ(std::memcmp(op->GetPointR(), want, 4 * sizeof(Vector)), 0);
    PolygonObject::Free(op);
  });
  // At least one injected failure must reach Deform itself; otherwise the sweep never tested the
  // deformer's failure path.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  // The preview sweep runs with the outer radius at its default of 100 and a 256-wide image.
  SweepPreviewAndAlloc(ID_FRASKIN, FRASKIN_PREVIEW, 256, FRASKIN_RADIUS_OUTER, 100.0f);
  PolygonObject::Free(expected);
  PolygonObject::Free(mesh);
}

}  // namespace
