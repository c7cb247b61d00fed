// Cell noise against a brute-force oracle over the same cells and point generator, its tables,
// periods and metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "c4d_random.h"
#include "cellnoise.h"
#include "cellperm.h"

namespace {

struct MetricCase {
  const char* name;
  LONG metric;
  Real exponent;
};

const MetricCase kMetrics[] = {
    {"Euclidean", VOR_EUCLIDEAN, 1.0f}, {"Maximum", VOR_MAXIMUM, 1.0f},
    {"Manhattan", VOR_MANHATTAN, 1.0f}, {"Minkowski1", VOR_MINKOWSKI, 1.0f},
    {"MinkowskiHalf", VOR_MINKOWSKI, 0.5f}, {"Minkowski3", VOR_MINKOWSKI, 3.0f},
};

VorSettings Settings(const MetricCase& m) {
  VorSettings s;
  s.metric = m.metric;
  s.exponent = m.exponent;
  return s;
}

// Distance of a 4-vector (w = 0 for 3D) written out plainly, in the same precision and summation
// order the noise promises.
Real OracleDistance(const MetricCase& m, bool four, Real x, Real y, Real z, Real w) {
  const double e = m.exponent;
  switch (m.metric) {
    case VOR_MAXIMUM:
      return std::max({std::fabs(x), std::fabs(y), std::fabs(z), std::fabs(w)});
    case VOR_MANHATTAN:
      return four ? std::fabs(x) + std::fabs(y) + std::fabs(z) + std::fabs(w)
                  : std::fabs(x) + std::fabs(y) + std::fabs(z);
    case VOR_MINKOWSKI: {
      double sum = std::pow(double(std::fabs(y)), e) + std::pow(double(std::fabs(x)), e) +
                   std::pow(double(std::fabs(z)), e);
      if (four) sum += std::pow(double(std::fabs(w)), e);
      return Real(std::pow(sum, 1.0 / e));
    }
    default:
      return four ? std::sqrt(y * y + x * x + z * z + w * w) : std::sqrt(x * x + y * y + z * z);
  }
}

// Every feature point of every neighbour cell, sorted by distance (stable, so table order breaks
// ties), the three nearest kept, then the metric's correction.
VorRes Oracle(const MetricCase& m, bool four, const Vector& p, Real w, const VorSettings& s) {
  struct Hit { Real d; LONG id; };
  std::vector<Hit> hits;
  const LONG c[4] = {LONG(std::floor(p.x)), LONG(std::floor(p.y)), LONG(std::floor(p.z)),
                     LONG(std::floor(w))};
  const Real f[4] = {p.x - Real(c[0]), p.y - Real(c[1]), p.z - Real(c[2]), w - Real(c[3])};
  const LONG periods[4] = {s.periodX, s.periodY, s.periodZ, s.periodW};
  const int cells = four ? 81 : 27, dims = four ? 4 : 3;
  for (int k = 0; k < cells; ++k) {
    LONG o[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};
    for (int a = 0; a < dims; ++a) {
      o[a] = four ? cubes4d[k][a] : cubes3d[k][a];
      LONG v = c[a] + o[a], per = periods[a];
      n[a] = ((v % per) + per) % per;
    }
    LONG h = four ? perm[(n[3] + perm[(n[0] + perm[(n[1] + perm[n[2]]) % 1024]) % 1024]) % 1024]
                  : perm[(n[0] + perm[(n[1] + perm[n[2]]) % 1024]) % 1024];
    Random rnd;
    rnd.Init(ULONG(h));
    for (int i = 0; i < dims; ++i) {
      Real d[4] = {0, 0, 0, 0};
      for (int a = 0; a < dims; ++a) d[a] = Real(o[a]) - f[a] + rnd.Get01();
      hits.push_back({OracleDistance(m, four, d[0], d[1], d[2], d[3]), perm[(h + i) % 1024]});
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.d < b.d; });
  VorRes r;
  Real* fs[3] = {&r.f1, &r.f2, &r.f3};
  Real* ids[3] = {&r.id1, &r.id2, &r.id3};
  for (int i = 0; i < 3; ++i) {
    Real d = hits[i].d;
    if (m.metric == VOR_MANHATTAN) d = Real(d * (four ? double(0.5f) : 5.0 / 7.0));
    if (m.metric == VOR_MINKOWSKI && m.exponent < 1.0f)
      d = Real(double(m.exponent) * std::pow(double(d), double(m.exponent)));
    *fs[i] = d;
    *ids[i] = Real(hits[i].id) / 1024.0f;
  }
  return r;
}

// Points spread over positive and negative cells, with fractions that are not special.
std::vector<std::pair<Vector, Real>> SamplePoints(int count) {
  std::vector<std::pair<Vector, Real>> pts;
  Random rnd;
  rnd.Init(4711);
  for (int i = 0; i < count; ++i) {
    Vector p((rnd.Get01() - 0.5f) * 40.0f, (rnd.Get01() - 0.5f) * 40.0f, (rnd.Get01() - 0.5f) * 40.0f);
    pts.push_back({p, (rnd.Get01() - 0.5f) * 40.0f});
  }
  return pts;
}

void ExpectSame(const VorRes& a, const VorRes& b, const std::string& where) {
  EXPECT_EQ(a.f1, b.f1) << where;
  EXPECT_EQ(a.f2, b.f2) << where;
  EXPECT_EQ(a.f3, b.f3) << where;
  EXPECT_EQ(a.id1, b.id1) << where;
  EXPECT_EQ(a.id2, b.id2) << where;
  EXPECT_EQ(a.id3, b.id3) << where;
}

class CellNoiseMetric : public ::testing::TestWithParam<MetricCase> {};

TEST_P(CellNoiseMetric, Voronoi3dMatchesBruteForce) {
  const MetricCase m = GetParam();
  VorSettings s = Settings(m);
  s.periodX = 7;  // wrapping inside the window of sample points
  for (const auto& pw : SamplePoints(2000)) {
    VorRes r;
    Voronoi3d(pw.first, pw.second, s, r);
    const VorRes o = Oracle(m, false, pw.first, 0, s);
    const std::string where = "p " + std::to_string(pw.first.x) + " " +
                              std::to_string(pw.first.y) + " " + std::to_string(pw.first.z);
    if (m.metric == VOR_MINKOWSKI && m.exponent < 1.0f) {
      // Below 1 the Minkowski sum breaks the triangle inequality, so the skip test can drop a
      // cell holding the second or third nearest point; the results are then farther, never
      // nearer, than the brute-force ones.
      EXPECT_EQ(r.f1, o.f1) << where;
      EXPECT_GE(r.f2, o.f2) << where;
      EXPECT_GE(r.f3, o.f3) << where;
    } else {
      ExpectSame(r, o, where);
    }
    ASSERT_LE(r.f1, r.f2);
    ASSERT_LE(r.f2, r.f3);
    if (HasFailure()) return;
  }
}

TEST_P(CellNoiseMetric, Voronoi4dMatchesBruteForce) {
  const MetricCase m = GetParam();
  VorSettings s = Settings(m);
  s.periodW = 5;
  for (const auto& pw : SamplePoints(600)) {
    VorRes r;
    Voronoi4d(pw.first, pw.second, s, r);
    const VorRes o = Oracle(m, true, pw.first, pw.second, s);
    if (m.metric == VOR_MINKOWSKI && m.exponent < 1.0f) {
      EXPECT_EQ(r.f1, o.f1);
      EXPECT_GE(r.f2, o.f2);
      EXPECT_GE(r.f3, o.f3);
    } else {
      ExpectSame(r, o, "w " + std::to_string(pw.second));
    }
    ASSERT_LE(r.f1, r.f2);
    ASSERT_LE(r.f2, r.f3);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Metrics, CellNoiseMetric, ::testing::ValuesIn(kMetrics),
                         [](const ::testing::TestParamInfo<MetricCase>& i) { return std::string(i.param.name); });

TEST(CellNoiseTables, PermIsAPermutationWithTheFixedHead) {
  const LONG head[16] = {828, 298, 455, 262, 245, 482, 86, 212, 922, 54, 57, 136, 19, 532, 305, 127};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(perm[i], head[i]);
  std::set<LONG> seen(perm, perm + 1024);
  EXPECT_EQ(seen.size(), 1024u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 1023);
}

TEST(CellNoiseTables, NeighbourTablesNearestFirst) {
  std::set<std::vector<LONG>> cells;
  int previous = 0;
  for (int k = 0; k < 27; ++k) {
    cells.insert({cubes3d[k][0], cubes3d[k][1], cubes3d[k][2]});
    const int nonzero = (cubes3d[k][0] != 0) + (cubes3d[k][1] != 0) + (cubes3d[k][2] != 0);
    EXPECT_GE(nonzero, previous) << "row " << k;  // centre, faces, edges, corners
    previous = nonzero;
  }
  EXPECT_EQ(cells.size(), 27u);
  const LONG layers[3] = {0, 1, -1};
  for (int k = 0; k < 81; ++k) {
    for (int a = 0; a < 3; ++a) EXPECT_EQ(cubes4d[k][a], cubes3d[k % 27][a]);
    EXPECT_EQ(cubes4d[k][3], layers[k / 27]);
  }
}

TEST(CellNoise, IdsAreMultiplesOf1024th) {
  VorSettings s;
  for (const auto& pw : SamplePoints(300)) {
    VorRes r3, r4;
    Voronoi3d(pw.first, 0, s, r3);
    Voronoi4d(pw.first, pw.second, s, r4);
    for (Real id : {r3.id1, r3.id2, r3.id3, r4.id1, r4.id2, r4.id3}) {
      ASSERT_GE(id, 0.0f);
      ASSERT_LE(id, 1023.0f / 1024.0f);
      ASSERT_EQ(id * 1024.0f, std::floor(id * 1024.0f));
    }
  }
}

// Periods along each axis: the value at p and at p shifted by the period is identical. Points are
// multiples of 1/64 so both positions are exact floats with the same fraction.
struct PeriodCase {
  const char* name;
  int axis;  // 0..3 = x, y, z, w
  LONG period;
};

class CellNoisePeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(CellNoisePeriod, RepeatsExactly) {
  const PeriodCase c = GetParam();
  VorSettings s;
  LONG* periods[4] = {&s.periodX, &s.periodY, &s.periodZ, &s.periodW};
  *periods[c.axis] = c.period;
  Random rnd;
  for (int i = 0; i < 200; ++i) {
    Real v[4];
    for (Real& x : v) x = std::floor((rnd.Get01() - 0.5f) * 1280.0f) / 64.0f;
    for (int k = -2; k <= 2; ++k) {
      Real u[4] = {v[0], v[1], v[2], v[3]};
      u[c.axis] += Real(k * c.period);
      VorRes a, b;
      if (c.axis < 3) {
        Voronoi3d(Vector(v[0], v[1], v[2]), 0, s, a);
        Voronoi3d(Vector(u[0], u[1], u[2]), 0, s, b);
        ExpectSame(a, b, "3d shift " + std::to_string(k));
      }
      Voronoi4d(Vector(v[0], v[1], v[2]), v[3], s, a);
      Voronoi4d(Vector(u[0], u[1], u[2]), u[3], s, b);
      ExpectSame(a, b, "4d shift " + std::to_string(k));
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, CellNoisePeriod,
                         ::testing::Values(PeriodCase{"X1", 0, 1}, PeriodCase{"X4", 0, 4},
                                           PeriodCase{"Y3", 1, 3}, PeriodCase{"Z1024", 2, 1024},
                                           PeriodCase{"W2", 3, 2}),
                         [](const ::testing::TestParamInfo<PeriodCase>& i) { return std::string(i.param.name); });

TEST(CellNoise, AllPeriodsOneRepeatsEveryUnit) {
  VorSettings s;
  s.periodX = s.periodY = s.periodZ = 1;
  VorRes a, b;
  Voronoi3d(Vector(0.25f, 0.5f, 0.75f), 0, s, a);
  Voronoi3d(Vector(-2.75f, 3.5f, 11.75f), 0, s, b);
  ExpectSame(a, b, "unit shift");
}

TEST(CellNoise, PeriodsOutsideTheTableAreClamped) {
  VorSettings bad, good;
  bad.periodX = 0;
  bad.periodY = -3;
  bad.periodZ = 5000;
  good.periodX = good.periodY = 1;
  good.periodZ = 1024;
  for (const auto& pw : SamplePoints(50)) {
    VorRes a, b;
    Voronoi3d(pw.first, 0, bad, a);
    Voronoi3d(pw.first, 0, good, b);
    ExpectSame(a, b, "clamped");
  }
}

TEST(CellNoise, MinkowskiOneIsUncorrectedManhattan) {
  VorSettings mink, manh;
  mink.metric = VOR_MINKOWSKI;
  manh.metric = VOR_MANHATTAN;
  for (const auto& pw : SamplePoints(200)) {
    VorRes a, b;
    Voronoi3d(pw.first, 0, mink, a);
    Voronoi3d(pw.first, 0, manh, b);
    EXPECT_NEAR(a.f1 * 5.0 / 7.0, b.f1, 1e-5);
    EXPECT_NEAR(a.f3 * 5.0 / 7.0, b.f3, 1e-5);
  }
}

// At a fixed w the 4D noise is a 3D pattern: F1 is a distance, so it cannot change faster than
// the point moves within the slice, and the nearest id only changes where F1 = F2.
TEST(CellNoise, FourDAtFixedWIsAContinuousSlice) {
  VorSettings s;
  const Real w = 2.375f;
  Real step = 1.0f / 256.0f;
  VorRes prev;
  Voronoi4d(Vector(-3, 0.3f, 0.7f), w, s, prev);
  for (int i = 1; i < 256 * 6; ++i) {
    VorRes r;
    Voronoi4d(Vector(-3 + i * step, 0.3f, 0.7f), w, s, r);
    ASSERT_LE(std::fabs(r.f1 - prev.f1), step * 1.0001f) << i;
    if (r.id1 != prev.id1) {
      ASSERT_LT(r.f2 - r.f1, 2.0f * step) << i;
    }
    prev = r;
  }
}

TEST(CellNoise, NonFiniteInputGivesFiniteOutput) {
  VorSettings s;
  VorRes r;
  for (Real bad : {NAN, INFINITY, -INFINITY, 3e38f}) {
    Voronoi3d(Vector(bad, 0.5f, 0.5f), 0, s, r);
    EXPECT_TRUE(std::isfinite(r.f1));
    Voronoi4d(Vector(0.5f, 0.5f, 0.5f), bad, s, r);
    EXPECT_TRUE(std::isfinite(r.f1));
  }
}

}  // namespace
