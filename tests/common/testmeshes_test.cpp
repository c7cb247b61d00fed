// The mesh corpus keeps the promises its header makes: sizes, the named plane, outward
// winding, one hole, and the hierarchy's shape.
#include "testmeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "hostctl.h"

using namespace testmeshes;

namespace {

// How often each directed side (i, j), i != j, occurs; sides of repeated indices are skipped.
std::map<std::pair<LONG, LONG>, int> DirectedSides(const TestMesh& m) {
  std::map<std::pair<LONG, LONG>, int> sides;
  for (const CPolygon& p : m.polys) {
    // A triangle repeats c as d, so only its first three corners form sides.
    const LONG n = p.IsTriangle() ? 3 : 4;
    for (LONG s = 0; s < n; ++s) {
      const LONG i = p[s], j = p[(s + 1) % n];
      // Skipping repeated indices means Quad(0, 1, 1, 2) counts only 0-1, 1-2 and 2-0.
      if (i != j) ++sides[{i, j}];
    }
  }
  return sides;
}

// Sides used by one polygon only.
int BorderSides(const TestMesh& m) {
  const auto sides = DirectedSides(m);
  int border = 0;
  for (const auto& s : sides)
    if (!sides.count({s.first.second, s.first.first})) ++border;
  return border;
}

TEST(TestMeshes, CubeIsClosedAndWoundOutwards) {
  const Vector half(1, 2, 3), centre(10, 0, -5);
  const TestMesh m = Cube(half, centre);
  ASSERT_EQ(m.points.size(), 8u);
  ASSERT_EQ(m.polys.size(), 6u);
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(m.points[i], CubeCorner(i, half, centre)) << i;
  // Corner 7 has all three bits set: (10, 0, -5) + (1, 2, 3) = (11, 2, -2).
  EXPECT_EQ(m.points[7], Vector(11, 2, -2));
  // Every side is walked once each way: closed and consistently wound.
  for (const auto& s : DirectedSides(m)) {
    EXPECT_EQ(s.second, 1);
    EXPECT_EQ(DirectedSides(m).count({s.first.second, s.first.first}), 1u);
  }
  for (const CPolygon& p : m.polys) {
    const Vector a = m.points[p.a], b = m.points[p.b], c = m.points[p.c];
    // Each face is a parallelogram, so the midpoint of its diagonal a-c is its centre. The cross
    // product of two successive sides is the face normal, and a positive dot product with the
    // direction away from the box centre means the face points outwards.
    const Vector faceCentre = (a + c) * 0.5f;
    EXPECT_GT(((b - a) % (c - b)) * (faceCentre - centre), 0.0f) << p.a << p.b << p.c << p.d;
  }
}

struct PlaneCase {
  const char* name;
  Plane plane;
  Vector along, across;  // where points (1, 0) and (0, 1) lie
};

class GridPlanes : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(GridPlanes, LiesInItsPlaneWithRowMajorPoints) {
  const PlaneCase& c = GetParam();
  // A 3 x 2 grid has 4 * 3 = 12 points and 6 quads.
  const TestMesh m = Grid(3, 2, c.plane);
  ASSERT_EQ(m.points.size(), 12u);
  ASSERT_EQ(m.polys.size(), 6u);
  EXPECT_EQ(m.points[0], Vector(0, 0, 0));
  EXPECT_EQ(m.points[1], c.along);
  // Rows hold nu + 1 = 4 points, so index 4 is point (0, 1) and index 11 is (3, 2).
  EXPECT_EQ(m.points[4], c.across);
  EXPECT_EQ(m.points[11], c.along * 3 + c.across * 2);
  EXPECT_EQ(m.polys[4], Quad(5, 6, 10, 9));  // quad (1, 1)
  EXPECT_EQ(BorderSides(m), 10);

