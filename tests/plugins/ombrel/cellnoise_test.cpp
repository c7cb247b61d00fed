// Cell noise against a brute-force oracle over the same cells and point generator, its tables,
// periods and metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "c4d_random.h"
#include "cellnoise.h"
#include "cellperm.h"

namespace {

// The exponent is read only for Minkowski. The other metrics carry 1.0, which the oracle ignores.
struct MetricCase {
  const char* name;
  LONG metric;
  Real exponent;
};

// The Minkowski exponents cover below 1, exactly 1, fractional, and large values such as 32 and
// 40. Each of these can take a different path in the noise.
const MetricCase kMetrics[] = {
    {"Euclidean", VOR_EUCLIDEAN, 1.0f}, {"Maximum", VOR_MAXIMUM, 1.0f},
    {"Manhattan", VOR_MANHATTAN, 1.0f}, {"Minkowski1", VOR_MINKOWSKI, 1.0f},
    {"MinkowskiHalf", VOR_MINKOWSKI, 0.5f}, {"Minkowski3", VOR_MINKOWSKI, 3.0f},
    {"Minkowski1_5", VOR_MINKOWSKI, 1.5f},  {"Minkowski32", VOR_MINKOWSKI, 32.0f},
    {"Minkowski40", VOR_MINKOWSKI, 40.0f},
};

// Only the metric and exponent are set. The periods keep VorSettings' defaults unless a test
// overrides them.
VorSettings Settings(const MetricCase& m) {
  VorSettings s;
  s.metric = m.metric;
  s.exponent = m.exponent;
  return s;
}

// Distance of a 4-vector (w = 0 for 3D) written out plainly, in the same precision and summation
// order the noise promises.
Real OracleDistance(const MetricCase& m, bool four, Real x, Real y, Real z, Real w) {
  // The order of the sums matters for bit equality. Minkowski is summed in double with the y term
  // first, then x, z and w. Euclidean is summed in float, with y first in 4D and x first in 3D.
  // The 3D max still includes w, which is 0 there and adds nothing.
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
  // d is the raw metric distance to one feature point, and id is that point's table entry.
  struct Hit { Real d; LONG id; };
  std::vector<Hit> hits;
  // c is the integer cell holding the sample, and f is the sample's offset inside it, in [0, 1) on
  // each axis.
  const LONG c[4] = {LONG(std::floor(p.x)), LONG(std::floor(p.y)), LONG(std::floor(p.z)),
                     LONG(std::floor(w))};
  const Real f[4] = {p.x - Real(c[0]), p.y - Real(c[1]), p.z - Real(c[2]), w - Real(c[3])};
  const LONG periods[4] = {s.periodX, s.periodY, s.periodZ, s.periodW};
  // The neighbourhood is the cell and all its neighbours: 3^3 = 27 cells in 3D, or 3^4 = 81 in 4D.
  const int cells = four ? 81 : 27, dims = four ? 4 : 3;
  for (int k = 0; k < cells; ++k) {
    LONG o[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};
    for (int a = 0; a < dims; ++a) {
      o[a] = four ? cubes4d[k][a] : cubes3d[k][a];
      LONG v = c[a] + o[a], per = periods[a];
      // The double modulo wraps negative cells into 0..per-1. For example, v = -1 and per = 7
      // gives -1 % 7 = -1, then (-1 + 7) % 7 = 6.
      n[a] = ((v % per) + per) % per;
    }
    // The cell hash nests perm lookups: z is innermost, then y, then x, with w outermost in 4D.
    // Each % 1024 keeps the index inside the table, because a wrapped coordinate plus a table
    // value stays below 2048.
    LONG h = four ? perm[(n[3] + perm[(n[0] + perm[(n[1] + perm[n[2]]) % 1024]) % 1024]) % 1024]
                  : perm[(n[0] + perm[(n[1] + perm[n[2]]) % 1024]) % 1024];
    // Seeding the generator with the cell hash fixes each cell's feature points. So wrapped cells
    // with the same hash get the same points.
    Random rnd;
    rnd.Init(ULONG(h));
    // A cell holds one feature point per dimension. Each coordinate is the point's offset from the
    // sample: the cell offset, minus the sample's fraction, plus a draw in [0, 1). The id is the
    // table entry at hash + i.
    for (int i = 0; i < dims; ++i) {
      Real d[4] = {0, 0, 0, 0};
      for (int a = 0; a < dims; ++a) d[a] = Real(o[a]) - f[a] + rnd.Get01();
      hits.push_back({OracleDistance(m, four, d[0], d[1], d[2], d[3]), perm[(h + i) % 1024]});
    }
  }
  // The sort is stable, so equal distances stay in generation order: neighbour-table row first,
  // then point index.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.d < b.d; });
  VorRes r;
  Real* fs[3] = {&r.f1, &r.f2, &r.f3};
  Real* ids[3] = {&r.id1, &r.id2, &r.id3};
  for (int i = 0; i < 3; ++i) {
    Real d = hits[i].d;
    // Manhattan distances are scaled by 5/7 in 3D and by 0.5 in 4D. A Minkowski exponent e below 1
    // maps d to e·d^e; for example, e = 0.5 and d = 0.64 give 0.5 · 0.8 = 0.4.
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
  // The fixed seed makes every run use the same points. Each coordinate and the w value spread
  // over about -20 to 20, so both negative and positive cells appear.
  std::vector<std::pair<Vector, Real>> pts;
  Random rnd;
  rnd.Init(4711);
  for (int i = 0; i < count; ++i) {
    Vector p((rnd.Get01() - 0.5f) * 40.0f, (rnd.Get01() - 0.5f) * 40.0f, (rnd.Get01() - 0.5f) * 40.0f);
    pts.push_back({p, (rnd.Get01() - 0.5f) * 40.0f});
  }
  return pts;
}

// Every field is compared for exact equality, with no tolerance. Agreement must be to the last
// bit.
void ExpectSame(const VorRes& a, const VorRes& b, const std::string& where) {
  EXPECT_EQ(a.f1, b.f1) << where;
  EXPECT_EQ(a.f2, b.f2) << where;
  EXPECT_EQ(a.f3, b.f3) << where;
  EXPECT_EQ(a.id1, b.id1) << where;
  EXPECT_EQ(a.id2, b.id2) << where;
  EXPECT_EQ(a.id3, b.id3) << where;
}

class CellNoiseMetric : public ::testing::TestWithParam<MetricCase> {};

// A period of 7 along x is well inside the 40-unit window of sample points. So many samples need
// the wrapped cell hash.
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
    // The three results must come out sorted nearest first, whatever the metric.
    ASSERT_LE(r.f1, r.f2);
    ASSERT_LE(r.f2, r.f3);
    // The test stops at the first failing point, so one fault does not flood the output.
    if (HasFailure()) return;
  }
}

