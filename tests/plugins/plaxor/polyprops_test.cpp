// Corner normals, scales and up vectors smoothed around each corner, on small surfaces whose
// answers were recomputed apart from this code: F3 (F1 with one corner raised), the prism strip
// F4 (a 90 degree ridge), the two flat quads F5 (a UV seam or not) and the 2 x 2 split of F1.
#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "mapper_fixtures.h"

using namespace plaxortest;

namespace {

const Real kRoot2 = std::sqrt(2.0f);

// F3: F1 with its corner c at (50, 40, -50).
void BuildF3(Surface& s) {
  s.Build({{-50, 0, 50}, {50, 0, 50}, {-50, 0, -50}, {50, 40, -50}}, {CPolygon(0, 1, 3, 2)},
          {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST(PolyProps, F3MapsAlongItsFaceNormal) {
  Surface s;
  BuildF3(s);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  EXPECT_NEAR(m.uniformScale, -0.518901f, 1e-6);
  const struct {
    Vector p, want;
  } cases[] = {
      {{0, 0, 0}, {0, 10, 0}},
      {{-50, 0, 0}, {-25, 5, 0}},
      {{50, -50, 0}, {25, 22.5f, -25}},
      {{0, 0, -10}, {-0.998625f, 14.993127f, 0.998625f}},
  };
  // Each on a fresh mapper: the first call gets the exact normal, later ones the packed one.
  for (const auto& c : cases) {
    ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
    Vector out;
    Real scale;
    ASSERT_TRUE(m.Map(c.p, out, scale));
    ExpectNear(out, c.want, 2e-5);
  }
  Vector up[4] = {};
  m.MakePolyUpVectors(0, up);
  for (const Vector& u : up) ExpectNear(u, Vector(5, 1, 0) / std::sqrt(26.0f), 1e-6);

  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  Matrix frame;
  Real scale;
  ASSERT_TRUE(m.MakeCoords(Matrix(Vector(20, 40, -10), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), frame, scale));
  ExpectNear(frame, Matrix(Vector(9.001375f, 12.193127f, 20.998625f), Vector(0.980581f, 0.196116f, 0),
                           Vector(0.037743f, -0.188713f, 0.981307f), Vector(0.192450f, -0.962250f, -0.192450f)),
             1e-5);
}

TEST(PolyProps, NormalsAreExactOnceThenPackedUntilTheUpSettingsChange) {
  Surface s;
  BuildF3(s);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  const Vector exact = Vector(-1, 5, 1) / std::sqrt(27.0f);
  Vector n[4];
  m.MakePolyNormals(0, n);
  EXPECT_EQ(n[0], exact);
  m.MakePolyNormals(0, n);
  for (const Vector& v : n) EXPECT_EQ(v, Vector(-0.1924375f, 0.96225f, 0.1924375f));
  for (const Vector& v : n) ExpectNear(v, exact, 1.0 / 32000);

  BaseContainer bc = Defaults();
  bc.SetLong(4001, 0);
  bc.SetVector(4002, Vector(0, 0, 2));
  m.Init(bc);
  m.MakePolyNormals(0, n);
  EXPECT_EQ(n[0], Vector(0, 0, 1));
}

// F4: a prism strip with a 90 degree ridge along v = 0.5 between quad 0 (normal (0, 1, -1)/sqrt 2)
// and quad 1 (normal (0, 1, 1)/sqrt 2).
void BuildF4(Surface& s) {
  const std::vector<Vector> points = {{0, 0, 0}, {100, 0, 0}, {0, 100, 100}, {100, 100, 100}, {0, 0, 200}, {100, 0, 200}};
  std::vector<Vec2f> uv;
  for (const Vector& p : points) uv.push_back(Vec2f(p.x / 100, p.z / 200));
  s.BuildPerPoint(points, {CPolygon(0, 2, 3, 1), CPolygon(2, 4, 5, 3)}, uv);
}

struct RidgeCase {
  const char* name;
  bool phong, limit, edgeBreaks, marked;
  Real degrees;
  Vector want;
};

const Vector kHard(50, 105.946036f, 105.946036f), kSoft(50, 108.408964f, 100);
const RidgeCase kRidgeCases[] = {
    {"NoPhongTag", false, false, false, false, 80, kHard},
    {"Limit80", true, true, false, false, 80, kHard},
    {"MarkedWithEdgeBreaks", true, true, true, true, 100, kHard},
    {"PhongWithoutLimit", true, false, false, false, 80, kSoft},
    {"Limit100", true, true, false, false, 100, kSoft},
    {"MarkedWithoutEdgeBreaks", true, true, false, true, 100, kSoft},
    {"EdgeBreaksNothingMarked", true, true, true, false, 100, kSoft},
};

void PrintTo(const RidgeCase& c, std::ostream* os) { *os << c.name; }

class Ridge : public ::testing::TestWithParam<RidgeCase> {};

// The ridge point (0, 0, -10) lies on quad 1's edge; its normals decide how far it rises.
TEST_P(Ridge, NormalsSmoothAcrossSoftEdgesOnly) {
  const RidgeCase& c = GetParam();
  Surface s;
  BuildF4(s);
  if (c.phong) {
    BaseTag* tag = s.op->MakeTag(Tphong);
    ASSERT_NE(tag, nullptr);
    BaseContainer* bc = tag->GetDataInstance();
    bc->SetBool(PHONGTAG_PHONG_ANGLELIMIT, c.limit);
    bc->SetReal(PHONGTAG_PHONG_ANGLE, c.degrees * 3.14159265f / 180);
    bc->SetBool(PHONGTAG_PHONG_USEEDGES, c.edgeBreaks);
  }
  // Side 1 of quad 0 is the ridge; quad 1's side of it stays unmarked.
  if (c.marked) s.op->GetPhongBreak()->Select(4 * 0 + 1);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  EXPECT_NEAR(m.uniformScale, -0.840896f, 1e-6);
  Vector out;
  Real scale;
  ASSERT_TRUE(m.Map(Vector(0, 0, -10), out, scale));
  ExpectNear(out, c.want, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PolyProps, Ridge, ::testing::ValuesIn(kRidgeCases),
                         [](const ::testing::TestParamInfo<RidgeCase>& i) { return std::string(i.param.name); });

TEST(PolyProps, UpModesTurnTheNormals) {
  Surface s;
  BuildF4(s);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  const struct {
    LONG mode;
    Vector up, want;
  } cases[] = {
      {1, {0, 1, 0}, Vector(0, 1, -1) / kRoot2},
      {2, {0, 1, 0}, {0, 0, -0.707107f}},
      {3, {0, 1, 0}, {0, 0, -1}},
      {0, {0, 1, 0}, {0, 1, 0}},
      {2, {0, 0.01f, 0}, Vector(0, 1, -1) / kRoot2},  // too short: mode 1
  };
  for (const auto& c : cases) {
    BaseContainer bc = Defaults();
    bc.SetLong(4001, c.mode);
    bc.SetVector(4002, c.up);
    m.Init(bc);
    Vector n[4];
    m.MakePolyNormals(0, n);
    for (const Vector& v : n) ExpectNear(v, c.want, 1e-6);
  }
}

TEST(PolyProps, UpModeThreeZeroesANormalAlongTheUpVector) {
  Surface s;
  BuildF1(s);
  OwnedMapper m;
  BaseContainer bc = Defaults();
  bc.SetLong(4001, 3);
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
  Vector n[4];
  m.MakePolyNormals(0, n);
  for (const Vector& v : n) EXPECT_EQ(v, Vector(0, 0, 0));
  // The frame still stands on the up vector, negated with the height.
  Matrix frame;
  Real scale;
  ASSERT_TRUE(m.MakeCoords(Matrix(), frame, scale));
  ExpectNear(frame.v3, Vector(0, -1, 0), 1e-6);
}

TEST(PolyProps, UpVectorsAddUpAcrossUvContinuousEdges) {
  Surface s;
  BuildF4(s);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  Vector up[4] = {};
  m.MakePolyUpVectors(0, up);
  // Corners b and c of quad 0 lie on the ridge.
  ExpectNear(up[0], Vector(1, 0, 0), 1e-6);
  ExpectNear(up[1], Vector(2, 0, 0), 1e-6);
  ExpectNear(up[2], Vector(2, 0, 0), 1e-6);
  ExpectNear(up[3], Vector(1, 0, 0), 1e-6);
}

// F5: two flat quads side by side, x -50..50 and 50..150, the first at u 0..0.5 and the second at
// u 0.5..0.75 (one UV piece) or 0.6..0.85 (a seam between them).
void BuildF5(Surface& s, Real secondU) {
  s.Build({{-50, 0, 50}, {50, 0, 50}, {150, 0, 50}, {-50, 0, -50}, {50, 0, -50}, {150, 0, -50}},
          {CPolygon(0, 1, 4, 3), CPolygon(1, 2, 5, 4)},
          {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {secondU, 0}, {secondU + 0.25f, 0}, {secondU + 0.25f, 1}, {secondU, 1}});
}

TEST(PolyProps, PerVertexScalesFollowTheUvStretch) {
  const Real a = -0.707107f, b = -0.816497f;
  const struct {
    const char* name;
    Real secondU;
    Real want[2][4];
  } cases[] = {
      {"OnePiece", 0.5f, {{a, b, b, a}, {b, -1, -1, b}}},
      {"Seam", 0.6f, {{a, a, a, a}, {-1, -1, -1, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s;
    BuildF5(s, c.secondU);
    BaseContainer bc = Defaults(TRUE);
    OwnedMapper m;
    ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
    for (LONG k = 0; k < 2; ++k) {
      Real scales[4];
      m.MakePolyScales(k, scales);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(scales[i], c.want[k][i], 1e-6) << k << " " << i;
    }
  }
}

TEST(PolyProps, PerVertexScaleLiftsByTheInterpolatedScale) {
  Surface s;
  BuildF5(s, 0.5f);
  BaseContainer bc = Defaults(TRUE);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
  Vector out;
  Real scale;
  ASSERT_TRUE(m.Map(Vector(-50, 0, -10), out, scale));
  ExpectNear(out, Vector(0, 7.618017f, 0), 1e-5);
  bc.SetBool(4003, FALSE);
  m.Init(bc);
  ASSERT_TRUE(m.Map(Vector(-50, 0, -10), out, scale));
  ExpectNear(out, Vector(0, 8.164966f, 0), 1e-5);
}

// The centre of F1's 2 x 2 split is surrounded by a closed fan: the walk adds each of the four
// quads once (a start polygon counted twice would give 0.527).
TEST(PolyProps, AClosedFanIsWalkedOnce) {
  Surface s;
  BuildF1(s, 2, 0.25f);
  BaseContainer bc = Defaults(TRUE);
  bc.SetBool(4004, FALSE);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
  Real scales[4];
  m.MakePolyScales(0, scales);
  EXPECT_NEAR(scales[2], 0.5f, 1e-6);
  EXPECT_NEAR(scales[0], std::sqrt(2500 / 0.125) / 200, 1e-6);
}

// Polygons whose neighbour records do not make a simple fan (a quad and a triangle over the same
// points, twice) once sent the walk round in circles.
TEST(PolyProps, AWalkOverATangledFanEnds) {
  Surface s;
  s.BuildPerPoint({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 30, 100}},
                  {CPolygon(3, 0, 2, 1), CPolygon(3, 2, 0), CPolygon(1, 2, 3, 0), CPolygon(0, 1, 3)},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  BaseContainer bc = Defaults(TRUE);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
  Matrix frame;
  Real scale;
  EXPECT_TRUE(m.MakeCoords(Matrix(LayoutOf(0.2f, 0.2f), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), frame, scale));
  for (LONG k = 0; k < 4; ++k) {
    Real scales[4];
    Vector up[4] = {};
    m.MakePolyScales(k, scales);
    m.MakePolyUpVectors(k, up);
    for (Real v : scales) EXPECT_TRUE(std::isfinite(v));
  }
}

// Corners whose connected polygons cover no UV area take the surface's own ratio, not inf or NaN.
TEST(PolyProps, ACornerWithoutUvAreaTakesTheSurfaceScale) {
  Surface s;
  // Quad 0 is squeezed to a UV line; quad 1 is a proper UV square, with a seam between them.
  s.Build({{-50, 0, 50}, {50, 0, 50}, {150, 0, 50}, {-50, 0, -50}, {50, 0, -50}, {150, 0, -50}},
          {CPolygon(0, 1, 4, 3), CPolygon(1, 2, 5, 4)},
          {{0, 0}, {0, 0}, {0, 1}, {0, 1}, {0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}});
  BaseContainer bc = Defaults(TRUE);
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
  Real scales[4];
  m.MakePolyScales(0, scales);
  for (Real v : scales) EXPECT_NEAR(v, -std::sqrt(20000 / 0.5) / 200, 1e-6);
}

TEST(PolyProps, IsAdjacentComparesTheSharedEdgesUvEnds) {
  Surface s;
  BuildF5(s, 0.5f);
  Neighbor nb;
  ASSERT_TRUE(nb.Init(s.op->GetPointCount(), s.op->GetPolygonR(), 2, nullptr));
  const UVWStruct q = UvwOf(s.uv.data(), 0);
  UVWStruct r = UvwOf(s.uv.data(), 1);
  EXPECT_TRUE(IsAdjacent(1, 0, s.op->GetPolygonR(), nb, q, r));
  EXPECT_FALSE(IsAdjacent(0, 0, s.op->GetPolygonR(), nb, q, r));  // no neighbour across side 0
  r.a.x += 0.03f;  // squared distance 0.0009: still the same point
  EXPECT_TRUE(IsAdjacent(1, 0, s.op->GetPolygonR(), nb, q, r));
  r.a.x += 0.01f;
  EXPECT_FALSE(IsAdjacent(1, 0, s.op->GetPolygonR(), nb, q, r));
  // The same edge read the other way round counts as well.
  r = UvwOf(s.uv.data(), 1);
  std::swap(r.a, r.d);
  EXPECT_TRUE(IsAdjacent(1, 0, s.op->GetPolygonR(), nb, q, r));
}

TEST(PolyProps, UpVectorOfADegenerateUvFrameIsTheFirstEdge) {
  const Vector points[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
  const CPolygon quad(0, 1, 2, 3), tri(0, 1, 2);
  const UVWStruct flat(Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0), Vector(3, 0, 0));
  ExpectNear(CalcSinglePolyUpVector(flat, points, quad), Vector(1, 0, 1) / kRoot2, 1e-6);
  ExpectNear(CalcSinglePolyUpVector(flat, points, tri), Vector(1, 0, 0), 1e-6);
  // A triangle whose UV u axis runs along its second edge.
  const UVWStruct turned(Vector(0, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0), Vector(1, 1, 0));
  ExpectNear(CalcSinglePolyUpVector(turned, points, tri), Vector(0, 0, 1), 1e-6);
}

}  // namespace
