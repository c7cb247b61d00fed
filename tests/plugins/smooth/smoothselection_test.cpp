// Selection to smoothing weights, over small named meshes.
#include <gtest/gtest.h>

#include "smoothmeshes.h"
#include "smoothselection.h"

namespace {

// A unit quad (0 1 2 3) and a triangle (1 4 2) on its side 1-2. Edges: quad 0..3; triangle
// 4 (1-4), 5 (4-2), 6 (side 2, c-d = 2-2, no edge), 7 (2-1).
TestMesh QuadAndTriangle() {
  // Point 4 lies beyond side 1-2, so the triangle shares the edge 1-2 with the quad; with five
  // points, every expected weight vector below has five entries.
  TestMesh m{"quadtri", {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0), Vector(2, 0.5f, 0)},
             {Quad(0, 1, 2, 3), Tri(1, 4, 2)}};
  return m;
}

// A triangle with a corner index past the points.
TestMesh BrokenTriangle() { return TestMesh{"broken", {Vector(), Vector(1, 0, 0), Vector(0, 1, 0)}, {Tri(0, 1, 9)}}; }

// One table row: a mesh factory, the selection mode, the indices to select and the exact weight
// expected per point.
struct WeightCase {
  const char* name;
  TestMesh (*mesh)();
  LONG mode;
  std::vector<LONG> selected;
  std::vector<float> weights;
};

// A 3x3 grid of quads: nine polygons over 16 points, as the cases selecting polygons 0..8 and
// using Ones(16) or Zeros(16) assume.
TestMesh Grid3() { return Grid(3, 3); }

std::vector<float> Ones(size_t n) { return std::vector<float>(n, 1.0f); }
std::vector<float> Zeros(size_t n) { return std::vector<float>(n, 0.0f); }

class SelectionWeightsTable : public ::testing::TestWithParam<WeightCase> {};

TEST_P(SelectionWeightsTable, Weights) {
  const WeightCase& c = GetParam();
  TestMesh m = c.mesh();
  BaseSelect sel;
  for (LONG i : c.selected) sel.Select(i);
  // Starting at zero lets an expected 0 hold whether SelectionWeights writes zeros or leaves
  // unselected points alone.
  std::vector<float> w(m.points.size(), 0.0f);
  // Counts are passed apart from the selection, so indices past either count can be tested.
  ASSERT_TRUE(SelectionWeights(c.mode, m.polys.data(), LONG(m.polys.size()), LONG(m.points.size()), sel, w.data()));
  EXPECT_EQ(w, c.weights);
}

// Edge i is side i % 4 of polygon i / 4, so edge 6 is the triangle's c-d side (2-2) and marks only
// point 2. In polygon mode a point gets 1 only when all its polygons are selected: QuadOnly leaves
// points 1 and 2, shared with the triangle, at 0.
INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionWeightsTable,
    ::testing::Values(
        WeightCase{"Points", QuadAndTriangle, Mpoints, {1, 3}, {0, 1, 0, 1, 0}},
        WeightCase{"PointsPastTheCount", QuadAndTriangle, Mpoints, {3, 5, 100}, {0, 0, 0, 1, 0}},
        WeightCase{"QuadEdge", QuadAndTriangle, Medges, {1}, {0, 1, 1, 0, 0}},
        WeightCase{"TriangleSide0", QuadAndTriangle, Medges, {4}, {0, 1, 0, 0, 1}},
        WeightCase{"TriangleSide2MarksOnlyC", QuadAndTriangle, Medges, {6}, {0, 0, 1, 0, 0}},
        WeightCase{"TriangleSide3", QuadAndTriangle, Medges, {7}, {0, 1, 1, 0, 0}},
        WeightCase{"EdgesPastTheCount", QuadAndTriangle, Medges, {8, 1000}, {0, 0, 0, 0, 0}},
        WeightCase{"EdgeToACornerPastThePoints", BrokenTriangle, Medges, {1}, {0, 1, 0}},
        WeightCase{"AllPolygons", QuadAndTriangle, Mpolygons, {0, 1}, {1, 1, 1, 1, 1}},
        WeightCase{"QuadOnly", QuadAndTriangle, Mpolygons, {0}, {1, 0, 0, 1, 0}},
        WeightCase{"TrianglePlusPastTheCount", QuadAndTriangle, Mpolygons, {1, 5}, {0, 0, 0, 0, 1}},
        WeightCase{"NoPolygons", QuadAndTriangle, Mpolygons, {}, {0, 0, 0, 0, 0}},
        WeightCase{"PolygonInsideUnselected", Grid3, Mpolygons, {4}, Zeros(16)},
        WeightCase{"AllGridPolygons", Grid3, Mpolygons, {0, 1, 2, 3, 4, 5, 6, 7, 8}, Ones(16)}),
    [](const ::testing::TestParamInfo<WeightCase>& i) { return std::string(i.param.name); });

// w is seeded with 0.5 so the check after the three refusals shows that none of them wrote any
// weight.
TEST(SelectionWeights, RefusesOtherModesAndBadCounts) {
  TestMesh m = QuadAndTriangle();
  BaseSelect sel;
  sel.Select(0);
  std::vector<float> w(m.points.size(), 0.5f);
  // Mmodel is not a points, edges or polygons selection, so no weights can come from it.
  EXPECT_FALSE(SelectionWeights(Mmodel, m.polys.data(), 2, 5, sel, w.data()));
  EXPECT_FALSE(SelectionWeights(Mpoints, m.polys.data(), -1, 5, sel, w.data()));
  EXPECT_FALSE(SelectionWeights(Mpoints, m.polys.data(), 2, 5, sel, nullptr));
  EXPECT_EQ(w, std::vector<float>(5, 0.5f));
  // The whole LONG range selected as edges of a small mesh stops at its last side.
  BaseSelect all;
  all.SelectAll(0, MAXLONGl);
  std::fill(w.begin(), w.end(), 0.0f);
  EXPECT_TRUE(SelectionWeights(Medges, m.polys.data(), 2, 5, all, w.data()));
  // Every point lies on some edge of the two polygons, so all five end at 1.
  EXPECT_EQ(w, std::vector<float>(5, 1.0f));
}

}  // namespace
