// The UV cell grid: its layout, which cells an insert fills, lookups checked against a brute
// force search over quad grids, faulty inputs and short memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gridsubdiv.h"
#include "hostctl.h"

namespace {

constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kInf = std::numeric_limits<Real>::infinity();

std::vector<LONG> List(const GridSubdiv::Node* n) {
  std::vector<LONG> out;
  for (; n; n = n->next) out.push_back(n->polygon);
  return out;
}

// The grid frees nothing itself; every test hands it back through this owner.
struct OwnedGrid : GridSubdiv {
  ~OwnedGrid() { Free(); }
};

TEST(GridSubdiv, LayoutOfTheCells) {
  OwnedGrid g;
  EXPECT_EQ(g.GetColumns(), 0);
  EXPECT_EQ(g.GetFirstEntry(Vec2f(0, 0)), nullptr);
  EXPECT_EQ(g.GetCellSize(), 1.0f);
  const struct {
    Real cell, u0, v0, u1, v1;
    LONG columns, rows;
  } cases[] = {{0.5f, 0, 0, 1, 1, 2, 2}, {0.3f, 0, 0, 1, 0, 4, 1}, {1, 0, 0, 0, 0, 1, 1}, {0.25f, -1, 2, 0, 2.5f, 4, 2}};
  for (const auto& c : cases) {
    ASSERT_TRUE(g.Init(c.cell, c.u0, c.v0, c.u1, c.v1));
    EXPECT_EQ(g.GetColumns(), c.columns) << c.cell;
    EXPECT_EQ(g.GetRows(), c.rows) << c.cell;
  }
  // Head index = row x columns + column: a point in column 1, row 0 of a 4 x 2 grid.
  ASSERT_TRUE(g.InsertTri(5, Vec2f(-0.7f, 2.1f), Vec2f(-0.6f, 2.1f), Vec2f(-0.6f, 2.2f)));
  EXPECT_EQ(List(g.GetCell(0, 1)), std::vector<LONG>{5});
  EXPECT_EQ(List(g.GetFirstEntry(Vec2f(-0.65f, 2.15f))), std::vector<LONG>{5});
}

// Inserts into the 2 x 2 grid over the unit square (cells of 0.5), cell by cell.
TEST(GridSubdiv, AnInsertFillsTheCellsItsBoxTouches) {
  const struct {
    const char* what;
    Vec2f a, b, c;
    std::vector<LONG> cells;  // row x 2 + column, in any order
  } cases[] = {
      {"inside one cell", Vec2f(0.1f, 0.1f), Vec2f(0.2f, 0.1f), Vec2f(0.2f, 0.2f), {0}},
      {"across the middle", Vec2f(0.4f, 0.4f), Vec2f(0.6f, 0.4f), Vec2f(0.6f, 0.6f), {0, 1, 2, 3}},
      {"partly outside", Vec2f(-1, 0.6f), Vec2f(0.2f, 0.6f), Vec2f(0.2f, 3), {2}},
      {"wholly outside", Vec2f(2, 2), Vec2f(3, 2), Vec2f(3, 3), {}},
      {"no extent on a boundary", Vec2f(0.5f, 0.1f), Vec2f(0.5f, 0.3f), Vec2f(0.5f, 0.2f), {}},
      {"ending on a boundary", Vec2f(0.1f, 0.1f), Vec2f(0.5f, 0.1f), Vec2f(0.5f, 0.5f), {0}},
      {"starting on a boundary", Vec2f(0.5f, 0.5f), Vec2f(0.7f, 0.5f), Vec2f(0.7f, 0.7f), {3}},
      {"a NaN corner", Vec2f(0.1f, 0.1f), Vec2f(kNaN, 0.1f), Vec2f(0.2f, 0.2f), {}},
      {"far off and infinite", Vec2f(-1e30f, 0.1f), Vec2f(kInf, 0.1f), Vec2f(0.2f, 0.2f), {0, 1}},
  };
  for (const auto& c : cases) {
    OwnedGrid g;
    ASSERT_TRUE(g.Init(0.5f, 0, 0, 1, 1));
    EXPECT_TRUE(g.InsertTri(7, c.a, c.b, c.c)) << c.what;
    std::vector<LONG> got;
    for (LONG cell = 0; cell < 4; ++cell)
      if (g.GetCell(cell / 2, cell % 2)) got.push_back(cell);
    EXPECT_EQ(got, c.cells) << c.what;
  }
}

TEST(GridSubdiv, LookupsFindTheCellAboveOrRight) {
  OwnedGrid g;
  ASSERT_TRUE(g.Init(0.5f, 0, 0, 1, 1));
  for (LONG i = 0; i < 3; ++i) ASSERT_TRUE(g.InsertQuad(i, Vec2f(0, 0), Vec2f(0.4f, 0), Vec2f(0.4f, 0.4f), Vec2f(0, 0.4f)));
  ASSERT_TRUE(g.InsertQuad(3, Vec2f(0.5f, 0.5f), Vec2f(1, 0.5f), Vec2f(1, 1), Vec2f(0.5f, 1)));
  const struct {
    const char* what;
    Vec2f p;
    std::vector<LONG> list;
  } cases[] = {{"newest first", Vec2f(0.2f, 0.2f), {2, 1, 0}},
               {"on the middle boundary", Vec2f(0.5f, 0.5f), {3}},
               {"on the lower left corner", Vec2f(0, 0), {2, 1, 0}},
               {"at u = 1", Vec2f(1, 0.7f), {}},
               {"at v = 1", Vec2f(0.7f, 1), {}},
               {"below", Vec2f(0.2f, -1e-6f), {}},
               {"NaN", Vec2f(kNaN, 0.2f), {}},
               {"far off", Vec2f(1e30f, -1e30f), {}},
               {"empty cell", Vec2f(0.7f, 0.2f), {}}};
  for (const auto& c : cases) EXPECT_EQ(List(g.GetFirstEntry(c.p)), c.list) << c.what;
}

TEST(GridSubdiv, InitRefusesWhatCannotBeLaidOut) {
  const struct {
    const char* what;
    Real cell, u0, v0, u1, v1;
  } cases[] = {{"zero cell", 0, 0, 0, 1, 1},         {"negative cell", -0.5f, 0, 0, 1, 1},
               {"NaN cell", kNaN, 0, 0, 1, 1},       {"infinite cell", kInf, 0, 0, 1, 1},
               {"NaN bound", 0.5f, 0, kNaN, 1, 1},   {"infinite bound", 0.5f, 0, 0, kInf, 1},
               {"too many cells", 1e-30f, 0, 0, 1, 1}, {"more than a LONG", 1e-5f, 0, 0, 1, 1}};
  for (const auto& c : cases) {
    OwnedGrid g;
    const LLONG blocks = hostctl::OutstandingBlocks();
    EXPECT_FALSE(g.Init(c.cell, c.u0, c.v0, c.u1, c.v1)) << c.what;
    EXPECT_EQ(g.GetFirstEntry(Vec2f(0.5f, 0.5f)), nullptr) << c.what;
    EXPECT_TRUE(g.InsertTri(0, Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1))) << c.what;
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << c.what;
  }
}

