// The five smoothing operators: exact entries on a small triangle, properties over noisy grids,
// the cotangent and mixed-area rule, and degenerate input.
#include <gtest/gtest.h>

#include <cmath>

#include "smoothmeshes.h"
#include "smoothoperator.h"

namespace {

struct Entry {
  LONG col;
  float value;
};
typedef std::vector<std::vector<Entry>> Rows;

Rows RowsOf(const SparseMatrix<float>& L) {
  Rows rows;
  for (size_t i = 0; i + 1 < L.rowptr.count; ++i) {
    rows.emplace_back();
    for (LONG p = L.rowptr[i]; p < L.rowptr[i + 1]; ++p) rows.back().push_back({L.colind[p], L.values[p]});
  }
  return rows;
}

const LONG kModes[] = {SMOOTH_MODE_UNIFORM, SMOOTH_MODE_EDGELENGTH, SMOOTH_MODE_COTANGENT, SMOOTH_MODE_AREA,
                       SMOOTH_MODE_COTANGENT_NORMALISED};


// The right triangle (0,0,0), (1,0,0), (0,1,0): cotangents 0, 1, 1; mixed areas 1/4, 1/8, 1/8.
// The fill pass reaches the columns of rows 0, 1, 2 in the orders (1,0,2), (0,1,2), (1,2,0).
struct ExactCase {
  LONG mode;
  float m[3][3];  // dense L
};
const double r2 = std::sqrt(2.0);
const ExactCase kExact[] = {
    {SMOOTH_MODE_UNIFORM, {{1, -0.5f, -0.5f}, {-0.5f, 1, -0.5f}, {-0.5f, -0.5f, 1}}},
    {SMOOTH_MODE_EDGELENGTH,
     {{1, -0.5f, -0.5f},
      {float(-1 / (1 + r2)), float((1 + 1 / r2) / (1 + r2)), float(-(1 / r2) / (1 + r2))},
      {float(-1 / (1 + r2)), float(-(1 / r2) / (1 + r2)), float((1 + 1 / r2) / (1 + r2))}}},
    {SMOOTH_MODE_COTANGENT, {{4, -2, -2}, {-4, 4, 0}, {-4, 0, 4}}},
    {SMOOTH_MODE_AREA,
     {{1.0f / 8, -1.0f / 16, -1.0f / 16},
      {float(-0.5 / (4 * (1 + r2))), float((0.5 + 0.5 / r2) / (4 * (1 + r2))), float(-(0.5 / r2) / (4 * (1 + r2)))},
      {float(-0.5 / (4 * (1 + r2))), float(-(0.5 / r2) / (4 * (1 + r2))), float((0.5 + 0.5 / r2) / (4 * (1 + r2)))}}},
    {SMOOTH_MODE_COTANGENT_NORMALISED, {{1, -0.5f, -0.5f}, {-1, 1, 0}, {-1, 0, 1}}},
};

class ExactEntries : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactEntries, RightTriangle) {
  const ExactCase& c = GetParam();
  TestMesh m{"tri", {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)}, {Tri(0, 1, 2)}};
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, SmoothModeNeedsTriangles(c.mode)));
  SparseMatrix<float> L;
  ASSERT_TRUE(BuildOperator(geo, c.mode, L));
  const Rows rows = RowsOf(L);
  const LONG order[3][3] = {{1, 0, 2}, {0, 1, 2}, {1, 2, 0}};
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(rows[i].size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(rows[i][k].col, order[i][k]);
      EXPECT_FLOAT_EQ(rows[i][k].value, c.m[i][order[i][k]]) << "L(" << i << "," << order[i][k] << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExactEntries, ::testing::ValuesIn(kExact),
                         [](const ::testing::TestParamInfo<ExactCase>& i) { return std::to_string(i.param.mode); });

class OperatorProperties : public ::testing::TestWithParam<LONG> {};

// Over a noisy grid: rows sum to zero, off-diagonals are not positive
// where the weights cannot be negative, every entry is finite, every used point has a diagonal.
TEST_P(OperatorProperties, RowsSumToZero) {
  const LONG mode = GetParam();
  TestMesh m = NoisyGrid(7, 6, 0.3f);
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, SmoothModeNeedsTriangles(mode)));
  SparseMatrix<float> L;
  ASSERT_TRUE(BuildOperator(geo, mode, L));
  const Rows rows = RowsOf(L);
  ASSERT_EQ(LONG(rows.size()), geo.pointCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    double sum = 0, diag = 0, scale = 0;
    for (const Entry& e : rows[i]) {
      ASSERT_TRUE(std::isfinite(e.value));
      sum += e.value;
      scale += std::fabs(e.value);
      if (e.col == LONG(i)) {
        diag = e.value;
      } else if (!SmoothModeNeedsTriangles(mode)) {
        EXPECT_LE(e.value, 0.0f);  // non-negative weights
      }
    }
    EXPECT_NEAR(sum, 0.0, 1e-5 * scale) << "row " << i;
    EXPECT_GT(diag, 0.0) << "row " << i;
    if (mode == SMOOTH_MODE_UNIFORM || mode == SMOOTH_MODE_COTANGENT_NORMALISED) {
      EXPECT_NEAR(diag, 1.0, 1e-5);
    }
  }
}

// Degenerate faces: coincident points (zero-length edges), a collapsed quad and a repeated index.
// No entry may be inf or NaN, and no column may be out of range.
TEST_P(OperatorProperties, DegenerateFacesGiveFiniteEntries) {
  const LONG mode = GetParam();
  TestMesh m = Grid(3, 2);
  m.points[5] = m.points[6];                        // a zero-length edge inside the grid
  m.points.push_back(Vector(7, 7, 7));              // 12..15: a quad collapsed to one position
  m.points.push_back(Vector(7, 7, 7));
  m.points.push_back(Vector(7, 7, 7));
  m.points.push_back(Vector(7, 7, 7));
  m.polys.push_back(Quad(12, 13, 14, 15));
  m.polys.push_back(Quad(0, 1, 1, 4));              // repeats an index
  m.polys.push_back(Quad(3, 3, 3, 3));              // collapsed to one point
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, SmoothModeNeedsTriangles(mode)));
  SparseMatrix<float> L;
  ASSERT_TRUE(BuildOperator(geo, mode, L));
  for (const std::vector<Entry>& row : RowsOf(L))
    for (const Entry& e : row) {
      EXPECT_TRUE(std::isfinite(e.value));
      EXPECT_GE(e.col, 0);
      EXPECT_LT(e.col, geo.pointCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OperatorProperties, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<LONG>& i) { return std::to_string(i.param); });

TEST(BuildOperator, RejectsUnknownModesAndQuadsInCotangentModes) {
  TestMesh m = Grid(2, 2);
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, FALSE));
  SparseMatrix<float> L;
  EXPECT_FALSE(BuildOperator(geo, 3000, L));
  EXPECT_FALSE(BuildOperator(geo, 3006, L));
  EXPECT_FALSE(BuildOperator(geo, SMOOTH_MODE_COTANGENT, L));
  EXPECT_FALSE(BuildOperator(geo, SMOOTH_MODE_COTANGENT_NORMALISED, L));
}

TEST(BuildOperator, PointWithoutUsedNeighboursHasEmptyRow) {
  // Weights move only point 0 of a strip; the unused points beyond the ring get no entries.
  TestMesh m = Grid(4, 1);
  std::vector<float> w(10, 0.0f);
  w[0] = 1;
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, FALSE, FALSE, 1, &w));
  SparseMatrix<float> L;
  ASSERT_TRUE(BuildOperator(geo, SMOOTH_MODE_UNIFORM, L));
  const Rows rows = RowsOf(L);
  for (LONG i : {2, 3, 4, 7, 8, 9}) EXPECT_TRUE(rows[size_t(i)].empty()) << i;
  EXPECT_EQ(rows[0].size(), 3u);
}

// The two rules of a mode that the command and the deformer share: whether it needs a triangulated
// record, and the strength it solves with (scaled, then squared: in float the other order differs
// in the last bits, as the 0.3 and 0.7 rows show).
struct ModeRuleCase {
  const char* name;
  LONG mode;
  float strength;
  Bool squared;
  float solved;
  Bool triangles;
};
const ModeRuleCase kModeRules[] = {
    {"Uniform", 3001, 0.3f, FALSE, 0.3f, FALSE},
    {"InverseLengthTimes100", 3002, 0.3f, FALSE, 30.0000019f, FALSE},
    {"CotangentTimes20", 3003, 0.3f, FALSE, 6.0f, TRUE},
    {"FaceAreaKeeps", 3004, 0.3f, FALSE, 0.3f, FALSE},
    {"NormalisedCotangentKeeps", 3005, 0.3f, FALSE, 0.3f, TRUE},
    {"UniformSquared", 3001, 0.5f, TRUE, 0.25f, FALSE},
    {"InverseLengthScaledThenSquared", 3002, 0.3f, TRUE, 900.000122f, FALSE},
    {"CotangentScaledThenSquared", 3003, 0.7f, TRUE, 196.0f, TRUE},
    {"NormalisedCotangentSquared", 3005, 3.0f, TRUE, 9.0f, TRUE},
    {"UnknownModeKeeps", 3006, 0.3f, FALSE, 0.3f, FALSE},
    {"ZeroModeKeeps", 0, 2.0f, TRUE, 4.0f, FALSE},
};

class ModeRules : public ::testing::TestWithParam<ModeRuleCase> {};

TEST_P(ModeRules, StrengthAndTriangles) {
  const ModeRuleCase& c = GetParam();
  EXPECT_EQ(SmoothModeStrength(c.mode, c.strength, c.squared), c.solved);
  EXPECT_EQ(SmoothModeNeedsTriangles(c.mode), c.triangles);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeRules, ::testing::ValuesIn(kModeRules),
                         [](const ::testing::TestParamInfo<ModeRuleCase>& i) { return std::string(i.param.name); });

struct CotCase {
  const char* name;
  Vector a, b, c;
  float cot[3], area[3];
};
const CotCase kCot[] = {
    {"RightAngleAtA", Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), {0, 1, 1}, {0.25f, 0.125f, 0.125f}},
    // Obtuse at C (cot -3/4): C gets half the area 2, A and B a quarter each.
    {"ObtuseAtC", Vector(0, 0, 0), Vector(4, 0, 0), Vector(2, 1, 0), {2, 2, -0.75f}, {0.5f, 0.5f, 1.0f}},
    {"Equilateral", Vector(0, 0, 0), Vector(2, 0, 0), Vector(1, std::sqrt(3.0f), 0),
     {float(1 / std::sqrt(3.0)), float(1 / std::sqrt(3.0)), float(1 / std::sqrt(3.0))},
     {float(std::sqrt(3.0) / 3), float(std::sqrt(3.0) / 3), float(std::sqrt(3.0) / 3)}},
    {"CollinearIsDegenerate", Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0), {1, 1, 1}, {1, 1, 1}},
    // Squared doubled areas of 1e-20: far below the threshold.
    {"TinyIsDegenerate", Vector(0, 0, 0), Vector(1e-5f, 0, 0), Vector(0, 1e-5f, 0), {1, 1, 1}, {1, 1, 1}},
};

class CotArea : public ::testing::TestWithParam<CotCase> {};

TEST_P(CotArea, Values) {
  const CotCase& c = GetParam();
  const Vector pts[3] = {c.a, c.b, c.c};
  float cot[3], area[3];
  CalcCotArea(Tri(0, 1, 2), pts, cot, area);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(cot[k], c.cot[k], 1e-6f) << k;
    EXPECT_NEAR(area[k], c.area[k], 1e-6f) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Triangles, CotArea, ::testing::ValuesIn(kCot),
                         [](const ::testing::TestParamInfo<CotCase>& i) { return std::string(i.param.name); });

}  // namespace
