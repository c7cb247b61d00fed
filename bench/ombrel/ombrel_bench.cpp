// Cell noise per sample: uniformly random points (every call lands in a new cell, the worst case
// for caches and branch prediction) and a coherent raster scan (neighbouring samples share cells,
// as in a render).
#include <benchmark/benchmark.h>

#include <vector>

#include "c4d_random.h"
#include "cellnoise.h"

namespace {

std::vector<Vector> RandomPoints(int n) {
  std::vector<Vector> pts(static_cast<size_t>(n));
  Random rnd;
  for (Vector& p : pts) p = Vector(rnd.Get01() * 200.0f, rnd.Get01() * 200.0f, rnd.Get01() * 200.0f);
  return pts;
}

std::vector<Vector> RasterPoints(int side) {
  std::vector<Vector> pts;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) pts.push_back(Vector(x * (8.0f / side), y * (8.0f / side), 0.37f));
  return pts;
}

void BM_Voronoi(benchmark::State& state, VoronoiFunc noise, bool raster) {
  VorSettings s;
  s.metric = LONG(state.range(0));
  s.exponent = 2.5f;
  const std::vector<Vector> pts = raster ? RasterPoints(128) : RandomPoints(16384);
  size_t i = 0;
  VorRes r;
  for (auto _ : state) {
    noise(pts[i], 0.61f, s, r);
    benchmark::DoNotOptimize(r);
    if (++i == pts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void Metrics(benchmark::internal::Benchmark* b) {
  b->ArgName("metric");
  for (int m = 0; m < 4; ++m) b->Arg(m);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Voronoi, Voronoi3d_random, Voronoi3d, false)->Apply(Metrics);
BENCHMARK_CAPTURE(BM_Voronoi, Voronoi3d_raster, Voronoi3d, true)->Apply(Metrics);
BENCHMARK_CAPTURE(BM_Voronoi, Voronoi4d_random, Voronoi4d, false)->Apply(Metrics);
BENCHMARK_CAPTURE(BM_Voronoi, Voronoi4d_raster, Voronoi4d, true)->Apply(Metrics);