// A second Init starts from empty cells: none may point into the pool it freed.
TEST(GridSubdiv, ASecondInitClearsEveryCell) {
  OwnedGrid g;
  ASSERT_TRUE(g.Init(0.5f, 0, 0, 1, 1));
  ASSERT_TRUE(g.InsertQuad(0, Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1)));
  for (Real cell : {0.5f, 0.25f, 1.0f}) {
    ASSERT_TRUE(g.Init(cell, 0, 0, 1, 1));
    for (LONG r = 0; r < g.GetRows(); ++r)
      for (LONG c = 0; c < g.GetColumns(); ++c) EXPECT_EQ(g.GetCell(r, c), nullptr) << cell;
  }
}

// An N x N grid of quads over the unit square, jittered or not, whole or split into triangles.
struct Layout {
  LONG n;
  Real jitter;
  bool triangles;
};

std::vector<Vec2f> Corners(const Layout& l, std::mt19937& rng) {
  std::uniform_real_distribution<Real> d(-l.jitter, l.jitter);
  std::vector<Vec2f> pts;
  const Real step = 1.0f / Real(l.n);
  for (LONG j = 0; j <= l.n; ++j)
    for (LONG i = 0; i <= l.n; ++i) {
      const bool inner = i > 0 && j > 0 && i < l.n && j < l.n;
      pts.push_back(Vec2f(step * (Real(i) + (inner ? d(rng) : 0)), step * (Real(j) + (inner ? d(rng) : 0))));
    }
  return pts;
}

TEST(GridSubdiv, ListsMatchABruteForceSearch) {
  const Layout layouts[] = {{10, 0, false}, {10, 0.3f, false}, {10, 0.3f, true}, {37, 0.45f, true}};
  for (const Layout& l : layouts) {
    std::mt19937 rng(17);
    const std::vector<Vec2f> p = Corners(l, rng);
    struct Poly {
      Vec2f c[4];
      int n;
    };
    std::vector<Poly> polys;
    for (LONG j = 0; j < l.n; ++j)
      for (LONG i = 0; i < l.n; ++i) {
        const LONG a = j * (l.n + 1) + i;
        const Vec2f q[4] = {p[a], p[a + 1], p[a + l.n + 2], p[a + l.n + 1]};
        if (l.triangles) {
          polys.push_back({{q[0], q[1], q[2], q[2]}, 3});
          polys.push_back({{q[0], q[2], q[3], q[3]}, 3});
        } else {
          polys.push_back({{q[0], q[1], q[2], q[3]}, 4});
        }
      }
    // The cell size the mapper picks: sqrt(0.25 w h) x n^-0.35 over the unit square.
    const Real cell = std::sqrt(0.25f) * std::pow(Real(polys.size()), -0.35f);
    OwnedGrid g;
    ASSERT_TRUE(g.Init(cell, 0, 0, 1, 1));
    if (l.n == 10 && !l.triangles) {
      EXPECT_NEAR(cell, 0.09976312f, 1e-7f);
      EXPECT_EQ(g.GetColumns(), 11);
      EXPECT_EQ(g.GetRows(), 11);
    }
    for (LONG k = 0; k < LONG(polys.size()); ++k) {
      const Poly& q = polys[size_t(k)];
      ASSERT_TRUE(q.n == 3 ? g.InsertTri(k, q.c[0], q.c[1], q.c[2]) : g.InsertQuad(k, q.c[0], q.c[1], q.c[2], q.c[3]));
    }
    std::uniform_real_distribution<Real> u01(0, 1);
    for (int t = 0; t < 10000; ++t) {
      const Vec2f x(u01(rng), u01(rng));
      std::vector<LONG> want;
      for (LONG k = LONG(polys.size()) - 1; k >= 0; --k) {
        const Poly& q = polys[size_t(k)];
        Real u0 = q.c[0].x, u1 = u0, v0 = q.c[0].y, v1 = v0;
        for (int c = 1; c < q.n; ++c) {
          u0 = std::min(u0, q.c[c].x);
          u1 = std::max(u1, q.c[c].x);
          v0 = std::min(v0, q.c[c].y);
          v1 = std::max(v1, q.c[c].y);
        }
        if (x.x >= u0 && x.x <= u1 && x.y >= v0 && x.y <= v1) want.push_back(k);
      }
      // The list is the cell's: every polygon whose box contains the point is in it, once.
      std::vector<LONG> got = List(g.GetFirstEntry(x));
      std::vector<LONG> sorted = got;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << l.n;
      ASSERT_TRUE(std::is_sorted(got.rbegin(), got.rend())) << l.n;
      for (LONG k : want) ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), k)) << l.n << " " << k;
    }
  }
}

// Every allocation of Init and the inserts may fail: Init reports it, an insert reports a node it
// could not make and still fills the later cells, and nothing leaks once the owner frees.
TEST(GridSubdiv, ShortMemory) {
  const LLONG blocks = hostctl::OutstandingBlocks();
  bool insertFailed = false;
  hostctl::SweepAllocationFailures([&](LLONG k) {
    GridSubdiv g;
    if (g.Init(0.004f, 0, 0, 1, 1)) {
      // 250 x 250 cells: one quad over all of them needs several pool chunks.
      const Bool ok = g.InsertQuad(0, Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1));
      LONG filled = 0;
      for (LONG r = 0; r < g.GetRows(); ++r)
        for (LONG c = 0; c < g.GetColumns(); ++c) filled += g.GetCell(r, c) ? 1 : 0;
      // Only the node whose chunk failed is missing; the cells after it are filled.
      EXPECT_EQ(filled, ok ? 250 * 250 : 250 * 250 - 1) << k;
      if (!ok) insertFailed = true;
    }
    g.Free();
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << k;
  });
  EXPECT_TRUE(insertFailed);
}

}  // namespace
