// The UV cell grid over quad-grid UV layouts of about 1e3 to 1e6 polygons, regular and with
// jittered corners: building it (Init and one insert per polygon, with the cell size the mapper
// picks, sqrt(0.25 w h) x n^-0.35) and looking points up (GetFirstEntry and a walk over the
// whole list) in a raster scan and at uniformly random points. Counters: ns_per_polygon for the
// build, lookups per second (items_per_second) and entries per lookup for the lookups; cells and
// entries_per_cell describe the grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "gridsubdiv.h"

namespace {

struct Layout {
  LONG n = 0;                // n x n quads over the unit square
  std::vector<Vec2f> points;  // (n + 1)^2 corners, row by row
};

// The layout's corners; jittered ones move inner points by up to 0.4 of a quad.
const Layout& CachedLayout(LONG n, bool jitter) {
  static Layout cache[2];
  Layout& l = cache[jitter ? 1 : 0];
  if (l.n == n) return l;
  l.n = n;
  l.points.clear();
  std::mt19937 rng(7);
  std::uniform_real_distribution<Real> d(-0.4f, 0.4f);
  const Real step = 1.0f / Real(n);
  for (LONG j = 0; j <= n; ++j)
    for (LONG i = 0; i <= n; ++i) {
      const bool inner = jitter && i > 0 && j > 0 && i < n && j < n;
      l.points.push_back(Vec2f(step * (Real(i) + (inner ? d(rng) : 0)), step * (Real(j) + (inner ? d(rng) : 0))));
    }
  return l;
}

Real CellSize(LONG polygons) { return std::sqrt(0.25f * 1 * 1) * std::pow(Real(polygons), -0.35f); }

// Builds the grid of layout l; FALSE when memory ran short.
bool Build(GridSubdiv& g, const Layout& l) {
  const LONG n = l.n;
  if (!g.Init(CellSize(n * n), 0, 0, 1, 1)) return false;
  bool ok = true;
  for (LONG j = 0; j < n; ++j)
    for (LONG i = 0; i < n; ++i) {
      const LONG a = j * (n + 1) + i;
      ok &= g.InsertQuad(j * n + i, l.points[size_t(a)], l.points[size_t(a + 1)], l.points[size_t(a + n + 2)],
                         l.points[size_t(a + n + 1)]) != FALSE;
    }
  return ok;
}

void Describe(benchmark::State& state, const GridSubdiv& g) {
  LONG entries = 0;
  for (LONG r = 0; r < g.GetRows(); ++r)
    for (LONG c = 0; c < g.GetColumns(); ++c)
      for (const GridSubdiv::Node* e = g.GetCell(r, c); e; e = e->next) ++entries;
  const double cells = double(g.GetRows()) * double(g.GetColumns());
  state.counters["cells"] = cells;
  state.counters["entries_per_cell"] = double(entries) / cells;
}

void BM_Build(benchmark::State& state) {
  const Layout& l = CachedLayout(LONG(state.range(0)), state.range(1) != 0);
  GridSubdiv g;
  for (auto _ : state) {
    if (!Build(g, l)) state.SkipWithError("out of memory");
    benchmark::ClobberMemory();
    g.Free();
  }
  Build(g, l);
  Describe(state, g);
  g.Free();
  const double polygons = double(l.n) * double(l.n);
  state.SetItemsProcessed(int64_t(state.iterations() * polygons));
  state.counters["ns_per_polygon"] =
      benchmark::Counter(polygons * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

// Lookups of one point each with a walk over its cell's list.
template <class NextPoint>
void Lookups(benchmark::State& state, NextPoint next) {
  const Layout& l = CachedLayout(LONG(state.range(0)), state.range(1) != 0);
  GridSubdiv g;
  if (!Build(g, l)) {
    state.SkipWithError("out of memory");
    return;
  }
  int64_t walked = 0;
  LONG sum = 0;
  for (auto _ : state) {
    for (int k = 0; k < 4096; ++k) {
      for (const GridSubdiv::Node* e = g.GetFirstEntry(next()); e; e = e->next) {
        sum += e->polygon;
        ++walked;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  Describe(state, g);
  g.Free();
  state.SetItemsProcessed(state.iterations() * 4096);
  state.counters["entries_per_lookup"] = double(walked) / double(state.iterations() * 4096);
}

// A raster of 1024 x 1024 points over the unit square, row by row.
void BM_LookupRaster(benchmark::State& state) {
  LONG x = 0, y = 0;
  Lookups(state, [&] {
    const Vec2f p((Real(x) + 0.5f) / 1024.0f, (Real(y) + 0.5f) / 1024.0f);
    if (++x == 1024) {
      x = 0;
      y = (y + 1) & 1023;
    }
    return p;
  });
}

void BM_LookupRandom(benchmark::State& state) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<Real> u01(0, 1);
  Lookups(state, [&] { return Vec2f(u01(rng), u01(rng)); });
}

// Layouts of n x n quads: 32^2 ~ 1e3, 100^2 = 1e4, 316^2 ~ 1e5, 1000^2 = 1e6; regular and jittered.
void Layouts(benchmark::internal::Benchmark* b) {
  for (int jitter : {0, 1})
    for (int n : {32, 100, 316, 1000}) b->Args({n, jitter});
  b->ArgNames({"n", "jitter"});
}

BENCHMARK(BM_Build)->Apply(Layouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupRaster)->Apply(Layouts);
BENCHMARK(BM_LookupRandom)->Apply(Layouts);

}  // namespace
