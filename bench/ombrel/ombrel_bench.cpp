// Cell noise per sample: uniformly random points (every call lands in a new cell, the worst case
// for caches and branch prediction) and a coherent raster scan (neighbouring samples share cells,
// as in a render). BM_VoronoiVsPeer times Voronoi3d and a plain single-point-per-cell cellular
// noise (peer_cellular.h) over the same points in one run, pass after pass, and prints both and
// their ratio, so a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "c4d_random.h"
#include "cellnoise.h"
#include "peer_cellular.h"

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

void BM_VoronoiVsPeer(benchmark::State& state) {
  typedef std::chrono::steady_clock Clock;
  VorSettings s;
  s.metric = LONG(state.range(1));
  s.exponent = 2.5f;
  const std::vector<Vector> pts = state.range(0) != 0 ? RasterPoints(128) : RandomPoints(16384);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    VorRes r;
    const auto t0 = Clock::now();
    for (const Vector& p : pts) {
      Voronoi3d(p, 0.61f, s, r);
      benchmark::DoNotOptimize(r);
    }
    const auto t1 = Clock::now();
    for (const Vector& p : pts) {
      float f1, f2;
      peer::Cellular(p.x, p.y, p.z, f1, f2);
      benchmark::DoNotOptimize(f1);
      benchmark::DoNotOptimize(f2);
    }
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    peer += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double samples = double(state.iterations()) * double(pts.size());
  state.counters["ours_ns"] = ours / samples;
  state.counters["peer_ns"] = peer / samples;
  state.counters["ratio"] = ours / peer;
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
// Ours in Euclidean and Minkowski 2.5 against the peer's Euclidean F1/F2.
BENCHMARK(BM_VoronoiVsPeer)->ArgNames({"raster", "metric"})->ArgsProduct({{0, 1}, {0, 3}})->Unit(benchmark::kMillisecond);
