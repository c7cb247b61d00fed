// The cone falloff: sample values, degenerate cones, blur, mirrored ends, drawing and handles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl_view.h"
#include "randomfalloff.h"

namespace {

struct Cone {
  RandomFalloff f;
  BaseContainer bc;
  FalloffDataData data;
  Cone() { EXPECT_TRUE(f.Init(data, &bc)); }
  void Set(LONG id, Real v) {
    bc.SetReal(id, v);
    EXPECT_TRUE(f.InitFalloff(&bc, data));
  }
  Real At(Real r, Real z) {
    Real v = -99;
    f.Sample(Vector(r, 0, z), data, &v);
    return v;
  }
};

// Values at the defaults (outer: A at z = -1 radius 0.5, B at z = 1 radius 0.25; inner: half of
// that). Near the origin the ray runs along the side lines' normal, so the value is the ratio of
// the distances to the two side lines measured from the axis: the outer side lies at radial
// 0.377 and the inner one at 0.1885 at height 0, giving (377 - 1) / (377 - 188.5) = 1.9947 for a
// point 0.001 from the axis and (0.377 - 1) / (0.377 - 0.1885) = -3.305 at radial 1.
TEST(ConeFalloff, DefaultValues) {
  Cone c;
  const struct {
    Real r, z, expected;
  } cases[] = {
      {0.001f, 0, 1.99469f},  // inside the inner cone
      {0, 0, 1.99469f},       // the axis samples at radial 0.001
      {0.5f, -1, 0},          // on the outer rim of end A
      {0.25f, -0.5f, 1},      // on the inner rim of end A
      {1, 0, -3.30492f},      // outside, unclamped
  };
  for (const auto& k : cases) EXPECT_NEAR(c.At(k.r, k.z), k.expected, 1e-4f) << k.r << ", " << k.z;
  EXPECT_EQ(c.bc.GetReal(CONEFALLOFF_INNER_RADIUSB), 0.125f);
  EXPECT_EQ(c.f.outerCone.ends[0].count, 9);
  EXPECT_EQ(c.f.outerCone.ends[1].count, 8);
}

TEST(ConeFalloff, FlatConesSampleAsTheSphereOfTheLargerEnd) {
  Cone c;
  c.Set(CONEFALLOFF_OUTER_DISTA, 0);
  c.Set(CONEFALLOFF_OUTER_HEIGHTB, 0);
  ASSERT_TRUE(c.f.outerCone.IsSphere());
  EXPECT_FALSE(c.f.outerCone.large->built);
  for (Real a : {0.0f, 0.7f, 1.5f}) EXPECT_NEAR(c.At(0.5f * std::cos(a), 0.5f * std::sin(a)), 0, 1e-4f) << a;
}

TEST(ConeFalloff, SwappedEndsMirrorTheShape) {
  Cone plain, mirrored;
  for (LONG id : {CONEFALLOFF_OUTER_DISTA, CONEFALLOFF_OUTER_HEIGHTB, CONEFALLOFF_INNER_DISTA, CONEFALLOFF_INNER_HEIGHTB})
    mirrored.Set(id, -plain.bc.GetReal(id));
  for (Real r : {0.05f, 0.2f, 0.4f})
    for (Real z : {-0.9f, -0.3f, 0.0f, 0.6f}) EXPECT_NEAR(mirrored.At(r, z), plain.At(r, -z), 1e-4f) << r << ", " << z;
}

TEST(ConeFalloff, BlurAveragesFiveSamplesCutAtZero) {
  Cone c;
  c.Set(CONEFALLOFF_BLUR, 0.01f);
  EXPECT_EQ(c.At(1, 0), 0.0f);  // every sample lies outside: each counts 0
  EXPECT_NEAR(c.At(0.001f, 0), 1.99f, 0.02f);
  c.data.clamp = TRUE;
  EXPECT_NEAR(c.At(0.001f, 0), 1.0f, 1e-6f);
  // Far out on the axis the inward sample would land on the axis itself.
  c.Set(CONEFALLOFF_BLUR, 0.001f);
  EXPECT_EQ(c.At(0, 10), 0.0f);
}

// Identical cones: the ray leaves both at the same parameter, a hard edge instead of 0 / 0.
TEST(ConeFalloff, CoincidingBoundariesGiveAHardEdge) {
  Cone c;
  for (LONG k = 0; k < 4; ++k) c.Set(CONEFALLOFF_INNER_DISTA + k, c.bc.GetReal(CONEFALLOFF_OUTER_DISTA + k));
  EXPECT_EQ(c.At(0.1f, 0), 1.0f);
  EXPECT_EQ(c.At(2, 0), 0.0f);
}

TEST(ConeFalloff, ACopySamplesLikeItsSource) {
  Cone src;
  src.Set(CONEFALLOFF_INNER_RADIUSB, 0.2f);
  src.Set(CONEFALLOFF_BLUR, 0.1f);
  RandomFalloff copy;
  ASSERT_TRUE(src.f.CopyTo(&copy, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(copy.blur, 0.1f);
  for (const ConeData* c : {&copy.outerCone, &copy.innerCone}) {
    ASSERT_NE(c->large, nullptr);
    EXPECT_TRUE(c->large == &c->ends[0] || c->large == &c->ends[1]);  // its own end, not the source's
  }
  for (const Vector& p : {Vector(0.0f, 0.0f, 0.0f), Vector(0.3f, 0.0f, 0.5f), Vector(1.0f, 0.0f, -0.2f)}) {
    Real a = -99, b = -99;
    src.f.Sample(p, src.data, &a);
    copy.Sample(p, src.data, &b);
    EXPECT_EQ(a, b) << p.x << " " << p.z;
  }
}

TEST(ConeFalloff, UnchangedParametersKeepTheOutlines) {
  Cone c;
  const ULONG sum = c.f.outerCone.paramChecksum;
  c.f.outerCone.ends[0].count = 2;  // marks the table: a rebuild would overwrite it
  EXPECT_TRUE(c.f.InitFalloff(&c.bc, c.data));
  EXPECT_EQ(c.f.outerCone.ends[0].count, 2);
  c.Set(CONEFALLOFF_OUTER_RADIUSA, 0.6f);
  EXPECT_NE(c.f.outerCone.paramChecksum, sum);
  EXPECT_GT(c.f.outerCone.ends[0].count, 2);
  EXPECT_FALSE(c.f.InitFalloff(nullptr, c.data));
}

TEST(ConeFalloff, ArcPointCounts) {
  CircleData cylinder;  // equal radii: the tangent point lies at angle 0
  cylinder.ComputeAsLargeSide(1.0f, 1.0f, 2.0f);
  EXPECT_TRUE(cylinder.built);
  EXPECT_EQ(cylinder.arcAngle, 0.0f);
  EXPECT_EQ(cylinder.count, 9);
  EXPECT_NEAR(cylinder.pts[8].z, -1.0f, 1e-6f);  // the pole
  CircleData swallowed;  // the other end lies inside the sphere: no tangent
  swallowed.ComputeAsLargeSide(1.0f, 0.1f, 0.5f);
  EXPECT_FALSE(swallowed.built);
  EXPECT_EQ(swallowed.count, 0);
}

// The recorded calls, consecutive line-strip points folded into one "strip" entry.
std::vector<std::string> Shape(const std::vector<DrawCall>& rec) {
  std::vector<std::string> out;
  for (const DrawCall& c : rec) {
    if (c.kind == DRAWCALL_LINESTRIP || c.kind == DRAWCALL_LINESTRIP_END) continue;
    out.push_back(c.kind == DRAWCALL_LINESTRIP_BEGIN ? "strip" : DrawCallName(c.kind));
  }
  return out;
}

TEST(ConeFalloff, DrawsBothConesInTheirColours) {
  Cone c;
  c.data.size = Vector(2, 2, 2);
  BaseDraw bd;
  BaseDrawHelp bh(nullptr, MatrixMove(Vector(0, 0, 5)));
  EXPECT_TRUE(c.f.Draw(c.data, 0, &bd, &bh));
  std::vector<std::string> cone = {DrawCallName(DRAWCALL_SETMATRIX_MATRIX), DrawCallName(DRAWCALL_SETPEN),
                                   DrawCallName(DRAWCALL_CIRCLE), DrawCallName(DRAWCALL_CIRCLE)};
  for (int k = 0; k < 4; ++k)
    cone.insert(cone.end(), {DrawCallName(DRAWCALL_SETMATRIX_MATRIX), "strip", "strip", DrawCallName(DRAWCALL_LINE)});
  std::vector<std::string> both = cone;
  both.insert(both.end(), cone.begin(), cone.end());
  const std::vector<DrawCall>& rec = hostctl::Recording(&bd);
  EXPECT_EQ(Shape(rec), both);
  const size_t half = rec.size() / 2;
  EXPECT_EQ(rec[1].points[0], Vector(1, 1, 0));
  EXPECT_EQ(rec[half + 1].points[0], Vector(0.7f, 0.1f, 0));
  EXPECT_EQ(rec[0].matrix.v3, Vector(0, 0, 2));  // the frame is scaled by scale x size
  EXPECT_EQ(rec[0].matrix.off, Vector(0, 0, 5));
  // The large end's circle (radius 0.5 at the centre of end A), then the small end's rim.
  EXPECT_EQ(rec[2].arg.off, Vector(0, 0, -1));
  EXPECT_EQ(rec[2].arg.v1, Vector(0.5f, 0, 0));
  EXPECT_EQ(rec[3].arg.off, Vector(0, 0, 1));
  EXPECT_EQ(rec[3].arg.v1, Vector(0.25f, 0, 0));

  c.Set(CONEFALLOFF_OUTER_DISTA, 0);
  c.Set(CONEFALLOFF_OUTER_HEIGHTB, 0);
  hostctl::ClearRecording(&bd);
  c.f.Draw(c.data, 0, &bd, &bh);
  const std::vector<std::string> shape = Shape(hostctl::Recording(&bd));
  const std::vector<std::string> sphere = {DrawCallName(DRAWCALL_SETMATRIX_MATRIX), DrawCallName(DRAWCALL_SETPEN),
                                           DrawCallName(DRAWCALL_CIRCLE), DrawCallName(DRAWCALL_CIRCLE),
                                           DrawCallName(DRAWCALL_CIRCLE)};
  EXPECT_EQ(std::vector<std::string>(shape.begin(), shape.begin() + 5), sphere);
}

TEST(ConeFalloff, HandlesRoundTripAndClampTheOthers) {
  Cone c;
  c.data.scale = 2;
  c.data.size = Vector(1, 3, 5);
  const BaseContainer before = c.bc;
  ASSERT_EQ(c.f.GetHandleCount(&c.bc, c.data), 8);
  EXPECT_EQ(c.f.GetHandle(&c.bc, 0, c.data), Vector(2 * 0.5f, 0, -10 * 1.0f));
  EXPECT_EQ(c.f.GetHandle(&c.bc, 7, c.data), Vector(0, 6 * 0.125f, 10 * 0.5f));
  EXPECT_EQ(c.f.GetHandle(&c.bc, 8, c.data), Vector());
  for (LONG i = 0; i < 8; ++i) {
    c.f.SetHandle(&c.bc, i, c.f.GetHandle(&c.bc, i, c.data), c.data);
    for (LONG id = CONEFALLOFF_OUTER_DISTA; id <= CONEFALLOFF_INNER_RADIUSB; ++id)
      EXPECT_NEAR(c.bc.GetReal(id), before.GetReal(id), 1e-6f) << i << " " << id;
  }

  // Scale 1 and size.y 2: handle 2 moves the outer radius of end A along y.
  c.data.scale = 1;
  c.data.size = Vector(1, 2, 4);
  c.f.SetHandle(&c.bc, 2, Vector(0, 0.8f, -2), c.data);
  EXPECT_EQ(c.bc.GetReal(CONEFALLOFF_OUTER_RADIUSA), 0.4f);
  EXPECT_EQ(c.bc.GetReal(CONEFALLOFF_OUTER_DISTA), 0.5f);
  c.f.SetHandle(&c.bc, 2, Vector(0, -1, 3), c.data);  // clamped into range
  EXPECT_EQ(c.bc.GetReal(CONEFALLOFF_OUTER_RADIUSA), 0.001f);
  EXPECT_EQ(c.bc.GetReal(CONEFALLOFF_OUTER_DISTA), 0.0f);

  // Without a frame there is nothing to map the drag from: the parameters stay.
  const BaseContainer kept = c.bc;
  for (Real scale : {0.0f, NAN}) {
    c.data.scale = scale;
    c.f.SetHandle(&c.bc, 1, Vector(1, 1, 1), c.data);
    for (LONG id = CONEFALLOFF_OUTER_DISTA; id <= CONEFALLOFF_INNER_RADIUSB; ++id)
      EXPECT_EQ(c.bc.GetReal(id), kept.GetReal(id)) << scale;
  }
  c.data.scale = 1;
  c.data.size = Vector(1, 0, 1);
  c.f.SetHandle(&c.bc, 3, Vector(1, 1, 1), c.data);
  EXPECT_EQ(c.bc.GetReal(CONEFALLOFF_OUTER_RADIUSB), kept.GetReal(CONEFALLOFF_OUTER_RADIUSB));
}

}  // namespace