  const TestMesh noisy = NoisyGrid(3, 2, 0.25f, true, c.plane);
  const Vector normal = c.along % c.across;
  for (size_t i = 0; i < m.points.size(); ++i) {
    // With flat, the third coordinate gets no offset, so the dot product with the normal is
    // exactly zero.
    EXPECT_EQ(noisy.points[i] * normal, 0.0f) << i;  // flat: still in the plane
    // Each in-plane offset is at most the noise, so the total displacement is at most noise times
    // the square root of 2.
    EXPECT_LE((noisy.points[i] - m.points[i]).GetLength(), 0.25f * std::sqrt(2.0f)) << i;
  }
  EXPECT_NE(NoisyGrid(3, 2, 0.25f, false, c.plane).points[5] * normal, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Planes, GridPlanes,
                         ::testing::Values(PlaneCase{"XY", Plane::XY, Vector(1, 0, 0), Vector(0, 1, 0)},
                                           PlaneCase{"XZ", Plane::XZ, Vector(1, 0, 0), Vector(0, 0, 1)},
                                           PlaneCase{"YZ", Plane::YZ, Vector(0, 1, 0), Vector(0, 0, 1)}),
                         [](const ::testing::TestParamInfo<PlaneCase>& info) { return info.param.name; });

TEST(TestMeshes, TriGridSplitsEveryQuadAlongItsDiagonal) {
  const TestMesh m = TriGrid(2, 2);
  EXPECT_EQ(m.points, Grid(2, 2).points);
  ASSERT_EQ(m.polys.size(), 8u);
  // Quad 0 is (0, 1, 4, 3), which splits into (0, 1, 4) and (4, 3, 0).
  EXPECT_EQ(m.polys[0], Tri(0, 1, 4));
  EXPECT_EQ(m.polys[1], Tri(4, 3, 0));
  // The perimeter of a 2 x 2 grid is 8. Each diagonal is walked both ways within its quad, so it
  // is not a border.
  EXPECT_EQ(BorderSides(m), 8);
  // Triangles already split stay as they are.
  EXPECT_EQ(Triangulated(m).polys, m.polys);
}

TEST(TestMeshes, GridWithHoleLosesItsMiddleQuadOnly) {
  const TestMesh m = GridWithHole(3, 3);
  EXPECT_EQ(m.points.size(), 16u);
  ASSERT_EQ(m.polys.size(), 8u);
  for (const CPolygon& p : m.polys) EXPECT_FALSE(p == Quad(5, 6, 10, 9));
  // The 3 x 3 grid's perimeter is 12, and the removed quad's four sides are now walked one way
  // only.
  EXPECT_EQ(BorderSides(m), 12 + 4);  // the outer border and the hole's
}

TEST(TestMeshes, DegeneratePolygonsRepeatIndices) {
  const TestMesh m = DegeneratePolygons();
  ASSERT_EQ(m.polys.size(), 3u);
  // Only 0-1, 1-2, 2-0 and 0-2, 2-3, 3-0 are proper sides: five edges, one of them shared.
  std::set<std::pair<LONG, LONG>> edges;
  for (const auto& s : DirectedSides(m)) edges.insert({std::min(s.first.first, s.first.second), std::max(s.first.first, s.first.second)});
  // Quads 0 and 1 give three directed sides each and quad 2 gives none. Edge 0-2 occurs as 2→0 and
  // as 0→2, which leaves five undirected edges.
  EXPECT_EQ(DirectedSides(m).size(), 6u);
  EXPECT_EQ(edges, (std::set<std::pair<LONG, LONG>>{{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}}));
}

TEST(TestMeshes, PolygonObjectHoldsTheMesh) {
  const TestMesh m = GridWithHole(3, 4, Plane::XZ);
  PolygonObject* op = MakePolygonObject(m, "Holed");
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->GetPointCount(), LONG(m.points.size()));
  ASSERT_EQ(op->GetPolygonCount(), LONG(m.polys.size()));
  for (size_t i = 0; i < m.points.size(); ++i) EXPECT_EQ(op->GetPointR()[i], m.points[i]);
  for (size_t i = 0; i < m.polys.size(); ++i) EXPECT_EQ(op->GetPolygonR()[i], m.polys[i]);
  EXPECT_EQ(op->GetName().std(), "Holed");
  PolygonObject::Free(op);
}

TEST(TestMeshes, HierarchyIsAParentWithCubeAndLeaf) {
  Hierarchy h = MakeHierarchy();
  ASSERT_NE(h.root, nullptr);
  EXPECT_EQ(h.root->GetName().std(), "Parent");
  EXPECT_EQ(h.root->GetDown(), h.cube);
  EXPECT_EQ(h.cube->GetNext(), h.leaf);
  EXPECT_EQ(h.leaf->GetNext(), nullptr);
  EXPECT_EQ(h.cube->GetName().std(), "Cube");
  EXPECT_EQ(h.cube->GetPointCount(), 8);
  EXPECT_EQ(h.leaf->GetName().std(), "Leaf");
  BaseObject::Free(h.root);
}

TEST(TestMeshes, HierarchyWithoutMemoryLeavesNothing) {
  const LLONG before = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([](LLONG) {
    Hierarchy h = MakeHierarchy();
    if (h.root) BaseObject::Free(h.root);
  });
  // An unchanged block count means each failed build freed what it had taken, and each full build
  // was freed through root alone.
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace
