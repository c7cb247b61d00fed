// The UV mesh: welding corners by point and UV, and what a failure leaves.
#include <gtest/gtest.h>

#include "durnetmeshes.h"
#include "expect.h"
#include "hostctl.h"
#include "uvmesh.h"

namespace {

using testmeshes::Quad;
using testmeshes::TestMesh;
using testmeshes::Tri;

// Copies of what UVWtoPolymesh returned, kept in vectors so its buffers can be freed at once.
struct Welded {
  Bool ok = FALSE;
  std::vector<CPolygon> polys;
  std::vector<Vector> points;
};

// Passes one UVWStruct per polygon and both counts. Whatever buffers come back are copied even
// when ok is FALSE, the polygons taken as one per input polygon and the points as n, and both are
// then freed with GeFree.
Welded Weld(const TestMesh& m, const std::vector<UVWStruct>& uvs) {
  CPolygon* polys = nullptr;
  Vector* points = nullptr;
  LONG n = -1;
  Welded w;
  w.ok = UVWtoPolymesh(m.polys.data(), m.points.data(), uvs.data(), LONG(m.points.size()), LONG(m.polys.size()),
                       &polys, &points, &n);
  if (polys) w.polys.assign(polys, polys + m.polys.size());
  if (points) w.points.assign(points, points + n);
  GeFree(polys);
  GeFree(points);
  return w;
}

struct WeldCase {
  const char* name;
  TestMesh mesh;
  std::vector<UVWStruct> uvs;
  std::vector<CPolygon> polys;
  std::vector<Vector> points;  // (u, v, w) of each welded point
};

// The expected lists order welded points by source point; a point split by a seam gives
// consecutive entries, in the order its corners are met.
std::vector<WeldCase> WeldCases() {
  const Vector a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  // Middle-column points 1 and 4 carry u 0.4 and 0.6, so each splits into two: 8 points, and quad
  // 1 starts at index 2.
  return {
      {"NoSeam", durnettest::Strip(), durnettest::StripUVs(),
       {Quad(0, 1, 4, 3), Quad(1, 2, 5, 4)},
       {Vector(0, 0.5f, 0), Vector(0.5f, 0.5f, 0), Vector(1, 0.5f, 0), Vector(0, 0, 0), Vector(0.5f, 0, 0),
        Vector(1, 0, 0)}},
      {"SeamSplitsTheMiddleColumn", durnettest::Strip(), durnettest::SeamedStripUVs(),
       {Quad(0, 1, 5, 4), Quad(2, 3, 7, 6)},
       {Vector(0, 0.5f, 0), Vector(0.4f, 0.5f, 0), Vector(0.6f, 0.5f, 0), Vector(1, 0.5f, 0), Vector(0, 0, 0),
        Vector(0.4f, 0, 0), Vector(0.6f, 0, 0), Vector(1, 0, 0)}},
      // A quad holding point 1 twice: each corner is one entry, so both get an index.
      {"RepeatedPointTwoUVs", {"rep", {a, b, d}, {Quad(0, 1, 1, 2)}}, {UVWStruct(a, b, c, d)},
       {Quad(0, 1, 2, 3)}, {a, b, c, d}},
      {"RepeatedPointOneUV", {"rep", {a, b, d}, {Quad(0, 1, 1, 2)}}, {UVWStruct(a, b, b, d)},
       {Quad(0, 1, 1, 2)}, {a, b, d}},
      // A triangle's d follows its c.
      {"Triangle", {"tri", {a, b, c}, {Tri(2, 0, 1)}}, {UVWStruct(c, a, b, b)}, {Tri(2, 0, 1)}, {a, b, c}},
      // UVs closer than 1e-8 are one point, farther apart two.
      {"UVsWithinTheWeldDistance", {"pair", {a, b, c, d}, {Tri(0, 1, 2), Tri(0, 2, 3)}},
       {UVWStruct(a, b, c, c), UVWStruct(Vector(0.9e-8f, 0, 0), c, d, d)},
       {Tri(0, 1, 2), Tri(0, 2, 3)}, {a, b, c, d}},
      {"UVsBeyondTheWeldDistance", {"pair", {a, b, c, d}, {Tri(0, 1, 2), Tri(0, 2, 3)}},
       {UVWStruct(a, b, c, c), UVWStruct(Vector(1.1e-8f, 0, 0), c, d, d)},
       {Tri(0, 2, 3), Tri(1, 3, 4)}, {a, Vector(1.1e-8f, 0, 0), b, c, d}},
  };
}

class WeldCorners : public ::testing::TestWithParam<WeldCase> {};

TEST_P(WeldCorners, GivesTheExpectedPointsAndPolygons) {
  const WeldCase& c = GetParam();
  const Welded w = Weld(c.mesh, c.uvs);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.polys, c.polys);
  ASSERT_EQ(w.points.size(), c.points.size());
  for (size_t i = 0; i < c.points.size(); ++i) ExpectNear(w.points[i], c.points[i], 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeldCorners, ::testing::ValuesIn(WeldCases()),
                         [](const ::testing::TestParamInfo<WeldCase>& i) { return std::string(i.param.name); });

// An empty mesh succeeds with no points; a polygon corner naming point 6 of a 6-point mesh is
// refused.
TEST(WeldCorners, EmptyInputIsDoneAndBadInputRefused) {
  const Welded none = Weld({"empty", {}, {}}, {});
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.points.empty());
  TestMesh outside = durnettest::Strip();
  outside.polys[1].c = 6;  // names a missing point
  EXPECT_FALSE(Weld(outside, durnettest::StripUVs()).ok);
}

// Failures are injected across the seamed strip's allocations; any run that succeeds must still
// give 8 points, and no block may be left over once the sweep is done.
TEST(WeldCorners, ShortMemoryFailsWithoutLeaking) {
  const TestMesh m = durnettest::Strip();
  const std::vector<UVWStruct> uvs = durnettest::SeamedStripUVs();
  const LLONG before = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([&](LLONG) {
    const Welded w = Weld(m, uvs);
    if (w.ok) {
      EXPECT_EQ(w.points.size(), 8u);
    }
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace
