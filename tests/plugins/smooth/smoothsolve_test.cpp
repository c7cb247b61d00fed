// The implicit solve: closed forms over the five modes, invariants, a dense double-precision
// cross-check, the one-factorisation solve against three separate ones, cancellation, and
// failures that must leave the values untouched.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "hostctl.h"
#include "mydirectsolverwrapper.h"
#include "smoothmeshes.h"
#include "smoothoperator.h"
#include "smoothsolve.h"

namespace {

const SmoothBreak kNoBreak = {nullptr, nullptr};

Bool Smooth(TestMesh& m, LONG mode, float strength, LONG iterations, Bool squared, Bool fixBorder = FALSE,
            const std::vector<float>* weights = nullptr, const SmoothBreak& brk = kNoBreak) {
  GeometryInfo geo;
  if (!Prepare(geo, m, SmoothModeNeedsTriangles(mode), fixBorder, squared ? 2 : 1, weights)) return FALSE;
  return ImplicitSmooth(geo, nullptr, strength, mode, iterations, brk, squared);
}

bool SameBits(const std::vector<Vector>& a, const std::vector<Vector>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector)) == 0;
}

// Closed forms on the side-2 cube: every point is an eigenvector of L with eigenvalue kappa, so a
// step of strength s scales the cube by 1 / (1 + kappa s) (squared: 1 / (1 + kappa^2 s)). Modes
// 3002 and 3003 scale as 1 / length^2, so over several steps kappa grows as the cube shrinks.
struct CubeCase {
  LONG mode;
  double kappa;
  int lengthPower;
};
const CubeCase kCube[] = {
    {SMOOTH_MODE_UNIFORM, 2.0 / 3, 0},  {SMOOTH_MODE_EDGELENGTH, 1.0 / 6, 2},
    {SMOOTH_MODE_COTANGENT, 2.0 / 3, 2}, {SMOOTH_MODE_AREA, 1.0 / 9, 0},
    {SMOOTH_MODE_COTANGENT_NORMALISED, 2.0 / 3, 0},
};

double ExpectedCubeScale(const CubeCase& c, double strength, int steps, bool squared) {
  double s = 1.0;
  for (int k = 0; k < steps; ++k) {
    double kappa = c.kappa / std::pow(s, c.lengthPower);
    if (squared) kappa *= kappa;
    s /= 1.0 + kappa * strength / steps;
  }
  return s;
}

class CubeClosedForm : public ::testing::TestWithParam<CubeCase> {};

TEST_P(CubeClosedForm, ScalesEveryCoordinate) {
  const CubeCase& c = GetParam();
  for (bool squared : {false, true})
    for (int steps : {1, 4}) {
      TestMesh m = Cube();
      const float strength = 0.7f;
      ASSERT_TRUE(Smooth(m, c.mode, strength, steps, squared));
      const double s = ExpectedCubeScale(c, strength, steps, squared);
      TestMesh ref = Cube();
      for (size_t i = 0; i < m.points.size(); ++i)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(m.points[i][k], ref.points[i][k] * s, 2e-6)
              << "squared " << squared << " steps " << steps << " point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CubeClosedForm, ::testing::ValuesIn(kCube),
                         [](const ::testing::TestParamInfo<CubeCase>& i) { return std::to_string(i.param.mode); });

// The centre of a 3x3 grid with a fixed border, raised by z0: uniform weights give
// (1 + s w L(c,c)) z = z0 with L(c,c) = 1, or 4/3 for the squared operator.
struct CentreCase {
  const char* name;
  bool useWeights;
  float weight;
  bool squared;
  double expected;  // z / z0 at strength 0.8
};
const CentreCase kCentre[] = {
    {"FixedBorder", false, 1.0f, false, 1 / (1 + 0.8)},
    {"WeightedCentre", true, 0.5f, false, 1 / (1 + 0.8 * 0.5)},
    {"Squared", false, 1.0f, true, 1 / (1 + 0.8 * 4 / 3)},
    {"SquaredWeighted", true, 0.25f, true, 1 / (1 + 0.8 * 0.25 * 4 / 3)},
};

class RaisedCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(RaisedCentre, Uniform) {
  const CentreCase& c = GetParam();
  TestMesh m = Grid(2, 2);
  m.points[4].z = 3.0f;
  std::vector<float> w(9, 0.0f);
  w[4] = c.weight;
  ASSERT_TRUE(Smooth(m, SMOOTH_MODE_UNIFORM, 0.8f, 1, c.squared, !c.useWeights, c.useWeights ? &w : nullptr));
  EXPECT_NEAR(m.points[4].z, 3.0 * c.expected, 1e-6);
  EXPECT_FLOAT_EQ(m.points[4].x, 1.0f);
  EXPECT_FLOAT_EQ(m.points[4].y, 1.0f);
  TestMesh ref = Grid(2, 2);
  for (LONG i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(m.points[size_t(i)], ref.points[size_t(i)]);
}

INSTANTIATE_TEST_SUITE_P(Grid, RaisedCentre, ::testing::ValuesIn(kCentre),
                         [](const ::testing::TestParamInfo<CentreCase>& i) { return std::string(i.param.name); });

// The assembled system of the 3x3 grid's centre (the only unknown): A = 1 + s, and the fixed
// edge midpoints enter b with weight s / 4; at dt = 0, A = I and b the old values, bit for bit.
TEST(BuildSystem, CentreRowAndFixedNeighbours) {
  TestMesh m = Grid(2, 2);
  const float z[9] = {9, 1, 9, 2, -0.0f, 3, 9, 4, 9};
  for (int i = 0; i < 9; ++i) m.points[size_t(i)].z = z[i];
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, FALSE, TRUE));
  SparseMatrix<float> L, A;
  GeArray<float> b;
  ASSERT_TRUE(BuildOperator(geo, SMOOTH_MODE_UNIFORM, L));
  const float* zs = reinterpret_cast<const float*>(m.points.data()) + 2;
  ASSERT_TRUE(BuildSystem(geo, -0.8f, L, zs, 3, A, b));
  ASSERT_EQ(A.Rows(), 1);
  ASSERT_EQ(A.rowptr[1], 1);
  EXPECT_FLOAT_EQ(A.values[0], 1.8f);
  EXPECT_FLOAT_EQ(b[0], 0.2f * (1 + 2 + 3 + 4));
  ASSERT_TRUE(BuildSystem(geo, 0.0f, L, zs, 3, A, b));
  EXPECT_EQ(A.values[0], 1.0f);
  EXPECT_EQ(std::signbit(b[0]), true);
  EXPECT_EQ(b[0], 0.0f);
}

const LONG kModes[] = {SMOOTH_MODE_UNIFORM, SMOOTH_MODE_EDGELENGTH, SMOOTH_MODE_COTANGENT, SMOOTH_MODE_AREA,
                       SMOOTH_MODE_COTANGENT_NORMALISED};

class Invariants : public ::testing::TestWithParam<LONG> {};

TEST_P(Invariants, FlatMeshStaysFlat) {
  for (Bool squared : {FALSE, TRUE})
    for (Bool fixBorder : {FALSE, TRUE}) {
      TestMesh m = NoisyGrid(5, 4, 0.3f, true);
      ASSERT_TRUE(Smooth(m, GetParam(), 2.5f, 2, squared, fixBorder));
      for (const Vector& p : m.points) ASSERT_EQ(p.z, 0.0f);
    }
}

TEST_P(Invariants, ZeroStrengthChangesNoBit) {
  for (Bool squared : {FALSE, TRUE}) {
    TestMesh m = NoisyGrid(5, 4, 0.3f);
    m.points[7].x = -0.0f;
    const std::vector<Vector> before = m.points;
    ASSERT_TRUE(Smooth(m, GetParam(), 0.0f, 3, squared, TRUE));
    EXPECT_TRUE(SameBits(m.points, before));
  }
}

TEST_P(Invariants, TranslationCommutes) {
  const Vector t(100.0f, -50.0f, 20.0f);
  for (Bool squared : {FALSE, TRUE}) {
    TestMesh a = NoisyGrid(5, 4, 0.3f), b = a;
    for (Vector& p : b.points) p += t;
    ASSERT_TRUE(Smooth(a, GetParam(), 1.5f, 2, squared, TRUE));
    ASSERT_TRUE(Smooth(b, GetParam(), 1.5f, 2, squared, TRUE));
    for (size_t i = 0; i < a.points.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.points[i][k] - t[k], a.points[i][k], 2e-4) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Invariants, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<LONG>& i) { return std::to_string(i.param); });

// Cotangent weights reproduce linear functions: on a flat patch, interior points moved within the
// plane are already where smoothing wants them, with a fixed border or with two fixed rings (which
// the squared operator needs) around weighted points.
TEST(ImplicitSmooth, CotangentModesKeepInPlaneDisplacement) {
  for (LONG mode : {SMOOTH_MODE_COTANGENT, SMOOTH_MODE_COTANGENT_NORMALISED})
    for (Bool squared : {FALSE, TRUE}) {
      TestMesh m = Grid(6, 6);
      m.points[24] += Vector(0.3f, 0.2f, 0.0f);
      m.points[17] += Vector(-0.2f, 0.1f, 0.0f);
      const std::vector<Vector> before = m.points;
      std::vector<float> w(m.points.size(), 0.0f);
      w[24] = w[17] = 1.0f;
      ASSERT_TRUE(Smooth(m, mode, 5.0f, 1, squared, FALSE, &w));
      if (!squared) {
        TestMesh b = Grid(6, 6);
        b.points[24] += Vector(0.3f, 0.2f, 0.0f);
        const std::vector<Vector> start = b.points;
        ASSERT_TRUE(Smooth(b, mode, 5.0f, 1, squared, TRUE));
        for (size_t i = 0; i < b.points.size(); ++i)
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.points[i][k], start[i][k], 1e-5) << mode << " point " << i;
      }
      for (size_t i = 0; i < m.points.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.points[i][k], before[i][k], 1e-5) << mode << " point " << i;
    }
}

// Dense reference: the same system assembled from the operator's entries and solved in double
// precision by Gaussian elimination with partial pivoting.
std::vector<double> DenseSolve(std::vector<double> A, std::vector<double> b, size_t n) {
  for (size_t c = 0; c < n; ++c) {
    size_t piv = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(A[r * n + c]) > std::fabs(A[piv * n + c])) piv = r;
    for (size_t k = 0; k < n; ++k) std::swap(A[c * n + k], A[piv * n + k]);
    std::swap(b[c], b[piv]);
    for (size_t r = c + 1; r < n; ++r) {
      const double f = A[r * n + c] / A[c * n + c];
      for (size_t k = c; k < n; ++k) A[r * n + k] -= f * A[c * n + k];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (size_t r = n; r-- > 0;) {
    double s = b[r];
    for (size_t k = r + 1; k < n; ++k) s -= A[r * n + k] * x[k];
    x[r] = s / A[r * n + r];
  }
  return x;
}

class DenseCrossCheck : public ::testing::TestWithParam<LONG> {};

TEST_P(DenseCrossCheck, AgreesWithSparseSolve) {
  const LONG mode = GetParam();
  const double strength = 1.3;
  for (Bool squared : {FALSE, TRUE}) {
    TestMesh m = NoisyGrid(5, 4, 0.25f);
    std::vector<float> w(m.points.size());
    for (size_t i = 0; i < w.size(); ++i) w[i] = (i % 7 == 3) ? 0.0f : 0.2f + 0.1f * float(i % 5);
    GeometryInfo geo;
    ASSERT_TRUE(Prepare(geo, m, SmoothModeNeedsTriangles(mode), TRUE, 2, &w));
    SparseMatrix<float> L;
    ASSERT_TRUE(BuildOperator(geo, mode, L));
    const size_t np = m.points.size(), n = size_t(geo.unknownCount);
    std::vector<double> Ld(np * np, 0.0), Op;
    for (size_t i = 0; i < np; ++i)
      for (LONG p = L.rowptr[i]; p < L.rowptr[i + 1]; ++p) Ld[i * np + size_t(L.colind[p])] += L.values[p];
    Op = Ld;
    if (squared) {
      std::fill(Op.begin(), Op.end(), 0.0);
      for (size_t i = 0; i < np; ++i)
        for (size_t k = 0; k < np; ++k)
          for (size_t j = 0; j < np; ++j) Op[i * np + j] += Ld[i * np + k] * Ld[k * np + j];
    }
    const std::vector<Vector> before = m.points;
    std::vector<std::vector<double>> expected(3);
    for (int c = 0; c < 3; ++c) {
      std::vector<double> A(n * n, 0.0), b(n, 0.0);
      for (size_t i = 0; i < np; ++i) {
        const LONG k = geo.pointMap[LONG(i)];
        if (k < 0) continue;
        A[size_t(k) * n + size_t(k)] += 1.0;
        b[size_t(k)] = before[i][c];
        for (size_t j = 0; j < np; ++j) {
          const double g = strength * w[i] * Op[i * np + j];
          const LONG cj = geo.pointMap[LONG(j)];
          if (cj >= 0) A[size_t(k) * n + size_t(cj)] += g;
          else if (cj == SMOOTH_POINT_FIXED) b[size_t(k)] -= g * before[j][c];
        }
      }
      expected[size_t(c)] = DenseSolve(A, b, n);
    }
    ASSERT_TRUE(ImplicitSmooth(geo, nullptr, float(strength), mode, 1, kNoBreak, squared));
    double scale = 0;
    for (const Vector& p : before) scale = std::max(scale, double(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)));
    for (size_t i = 0; i < np; ++i) {
      const LONG k = geo.pointMap[LONG(i)];
      for (int c = 0; c < 3; ++c) {
        const double want = k >= 0 ? expected[size_t(c)][size_t(k)] : double(before[i][c]);
        EXPECT_NEAR(m.points[i][c], want, 1e-4 * scale) << "squared " << squared << " point " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DenseCrossCheck, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<LONG>& i) { return std::to_string(i.param); });

// One factorisation for three right-hand sides gives what three separate solves give.
TEST(ImplicitSmooth, OneFactorisationMatchesThreeSolves) {
  for (LONG mode : kModes) {
    TestMesh m = NoisyGrid(6, 5, 0.3f);
    GeometryInfo geo;
    ASSERT_TRUE(Prepare(geo, m, SmoothModeNeedsTriangles(mode), TRUE));
    SparseMatrix<float> L;
    ASSERT_TRUE(BuildOperator(geo, mode, L));
    std::vector<std::vector<float>> separate(3);
    for (int c = 0; c < 3; ++c) {
      SparseMatrix<float> A;
      GeArray<float> b, x;
      ASSERT_TRUE(BuildSystem(geo, -1.7f, L, reinterpret_cast<const float*>(m.points.data()) + c, 3, A, b));
      A.SortRows();
      ASSERT_TRUE(x.Resize(geo.unknownCount));
      ASSERT_EQ(SimpleDirectSolve(A, b, x, 1, nullptr), 1);
      separate[size_t(c)].assign(x.data, x.data + x.count);
    }
    ASSERT_TRUE(ImplicitSmooth(geo, nullptr, 1.7f, mode, 1, kNoBreak, FALSE));
    for (size_t i = 0; i < m.points.size(); ++i) {
      const LONG k = geo.pointMap[LONG(i)];
      if (k < 0) continue;
      for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(m.points[i][c], separate[size_t(c)][size_t(k)]) << mode;
    }
  }
}

TEST(ImplicitSmooth, MapValuesAreSmoothedLikeACoordinate) {
  TestMesh m = NoisyGrid(5, 4, 0.3f), ref = m;
  std::vector<float> values(m.points.size());
  for (size_t i = 0; i < values.size(); ++i) values[i] = m.points[i].x;
  std::vector<float> w(m.points.size(), 1.0f);
  w[8] = 0.0005f;
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, FALSE, FALSE, 1, &w));
  ASSERT_TRUE(ImplicitSmooth(geo, values.data(), 2.0f, SMOOTH_MODE_EDGELENGTH, 1, kNoBreak, FALSE));
  EXPECT_TRUE(SameBits(m.points, ref.points));
  ASSERT_TRUE(Smooth(ref, SMOOTH_MODE_EDGELENGTH, 2.0f, 1, FALSE, FALSE, &w));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], ref.points[i].x) << i;
  EXPECT_EQ(values[8], m.points[8].x);  // weight at most 0.001: no unknown
}

// Stands for the host thread: asked once per step, it reports a break at question breakAt
// (never when 0).
struct ScriptedThread {
  int breakAt = 0;
  int calls = 0;
  Bool TestBreak() { return ++calls == breakAt; }
};

TEST(ImplicitSmooth, BreakKeepsTheStepsDone) {
  ScriptedThread breaking{1, 0}, running{0, 0};
  TestMesh m = NoisyGrid(4, 4, 0.3f), once = m, all = m, unbroken = m;
  ASSERT_TRUE(Smooth(m, SMOOTH_MODE_UNIFORM, 3.0f, 3, FALSE, TRUE, nullptr, SmoothBreakOf(&breaking)));
  EXPECT_EQ(breaking.calls, 1);
  ASSERT_TRUE(Smooth(once, SMOOTH_MODE_UNIFORM, 1.0f, 1, FALSE, TRUE));
  EXPECT_TRUE(SameBits(m.points, once.points));

  ASSERT_TRUE(Smooth(all, SMOOTH_MODE_UNIFORM, 3.0f, 3, FALSE, TRUE, nullptr, SmoothBreakOf(&running)));
  EXPECT_EQ(running.calls, 3);
  ASSERT_TRUE(Smooth(unbroken, SMOOTH_MODE_UNIFORM, 3.0f, 3, FALSE, TRUE));
  EXPECT_TRUE(SameBits(all.points, unbroken.points));

  for (LONG iterations : {0, -2}) {
    TestMesh u = NoisyGrid(4, 4, 0.3f);
    const std::vector<Vector> before = u.points;
    ASSERT_TRUE(Smooth(u, SMOOTH_MODE_UNIFORM, 3.0f, iterations, FALSE, TRUE, nullptr, SmoothBreakOf(&running)));
    EXPECT_TRUE(SameBits(u.points, before));
  }
  EXPECT_EQ(running.calls, 3);
  EXPECT_EQ(SmoothBreakOf(static_cast<ScriptedThread*>(nullptr)).test, nullptr);
}

TEST(ImplicitSmooth, FailedSolveWritesNothing) {
  // Strength -1.5 makes I + s L singular on the cube: 1 - 1.5 * 2/3 = 0.
  TestMesh cube = Cube();
  std::vector<Vector> before = cube.points;
  hostctl::ClearConsole();
  EXPECT_FALSE(Smooth(cube, SMOOTH_MODE_UNIFORM, -1.5f, 2, FALSE));
  EXPECT_TRUE(SameBits(cube.points, before));

  // A coordinate that is not a number makes the solution not finite.
  TestMesh m = NoisyGrid(3, 3, 0.2f);
  m.points[5].z = std::numeric_limits<float>::quiet_NaN();
  before = m.points;
  EXPECT_FALSE(Smooth(m, SMOOTH_MODE_UNIFORM, 1.0f, 1, FALSE, TRUE));
  EXPECT_TRUE(SameBits(m.points, before));
}

TEST(ImplicitSmooth, HugeStrengthIsClampedNotInfinite) {
  for (float strength : {FLT_MAX, std::numeric_limits<float>::infinity(), 1e30f})
    for (LONG mode : kModes) {
      TestMesh m = NoisyGrid(4, 4, 0.3f);
      for (LONG i = 0; i < 25; ++i)
        if (i % 5 == 0 || i % 5 == 4 || i < 5 || i >= 20) m.points[size_t(i)].z = 0.0f;
      ASSERT_TRUE(Smooth(m, mode, strength, 1, FALSE, TRUE)) << mode;
      // As far as single precision tells, the interior is harmonic: flat like its border.
      for (const Vector& p : m.points) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(p.z, 0.0f, 1e-4f) << mode;
      }
    }
  TestMesh m = NoisyGrid(3, 3, 0.2f);
  const std::vector<Vector> before = m.points;
  EXPECT_TRUE(Smooth(m, SMOOTH_MODE_UNIFORM, std::numeric_limits<float>::quiet_NaN(), 1, FALSE, TRUE));
  EXPECT_TRUE(SameBits(m.points, before));
}

// A face collapsed to one index, one that repeats an index and one whose four points lie at one
// position (zero-length edges, zero normalisers): the systems stay regular and finite, and the
// collapsed points keep their positions.
TEST(ImplicitSmooth, CollapsedFacesKeepTheSystemRegular) {
  TestMesh m = NoisyGrid(3, 3, 0.2f);
  for (int k = 0; k < 5; ++k) m.points.push_back(Vector(4, 4, 4));  // 16 .. 20
  m.polys.push_back(Quad(16, 16, 16, 16));
  m.polys.push_back(Quad(0, 1, 1, 5));
  m.polys.push_back(Quad(17, 18, 19, 20));
  for (LONG mode : kModes)
    for (Bool squared : {FALSE, TRUE}) {
      TestMesh t = m;
      ASSERT_TRUE(Smooth(t, mode, 1.0f, 2, squared)) << mode;
      for (size_t i = 16; i <= 20; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(t.points[i][k], 4.0f, 1e-5f) << mode << " point " << i;
      for (const Vector& p : t.points) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    }
}

// Every allocation of a run may fail: the run then reports failure, the mesh stays as it was and
// nothing leaks; a run that succeeds gives the reference result.
TEST(ImplicitSmooth, AllocationFailureSweep) {
  for (LONG mode : {SMOOTH_MODE_UNIFORM, SMOOTH_MODE_COTANGENT}) {
    const TestMesh start = NoisyGrid(4, 3, 0.25f);
    TestMesh ref = start;
    ASSERT_TRUE(Smooth(ref, mode, 1.2f, 2, TRUE, TRUE));
    const LLONG blocks = hostctl::OutstandingBlocks();
    LLONG failures = 0;
    hostctl::SweepAllocationFailures([&](LLONG) {
      TestMesh m = start;
      if (Smooth(m, mode, 1.2f, 2, TRUE, TRUE)) {
        EXPECT_TRUE(SameBits(m.points, ref.points));
      } else {
        ++failures;
        EXPECT_TRUE(SameBits(m.points, start.points));
      }
    });
    EXPECT_GT(failures, 5);
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  }
}

}  // namespace