// Fewer points are used than in 3D because each 4D sample visits 81 cells. The w period of 5 puts
// wrapping in the fourth axis too.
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

// Besides the fixed first sixteen entries, the table must be a permutation. 1024 distinct values
// whose smallest is 0 and largest is 1023 can only be 0..1023, each once.
TEST(CellNoiseTables, PermIsAPermutationWithTheFixedHead) {
  const LONG head[16] = {828, 298, 455, 262, 245, 482, 86, 212, 922, 54, 57, 136, 19, 532, 305, 127};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(perm[i], head[i]);
  std::set<LONG> seen(perm, perm + 1024);
  EXPECT_EQ(seen.size(), 1024u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 1023);
}

// The 3D offsets are 27 distinct cells. They are ordered by how many axes are non-zero, so nearer
// kinds of neighbour come first.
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
  // The 4D table is three copies of the 3D table, in the w layers 0, then 1, then -1. k / 27
  // selects the layer.
  const LONG layers[3] = {0, 1, -1};
  for (int k = 0; k < 81; ++k) {
    for (int a = 0; a < 3; ++a) EXPECT_EQ(cubes4d[k][a], cubes3d[k % 27][a]);
    EXPECT_EQ(cubes4d[k][3], layers[k / 27]);
  }
}

// Whatever the sample, every id times 1024 must be a whole number in 0..1023. Because 1024 is a
// power of two, that product is exact.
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
  // axis picks which period is set; period is how far a shift along that axis must repeat the
  // noise.
  const char* name;
  int axis;  // 0..3 = x, y, z, w
  LONG period;
};

class CellNoisePeriod : public ::testing::TestWithParam<PeriodCase> {};

// Coordinates are floor(u · 1280) / 64 with u in [-0.5, 0.5), which gives multiples of 1/64 in
// [-10, 10]. Shifts of up to 2 × 1024 keep them below 2^12, well inside float precision. So p and
// the shifted point have exactly the same fraction.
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
      // The x, y and z periods are checked in both 3D and 4D. The w period is checked only in 4D.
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

// With all periods 1, every cell wraps to cell 0 and gets the same hash. Two points whose
// fractions are .25, .5 and .75 must therefore agree, however far apart they are.
TEST(CellNoise, AllPeriodsOneRepeatsEveryUnit) {
  VorSettings s;
  s.periodX = s.periodY = s.periodZ = 1;
  VorRes a, b;
  Voronoi3d(Vector(0.25f, 0.5f, 0.75f), 0, s, a);
  Voronoi3d(Vector(-2.75f, 3.5f, 11.75f), 0, s, b);
  ExpectSame(a, b, "unit shift");
}

// Periods are clamped into 1..1024, so 0 and -3 act as 1 and 5000 acts as 1024.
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

// A Minkowski exponent of 1 sums the absolute differences, as Manhattan does. The 3D Manhattan
// result is that sum times 5/7, so the two agree after scaling, to float rounding.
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
  // The step is 1/256 of a unit, and 1535 steps cover six units along x. The tolerance of 1.0001
  // times the step allows for float rounding.
  VorSettings s;
  const Real w = 2.375f;
  Real step = 1.0f / 256.0f;
  VorRes prev;
  Voronoi4d(Vector(-3, 0.3f, 0.7f), w, s, prev);
  for (int i = 1; i < 256 * 6; ++i) {
    VorRes r;
    Voronoi4d(Vector(-3 + i * step, 0.3f, 0.7f), w, s, r);
    ASSERT_LE(std::fabs(r.f1 - prev.f1), step * 1.0001f) << i;
    // When the nearest id changes between two steps, the samples have crossed the border where F1
    // = F2. So the gap between them is under two steps.
    if (r.id1 != prev.id1) {
      ASSERT_LT(r.f2 - r.f1, 2.0f * step) << i;
    }
    prev = r;
  }
}

// NaN, both infinities and 3e38 (whose floor does not fit in a LONG) must still give a finite F1,
// in x for 3D and in w for 4D.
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

// Values of the noise pinned as the current code computes them: every metric, a periodic lattice,
// 3D and 4D, cell corners, negative and far cells, and points where a Minkowski exponent below 1
// lets the skip test drop a nearer point. Rendered patterns depend on every bit, so any change to
// how the noise is computed must leave these exactly as they are.
struct PinnedSettings {
  // The periods are given as x, y, z, w. A value of 1024 is the largest the table allows, and the
  // first eight settings use it on every axis.
  const char* name;
  LONG metric;
  Real exponent;
  LONG periods[4];
};

// Minkowski2 and Minkowski3 appear only in the digest table below, not in the pinned samples.
const PinnedSettings kPinnedSettings[] = {
    {"Euclidean", VOR_EUCLIDEAN, 1.0f, {1024, 1024, 1024, 1024}},
    {"Maximum", VOR_MAXIMUM, 1.0f, {1024, 1024, 1024, 1024}},
    {"Manhattan", VOR_MANHATTAN, 1.0f, {1024, 1024, 1024, 1024}},
    {"MinkowskiHalf", VOR_MINKOWSKI, 0.5f, {1024, 1024, 1024, 1024}},
    {"Minkowski1", VOR_MINKOWSKI, 1.0f, {1024, 1024, 1024, 1024}},
    {"Minkowski2_5", VOR_MINKOWSKI, 2.5f, {1024, 1024, 1024, 1024}},
    {"Minkowski2", VOR_MINKOWSKI, 2.0f, {1024, 1024, 1024, 1024}},
    {"Minkowski3", VOR_MINKOWSKI, 3.0f, {1024, 1024, 1024, 1024}},
    {"EuclideanPeriodic", VOR_EUCLIDEAN, 1.0f, {3, 5, 7, 2}},
};

// The expected values are hex float literals, so each one names exact bits. The ids are stored as
// whole numbers to be divided by 1024.
struct PinnedSample {
  int dims;
  const char* settings;
  Real x, y, z, w;
  Real f1, f2, f3;
  LONG id1, id2, id3;  // ids times 1024
};

// For each settings name, the same eight points appear in 3D and then in 4D. The last six rows are
// extra MinkowskiHalf points, three in 3D and three in 4D.
const PinnedSample kPinned[] = {
    {3, "Euclidean", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.79b992p-2, 0x1.efe63p-2, 0x1.fd602ep-2, 109, 443, 755},
    {3, "Euclidean", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.76a17ap-2, 0x1.ff48ap-2, 0x1.2740f6p-1, 297, 745, 308},
    {3, "Euclidean", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.3e90e6p-1, 0x1.5a9d04p-1, 0x1.7ce408p-1, 862, 750, 605},
    {3, "Euclidean", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.e89028p-4, 0x1.5ce806p-2, 0x1.847a14p-2, 68, 272, 281},
    {3, "Euclidean", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.804e0cp-2, 0x1.c7643ep-2, 0x1.5361bep-1, 200, 249, 498},
    {3, "Euclidean", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.9d215ep-2, 0x1.cf15e4p-2, 0x1.2e8dcp-1, 233, 309, 20},
    {3, "Euclidean", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.e08884p-2, 0x1.34431ep-1, 0x1.545384p-1, 452, 909, 574},
    {3, "Euclidean", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.c4481cp-2, 0x1.43d56ep-1, 0x1.616a5ap-1, 213, 789, 731},
    {3, "Maximum", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.750338p-2, 0x1.812b8cp-2, 0x1.e86b36p-2, 109, 443, 755},
    {3, "Maximum", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.d5a92p-3, 0x1.73fd74p-2, 0x1.115f5cp-1, 297, 745, 308},
    {3, "Maximum", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.cf16eap-2, 0x1.fc7872p-2, 0x1.0500a8p-1, 862, 406, 605},
    {3, "Maximum", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.a50f88p-4, 0x1.2c5a38p-2, 0x1.41285p-2, 68, 272, 281},
    {3, "Maximum", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.431198p-2, 0x1.7a8a84p-2, 0x1.ef0d3cp-2, 200, 249, 498},
    {3, "Maximum", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.5dc2dcp-2, 0x1.7d9c94p-2, 0x1.ceea86p-2, 233, 309, 479},
    {3, "Maximum", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.71cb58p-2, 0x1.e237ecp-2, 0x1.fe7c12p-2, 452, 897, 303},
    {3, "Maximum", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.39ccb4p-2, 0x1.dc3538p-2, 0x1.1d3ee8p-1, 213, 731, 455},
    {3, "Manhattan", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.42ad44p-2, 0x1.e574dap-2, 0x1.2708e6p-1, 109, 755, 443},
    {3, "Manhattan", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.ce866ep-2, 0x1.0a6afap-1, 0x1.251432p-1, 297, 745, 308},
    {3, "Manhattan", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.4eadc8p-1, 0x1.699486p-1, 0x1.943caap-1, 862, 750, 930},
    {3, "Manhattan", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.11dd82p-3, 0x1.738c24p-2, 0x1.ace79ep-2, 68, 272, 281},
    {3, "Manhattan", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.7d084ap-2, 0x1.f52946p-2, 0x1.8b2a36p-1, 200, 249, 498},
    {3, "Manhattan", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.a7fe02p-2, 0x1.cd1186p-2, 0x1.52202ep-1, 233, 309, 20},
    {3, "Manhattan", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.057a7p-1, 0x1.4ae1a4p-1, 0x1.6548dap-1, 452, 909, 574},
    {3, "Manhattan", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.1032e6p-1, 0x1.15218cp-1, 0x1.a634fap-1, 213, 789, 685},
    {3, "MinkowskiHalf", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.fa143ap-2, 0x1.4a4d68p-1, 0x1.8a777cp-1, 109, 755, 443},
    {3, "MinkowskiHalf", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.572cfap-1, 0x1.606b5cp-1, 0x1.6dafb2p-1, 745, 297, 308},
    {3, "MinkowskiHalf", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.848e38p-1, 0x1.a222e8p-1, 0x1.b0d26p-1, 862, 750, 930},
    {3, "MinkowskiHalf", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.75cfb4p-2, 0x1.2b42ep-1, 0x1.46b654p-1, 68, 272, 281},
    {3, "MinkowskiHalf", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.0f3beap-1, 0x1.60be44p-1, 0x1.b01f44p-1, 200, 249, 722},
    {3, "MinkowskiHalf", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.27d15ap-1, 0x1.342f4ep-1, 0x1.578584p-1, 309, 233, 646},
    {3, "MinkowskiHalf", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.6368fap-1, 0x1.95b01cp-1, 0x1.a2de9cp-1, 452, 909, 574},
    {3, "MinkowskiHalf", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.3eead4p-1, 0x1.7b95e6p-1, 0x1.b1ca0ep-1, 789, 213, 8},
    {3, "Minkowski1", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.c3bf6p-2, 0x1.53d1cep-1, 0x1.9d0c74p-1, 109, 755, 443},
    {3, "Minkowski1", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.43c48p-1, 0x1.74fc2ap-1, 0x1.9a4f78p-1, 297, 745, 308},
    {3, "Minkowski1", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.d48ce6p-1, 0x1.fa3654p-1, 0x1.1af744p+0, 862, 750, 930},
    {3, "Minkowski1", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.7f695p-3, 0x1.04154cp-1, 0x1.2c3bbcp-1, 68, 272, 281},
    {3, "Minkowski1", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.0ab9p-1, 0x1.5ed018p-1, 0x1.149d8cp+0, 200, 249, 498},
    {3, "Minkowski1", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.28cb68p-1, 0x1.42bf76p-1, 0x1.d9604p-1, 233, 309, 20},
    {3, "Minkowski1", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.6e11dp-1, 0x1.cf3be6p-1, 0x1.f432ccp-1, 452, 909, 574},
    {3, "Minkowski1", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.7d140ep-1, 0x1.83fbc4p-1, 0x1.278b7cp+0, 213, 789, 685},
    {3, "Minkowski2_5", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.765fbcp-2, 0x1.c4e15p-2, 0x1.f0b7aap-2, 109, 443, 755},
    {3, "Minkowski2_5", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.50015ep-2, 0x1.dcbc9cp-2, 0x1.1c19bep-1, 297, 745, 308},
    {3, "Minkowski2_5", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.28e47cp-1, 0x1.4acaeap-1, 0x1.59cffap-1, 862, 750, 605},
    {3, "Minkowski2_5", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.c8f9p-4, 0x1.48cffep-2, 0x1.6a8b12p-2, 68, 272, 281},
    {3, "Minkowski2_5", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.6a7068p-2, 0x1.a9718ep-2, 0x1.372416p-1, 200, 249, 498},
    {3, "Minkowski2_5", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.85991p-2, 0x1.b390dap-2, 0x1.186fcp-1, 233, 309, 20},
    {3, "Minkowski2_5", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.bf11a8p-2, 0x1.24b8cep-1, 0x1.457f78p-1, 452, 909, 574},
    {3, "Minkowski2_5", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.9a170cp-2, 0x1.3f845cp-1, 0x1.3fd3ccp-1, 213, 789, 731},
    {3, "EuclideanPeriodic", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.79b992p-2, 0x1.efe63p-2, 0x1.fd602ep-2, 109, 443, 755},
    {3, "EuclideanPeriodic", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.9d9118p-2, 0x1.c0e012p-2, 0x1.18cd48p-1, 660, 500, 576},
    {3, "EuclideanPeriodic", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.105aaap-2, 0x1.ea63cp-2, 0x1.077b4p-1, 641, 347, 220},
    {3, "EuclideanPeriodic", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.2494ep-2, 0x1.a0d1a8p-2, 0x1.01725cp-1, 273, 576, 436},
    {3, "EuclideanPeriodic", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.e11056p-2, 0x1.3c6cccp-1, 0x1.43c4b2p-1, 71, 24, 120},
    {3, "EuclideanPeriodic", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.858c52p-2, 0x1.b2b342p-2, 0x1.468de6p-1, 678, 736, 929},
    {3, "EuclideanPeriodic", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.22d41ep-1, 0x1.4018eap-1, 0x1.4076eep-1, 328, 582, 926},
    {3, "EuclideanPeriodic", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.e091ecp-2, 0x1.002886p-1, 0x1.25666cp-1, 1014, 652, 389},
    {4, "Euclidean", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.c93438p-2, 0x1.fd84bep-2, 0x1.00c538p-1, 764, 608, 301},
    {4, "Euclidean", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.18f644p-1, 0x1.319d0ep-1, 0x1.5d5168p-1, 726, 430, 608},
    {4, "Euclidean", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.19fac4p-1, 0x1.2d4672p-1, 0x1.3ca18ap-1, 844, 253, 227},
    {4, "Euclidean", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.db2922p-2, 0x1.028a9ep-1, 0x1.1ec17p-1, 22, 716, 190},
    {4, "Euclidean", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.9eaa3cp-2, 0x1.2d0b18p-1, 0x1.3507e2p-1, 473, 175, 399},
    {4, "Euclidean", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.c6d0f2p-2, 0x1.dc3666p-2, 0x1.f85ffap-2, 289, 504, 862},
    {4, "Euclidean", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.a2869ap-2, 0x1.2baf92p-1, 0x1.6362bp-1, 232, 828, 398},
    {4, "Euclidean", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.020d48p-1, 0x1.1d901cp-1, 0x1.37af9p-1, 670, 895, 94},
    {4, "Maximum", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.30c4ccp-2, 0x1.9621e6p-2, 0x1.a11032p-2, 764, 301, 608},
    {4, "Maximum", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.00fap-1, 0x1.01dda8p-1, 0x1.0b1bd8p-1, 608, 726, 430},
    {4, "Maximum", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.7113a6p-2, 0x1.ef8d5cp-2, 0x1.04b574p-1, 253, 844, 363},
    {4, "Maximum", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.4fbf5ep-2, 0x1.b2d304p-2, 0x1.dc0d6cp-2, 22, 716, 596},
    {4, "Maximum", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.31e224p-2, 0x1.9c2bccp-2, 0x1.adadd8p-2, 473, 426, 399},
    {4, "Maximum", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.8f0c08p-2, 0x1.9a2ep-2, 0x1.c7badap-2, 289, 504, 758},
    {4, "Maximum", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.35603ep-2, 0x1.a2b396p-2, 0x1.09c58cp-1, 232, 398, 61},
    {4, "Maximum", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.7f2ae2p-2, 0x1.add858p-2, 0x1.af10dcp-2, 895, 94, 670},
    {4, "Manhattan", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.926398p-2, 0x1.92991p-2, 0x1.a01a76p-2, 608, 764, 301},
    {4, "Manhattan", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.a21df4p-2, 0x1.dca512p-2, 0x1.377becp-1, 726, 430, 708},
    {4, "Manhattan", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.cfad48p-2, 0x1.f8aa1cp-2, 0x1.fab7dap-2, 844, 471, 227},
    {4, "Manhattan", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.6c7486p-2, 0x1.9dad7ap-2, 0x1.ab34bp-2, 510, 22, 716},
    {4, "Manhattan", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.5c6c26p-2, 0x1.81588ap-2, 0x1.125a74p-1, 175, 473, 7},
    {4, "Manhattan", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.23314p-2, 0x1.64ea42p-2, 0x1.699ad8p-2, 515, 504, 289},
    {4, "Manhattan", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.67d23ep-2, 0x1.c1417cp-2, 0x1.d20c5cp-2, 232, 828, 540},
    {4, "Manhattan", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.b1aea6p-2, 0x1.045d46p-1, 0x1.0a2d3p-1, 670, 895, 338},
    {4, "MinkowskiHalf", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.885962p-1, 0x1.a5cf6cp-1, 0x1.ae52f6p-1, 608, 301, 764},
    {4, "MinkowskiHalf", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.a0baeep-1, 0x1.c3f40cp-1, 0x1.cbef02p-1, 726, 430, 811},
    {4, "MinkowskiHalf", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.b035cp-1, 0x1.cc0092p-1, 0x1.d40704p-1, 471, 844, 227},
    {4, "MinkowskiHalf", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.6199e4p-1, 0x1.a9554cp-1, 0x1.b6b392p-1, 510, 212, 716},
    {4, "MinkowskiHalf", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.46c536p-1, 0x1.a60a14p-1, 0x1.b31018p-1, 175, 432, 473},
    {4, "MinkowskiHalf", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.23c09ep-1, 0x1.72f89p-1, 0x1.898a54p-1, 515, 504, 289},
    {4, "MinkowskiHalf", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.8a6974p-1, 0x1.9df686p-1, 0x1.a0ed16p-1, 232, 828, 540},
    {4, "MinkowskiHalf", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.bb1ae8p-1, 0x1.bc8ccap-1, 0x1.e9d1a4p-1, 670, 338, 58},
    {4, "Minkowski1", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.92639ap-1, 0x1.92991p-1, 0x1.a01a78p-1, 608, 764, 301},
    {4, "Minkowski1", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.a21df4p-1, 0x1.dca51p-1, 0x1.377becp+0, 726, 430, 708},
    {4, "Minkowski1", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.cfad48p-1, 0x1.f8aa1cp-1, 0x1.fab7dap-1, 844, 471, 227},
    {4, "Minkowski1", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.6c7486p-1, 0x1.9dad7ap-1, 0x1.ab34bp-1, 510, 22, 716},
    {4, "Minkowski1", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.5c6c24p-1, 0x1.81588cp-1, 0x1.125a74p+0, 175, 473, 7},
    {4, "Minkowski1", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.23314p-1, 0x1.64ea42p-1, 0x1.699ad8p-1, 515, 504, 289},
    {4, "Minkowski1", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.67d23ep-1, 0x1.c1417ap-1, 0x1.d20c5cp-1, 232, 828, 540},
    {4, "Minkowski1", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.b1aea6p-1, 0x1.045d46p+0, 0x1.0a2d2ep+0, 670, 895, 338},
    {4, "Minkowski2_5", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.9db322p-2, 0x1.d977dep-2, 0x1.dbd1dep-2, 764, 608, 301},
    {4, "Minkowski2_5", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.0d056cp-1, 0x1.2068cep-1, 0x1.3ca078p-1, 726, 430, 608},
    {4, "Minkowski2_5", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.08b448p-1, 0x1.0a14f6p-1, 0x1.28360cp-1, 844, 253, 227},
    {4, "Minkowski2_5", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.b208bp-2, 0x1.e17eecp-2, 0x1.0ad6f2p-1, 22, 716, 190},
    {4, "Minkowski2_5", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.748eacp-2, 0x1.12b7dap-1, 0x1.1ba538p-1, 473, 399, 655},
    {4, "Minkowski2_5", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.ab8e94p-2, 0x1.c11fb6p-2, 0x1.e3dd76p-2, 289, 504, 862},
    {4, "Minkowski2_5", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.7b68aep-2, 0x1.1c78bap-1, 0x1.38aa84p-1, 232, 828, 398},
    {4, "Minkowski2_5", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.de083cp-2, 0x1.019306p-1, 0x1.137668p-1, 670, 895, 94},
    {4, "EuclideanPeriodic", 0x1p-1, 0x1p-1, 0x1p-1, 0x1p-1, 0x1.c93438p-2, 0x1.fd84bep-2, 0x1.00c538p-1, 764, 608, 301},
    {4, "EuclideanPeriodic", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.b43ba6p-3, 0x1.a90002p-2, 0x1.c13462p-2, 867, 398, 280},
    {4, "EuclideanPeriodic", -0x1p-2, 0x1.ep+1, -0x1.c8p+2, -0x1.8p+0, 0x1.dcbd76p-2, 0x1.06c83ep-1, 0x1.32171p-1, 125, 341, 27},
    {4, "EuclideanPeriodic", 0x1.8b0f28p+3, -0x1.6d6c8cp+5, 0x1.a36e2ep-14, 0x1.3bd70ap+3, 0x1.fbd54ap-2, 0x1.2b0f4p-1, 0x1.3a14dep-1, 322, 280, 257},
    {4, "EuclideanPeriodic", -0x1.f44p+9, 0x1.f41p+10, 0x1.ffffep+9, 0x1.002p+10, 0x1.06a6cep-1, 0x1.2eb2ccp-1, 0x1.32e5e2p-1, 785, 208, 836},
    {4, "EuclideanPeriodic", 0x1.fffe5cp+2, 0x1.ad7f2ap-24, -0x1.ad7f2ap-24, -0x1.a66666p+1, 0x1.5e5b56p-2, 0x1.7c5096p-2, 0x1.2654a8p-1, 763, 864, 222},
    {4, "EuclideanPeriodic", -0x1.248762p+4, -0x1.ef10ep+1, -0x1.a179c2p+4, 0x1.bc40bep+4, 0x1.3c51fcp-1, 0x1.4eaee6p-1, 0x1.51e132p-1, 1012, 554, 816},
    {4, "EuclideanPeriodic", -0x1.56fd9ep+3, -0x1.dd28fep+4, -0x1.7adb1cp+4, 0x1.ac8902p+4, 0x1.577fbcp-1, 0x1.655818p-1, 0x1.b92a46p-1, 907, 97, 124},
    {3, "MinkowskiHalf", -0x1.30eb94p+4, -0x1.4d7c9p+4, -0x1.5f1a2p+3, -0x1.bc1d08p+1, 0x1.93ada2p-2, 0x1.496a28p-1, 0x1.6cc536p-1, 471, 742, 955},
    {3, "MinkowskiHalf", 0x1.035df4p+4, -0x1.dff9b4p+4, 0x1.309b5p+4, -0x1.54e1c4p+4, 0x1.19c6cp-1, 0x1.464f2ep-1, 0x1.46f134p-1, 879, 888, 993},
    {3, "MinkowskiHalf", -0x1.a92bf4p+4, 0x1.7f02e6p+1, -0x1.0ca45ap+4, 0x1.adbbbap+3, 0x1.287fe8p-1, 0x1.630c38p-1, 0x1.72a878p-1, 532, 305, 513},
    {4, "MinkowskiHalf", -0x1.f74b24p+2, -0x1.b6cc12p+0, -0x1.9124c2p+4, 0x1.803638p+4, 0x1.88546p-1, 0x1.d1f312p-1, 0x1.d8ad8cp-1, 14, 689, 851},
    {4, "MinkowskiHalf", 0x1.dbd43p+1, 0x1.20451ap+3, 0x1.a116f4p+3, 0x1.211f9p+4, 0x1.963942p-1, 0x1.ae0b82p-1, 0x1.f34e4cp-1, 1014, 670, 429},
    {4, "MinkowskiHalf", -0x1.c5fb2p+3, 0x1.a2470ep+4, -0x1.5fbd56p+4, -0x1.e93c2cp+3, 0x1.9175c8p-1, 0x1.cdbddap-1, 0x1.dfc01ap-1, 558, 1001, 98},
};

// The lookup is a linear search by name. An unknown name records a failure but returns default
// settings, so the calling test runs on and reports its other mismatches.
VorSettings PinnedSettingsNamed(const std::string& name) {
  for (const PinnedSettings& p : kPinnedSettings)
    if (name == p.name) {
      VorSettings s;
      s.metric = p.metric;
      s.exponent = p.exponent;
      s.periodX = p.periods[0];
      s.periodY = p.periods[1];
      s.periodZ = p.periods[2];
      s.periodW = p.periods[3];
      return s;
    }
  ADD_FAILURE() << "no settings " << name;
  return VorSettings();
}

// Each row must reproduce its three distances and three ids exactly. The row's label names the
// dimension, the settings and the point.
TEST(CellNoise, PinnedValuesStayBitForBit) {
  for (const PinnedSample& pin : kPinned) {
    const VorSettings s = PinnedSettingsNamed(pin.settings);
    VorRes r;
    (pin.dims == 4 ? Voronoi4d : Voronoi3d)(Vector(pin.x, pin.y, pin.z), pin.w, s, r);
    VorRes expected;
    expected.f1 = pin.f1;
    expected.f2 = pin.f2;
    expected.f3 = pin.f3;
    expected.id1 = Real(pin.id1) / 1024.0f;
    expected.id2 = Real(pin.id2) / 1024.0f;
    expected.id3 = Real(pin.id3) / 1024.0f;
    ExpectSame(r, expected, std::to_string(pin.dims) + "d " + pin.settings + " at " + std::to_string(pin.x) + " " +
                                std::to_string(pin.y) + " " + std::to_string(pin.z) + " " + std::to_string(pin.w));
  }
}

// Many more values pinned through a digest of their bits: a raster scan (neighbouring samples,
// mostly in the cell of the one before) and random points over positive and negative cells, for
// every pinned setting, 3D and 4D.
uint64_t Digest(uint64_t h, const VorRes& r) {
  // Each result's 32-bit pattern is folded in one byte at a time, low byte first, by an XOR
  // followed by a multiplication by an odd constant. Both steps are one-to-one, so a change in any
  // single bit of any one value changes the final digest.
  for (Real v : {r.f1, r.f2, r.f3, r.id1, r.id2, r.id3}) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int b = 0; b < 32; b += 8) h = (h ^ ((bits >> b) & 0xffu)) * 0x100000001b3ull;
  }
  return h;
}

// raster and random are the expected digests of the two sample sets for one settings name and
// dimension.
struct PinnedDigest {
  const char* settings;
  int dims;
  uint64_t raster, random;
};

const PinnedDigest kPinnedDigests[] = {
    {"Euclidean", 3, 0x1d3ffe0b2a93334bull, 0x95d5d0e7f12755b7ull},
    {"Euclidean", 4, 0x1a3a6a23318de170ull, 0x00adb68e922a23aaull},
    {"Maximum", 3, 0x6411891b182aff02ull, 0xc7bd5d2e8ecf4c7cull},
    {"Maximum", 4, 0x0340f13a67ba09e7ull, 0xefd14859d0d472dbull},
    {"Manhattan", 3, 0x34bdf79b98654b42ull, 0x64e4644719886c52ull},
    {"Manhattan", 4, 0xd34af983febac733ull, 0x1bfb150a610c7fe9ull},
    {"MinkowskiHalf", 3, 0xd1851f74eeea395bull, 0x03b24104dc6bea16ull},
    {"MinkowskiHalf", 4, 0xebd533274bdb78beull, 0x29270ca86a10ff91ull},
    {"Minkowski1", 3, 0xb3f65a62e4a76f02ull, 0x48e59cd099332cbfull},
    {"Minkowski1", 4, 0x84bd024ee904c20full, 0x8d4c62e7a1c4eb4aull},
    {"Minkowski2_5", 3, 0x06ce2ad700987f56ull, 0x2ddfbe8b53ab501cull},
    {"Minkowski2_5", 4, 0xf183ed2040d30825ull, 0x13c76d1128feba17ull},
    {"Minkowski2", 3, 0x6d13f41638bbe844ull, 0xd8b196936b694f7aull},
    {"Minkowski2", 4, 0x1db6b3e97aa3d7b1ull, 0x859ae39ed3939fbfull},
    {"Minkowski3", 3, 0x82c8037e6ee868d5ull, 0x1efbba22be85a3a4ull},
    {"Minkowski3", 4, 0x50e285565f4576e2ull, 0x8072dbe830a20488ull},
    {"EuclideanPeriodic", 3, 0x5536095df9597d47ull, 0x6b547705d5258bedull},
    {"EuclideanPeriodic", 4, 0xe92d96a8f8bef24cull, 0xfd83f58ba64be637ull},
};

// Each 3D digest is checked against both the processor build and the portable build. The 4D noise
// has only one build.
TEST(CellNoise, PinnedDigestsOfScansAndRandomPointsStayBitForBit) {
  // The 3D noise runs a build for the processor; the portable build must give the same bits.
  const std::vector<VoronoiFunc> builds3d = {Voronoi3d, Voronoi3dPortable}, builds4d = {Voronoi4d};
  for (const PinnedDigest& pin : kPinnedDigests)
    for (VoronoiFunc noise : pin.dims == 4 ? builds4d : builds3d) {
    const VorSettings s = PinnedSettingsNamed(pin.settings);
    // Both digests start from the same 64-bit value.
    uint64_t raster = 0xcbf29ce484222325ull, random = raster;
    // This is a 64 × 64 grid with a step of 1/16: x runs from -2 to 1.9375 and y from -1 to
    // 2.9375, at z = 0.37 and w = 0.61. Most samples share a cell with the sample before them.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        VorRes r;
        noise(Vector(-2.0f + Real(x) * 0.0625f, -1.0f + Real(y) * 0.0625f, 0.37f), 0.61f, s, r);
        raster = Digest(raster, r);
      }
    for (const auto& pw : SamplePoints(2048)) {
      VorRes r;
      noise(pw.first, pw.second, s, r);
      random = Digest(random, r);
    }
    const std::string where = std::to_string(pin.dims) + "d " + pin.settings + (noise == Voronoi3dPortable ? " portable" : "");
    EXPECT_EQ(raster, pin.raster) << where << " raster";
    EXPECT_EQ(random, pin.random) << where << " random";
  }
}

// A render asks for neighbouring samples one after the other, mostly inside one cell: the noise
// gives every sample of such a scan what it gives the same sample asked alone, between samples
// of other cells and other settings.
TEST(CellNoise, ScanGivesWhatLoneSamplesGive) {
  // The scan is four rows of 100 samples, each row stepping 0.01 along x, with y moving 0.3
  // between rows. In reverse order, each sample is asked again alone, right after an unrelated
  // call at a distant point with default settings. Any state left from one call must not change
  // the next result.
  for (const PinnedSettings& p : kPinnedSettings) {
    const VorSettings s = PinnedSettingsNamed(p.name);
    for (VoronoiFunc noise : {Voronoi3d, Voronoi3dPortable, Voronoi4d}) {
      std::vector<VorRes> scan;
      for (int i = 0; i < 400; ++i) {
        const Vector at(-1.5f + Real(i) * 0.01f, 0.37f + Real(i / 100) * 0.3f, 2.2f);
        scan.emplace_back();
        noise(at, 0.61f, s, scan.back());
      }
      for (int i = 399; i >= 0; --i) {
        VorRes other, alone;
        noise(Vector(Real(i) * 7.3f, -Real(i), 40.0f), 3.0f, VorSettings(), other);
        noise(Vector(-1.5f + Real(i) * 0.01f, 0.37f + Real(i / 100) * 0.3f, 2.2f), 0.61f, s, alone);
        ExpectSame(scan[size_t(i)], alone, std::string(p.name) + " sample " + std::to_string(i));
      }
      if (HasFailure()) return;
    }
  }
}

// A scan that wanders back and forth along every axis in steps of up to a quarter cell, often
// ending near a point measured for an earlier sample, gives what lone samples give.
TEST(CellNoise, WanderingScanGivesWhatLoneSamplesGive) {
  // The walk is a random walk from a fixed seed. Its step size cycles through 1/16, 2/16, 3/16 and
  // 4/16, so it often comes back near earlier samples and crosses cell borders both ways.
  for (const PinnedSettings& p : kPinnedSettings) {
    const VorSettings s = PinnedSettingsNamed(p.name);
    Random rnd;
    rnd.Init(1234);
    std::vector<Vector> at;
    Vector walk(-1.3f, 0.4f, 2.1f);
    for (int i = 0; i < 600; ++i) {
      const Real step = Real(1 + i % 4) * 0.0625f;
      walk += Vector(rnd.Get01() - 0.5f, rnd.Get01() - 0.5f, rnd.Get01() - 0.5f) * step;
      at.push_back(walk);
    }
    std::vector<VorRes> scan(at.size());
    for (size_t i = 0; i < at.size(); ++i) Voronoi3d(at[i], 0, s, scan[i]);
    for (size_t i = 0; i < at.size(); ++i) {
      VorRes other, alone;
      Voronoi3d(Vector(Real(i) * 7.3f, -Real(i), 40.0f), 0, VorSettings(), other);
      Voronoi3d(at[i], 0, s, alone);
      ExpectSame(scan[i], alone, std::string(p.name) + " sample " + std::to_string(i));
    }
    if (HasFailure()) return;
  }
}

// A scan whose samples take turns between Minkowski exponents (the noise remembers powers it took
// for one exponent) gives what lone samples give.
TEST(CellNoise, ScanAlternatingExponentsGivesWhatLoneSamplesGive) {
  // The point moves 0.02 along x only after every four samples, so each point is asked with all
  // four exponents in turn. Then each sample is recomputed alone, after an unrelated default call.
  const Real exponents[] = {2.5f, 3.0f, 2.5f, 1.5f};
  std::vector<VorRes> scan;
  std::vector<std::pair<Vector, VorSettings>> asked;
  for (int i = 0; i < 256; ++i) {
    VorSettings s;
    s.metric = VOR_MINKOWSKI;
    s.exponent = exponents[i % 4];
    asked.emplace_back(Vector(0.3f + Real(i / 4) * 0.02f, 0.45f, 0.37f), s);
    scan.emplace_back();
    Voronoi3d(asked.back().first, 0, s, scan.back());
  }
  for (size_t i = 0; i < asked.size(); ++i) {
    VorRes other, alone;
    Voronoi3d(Vector(Real(i) * 7.3f, -Real(i), 40.0f), 0, VorSettings(), other);
    Voronoi3d(asked[i].first, 0, asked[i].second, alone);
    ExpectSame(scan[i], alone, "sample " + std::to_string(i));
  }
}

}  // namespace
